// The plug-in object every module compiles in: the host's entry into the module.
#include "IPlugIn.h"
#include "registration/ImplementationRegistration.h"

namespace {
class PlugIn final : public IPlugIn {
public:
    bool Register(PluginID plugin) override {
        fPluginID = plugin;
        RegisterImplementationList(plugin);
        return true;
    }
    PluginID GetPluginID() const override { return fPluginID; }

private:
    PluginID fPluginID;
};
} // namespace

extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn() {
    static PlugIn plugIn;
    return &plugIn;
}
