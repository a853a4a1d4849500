// The copy-fit panel's observer: the buttons and the scope and set pop-ups. Showing the panel loads the
// preference file into it; hiding it (closing its palette) keeps what it shows as the current set.
#include "CDialogObserver.h"
#include "IActiveContext.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDropDownListController.h"
#include "ILayoutUIUtils.h"
#include "ILayoutView.h"
#include "IPanelControlData.h"
#include "IPanelDetailController.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "PlatformServices.h"
#include "UtilsBoss.h"
#include "registration/ImplementationRegistration.h"

#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "engine/FitPrefs.h"
#include "engine/IBrimsetFacade.h"
#include "engine/IBrimsetSuite.h"
#include "ui/BrimsetPanel.h"
#include "ui/BrimsetUIID.h"

namespace {
// AutoAttach and AutoDetach both walk this list, which keeps them paired. A new button needs an
// entry here and a branch in ButtonPressed.
constexpr WidgetID kButtons[] = {
    kBrimsetUndoButtonWidgetID,    kBrimsetPreviousButtonWidgetID, kBrimsetNextButtonWidgetID,
    kBrimsetFitButtonWidgetID,     kBrimsetFirstButtonWidgetID,    kBrimsetDetailButtonWidgetID,
    kBrimsetLoadTagButtonWidgetID, kBrimsetUntagButtonWidgetID,    kBrimsetTagButtonWidgetID,
    kBrimsetStoreButtonWidgetID,   kBrimsetRenameButtonWidgetID,   kBrimsetPrefsButtonWidgetID,
};
constexpr WidgetID kPopups[] = {kBrimsetScopePopupWidgetID, kBrimsetSetPopupWidgetID};

// The top bit of the 16-bit key state tells that the key is down now; the other bits are ignored.
bool KeyDown(host::Key key) {
    return (host::Keyboard::GetAsyncKeyState(key) & 0x8000) != 0;
}

IDocument* FrontDocument() {
    InterfacePtr<ILayoutUIUtils> utils(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    return utils ? utils->GetFrontDocument() : nullptr;
}

// Null when there is no active selection or it does not offer the suite, so callers test it before
// use. The InterfacePtr takes over the reference that QueryInterface adds.
InterfacePtr<IBrimsetSuite> QuerySuite() {
    InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
    ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr;
    return InterfacePtr<IBrimsetSuite>(
        selection ? static_cast<IBrimsetSuite*>(selection->QueryInterface(IID_IBRIMSETSUITE)) : nullptr);
}

// Takes the pop-up's index, which starts at 0; an index other than 1 or 2 gets the first title.
const char* FitTitleOfScope(int32 index) {
    return index == 1 ? "F4BFitAll" : index == 2 ? "F4BFitTgd" : "F4BFitBox";
}

class BrimsetCPObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // May run again while the panel is open: fOpened limits the loading to the first time, so
    // edits in the panel are not overwritten from the file.
    void AutoAttach() override {
        for (WidgetID id : kButtons)
            AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
        for (WidgetID id : kPopups)
            AttachToWidget(id, IID_IDROPDOWNLISTCONTROLLER);
        if (!fOpened) {
            fOpened = true;
            // Must come before the pop-ups are filled and selected, since those steps read
            // gFitPrefs. The widgets are attached by now, so a change message from a selection
            // below reaches Update.
            LoadFitPrefsFile();
            InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
            FillFitSetPopup(panel.get());
            // The scope is stored from 1 and the pop-up counts from 0. A stored 0 gives -1, which
            // SelectEntry skips.
            SelectEntry(kBrimsetScopePopupWidgetID, gFitPrefs.fitScope - 1);
            SelectEntry(kBrimsetSetPopupWidgetID, gFitPrefs.currentSet);
            InterfacePtr<IPanelDetailController> detail(this, UseDefaultIID());
            if (detail)
                detail->ShowCurrentDetailLevel();
        }
        if (InterfacePtr<IObserver> selection = SelectionObserver())
            selection->AutoAttach();
    }

    void AutoDetach() override {
        if (InterfacePtr<IObserver> selection = SelectionObserver())
            selection->AutoDetach();
        for (WidgetID id : kButtons)
            DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
        for (WidgetID id : kPopups)
            DetachFromWidget(id, IID_IDROPDOWNLISTCONTROLLER);
        // The palette closes: what it shows is kept as the current set.
        if (fOpened) {
            // Reset so that the next AutoAttach loads the preferences again. The panel is read
            // into the current set before the file is written; the other way round, the last edits
            // would miss the file.
            fOpened = false;
            StoreIntoCurrentSet();
            SaveFitPrefsFile();
        }
    }

    // Pop-ups and buttons are told apart by protocol. Buttons react only to the change to true, so
    // going back to false does not run an action a second time.
    void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void*) override {
        InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
        if (!view)
            return;
        const WidgetID widget = view->GetWidgetID();
        if (protocol == IID_IDROPDOWNLISTCONTROLLER && theChange == kPopupChangeStateMessage)
            PopupChanged(widget);
        else if (protocol == IID_IBOOLEANCONTROLDATA && theChange == kTrueStateMessage)
            ButtonPressed(widget);
    }

private:
    InterfacePtr<IObserver> SelectionObserver() {
        return InterfacePtr<IObserver>(
            static_cast<IObserver*>(QueryInterface(IID_IBRIMSETSELECTIONOBSERVER)));
    }

    void SelectEntry(WidgetID id, int32 index) {
        InterfacePtr<IDropDownListController> list(FindWidget(id), UseDefaultIID());
        if (list && index >= 0)
            list->Select(index);
    }

    // A missing widget gives -1, which PopupChanged treats as nothing selected.
    int32 Selected(WidgetID id) {
        InterfacePtr<IDropDownListController> list(FindWidget(id), UseDefaultIID());
        return list ? list->GetSelected() : -1;
    }

    // Falls back to set 0 when the stored index is out of range, because callers index the sets
    // with it.
    int32 CurrentSet() const {
        const int16 current = gFitPrefs.currentSet;
        return current >= 0 && current < kFitSetCount ? current : 0;
    }

    // Reads into a copy that starts as the stored set and writes it back only on success, so a
    // failed read leaves the set as it was.
    void StoreIntoCurrentSet() {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        prm settings = gFitPrefs.sets[CurrentSet()];
        if (ReadFitSetFromPanel(&settings, panel.get()))
            gFitPrefs.sets[CurrentSet()] = settings;
    }

    void PopupChanged(WidgetID widget) {
        const int32 index = Selected(widget);
        if (index < 0)
            return;
        if (widget == kBrimsetScopePopupWidgetID) {
            // Index 1 is stored as scope 2 and gives the fit button the title F4BFitAll.
            gFitPrefs.fitScope = static_cast<int16>(index + 1);
            InterfacePtr<ITextControlData> title(FindWidget(kBrimsetFitButtonWidgetID), UseDefaultIID());
            if (title)
                title->SetString(PMString(FitTitleOfScope(index)));
        } else if (widget == kBrimsetSetPopupWidgetID && index < kFitSetCount) {
            // The new set replaces what the panel showed, and edits to the previous set are not
            // stored first. Pressing the store button before switching keeps them.
            gFitPrefs.currentSet = static_cast<int16>(index);
            InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
            WriteFitSetToPanel(panel.get(), gFitPrefs.sets[index]);
        }
    }

    void ButtonPressed(WidgetID widget) {
        if (widget == kBrimsetUndoButtonWidgetID)
            Undo();
        else if (widget == kBrimsetPreviousButtonWidgetID || widget == kBrimsetNextButtonWidgetID)
            GoToOverset(widget == kBrimsetNextButtonWidgetID);
        else if (widget == kBrimsetFitButtonWidgetID)
            FitFromPanel();
        else if (widget == kBrimsetFirstButtonWidgetID)
            GoToFirstOverset();
        else if (widget == kBrimsetDetailButtonWidgetID) {
            InterfacePtr<IPanelDetailController> detail(this, UseDefaultIID());
            if (detail)
                detail->ShowNextDetailLevel();
        } else if (widget == kBrimsetLoadTagButtonWidgetID)
            LoadFrameTagIntoPanel();
        else if (widget == kBrimsetUntagButtonWidgetID) {
            // When the selection has no suite, the press does nothing.
            if (InterfacePtr<IBrimsetSuite> suite = QuerySuite())
                suite->ClearTag();
        } else if (widget == kBrimsetTagButtonWidgetID)
            TagSelectionFromPanel();
        else if (widget == kBrimsetStoreButtonWidgetID)
            Store();
        else if (widget == kBrimsetRenameButtonWidgetID) {
            // The pop-up lists the sets, so it is filled again after a rename; if RenameFitSet
            // returns false it is left alone.
            if (RenameFitSet()) {
                InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
                FillFitSetPopup(panel.get());
            }
        } else if (widget == kBrimsetPrefsButtonWidgetID)
            OpenBrimsetDialog(kBrimsetPrefsDialogView, 1);
    }

    void Undo() {
        IDocument* document = FrontDocument();
        InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
        if (!document || !facade)
            return;
        // The undo is asked for with the document's own reference, not with a frame. Success is
        // silent and only a failure brings an alert.
        const ErrorCode result = facade->UndoLastFit(UIDRef(GetDataBase(document), GetUID(document)));
        if (result != kSuccess)
            ShowFitResultAlert(result);
    }

    void GoToOverset(bool next) {
        InterfacePtr<IBrimsetSuite> suite = QuerySuite();
        // A missing suite counts as nothing found, so both cases end in the beep.
        const int32 found = suite ? (next ? suite->GoToNextOverset() : suite->GoToPreviousOverset()) : 0;
        if (!found)
            host::Beep();
    }

    void GoToFirstOverset() {
        IDocument* document = FrontDocument();
        InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
        // A missing document or facade also gives an invalid reference, so the one test below
        // covers all three cases and the facade can be used after it.
        const UIDRef frame =
            document && facade
                ? facade->GetFirstOversetFrame(document, gFitPrefs.ignoreWhiteSpace ? kTrue : kFalse)
                : UIDRef();
        if (!frame.IsValid()) {
            host::Beep();
            return;
        }
        facade->SelectFrame(frame, 0);
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
        // Without a layout view the frame is still selected, just not scrolled to.
        if (ILayoutView* view = context ? context->GetContextView() : nullptr)
            facade->ScrollToItem(view, frame);
    }

    // Without Alt the panel goes into the current set; Alt resets it, Alt and Shift all ten sets.
    void Store() {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (!KeyDown(host::Key::kAlt)) {
            StoreIntoCurrentSet();
        } else {
            // Shift is looked at only while Alt is down, so Shift alone stores the panel like a
            // plain press.
            if (KeyDown(host::Key::kShift))
                SetDefaultFitSets();
            else
                SetDefaultFitSet(CurrentSet());
            // The panel must show the reset values: closing it stores what it shows, which would
            // otherwise put the old settings back over the reset set.
            WriteFitSetToPanel(panel.get(), gFitPrefs.sets[CurrentSet()]);
            FillFitSetPopup(panel.get());
        }
        // Written after a store and after a reset alike, so the file is up to date while the panel
        // stays open.
        SaveFitPrefsFile();
    }

    // True from the first AutoAttach to the next AutoDetach; it pairs one load of the preferences
    // with one save on closing.
    bool fOpened = false;
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetCPObserver, kBrimsetCPObserverImpl.Get());
