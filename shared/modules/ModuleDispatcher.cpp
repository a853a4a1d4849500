#include "modules/ModuleDispatcher.h"

#include "ISession.h"

PMIID FindModuleInterface(const ModuleCodeTable& table, uint32 code) {
    for (int i = 0; i < table.count; ++i)
        if (table.entries[i].code == code)
            return table.entries[i].iid;
    return kInvalidInterfaceID;
}

int32 CallModuleThrough(const ModuleCodeTable& table, uint32 code, ModuleCallBlock* block) {
    const PMIID iid = FindModuleInterface(table, code);
    if (!iid.IsValid())
        return -1;
    ISession* session = GetExecutionContextSession();
    if (!session)
        return -1;
    // Asked afresh every time: a module may come and go with the plug-in that serves it.
    auto* module = static_cast<ILVTRModule*>(session->QueryInterface(iid));
    if (!module)
        return -1;
    try {
        module->HandleModuleCall(block);
    } catch (...) {
        // Nothing may unwind through the caller's plug-in; the block says what the module managed.
    }
    module->Release();
    return 0;
}
