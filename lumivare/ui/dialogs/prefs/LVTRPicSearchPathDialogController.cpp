/*
 * Lets the user change the picture search folder and subfolder switch of the current definition.
 * InitializeDialogFields reads the definition into a work copy, ChooseFolder changes only the path
 * in that copy, and ApplyDialogFields takes the switch from its widget and writes the definition
 * back. The same entry then goes to the definition editor's copy when one was passed in. That
 * pointer travels in a global which RunPicSearchPathDialog sets before the dialog runs and clears
 * afterwards.
 */
#include "ui/dialogs/prefs/LVTRPicSearchPathDialogController.h"

#include "IDocument.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRPicSearchPathDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/prefs/LVTRSearchPathSupport.h"
#include "widgets/TLWFrontDocument.h"

#include <cstring>
#include <new>
#include <string>

DefinitionUpdateRecord* gPicSearchPathEditorWorkCopy = nullptr;

// The nothrow allocation leaves fWorkCopy null on failure, so each method that uses the copy tests
// it first.
LVTRPicSearchPathDialogController::LVTRPicSearchPathDialogController(IPMUnknown* boss)
    : CDialogController(boss), fWorkCopy(new (std::nothrow) DefinitionUpdateRecord) {}

LVTRPicSearchPathDialogController::~LVTRPicSearchPathDialogController() = default;

void LVTRPicSearchPathDialogController::InitializeDialogFields() {
    if (!fWorkCopy) {
        TLWSysBeep();
        return;
    }
    std::memset(fWorkCopy.get(), 0, sizeof *fWorkCopy);
    TLWCopyPString(fWorkCopy->name, GetCurrentDefinitionName());
    // Operation 1 makes the access below a read of the named definition; ApplyDialogFields uses 2
    // to write it.
    fWorkCopy->operation = 1;
    fWorkCopy->definition.ruleSetData2 = nullptr;
    AccessCurrentRecordDefinition(fWorkCopy.get(), 0);
    SetTriStateControlData(kLVTRPicSearchPathSubfoldersWidgetID, fWorkCopy->definition.pictureSearch.subDirs
                                                                     ? ITriStateControlData::kSelected
                                                                     : ITriStateControlData::kUnselected);
    ShowTexts();
}

// Without a work copy the definition's name is still shown and the path text is left alone.
void LVTRPicSearchPathDialogController::ShowTexts() {
    PMString name;
    TLWPlatformPStringToPMString(name, GetCurrentDefinitionName(), 0);
    name.SetTranslatable(kFalse);
    SetTextControlData(kLVTRPicSearchPathDefinitionWidgetID, name);
    if (!fWorkCopy)
        return;
    // The path fills a fixed array and may lack a terminating zero, so strnlen stops at the
    // array's size.
    const PictureSearchEntry& entry = fWorkCopy->definition.pictureSearch;
    SetTextControlData(
        kLVTRPicSearchPathTextWidgetID,
        PMString::FromUTF8(std::string(entry.searchPath, strnlen(entry.searchPath, sizeof entry.searchPath)),
                           PMString::kNoTranslate));
}

// Changes the copy only. The dialog's observer calls ShowTexts afterwards to bring the new path on
// screen, and nothing is stored until OK.
void LVTRPicSearchPathDialogController::ChooseFolder() {
    if (!fWorkCopy)
        return;
    std::string path;
    char* slot = fWorkCopy->definition.pictureSearch.searchPath;
    if (!ChooseSearchFolder("0x1B9D00kLVTRPicSearchPathChangePathDialogTitleKey", path, kDefinitionPathSize))
        return;
    // Clearing the whole slot first keeps the tail of a longer old path from surviving behind a
    // shorter new one. The copy below has no length check of its own and relies on the limit given
    // to ChooseSearchFolder.
    std::memset(slot, 0, kDefinitionPathSize);
    std::memcpy(slot, path.data(), path.size());
}

void LVTRPicSearchPathDialogController::ApplyDialogFields(WidgetID) {
    if (!fWorkCopy) {
        TLWSysBeep();
        gPicSearchPathEditorWorkCopy = nullptr;
        return;
    }
    fWorkCopy->definition.pictureSearch.subDirs =
        GetTriStateControlData(kLVTRPicSearchPathSubfoldersWidgetID) == ITriStateControlData::kSelected ? 1
                                                                                                        : 0;
    // The record was last used for the read, so its name, operation and pointer are set afresh
    // before it serves for the write.
    TLWCopyPString(fWorkCopy->name, GetCurrentDefinitionName());
    fWorkCopy->operation = 2;
    fWorkCopy->definition.ruleSetData2 = nullptr;
    const OSErr status = AccessCurrentRecordDefinition(fWorkCopy.get(), 0);
    // Called with the status whether or not the write succeeded; only the link update below is
    // limited to status 0.
    StoreDefinitionInFrontDocument(status);
    if (status == 0)
        if (IDocument* document = GetFrontDocument())
            UpdateDocumentDefinitionLink(document);
    // Only the search entry is copied, so other edits pending in the editor's copy survive.
    if (gPicSearchPathEditorWorkCopy)
        std::memcpy(&gPicSearchPathEditorWorkCopy->definition.pictureSearch,
                    &fWorkCopy->definition.pictureSearch, sizeof(PictureSearchEntry));
    gPicSearchPathEditorWorkCopy = nullptr;
}

void LVTRPicSearchPathDialogController::UserCancelled() {
    gPicSearchPathEditorWorkCopy = nullptr;
}

REGISTER_IMPLEMENTATION(LVTRPicSearchPathDialogController, kLVTRPicSearchPathDialogControllerImpl.Get());

bool16 RunPicSearchPathDialog(DefinitionUpdateRecord* editorWorkCopy) {
    gPicSearchPathEditorWorkCopy = editorWorkCopy;
    const bool16 ran = RunDialogById(kLVTRPicSearchPathDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    // Cleared here as well, so the pointer does not outlast this call even if the dialog never ran
    // and neither OK nor Cancel was handled.
    gPicSearchPathEditorWorkCopy = nullptr;
    return ran;
}
