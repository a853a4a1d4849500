// The quick setup's flow: the question before a setup replaces a document's links, the data file,
// its reading and encoding check, the dialog, and the data source opened with the new settings.
#include "IDocument.h"
#include "SDKFileHelper.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/delimited/LVTRQuickSetupFile.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/DocumentPasses.h"
#include "merge/reports/VarLinkReport.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "ui/dialogs/common/LVTRModalAlertDialog.h"
#include "ui/dialogs/sources/LVTRQuickSetupDialog.h"
#include "ui/dialogs/sources/LVTRQuickSetupDialogController.h"
#include "widgets/TLWFileSaveChooser.h"
#include "widgets/TLWFrontDocument.h"

#include <memory>
#include <string>

// Remembers the last file picked in ChooseDataFile, even when the setup is abandoned afterwards.
char gLastDataFilePath[kDefinitionPathSize] = {0};

namespace {
constexpr int16 kUTF16DataFileErr = 351;
constexpr int32 kNotConfirmed = 0xFFFF;

// The buttons of the question, numbered as the prompt answers.
constexpr int16 kNewSetup = 1;
constexpr int16 kCancelSetup = 2;
constexpr int16 kRemapFields = 3;
constexpr int16 kSelectDataFile = 4;

// Marked as not translatable once translated, so the finished text is not taken for a key again.
PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    text.SetTranslatable(kFalse);
    return text;
}

// With links in a document that carries its definition, a new setup would drop them: the user
// chooses first. A document without either is set up anew at once.
int16 AskSetupChoice() {
    IDocument* document = GetFrontDocument();
    if (!document || !GetEmbeddedDefinitionName(nullptr) || CountDocumentLinks(::GetUIDRef(document)) == 0)
        return kNewSetup;
    // The prompt record is shared, so it is reset before being filled; values from an earlier
    // prompt would otherwise show up in this one.
    PromptDialogFields = PromptDialogRecord();
    PromptDialogFields.title = Translated("0x1DB400kLVTRDataSourceSetupWarningDialogTitle");
    const char* const buttons[4] = {"0x1DB400kLVTRDataSourceSetupWarningNewSetupButtonTitle",
                                    "0x1DB400kLVTRDataSourceSetupWarningCancelButtonTitle",
                                    "0x1DB400kLVTRDataSourceSetupWarningRemapFieldsButtonTitle",
                                    "0x1DB400kLVTRDataSourceSetupWarningSelectDataFileButtonTitle"};
    for (int32 i = 0; i < 4; ++i)
        PromptDialogFields.buttonTitles[i] = Translated(buttons[i]);
    PromptDialogFields.defaultButton = kNewSetup;
    PromptDialogFields.message = Translated("0x1DB400kLVTRDataSourceSetupWarningmessage");
    PromptDialogFields.answer = 0;
    RunDialogById(kLVTRModalAlertDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    // An answer still at 0 means no button was recorded, which counts as cancelling and leaves the
    // links alone.
    return PromptDialogFields.answer == 0 ? kCancelSetup : PromptDialogFields.answer;
}

// Owns the bytes and frees them on every return path of RunDataSourceSetup. It must not be copied,
// since both copies would dispose of the same pointer.
struct DataBuffer {
    Ptr bytes = nullptr;
    int32 length = 0;
    ~DataBuffer() { TLWDisposePtr(bytes); }
};
} // namespace

// When nothing is chosen, path and gLastDataFilePath keep their contents and only the optional
// code is set to 0.
bool16 ChooseDataFile(char* path, int16* code) {
    if (code)
        *code = 0;
    SDKFileOpenChooser chooser;
    SetFileChooserTitle(chooser, PMString("0x1B9B00kLVTRSelectDatabaseFileDialogTitleKey"));
    chooser.AddAllFiles();
    chooser.ShowDialog();
    if (!chooser.IsChosen())
        return kFalse;
    const std::string chosen = chooser.GetPath().GetUTF8String();
    TLWCopyTextToCString(path, kDefinitionPathSize, chosen.data(), chosen.size());
    TLWCopyTextToCString(gLastDataFilePath, sizeof gLastDataFilePath, chosen.data(), chosen.size());
    return kTrue;
}

// The caller's block never changes; the edits reach the definition through ApplyDialogFields, and
// the caller learns only whether that happened. The buffer has to stay valid until this returns.
int32 RunQuickSetupDialog(const uint8* buffer, int32 length, const QuickSetupBlock* block, uint8 remap) {
    auto work = std::make_unique<QuickSetupBlock>(*block);
    QuickSetupDialogState& state = gQuickSetupDialog;
    state.block = work.get();
    state.data = buffer;
    state.length = length;
    state.remap = remap;
    state.confirmed = 0;
    RunDialogById(kQuickSetupDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    const uint8 confirmed = state.confirmed;
    // The working copy dies with this function and the buffer belongs to the caller, so the global
    // state must not keep pointing at them. The confirmed flag is left for QuickSetupWasConfirmed.
    state.block = nullptr;
    state.data = nullptr;
    state.length = 0;
    state.fields = QuickSetupFields();
    return confirmed ? 0 : kNotConfirmed;
}

bool QuickSetupWasConfirmed() {
    return gQuickSetupDialog.confirmed != 0;
}

// Leaving the question, the file chooser or the dialog returns noErr just as success does, so a
// caller has to ask QuickSetupWasConfirmed to tell them apart.
OSErr RunDataSourceSetup() {
    // Cleared before the question, because leaving early would otherwise still report the previous
    // run as confirmed.
    gQuickSetupDialog.confirmed = 0;
    const int16 choice = AskSetupChoice();
    if (choice == kCancelSetup)
        return noErr;
    // Keeps the current definition and only opens another data file with it, without detection or
    // dialog. The definitions count as changed only if both the status and the failed flag report
    // success.
    if (choice == kSelectDataFile) {
        const std::string chosen = PromptDialogFields.chosenFilePath.GetUTF8String();
        uint8 failed = 0;
        if (!chosen.empty() && OpenCurrentDefinitionData(&failed, noErr, chosen.c_str()) == noErr && !failed)
            gDefinitionsChanged = 1;
        return noErr;
    }
    const uint8 remap = choice == kRemapFields ? 1 : 0;
    char path[kDefinitionPathSize] = {0};
    int16 code = 0;
    if (!ChooseDataFile(path, &code))
        return noErr;
    DataBuffer data;
    // A read size below 1 other than "all" would read nothing: the whole file is read then.
    int32 readSize = gMergePrefs.quickSetupReadBytes;
    if (readSize < 1)
        readSize = kReadWholeFile;
    // With a positive read size, both the encoding check and the field detection see only that
    // part of the file.
    OSErr status = ReadFileIntoBuffer(path, readSize, &data.length, &data.bytes, noErr);
    if (status != noErr)
        return status;
    int16 encoding = kDataEncodingASCII;
    ClassifyDataFileEncoding(data.bytes, data.length, &encoding);
    // Data classed as binary continues only if the user agrees; UTF-16 is refused outright with
    // error 351.
    if (encoding == kDataEncodingBinary && !AskYesNo("0x1B9E00kLVTRWarningBadDataFileEncodingMsgKey", 1, 0))
        return noErr;
    if (encoding == kDataEncodingUTF16) {
        ShowNumberedError(nullptr, kUTF16DataFileErr);
        return noErr;
    }
    auto block = std::make_unique<QuickSetupBlock>();
    InitQuickSetupBlock(block.get(), path);
    if (RunQuickSetupDialog(reinterpret_cast<const uint8*>(data.bytes), data.length, block.get(), remap) != 0)
        return noErr;
    uint8 failed = 0;
    // Must follow the dialog: by now OK has applied the setup to the current definition, and the
    // file is opened with those settings.
    status = OpenCurrentDefinitionData(&failed, noErr, path);
    if (remap) {
        if (IDocument* document = GetFrontDocument()) {
            // Emptied first so that the entries collected for this document do not mix with those
            // of an earlier report.
            ClearVarLinkReportList();
            int16 cancel = 0;
            CollectVarLinkReport(::GetUIDRef(document), 0, &cancel, noErr);
            HandleUnmappedLinks();
        }
    }
    // Set whatever the opening returned, because confirming the dialog has already applied the
    // setup to the definition.
    gDefinitionsChanged = 1;
    return status;
}
