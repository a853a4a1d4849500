// The stand-in module of a plug-in for its test program. The program links the plug-in's code and
// exports the registration function named by IN_PROGRAM_REGISTER (LumivareTestsRegisterImplementations
// for lumivare_tests, GavelinTestsRegisterImplementations for gavelin_tests); this module's plug-in
// object hands the host the program's implementations through it. Outside such a program it registers
// nothing.
#include "IPlugIn.h"

#include <dlfcn.h>

#ifndef IN_PROGRAM_REGISTER
#define IN_PROGRAM_REGISTER "LumivareTestsRegisterImplementations"
#endif

namespace {
class InProgramPlugIn final : public IPlugIn {
public:
    bool Register(PluginID plugin) override {
        fPluginID = plugin;
        using RegisterProc = void (*)(uint32 plugin);
        auto proc = reinterpret_cast<RegisterProc>(dlsym(RTLD_DEFAULT, IN_PROGRAM_REGISTER));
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
