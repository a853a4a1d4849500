// Calls of other modules into the copy-fit plug-in, through the session's module interface as another
// plug-in makes them, on a fresh document of three pages with two text frames. The input is a list of
// calls of 14 bytes each:
//   0: the selector (modulo the list below, which holds unknown ones);
//   1: the frame named: none, the first frame, the second, the first frame's story (no page item), a
//      number no object has, or a database that is no open document;
//   2-13: the fit set, mode, strategy, first and last page (16 bits each, big-endian), then the two
//      option bytes.
// Every call ends; the status word is 0 or -1; the set name fits its field; the preferences keep their
// current set in range; and the module-call mark is cleared when the call returns.
#include "FuzzHost.h"
#include "FuzzTextFrame.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "engine/BrimsetID.h"
#include "engine/FitBatch.h"
#include "engine/FitPrefs.h"
#include "engine/ModuleRequests.h"
#include "modules/ModuleCallBlock.h"
#include "ui/FitPanel.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
constexpr size_t kCallBytes = 14;
constexpr size_t kLargestInput = 32 * kCallBytes;
constexpr int32 kSelectors[] = {401, 900, 901, 902, 903, 904, 905, 906, 907,
                                908, 909, 910, 911, 912, 913, 914, 915, 0};

void Check(bool holds) {
    if (!holds)
        std::abort();
}

int16 Word(const uint8_t* at) {
    return static_cast<int16>((at[0] << 8) | at[1]);
}

UID AddFrame(IDocument* document, int32 spread, const char* text) {
    return AddFuzzTextFrame(document, spread, PMRect{36, 36, 86, 60}, text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    InterfacePtr<ILVTRModule> module(
        static_cast<ILVTRModule*>(GetExecutionContextSession()->QueryInterface(IID_IBRIMSETMODULEAPI)));
    Check(module != nullptr);
    SetDefaultFitSets();
    gFitPrefs.disabled = 0;
    gModuleFitSettings = prm{};

    host::NewDocumentSettings settings;
    settings.name = PMString("Requests", PMString::kNoTranslate);
    settings.pages = 3;
    settings.window = false;
    IDocument* document = host::DocumentFile::New(settings);
    Check(document != nullptr);
    IDataBase* database = GetDataBase(document);
    const UID first = AddFrame(document, 0, "Jonas Weber, Lindenstrasse 14, 8001 Zurich");
    const UID second = AddFrame(document, 1, "Maya Patel");
    const UIDRef frames[] = {UIDRef(),
                             UIDRef(database, first),
                             UIDRef(database, second),
                             UIDRef(database, host::GetTextFrameStory(database, first)),
                             UIDRef(database, UID(0x7FFFFF)),
                             UIDRef(reinterpret_cast<IDataBase*>(&settings), first)};

    for (size_t at = 0; at + kCallBytes <= size; at += kCallBytes) {
        const uint8_t* call = data + at;
        BrimsetModuleParams params;
        ZeroModuleRecord(&params);
        params.frame = frames[call[1] % (sizeof frames / sizeof frames[0])];
        params.fitSet = Word(call + 2);
        params.mode = Word(call + 4);
        params.strategy = Word(call + 6);
        params.firstPage = Word(call + 8);
        params.lastPage = Word(call + 10);
        params.option1 = call[12];
        params.option2 = call[13];
        ModuleCallBlock block = MakeModuleCallBlock(
            -1018, kSelectors[call[0] % (sizeof kSelectors / sizeof kSelectors[0])], &params, nullptr);
        module->HandleModuleCall(&block);
        Check(block.status == 0 || block.status == -1);
        Check(params.setName[0] < sizeof params.setName);
        Check(gFitPrefs.currentSet >= 0 && gFitPrefs.currentSet < kFitSetCount);
        Check(!gFitModuleCall);
        // An alert a call raised waits for nobody.
        host::UIScript::Reset();
    }
    FitPanel().show(kFalse);
    host::DocumentFile::Close(document);
    host::UIScript::Reset();
    return 0;
}
