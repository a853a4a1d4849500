#include "merge/AsyncReplies.h"

#include "modules/ModuleCallBlock.h"
#include "modules/ModuleDispatcher.h"

#include <cstring>
#include <memory>

namespace {
constexpr int32 kReplySelector = 402;

ModuleAsyncResult gAsyncResult = {};
uint32 gReplyTarget = 0; // 0: no reply pending
uint8 gDocumentOpened = 0;
} // namespace

void BeginModuleReply(int32 selector, uint32 caller) {
    std::memset(&gAsyncResult, 0, sizeof gAsyncResult);
    gAsyncResult.selector = selector;
    gReplyTarget = caller;
}

int16 ReplyToCallerModule(uint8 answer, int16 status) {
    if (gReplyTarget == 0)
        return 0;
    const uint32 target = gReplyTarget;
    // Cleared first: a module that starts its next operation from inside the reply gets its own answer.
    gReplyTarget = 0;
    gAsyncResult.answer = answer;
    gAsyncResult.result = status;
    // The module reads its own copy: a nested operation starts the process-wide record again.
    auto record = std::make_unique<ModuleAsyncResult>(gAsyncResult);
    ModuleCallBlock block = MakeModuleCallBlock(kModuleFailed, kReplySelector, record.get(), nullptr);
    CallModule(target, nullptr, &block);
    return 0;
}

void SetDocumentOpenedFlag() {
    gDocumentOpened = 1;
}

uint8 TakeDocumentOpenedFlag() {
    const uint8 opened = gDocumentOpened;
    gDocumentOpened = 0;
    return opened;
}
