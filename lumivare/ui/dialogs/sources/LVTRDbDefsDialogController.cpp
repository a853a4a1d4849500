/*
 * Manages a set of record definitions through one working copy, with one definition current at a
 * time. The operations load or fill fWorkCopy, store it under an operation code and report back
 * through refused and name; ButtonPressed then makes that name current and refills the drop-down.
 * fUpdating mutes SelectionChanged while code changes the drop-down. fRestoreName holds the
 * definition that Cancel makes current again. RunDefinitionsListDialog sets the opener's flag
 * before the dialog runs, and both Apply and Cancel OR into it.
 */
#include "ui/dialogs/sources/LVTRDbDefsDialogController.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "ui/dialogs/sources/LVTRQuickSetupDialog.h"

#include "CAlert.h"
#include "IControlView.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/RemoteSources.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "slugs/LVTRSlugStore.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/common/LVTRNameDialogs.h"
#include "ui/dialogs/sources/LVTRDbDefsDialog.h"
#include "ui/dialogs/sources/LVTREditDbDefDialog.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>

// Null except while RunDefinitionsListDialog runs, and null even then if the opener passes no
// flag, so it is tested before each use.
int16* gDbDefsOpenerFlag = nullptr;

namespace {
constexpr int16 kOnlyDefinitionErr = 93;
// A Pascal string: the octal length byte 012 is 10, the number of letters after it, and must
// change with them.
const uchar kNewDefinitionSignature[] = "\012TALVERNJNT";

void DefaultName(StringPtr name) {
    GetMessageText(name, lvmsg::kFixedEmbeddedName);
}

// The result is marked as not translatable so that the finished text is not looked up as a key
// again.
PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    text.SetTranslatable(kFalse);
    return text;
}

// `prefix` name `suffix` as one Pascal string, for the questions built from two messages.
void Question(StringPtr question, int16 prefix, ConstStringPtr name, int16 suffix) {
    Str255 part;
    GetMessageText(question, prefix);
    TLWAppendPString(question, name);
    GetMessageText(part, suffix);
    TLWAppendPString(question, part);
}
} // namespace

// A failed allocation leaves fWorkCopy null instead of throwing, so code that does not go through
// LoadWorkCopy has to test it, as CreateNewDefinition does.
LVTRDbDefsDialogController::LVTRDbDefsDialogController(IPMUnknown* boss)
    : CDialogController(boss), fWorkCopy(new (std::nothrow) DefinitionUpdateRecord) {}

LVTRDbDefsDialogController::~LVTRDbDefsDialogController() = default;

// The pointer is borrowed: InterfacePtr drops its reference on return, so callers must neither
// release it nor keep it.
IPanelControlData* LVTRDbDefsDialogController::Panel() const {
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    return panel.get();
}

bool LVTRDbDefsDialogController::LoadWorkCopy() {
    return LoadCurrentDefinitionCopy(fWorkCopy.get());
}

// The work copy must be loaded or filled first. The callers use operation 2 to rename, 3 to
// delete, and 4 for both new and duplicated definitions. The store's status passes through
// StoreDefinitionInFrontDocument, and callers treat a nonzero result as failure.
OSErr LVTRDbDefsDialogController::StoreWorkCopy(int16 operation) {
    fWorkCopy->operation = operation;
    fWorkCopy->result = 0;
    fWorkCopy->definition.ruleSetData2 = nullptr;
    const OSErr status = AccessCurrentRecordDefinition(fWorkCopy.get(), 0);
    return StoreDefinitionInFrontDocument(status);
}

void LVTRDbDefsDialogController::InitializeDialogFields() {
    // Emptied so that ShowDataSourceStatus records the definition current at opening. That call
    // comes before the adoption below, so Cancel goes back to the choice made before the
    // document's definition was adopted.
    fRestoreName[0] = 0;
    fChanged = 0;
    fUpdating = true;
    FillDefinitionDropDown();
    SelectDropDownItemByPString(Panel(), kLVTRDbDefsNamesWidgetID, GetCurrentDefinitionName(), 1);
    fUpdating = false;
    ShowDataSourceStatus();
    if (GetEmbeddedDefinitionName(nullptr))
        AdoptDocumentDefinitionIfDefault();
    else
        StoreDefinitionInFrontDocument(0);
    EnableDefinitionButtons();
}

void RewriteFrontDocumentDefinitionLink() {
    if (IDocument* document = GetFrontDocument()) {
        DocumentDDFLink link{};
        bool noMemory = false;
        AccessDdfLinkRecord(document, kSlugRead, &link, 0, &noMemory);
        // The rest of a link that could not be read must not be written over with zeros.
        if (noMemory) {
            ShowErrorByKey("0x1B9B00kLVTRErrorSavingSlugWithDocument");
            return;
        }
        // A read that failed for a reason other than memory does not stop the write: link started
        // zeroed, and the name is put into it here.
        TLWCopyPStringMax(link.definitionName, GetCurrentDefinitionName(), sizeof link.definitionName);
        if (!AccessDdfLinkRecord(document, kSlugWrite, &link, 0))
            ShowErrorByKey("0x1B9B00kLVTRErrorSavingSlugWithDocument");
    }
}

// Confirming counts as a change even if nothing was edited, so the opener's bit 0 is set without
// looking at fChanged.
void LVTRDbDefsDialogController::ApplyDialogFields(WidgetID) {
    RewriteFrontDocumentDefinitionLink();
    fChanged = 1;
    if (gDbDefsOpenerFlag)
        *gDbDefsOpenerFlag |= 1;
}

// Only the choice of current definition is undone. Definitions already created, renamed or deleted
// stay that way, which is why fChanged is still reported to the opener.
void LVTRDbDefsDialogController::UserCancelled() {
    SelectCurrentDefinition(fRestoreName);
    if (gDbDefsOpenerFlag)
        *gDbDefsOpenerFlag |= fChanged;
}

// Reads definitions from index 0 until one is missing, so no count is needed. Callers raise
// fUpdating around it, because clearing and filling the drop-down is not a choice by the user.
void LVTRDbDefsDialogController::FillDefinitionDropDown() {
    ClearDropDown(Panel(), kLVTRDbDefsNamesWidgetID);
    for (int32 n = 0;; ++n) {
        RecordDefinition* definition = nullptr;
        if (GetCurrentSetDefinitionByIndex(n, &definition, 0) != 0 || !definition)
            break;
        AddDropDownItemPString(Panel(), kLVTRDbDefsNamesWidgetID, definition->fixed.name, kTLWDropDownAppend,
                               0);
    }
}

// Loads the current definition and shows its kind, state and source. Any early return leaves the
// texts on screen and fRestoreName as they were.
void LVTRDbDefsDialogController::ShowDataSourceStatus() {
    if (!LoadWorkCopy()) {
        if (!fWorkCopy)
            TLWSysBeep();
        return;
    }
    RecordDefinition* definition = nullptr;
    FindDefinitionByName(fWorkCopy->name, &definition, 0);
    uint8 found = 0;
    uint8 ready = 0;
    // Sized in advance because the check writes a C string into it; it is cut to its real length
    // before use.
    std::string dataPath(kDefinitionPathSize, '\0');
    uchar odbc[3 * 256] = {0};
    uchar http[3 * 256] = {0};
    if (!definition || CheckDataSourceStatus(definition, &found, &ready, &dataPath[0], odbc, http, 0) != 0)
        return;
    // Mode 1 is shown as ODBC, 2 as HTTP and any other value as a text file. The in-step text
    // needs both found and ready, while the source name needs only found: with found 1 and ready 0
    // the source is named but shown as out of step.
    const int16 mode = GetDataAccessMode(fWorkCopy->definition.dataAccessMode);
    PMString sync;
    PMString source;
    if (mode == 1)
        sync = Translated(found && ready ? "0x1B9B00kLVTRVarLinkPanelODBCModeSyncdKey"
                                         : "0x1B9B00kLVTRVarLinkPanelODBCModeUnSyncdKey");
    else if (mode == 2)
        sync = Translated(found && ready ? "0x1B9B00kLVTRVarLinkPanelHTTPModeSyncdKey"
                                         : "0x1B9B00kLVTRVarLinkPanelHTTPModeUnSyncdKey");
    else
        sync = GetMessageString(found && ready ? lvmsg::kIndexInStep : lvmsg::kIndexOutOfStep);
    if (found) {
        if (mode == 1)
            source = LiteralFromPString(odbc);
        else if (mode == 2)
            source = LiteralFromPString(http);
        else {
            // Without the cut at the first zero byte, the unused rest of the buffer would become
            // part of the name. Only the part after the last slash is shown: "/data/list.txt"
            // gives "list.txt", and a path without a slash is shown whole.
            dataPath.resize(strnlen(dataPath.data(), dataPath.size()));
            const size_t slash = dataPath.find_last_of('/');
            source = PMString::FromUTF8(slash == std::string::npos ? dataPath : dataPath.substr(slash + 1),
                                        PMString::kNoTranslate);
        }
    }
    // Reached with no text when the source was not found or its name is empty.
    if (source.empty())
        source = Translated("0x1B9E00kLVTRDefaultNoneString");
    sync.SetTranslatable(kFalse);
    SetTextControlData(kLVTRDbDefsSyncWidgetID, sync);
    SetTextControlData(kLVTRDbDefsSourceWidgetID, source);
    SetTextControlData(kLVTRDbDefsKindWidgetID, PMString(mode == 1   ? "ODBC"
                                                         : mode == 2 ? "HTTP"
                                                                     : "Text File",
                                                         PMString::kNoTranslate));
    TLWEnableWidget(this, kLVTRDbDefsOpenDataWidgetID, mode == 2 ? 0 : 1);
    // Takes the first definition shown after opening, or the next one shown after a deletion or
    // import emptied the name.
    if (fRestoreName[0] == 0)
        TLWCopyPStringMax(fRestoreName, fWorkCopy->name, sizeof fRestoreName);
}

// Makes the drop-down's choice current, then adopts the document's embedded definition only if
// that choice is the default and both the link record and the embedded copy can be read.
void LVTRDbDefsDialogController::AdoptDocumentDefinitionIfDefault() {
    Str255 selected;
    GetDropDownItemPString(Panel(), kLVTRDbDefsNamesWidgetID, -1, selected, sizeof selected);
    // Must come before the early returns: SelectionChanged relies on this call to make the user's
    // choice current, whether or not anything is adopted.
    SelectCurrentDefinition(selected);
    Str255 defaultName;
    DefaultName(defaultName);
    IDocument* document = GetFrontDocument();
    DocumentDDFLink link{};
    if (TLWComparePStrings(selected, defaultName) != 0 || !document ||
        !AccessDdfLinkRecord(document, kSlugRead, &link, 0))
        return;
    Handle copy = nullptr;
    if (!AccessEmbeddedDdf(document, kSlugRead, &copy, 0) || !copy)
        return;
    Str255 first;
    // Keeps first a valid empty string if no name is written into it.
    first[0] = 0;
    GetDefinitionNameFromHandle(copy, 0, first, 0);
    // The last argument is 1 when the document's link names a definition other than the default.
    AdoptDocumentDefinition(first, defaultName, copy, 0,
                            static_cast<uint8>(PStringsDiffer(link.definitionName, defaultName) != 0));
    // The copy belongs to this method, so it is disposed of once the adoption has used it.
    TLWDisposeHandle(copy);
}

// The flag starts at 1 and is cleared as the last step, so every early return counts as refused.
// The name is written only after the store succeeded, so ButtonPressed never selects a duplicate
// that was not stored.
void LVTRDbDefsDialogController::DuplicateCurrentDefinition(int16* refused, StringPtr name) {
    *refused = 1;
    if (!LoadWorkCopy())
        return;
    // Definition names fit a Str31: one length byte and at most 31 characters. The current name is
    // the text offered for editing.
    Str31 newName;
    TLWCopyPStringMax(newName, GetCurrentDefinitionName(), sizeof newName);
    uint8 cancelled = 0;
    if (GetUserRecordName(kUserRecordDefinition, newName, &cancelled, 0, nullptr, nullptr) != 0 || cancelled)
        return;
    TLWCopyPString(fWorkCopy->name, newName);
    // The duplicate must not share the original's database file: deleting or renaming a definition
    // queues the file at this path for deletion, which would take the original's file along.
    std::memset(fWorkCopy->definition.databasePath, 0, sizeof fWorkCopy->definition.databasePath);
    if (StoreWorkCopy(4) != 0)
        return;
    TLWCopyPString(name, newName);
    *refused = 0;
}

// Refuses the default definition first, then the last one left, and asks the user only when both
// checks have passed.
void LVTRDbDefsDialogController::DeleteSelectedDefinition(int16* refused, StringPtr name) {
    *refused = 1;
    Str255 defaultName;
    DefaultName(defaultName);
    if (TLWComparePStrings(GetCurrentDefinitionName(), defaultName) == 0) {
        const PMString shown = LiteralFromPString(defaultName);
        ShowErrorStringWithArgs(Translated("0x1B9B00kLVTRCantDeleteDefaultDDFMessageKey"), &shown, nullptr,
                                nullptr);
        return;
    }
    // Index 1 is the second definition; if there is none, the set holds just one and it has to
    // stay.
    RecordDefinition* second = nullptr;
    if (GetCurrentSetDefinitionByIndex(1, &second, 0) != 0 || !second) {
        ShowNumberedError(nullptr, kOnlyDefinitionErr);
        return;
    }
    if (!LoadWorkCopy())
        return;
    Str255 question;
    DocumentDDFLink link{};
    IDocument* document = GetFrontDocument();
    // True only if the front document's link record could be read and names this very definition;
    // the user then gets a different question.
    const bool linked = document && AccessDdfLinkRecord(document, kSlugRead, &link, 0) &&
                        TLWComparePStrings(link.definitionName, fWorkCopy->name) == 0;
    Question(question, linked ? lvmsg::kDeleteLinkedDefinitionQuestion : lvmsg::kDeleteDefinitionQuestion,
             fWorkCopy->name,
             linked ? lvmsg::kDeleteLinkedDefinitionQuestionEnd : lvmsg::kDeleteDefinitionQuestionEnd);
    if (!AskYesNoPString(question, 1, 0))
        return;
    QueueDatabaseFileForDeletion(fWorkCopy->definition.databasePath, 0);
    if (StoreWorkCopy(3) != 0)
        return;
    // Cancel must not go back to a deleted definition. Once the name is empty,
    // ShowDataSourceStatus records the definition that becomes current next.
    if (TLWComparePStrings(fWorkCopy->name, fRestoreName) == 0)
        fRestoreName[0] = 0;
    name[0] = 0;
    *refused = 0;
}

// Builds the record from nothing instead of loading one, so it needs just the allocation and not a
// current definition.
void LVTRDbDefsDialogController::CreateNewDefinition(int16* refused, StringPtr name) {
    *refused = 1;
    if (!fWorkCopy)
        return;
    Str31 newName = {0};
    uint8 cancelled = 0;
    if (GetUserRecordName(kUserRecordDefinition, newName, &cancelled, 0, nullptr, nullptr) != 0 || cancelled)
        return;
    // Clears whatever an earlier operation left behind, including the database path, so fields not
    // set below are zero. This requires the record to hold plain data only.
    std::memset(fWorkCopy.get(), 0, sizeof *fWorkCopy);
    TLWCopyPString(fWorkCopy->name, newName);
    TLWCopyPString(fWorkCopy->definition.name, newName);
    // Points at a constant despite the cast, so nothing may write to or free the signature through
    // this field.
    fWorkCopy->definition.signature = const_cast<StringPtr>(kNewDefinitionSignature);
    // A length byte of 1 and a comma. With the double quote set as qualifier below, a new
    // definition starts out as comma-separated text.
    TLWCopyPString(fWorkCopy->definition.fDelimiter, reinterpret_cast<ConstStringPtr>("\1,"));
    fWorkCopy->definition.useKeyfieldCase = 1;
    fWorkCopy->definition.fileType = 0;
    fWorkCopy->definition.textQualifier.on = 1;
    TLWCopyPString(fWorkCopy->definition.textQualifier.text, reinterpret_cast<ConstStringPtr>("\1\""));
    fWorkCopy->definition.osType = 0;
    if (StoreWorkCopy(4) != 0)
        return;
    TLWCopyPString(name, newName);
    *refused = 0;
}

// Stores the new name under operation 2 and drops the old database file. The default definition
// cannot be renamed, and a cancelled name dialog leaves everything unchanged.
void LVTRDbDefsDialogController::RenameSelectedDefinition(int16* refused, StringPtr name) {
    *refused = 1;
    Str255 defaultName;
    DefaultName(defaultName);
    if (TLWComparePStrings(GetCurrentDefinitionName(), defaultName) == 0) {
        const PMString shown = LiteralFromPString(defaultName);
        ShowErrorStringWithArgs(Translated("0x1B9B00kLVTRCantRenameDefaultDDFMessageKey"), &shown, nullptr,
                                nullptr);
        return;
    }
    if (!LoadWorkCopy())
        return;
    Str31 newName;
    TLWCopyPStringMax(newName, fWorkCopy->name, sizeof newName);
    uint8 cancelled = 0;
    if (GetUserRecordName(kUserRecordDefinition, newName, &cancelled, 0, nullptr, nullptr) != 0 || cancelled)
        return;
    // Kept because the next line overwrites the record's name, and the restore name is compared
    // with the old one after the store.
    Str31 oldName;
    TLWCopyPString(oldName, fWorkCopy->name);
    TLWCopyPString(fWorkCopy->name, newName);
    // Must come before the path is zeroed; in the other order an empty path would be queued and
    // the old file left behind.
    QueueDatabaseFileForDeletion(fWorkCopy->definition.databasePath, 0);
    std::memset(fWorkCopy->definition.databasePath, 0, sizeof fWorkCopy->definition.databasePath);
    if (StoreWorkCopy(2) != 0)
        return;
    // The restore target follows the definition it names.
    if (TLWComparePStrings(oldName, fRestoreName) == 0)
        TLWCopyPStringMax(fRestoreName, newName, sizeof fRestoreName);
    TLWCopyPString(name, newName);
    *refused = 0;
}

// These four are enabled only while fixedEmbeddedName is zero; the other buttons are not touched
// here.
void LVTRDbDefsDialogController::EnableDefinitionButtons() {
    for (WidgetID id : {kLVTRDbDefsDuplicateWidgetID, kLVTRDbDefsDeleteWidgetID, kLVTRDbDefsNewWidgetID,
                        kLVTRDbDefsRenameWidgetID})
        TLWEnableWidget(this, id, gMergePrefs.fixedEmbeddedName == 0 ? 1 : 0);
}

void LVTRDbDefsDialogController::SelectionChanged() {
    if (fUpdating)
        return;
    // Reselecting the default below changes the drop-down too, and its notification would
    // otherwise run this method again.
    fUpdating = true;
    // With this preference set the user's choice is refused: the drop-down goes back to the
    // default name and fChanged stays as it was.
    if (gMergePrefs.fixedEmbeddedName) {
        CAlert::InformationAlert(PMString("0x1B9B00kLVTRChangeAlwaysUseDocDDFPrefMsgKey"));
        Str255 defaultName;
        DefaultName(defaultName);
        SelectDropDownItemByPString(Panel(), kLVTRDbDefsNamesWidgetID, defaultName, 1);
    } else {
        // Adoption comes first because it makes the new choice current, and the status is read
        // from the current definition.
        AdoptDocumentDefinitionIfDefault();
        ShowDataSourceStatus();
        fChanged = 1;
    }
    fUpdating = false;
    EnableDefinitionButtons();
}

// Runs the operation for the pressed button, then, unless it was refused, selects the resulting
// name and refreshes the list and status.
void LVTRDbDefsDialogController::ButtonPressed(WidgetID button) {
    // Starts as the current name, so buttons that do not change it, such as edit or export, select
    // the same definition again afterwards.
    Str255 name;
    TLWCopyPString(name, GetCurrentDefinitionName());
    int16 refused = 0;
    if (button == kLVTRDbDefsDuplicateWidgetID) {
        DuplicateCurrentDefinition(&refused, name);
        fChanged = 1;
    } else if (button == kLVTRDbDefsDeleteWidgetID) {
        DeleteSelectedDefinition(&refused, name);
        fChanged = 1;
    } else if (button == kLVTRDbDefsNewWidgetID) {
        CreateNewDefinition(&refused, name);
        fChanged = 1;
    } else if (button == kLVTRDbDefsRenameWidgetID) {
        RenameSelectedDefinition(&refused, name);
        fChanged = 1;
    } else if (button == kLVTRDbDefsEditWidgetID) {
        // The editor receives the address of fChanged, so unlike the branches above nothing is set
        // here.
        RunDefinitionEditorDialog(&fChanged);
    } else if (button == kLVTRDbDefsSetupWidgetID) {
        RunDataSourceSetup();
        fChanged = 1;
    } else if (button == kLVTRDbDefsOpenDataWidgetID) {
        uint8 failed = 0;
        if (OpenCurrentDefinitionData(&failed, 0, nullptr) != 0 || failed)
            return;
        gDefinitionsChanged = 1;
    } else if (button == kLVTRDbDefsImportWidgetID) {
        SDKFileOpenChooser chooser;
        chooser.SetTitle(PMString("0x1B9B00kLVTRDbDefsImportDDFDialogTitleKey"));
        chooser.AddAllFiles();
        chooser.ShowDialog();
        if (!chooser.IsChosen())
            return;
        const std::string path = chooser.GetPath().GetUTF8String();
        // The text after the last dot decides how to import: "Lists.DDF" gives "ddf" and is read
        // as a definitions file, while a path without a dot gives an empty extension and is
        // imported as a document.
        const size_t dot = path.find_last_of('.');
        std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        // The parameter is unsigned because tolower is undefined for negative values, which a
        // plain char from a UTF-8 path can have.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != "ddf" && extension != "txt") {
            if (ImportDefinitionFromDocument(chooser.GetIDFile(), 1, name))
                refused = 1;
        } else {
            uint8 cancelled = 0;
            if (ImportCurrentDefinitions(&cancelled, name, path.c_str(), 0) != 0 || cancelled)
                refused = 1;
        }
        if (refused == 0) {
            // Cancel no longer goes back to the earlier definition; the status update below
            // records the imported one instead.
            fRestoreName[0] = 0;
            fChanged = 1;
        }
    } else if (button == kLVTRDbDefsExportWidgetID) {
        uint8 cancelled = 0;
        ExportCurrentDefinitions(&cancelled, 0);
    } else {
        return;
    }
    if (refused == 0) {
        // Must precede the refill, which selects whatever GetCurrentDefinitionName returns.
        SelectCurrentDefinition(name);
        fUpdating = true;
        FillDefinitionDropDown();
        SelectDropDownItemByPString(Panel(), kLVTRDbDefsNamesWidgetID, GetCurrentDefinitionName(), 1);
        fUpdating = false;
        ShowDataSourceStatus();
    }
    EnableDefinitionButtons();
}

REGISTER_IMPLEMENTATION(LVTRDbDefsDialogController, kLVTRDbDefsDialogControllerImpl.Get());

// The flag is set before the modal run, so the closing methods find it, and cleared afterwards, so
// nothing writes through a pointer to a variable the opener may have given up.
bool16 RunDefinitionsListDialog(int16* openerFlag) {
    gDbDefsOpenerFlag = openerFlag;
    const bool16 ran = RunDialogById(kLVTRDefinitionsListDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    gDbDefsOpenerFlag = nullptr;
    return ran;
}
