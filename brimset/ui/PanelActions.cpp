// What the copy-fit panel's buttons do: fitting with the panel's settings (the selection, the front
// spread or the document), tagging and loading tags, renaming a set, and which buttons can be used.
#include "ui/BrimsetPanel.h"

#include "CAlert.h"
#include "CmdUtils.h"
#include "IActiveContext.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "ILayoutControlData.h"
#include "ILayoutUIUtils.h"
#include "ILayoutView.h"
#include "ILocaleSetting.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "IStringData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "PlatformServices.h"
#include "SDKFileHelper.h"
#include "UtilsBoss.h"
#include "portability/TLWStringUtils.h"

#include "engine/FitPrefs.h"
#include "engine/IBrimsetFacade.h"
#include "engine/IBrimsetSuite.h"
#include "ui/BrimsetUIID.h"

#include <cstring>

namespace {
// The result when no panel could be read. It is neither 0 nor meant as a cancel, so the callers
// below pass it to the alert like a fit error.
constexpr int32 kNoPanel = 1;

// The suite is taken from the active selection at each call, so it belongs to what is selected
// now. It is null without a selection manager or when that has no such suite; callers must test
// it.
InterfacePtr<IBrimsetSuite> QuerySuite() {
    InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
    ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr;
    return InterfacePtr<IBrimsetSuite>(
        selection ? static_cast<IBrimsetSuite*>(selection->QueryInterface(IID_IBRIMSETSUITE)) : nullptr);
}

InterfacePtr<IBrimsetFacade> QueryFacade() {
    return InterfacePtr<IBrimsetFacade>(UtilsBoss::QueryUtils<IBrimsetFacade>());
}

IDocument* FrontDocument() {
    InterfacePtr<ILayoutUIUtils> utils(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    return utils ? utils->GetFrontDocument() : nullptr;
}

// Without a document this is a default UIDRef, which FitSelection recognises with IsValid.
UIDRef DocumentRef(IDocument* document) {
    return document ? UIDRef(GetDataBase(document), GetUID(document)) : UIDRef();
}

ILayoutView* FrontView() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    return context ? context->GetContextView() : nullptr;
}

bool16 IgnoreWhiteSpace() {
    return gFitPrefs.ignoreWhiteSpace ? kTrue : kFalse;
}

// Scope 1 fits the selection, 3 the tagged frames; 2 and 3 both go through FitSpreadOrDocument. A
// stored value out of range, such as 0 or 7, counts as 1, so a bad preference never widens the fit
// beyond the selection.
int16 CurrentScope() {
    const int16 scope = gFitPrefs.fitScope;
    return scope >= 1 && scope <= 3 ? scope : 1;
}

// Yes, No, Cancel: 1, 2, 3.
int16 AskYesNoCancel(const char* messageKey) {
    return CAlert::ModalAlert(PMString(messageKey), PMString("Yes"), PMString("No"), PMString("Cancel"), 1,
                              CAlert::kWarningIcon);
}

// Asks for a file and saves the front document to it: false when the user cancelled or the save failed.
bool SaveFrontDocumentAs(IDocument* document) {
    // The document must not be null: its name is read at once to fill the chooser.
    SDKFileSaveChooser chooser;
    chooser.SetTitle(PMString("Save As", PMString::kNoTranslate));
    chooser.SetFilename(document->GetName());
    chooser.ShowDialog();
    if (!chooser.IsChosen())
        return false;
    InterfacePtr<IDocumentUtils> utils(UtilsBoss::QueryUtils<IDocumentUtils>());
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler() : nullptr);
    return handler && handler->SaveAs(DocumentRef(document), chooser.GetIDFile(), 0) == kSuccess;
}

// Fits the selection with the panel's settings, after settling any conflict with the selection's
// tag. *settings may be replaced by the tag's, so the caller's copy ends as the set that was used.
int32 FitSelection(IPanelControlData* panel, prm* settings) {
    InterfacePtr<IBrimsetSuite> suite = QuerySuite();
    if (!suite)
        return kFitNothingSelected;
    brimsetslug tag{};
    // The user is asked only when the tag has the current version and its settings differ. The
    // comparison covers the whole set, so a changed limit in a disabled row also brings up the
    // question.
    if (suite->GetTag(&tag) && tag.version == kFrameTagVersion &&
        std::memcmp(&tag.settings, settings, sizeof *settings) != 0) {
        switch (AskYesNoCancel("F4BCnfltAlrt")) {
        case 1:
            // Yes takes the tag's settings, in the panel as well, so the fields show what the fit
            // uses. No falls through to the default and keeps the panel's.
            WriteFitSetToPanel(panel, tag.settings);
            *settings = tag.settings;
            break;
        case 3:
            return kFitCancelled;
        default:
            break;
        }
    }
    int32 result = 0;
    {
        // The fit is one step of the undo history under the fit's own name, whatever sequence the
        // selection wraps it in.
        const PMString name("F4BCmdFtBxs", PMString::kTranslatable);
        // The sequence lasts until the inner block ends. It must be closed before the undo history
        // is asked about its last step below.
        CmdUtils::SequenceContext sequence(&name);
        suite->Fit(*settings, &result);
    }
    // After a failed fit the user may take back what it changed. The question comes only if the
    // last undo step is a fit, so an earlier edit of another kind is not undone. The result is
    // returned either way, and the caller still shows its alert.
    if (result != 0 && result != kFitCancelled) {
        InterfacePtr<IBrimsetFacade> facade = QueryFacade();
        const UIDRef document = DocumentRef(FrontDocument());
        if (facade && document.IsValid() && facade->IsLastUndoAFit(document) && AskYesNo("F4BDfltsAlrt"))
            facade->UndoLastFit(document);
    }
    return result;
}

// Runs in a fixed order: confirm, find the document, offer to save, then fit. A cancel at any of
// the questions returns before anything is fitted.
int32 FitSpreadOrDocument(int16 scope, const prm& settings) {
    const bool tagged = scope == 3;
    if (gFitPrefs.confirmFitAll && !AskYesCancel(tagged ? "F4BFtTgdAlrt" : "F4BFtAllAlrt"))
        return kFitCancelled;
    IDocument* document = FrontDocument();
    InterfacePtr<IBrimsetFacade> facade = QueryFacade();
    if (!document || !facade)
        return kFitNothingSelected;
    if (GetDataBase(document)->IsModified()) {
        // The wording depends on whether the confirmation above was already shown; if it was not,
        // this is the first question and names the kind of fit.
        const char* key = gFitPrefs.confirmFitAll ? "F4BSvDocAlrt" : tagged ? "F4BSDFTAlrt" : "F4BSDFAAlrt";
        switch (AskYesNoCancel(key)) {
        case 1:
            // Yes means save first, so a cancelled or failed save ends the fit too. No goes on
            // with the unsaved document.
            if (!SaveFrontDocumentAs(document))
                return kFitCancelled;
            break;
        case 3:
            return kFitCancelled;
        default:
            break;
        }
    }
    // For tagged frames the facade gets null in place of the panel's settings.
    const prm* passed = tagged ? nullptr : &settings;
    InterfacePtr<ILayoutControlData> view(FrontView(), UseDefaultIID());
    // The view's spread is used only if the view shows the front document. Otherwise the reference
    // stays invalid and the whole document is fitted, never a spread of another document.
    const UIDRef spread = view && view->GetDocument() == document ? view->GetSpreadRef() : UIDRef();
    if (spread.IsValid())
        return facade->FitSpread(spread, passed, IgnoreWhiteSpace());
    return facade->FitDocument(document, passed, IgnoreWhiteSpace(), -1, -1);
}
} // namespace

int32 FitFromPanel() {
    InterfacePtr<IPanelControlData> panel(QueryBrimsetPanelControls());
    // The stored set is copied first because a field left empty keeps the value already in
    // settings.
    prm settings = gFitPrefs.sets[CurrentFitSet()];
    int32 result = kNoPanel;
    if (ReadFitSetFromPanel(&settings, panel.get())) {
        const int16 scope = CurrentScope();
        result = scope == 1 ? FitSelection(panel.get(), &settings) : FitSpreadOrDocument(scope, settings);
    }
    // A cancel is the user's own choice and brings no alert; other results that are not 0 do.
    if (result != 0 && result != kFitCancelled)
        ShowFitResultAlert(result);
    return result;
}

// Without a suite or a tag the panel keeps its fields. A missing panel needs no test here, as
// WriteFitSetToPanel returns at once on null.
void LoadFrameTagIntoPanel() {
    InterfacePtr<IBrimsetSuite> suite = QuerySuite();
    brimsetslug tag{};
    if (suite && suite->GetTag(&tag)) {
        InterfacePtr<IPanelControlData> panel(QueryBrimsetPanelControls());
        WriteFitSetToPanel(panel.get(), tag.settings);
    }
}

void TagSelectionFromPanel() {
    InterfacePtr<IPanelControlData> panel(QueryBrimsetPanelControls());
    brimsetslug tag{};
    // This value stands if the tag cannot be built, so a missing panel is reported apart from a
    // missing selection.
    ErrorCode result = kNoPanel;
    if (BuildFrameTagFromPanel(&tag, panel.get())) {
        InterfacePtr<IBrimsetSuite> suite = QuerySuite();
        result = suite ? suite->SetTag(tag) : kFitNothingSelected;
    }
    if (result != kSuccess)
        ShowFitResultAlert(result);
}

bool16 RenameFitSet() {
    // The stored number is checked here instead of going through CurrentFitSet, which would turn a
    // bad one into 0 and have the user rename the first set by mistake.
    const int16 current = gFitPrefs.currentSet;
    if (current < 0 || current >= kFitSetCount)
        return kFalse;
    InterfacePtr<IDialog> dialog(CreateBrimsetDialog(kBrimsetGetNameDialogView));
    InterfacePtr<IStringData> data(dialog.get(), UseDefaultIID());
    if (!data)
        return kFalse;
    PMString before;
    TLWPlatformPStringToPMString(before, gFitPrefs.setNames[current], 0);
    // The name must be in the string data before Open, since the dialog's controller fills its
    // field from there. On OK the controller writes the edited name back; on cancel the data still
    // equals before, so the test below returns false.
    data->Set(before);
    dialog->Open();
    dialog->WaitForDialog();
    const PMString after = data->GetString();
    // An empty name keeps the old one.
    if (after.empty() || after == before)
        return kFalse;
    // The slot is cleared first so that a shorter name leaves no bytes of the longer one behind
    // it. Only the preference block in memory changes here.
    std::memset(gFitPrefs.setNames[current], 0, kFitSetNameSize);
    TLWPMStringToPlatformPString(after, gFitPrefs.setNames[current], kFitSetNameSize - 1);
    return kTrue;
}

// Works out all states afresh from the document, the selection and the panel's fields, so it can
// be called after any change and in any order.
void UpdateBrimsetPanelButtons() {
    InterfacePtr<IPanelControlData> panel(QueryBrimsetPanelControls());
    if (!panel)
        return;
    IDocument* document = FrontDocument();
    const bool active = document && !gFitPrefs.disabled;
    // While the plug-in is disabled the suite stays null, which turns off every button whose state
    // begins with a test of suite.
    InterfacePtr<IBrimsetSuite> suite = gFitPrefs.disabled ? InterfacePtr<IBrimsetSuite>() : QuerySuite();
    InterfacePtr<IBrimsetFacade> facade = QueryFacade();
    prm settings = gFitPrefs.sets[CurrentFitSet()];
    // CanFit has to judge what the panel shows now, edits included, not the stored set.
    ReadFitSetFromPanel(&settings, panel.get());
    const bool undo = active && facade && facade->IsLastUndoAFit(DocumentRef(document));
    // Only a selection fit depends on the suite; the wider scopes need just a front document and
    // an enabled plug-in.
    const bool fit = CurrentScope() == 1 ? suite && suite->CanFit(settings) : active;
    const std::pair<WidgetID, bool> states[] = {
        {kBrimsetUndoButtonWidgetID, undo},
        {kBrimsetPreviousButtonWidgetID, suite && suite->CanGoToPreviousOverset()},
        {kBrimsetNextButtonWidgetID, suite && suite->CanGoToNextOverset()},
        {kBrimsetFitButtonWidgetID, fit},
        {kBrimsetFirstButtonWidgetID, active},
        {kBrimsetLoadTagButtonWidgetID, suite && suite->IsTagged()},
        {kBrimsetUntagButtonWidgetID, suite && suite->AnyTagged()},
        {kBrimsetTagButtonWidgetID, suite && suite->CanTag()},
    };
    // A button the panel does not have is skipped.
    for (const auto& [id, enabled] : states)
        if (IControlView* button = panel->FindWidget(id)) {
            if (enabled)
                button->Enable();
            else
                button->Disable();
        }
}
