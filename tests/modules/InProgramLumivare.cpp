// The stand-in module of the main plug-in for lumivare_tests. The test program links the plug-in's code
// and exports LumivareTestsRegisterImplementations; this module's plug-in object hands the host the
// program's implementations through it. Outside such a program it registers nothing.
#include "IPlugIn.h"

#include <dlfcn.h>

namespace {
class InProgramPlugIn final : public IPlugIn {
public:
    bool Register(PluginID plugin) override {
        fPluginID = plugin;
        using RegisterProc = void (*)(uint32 plugin);
        auto proc =
            reinterpret_cast<RegisterProc>(dlsym(RTLD_DEFAULT, "LumivareTestsRegisterImplementations"));
        if (!proc)
            return false;
        proc(plugin.Get());
        return true;
    }
    PluginID GetPluginID() const override { return fPluginID; }

private:
    PluginID fPluginID;
};
} // namespace

extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn() {
    static InProgramPlugIn plugIn;
    return &plugIn;
}
