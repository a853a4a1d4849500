// The plug-in object that a module's exported GetPlugIn returns.
#pragma once

#include "PMTypes.h"

class IPlugIn {
public:
    // Hands every implementation of the module to the session's implementation registry.
    virtual bool Register(PluginID plugin) = 0;
    virtual PluginID GetPluginID() const = 0;

protected:
    ~IPlugIn() = default;
};

extern "C" {
using GetPlugInProc = IPlugIn* (*)();
}
#define PLUGIN_ENTRY_NAME "GetPlugIn"
