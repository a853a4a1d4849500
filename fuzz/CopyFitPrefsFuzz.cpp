// The copy-fit preference file "Config/TLW Brimset.prf": the input is the file, loaded as at start-up.
// Whatever is taken must keep its indexes and names in bounds, and the current set must then fit a
// one-line story and end, whatever numbers its rows hold.
#include "FuzzHost.h"
#include "FuzzTextFrame.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "engine/FitEngine.h"
#include "engine/FitPrefs.h"

#include <cstdlib>
#include <memory>

namespace {
constexpr size_t kLargestInput = 16 * 1024;

void CheckBounds() {
    if (gFitPrefs.currentSet < 0 || gFitPrefs.currentSet >= kFitSetCount)
        std::abort();
    if (gFitPrefs.fitScope < 1 || gFitPrefs.fitScope > 3)
        std::abort();
    for (const auto& name : gFitPrefs.setNames)
        if (name[0] > kFitSetNameSize - 1)
            std::abort();
}

// A document with one small text frame holding a name, fitted with the current set and closed.
void FitOneLine() {
    host::NewDocumentSettings settings;
    settings.name = PMString("Fuzzed", PMString::kNoTranslate);
    settings.window = false;
    IDocument* document = host::DocumentFile::New(settings);
    if (!document)
        std::abort();
    IDataBase* database = GetDataBase(document);
    const UID frame = AddFuzzTextFrame(document, 0, PMRect{36, 36, 86, 60}, "Jonas Weber");
    InterfacePtr<ITextModel> story(static_cast<ITextModel*>(
        database->Instantiate(host::GetTextFrameStory(database, frame), IID_ITEXTMODEL)));
    FitTextThread thread;
    if (!GetFitTextThread(story.get(), 0, &thread))
        std::abort();
    int32 result = 0;
    int16 processed = 0, truncated = 0;
    FitOneFrame(thread, gFitPrefs.sets[gFitPrefs.currentSet], 0, gFitPrefs.ignoreWhiteSpace, &result,
                &processed, &truncated);
    story.reset();
    host::DocumentFile::Close(document);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    WriteFuzzPrefsFile("TLW Brimset.prf", data, size);
    LoadFitPrefsFile();
    CheckBounds();
    FitOneLine();
    // A foreign file raises an alert nobody answers here.
    host::UIScript::Reset();
    return 0;
}
