// Error-string services: a module's user texts for its error codes. Each serves the codes of its
// plug-in's ID block (the 256 numbers from its plug-in ID) from one string table of its resources: the
// text of code C in table T is the string whose key is "T:0xC" (upper-case hexadecimal digits,
// "21100:0xF4B02").
#pragma once

#include "CPMUnknown.h"
#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IErrorStringService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IERRORSTRINGSERVICE;

    // Whether `code` lies in the service's block.
    virtual bool16 IsErrorCodeServed(ErrorCode code) const = 0;
    // The string key of the code's text; empty for a code outside its block.
    virtual PMString GetErrorStringKey(ErrorCode code) const = 0;
};

// The base a module builds its service on: its plug-in ID and string table.
class CErrorStringService : public CPMUnknown<IErrorStringService> {
public:
    CErrorStringService(IPMUnknown* boss, PluginID plugin, int32 table)
        : CPMUnknown<IErrorStringService>(boss), fPlugin(plugin), fTable(table) {}
    bool16 IsErrorCodeServed(ErrorCode code) const override;
    PMString GetErrorStringKey(ErrorCode code) const override;

private:
    PluginID fPlugin;
    int32 fTable;
};

class ErrorStringUtils {
public:
    // The translated text of `code` from the first service of its block; empty when none serves it or
    // its table has no text for it.
    static PMString GetErrorString(ErrorCode code);
};
