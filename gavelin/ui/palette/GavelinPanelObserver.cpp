// The rules palette's observer: it follows the selection, the front layout view and its current page,
// reads the tag of what the palette works on, and runs the palette's buttons, pop-up and rule list.
#include "ActiveSelectionObserver.h"
#include "CAlert.h"
#include "IActiveContext.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDialogController.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "ILayoutView.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/GavelinServer.h"
#include "engine/RuleStore.h"
#include "engine/RulesPrefs.h"
#include "portability/TLWMemory.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "tags/IGavelinDataTagManager.h"
#include "tags/IGavelinPageTagData.h"
#include "tags/IGavelinSuiteFrame.h"
#include "tags/RuleFrameSelection.h"
#include "tags/RuleTagRecord.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/common/RulesDialogRunner.h"
#include "ui/common/RulesDialogSupport.h"
#include "ui/palette/RulesPalette.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <cstring>

namespace {
// The builder refuses to open while the front document asks for another record definition.
constexpr uint16 kBuilderRefused = 105;

// A palette widget and the protocol under which its changes are observed.
struct Watched {
    WidgetID widget;
    PMIID protocol;
};
// Both AutoAttach and AutoDetach walk this table, so the two cannot drift apart. An entry only
// brings a widget's changes to Update; the action itself needs a branch in Pressed or
// HandleSelectionUpdate.
constexpr Watched kWatched[] = {
    {kRulesPaletteBuilderWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRulesPaletteExpandWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRulesPaletteDefinitionsWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRulesPaletteCriteriaButtonWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRulesPalettePasteWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRulesPaletteTagWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRulesPaletteRemoveWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRulesPaletteReportWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRulesPaletteRefreshButtonWidgetID, IID_IBOOLEANCONTROLDATA},
    {kRulesPaletteRulePopupWidgetID, IID_IDROPDOWNLISTCONTROLLER},
    {kRulesPaletteRuleListWidgetID, IID_ILISTBOXCONTROLLER},
};

InterfacePtr<IActiveContext> ActiveContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
}

InterfacePtr<ISubject> SessionSubject() {
    return InterfacePtr<ISubject>(GetExecutionContextSession(), UseDefaultIID());
}

// The result can be empty, so callers test it; the frame tag methods then return 0 rather than an
// error.
InterfacePtr<ILVTRSuiteFrame> FrameSuite(IActiveContext* context) {
    return InterfacePtr<ILVTRSuiteFrame>(context ? context->GetContextSelection() : nullptr, UseDefaultIID());
}

InterfacePtr<ILVTRDataTagManager> TagManager() {
    return InterfacePtr<ILVTRDataTagManager>(GetExecutionContextSession(), UseDefaultIID());
}

// The page is given by its UID held in an int32, not by its index in the document.
UIDRef PageRef(IDocument* document, int32 page) {
    return UIDRef(document ? GetDataBase(document) : nullptr, UID(static_cast<uint32>(page)));
}

// Compares names as Pascal strings: the length byte first, then only the bytes it covers.
// Leftovers behind a shorter name therefore do not make two tags differ, as they would if the
// whole records were compared.
bool SameTag(const objectRuleSlugRec& a, const objectRuleSlugRec& b) {
    const auto samePascal = [](const uint8* x, const uint8* y) {
        return x[0] == y[0] && std::memcmp(x + 1, y + 1, x[0]) == 0;
    };
    return a.version == b.version && a.flag == b.flag && samePascal(a.ruleName, b.ruleName) &&
           samePascal(a.keyText, b.keyText) && samePascal(a.criteriaName, b.criteriaName) &&
           a.status == b.status;
}

// Keeps one cached picture of what the palette works on, fState, in step with the document.
// Selection, context and page changes lead to FollowLayoutPage, which reads the target's tag again
// and shows it if it changed. Widget changes go through HandleSelectionUpdate to the action they
// stand for. The outcome of tag calls is held in gRulesPaletteStatus, and a nonzero value makes
// the frame tag methods and ReadPageRuleTag return at once, so event handlers reset it to 0 before
// they start.
class LVTRRulesPanelObserver : public ActiveSelectionObserver {
public:
    explicit LVTRRulesPanelObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss) {}

    // The palette is sized and filled before its widgets are attached, so changes made while
    // filling it do not come back through Update as if the user had made them.
    void AutoAttach() override {
        ActiveSelectionObserver::AutoAttach();
        InterfacePtr<IDialogController> palette(this, UseDefaultIID());
        if (!palette)
            return;
        gRulesPaletteStatus = 0;
        LoadRulesPaletteSize();
        ApplyPaletteExpansion(palette.get(), false);
        // Showing refreshes in full: what was asked for meanwhile is done.
        RulesChangedFlag = TagsChangedFlag = RulesReloadedFlag = 0;
        RefreshRulesPalette(palette.get(), fState, true);
        for (const Watched& watched : kWatched)
            AttachWidget(palette.get(), watched.widget, watched.protocol);
        InterfacePtr<ISubject> context = SessionSubject();
        if (context && !context->IsAttached(this, IID_IACTIVECONTEXT, GetAttachIID()))
            context->AttachObserver(this, IID_IACTIVECONTEXT, GetAttachIID());
        // The page observer on this boss is switched on and off from here, together with the
        // palette.
        if (InterfacePtr<IObserver> pages = PageObserver())
            pages->AutoAttach();
        AttachToLayoutView(context.get());
        // What is already selected sends no message, so the first target is evaluated by hand.
        FollowLayoutPage(palette.get());
    }

    // The height is saved while the palette's controller is at hand. The context, page and layout
    // attachments are dropped even without a controller, since they do not depend on it, and the
    // base class goes last, in the reverse of AutoAttach.
    void AutoDetach() override {
        InterfacePtr<IDialogController> palette(this, UseDefaultIID());
        if (palette) {
            SaveRulesPaletteHeight(palette.get());
            for (const Watched& watched : kWatched)
                DetachWidget(palette.get(), watched.widget, watched.protocol);
        }
        InterfacePtr<ISubject> context = SessionSubject();
        if (context && context->IsAttached(this, IID_IACTIVECONTEXT, GetAttachIID()))
            context->DetachObserver(this, IID_IACTIVECONTEXT, GetAttachIID());
        if (InterfacePtr<IObserver> pages = PageObserver())
            pages->AutoDetach();
        DetachFromLayoutView();
        ActiveSelectionObserver::AutoDetach();
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override {
        // The base class sorts selection messages and calls HandleSelectionChanged or
        // HandleSelectionAttributeChanged below.
        if (protocol == IID_ISELECTIONMANAGER) {
            ActiveSelectionObserver::Update(change, subject, protocol, changedBy);
            return;
        }
        InterfacePtr<IDialogController> palette(this, UseDefaultIID());
        if (!palette)
            return;
        if (protocol == IID_IACTIVECONTEXT && change == kActiveContextChangedMessage) {
            // An error left from an earlier event would keep the new target's tag from being read.
            gRulesPaletteStatus = 0;
            // Another context can have another front view, so the observer moves over before the
            // page is followed.
            AttachToLayoutView(SessionSubject().get());
            FollowLayoutPage(palette.get());
        } else if (protocol == IID_ILAYOUTCONTROLDATA &&
                   (change == kLayoutSpreadChangedMessage || change == kLayoutPageChangedMessage)) {
            gRulesPaletteStatus = 0;
            FollowLayoutPage(palette.get());
        } else {
            HandleSelectionUpdate(palette.get(), change, subject, protocol);
        }
    }

    // Reads the tag of the target into the cached tag; true when it changed.
    virtual bool ReloadTargetTag(IDialogController*, IActiveContext* context) {
        // The tag is read into a scratch record, so the cached one stays intact for the
        // comparison. A scratch status of -1 means no tag and remains when there is no target.
        ComputeTargetState(context);
        objectRuleSlugRec scratch{};
        scratch.status = -1;
        if (fState.target == kRulesTargetFrames) {
            GetSelectedRuleFrames(&fState.frames);
            gRulesPaletteStatus = ReadFrameRuleTags(context, fState.frames, 0, &scratch, gRulesPaletteStatus);
            // The frames are collected anew after ComputeTargetState counted them; if none are
            // left, there is nothing to work on.
            if (fState.frames.Length() == 0)
                fState.target = kRulesTargetNone;
        } else if (fState.target == kRulesTargetPage) {
            GetActiveLayoutPageId(nullptr, &fState.currentPage);
            gRulesPaletteStatus = ReadPageRuleTag(context, fState.currentPage, &scratch, gRulesPaletteStatus);
        }
        // The status takes part in the comparison. If a page's tag was cached with status 0 and
        // ForgetTag set it to -1, reading the same tag again gives 0 and counts as a change, so it
        // is shown again.
        if (SameTag(scratch, fState.tag))
            return false;
        fState.tag = scratch;
        return true;
    }

    // The clipboard's text into the key field, without NUL bytes; the field stays when there is none.
    virtual void PasteKeyFromClipboard(IDialogController* palette) {
        // Laid out as a Pascal string: byte 0 is kept free for the length and the text starts at
        // byte 1. The limit of 255 is both the room left and the largest length one byte can hold.
        uint8 bytes[256] = {0};
        uint32 count = 255;
        if (TLWGetClipboardText(0, kTLWClipboardText, &count, bytes + 1) != 0)
            return;
        // The text is closed up in place. Since kept never gets ahead of n, only bytes already
        // read are overwritten: for A, NUL, B with a count of 3, B moves from byte 3 to byte 2 and
        // the length becomes 2.
        uint8 kept = 0;
        for (uint32 n = 1; n <= count; ++n)
            if (bytes[n] != 0)
                bytes[++kept] = bytes[n];
        bytes[0] = kept;
        PMString text;
        TLWPlatformPStringToPMString(text, bytes, 0);
        TLWSetWidgetText(palette, kRulesPaletteKeyFieldWidgetID, text);
    }

    // Follows the front layout view: its control data tells when its current page or spread changes.
    virtual void AttachToLayoutView(ISubject*) {
        // fLayoutSubject is the only record of the view being observed, so that view is left
        // before the pointer changes; otherwise the observer would stay attached there with no way
        // to detach.
        DetachFromLayoutView();
        InterfacePtr<IActiveContext> context = ActiveContext();
        ILayoutView* view = context ? context->GetContextView() : nullptr;
        fLayoutSubject = InterfacePtr<ISubject>(view, UseDefaultIID());
        if (fLayoutSubject && !fLayoutSubject->IsAttached(this, IID_ILAYOUTCONTROLDATA, GetAttachIID()))
            fLayoutSubject->AttachObserver(this, IID_ILAYOUTCONTROLDATA, GetAttachIID());
    }

    // Asks first whether it is attached, so a repeated call adds no second attachment;
    // DetachWidget makes the matching test.
    virtual void AttachWidget(IDialogController* palette, WidgetID widget, PMIID protocol) {
        InterfacePtr<ISubject> subject(TLWFindWidget(palette, widget), UseDefaultIID());
        if (subject && !subject->IsAttached(this, protocol, GetAttachIID()))
            subject->AttachObserver(this, protocol, GetAttachIID());
    }
    virtual void DetachWidget(IDialogController* palette, WidgetID widget, PMIID protocol) {
        InterfacePtr<ISubject> subject(TLWFindWidget(palette, widget), UseDefaultIID());
        if (subject && subject->IsAttached(this, protocol, GetAttachIID()))
            subject->DetachObserver(this, protocol, GetAttachIID());
    }

    // The status is passed in and handed back: a nonzero one returns untouched and nothing is
    // written, so calls can be chained and the first error survives.
    virtual int16 SetFrameRuleTags(IActiveContext* context, const UIDList& frames, int16 flag,
                                   const objectRuleSlugRec* record, int16 status) {
        if (status != 0)
            return status;
        InterfacePtr<ILVTRSuiteFrame> suite = FrameSuite(context);
        return suite ? suite->SetRuleTag(frames, flag, record, status) : 0;
    }
    virtual int16 ReadFrameRuleTags(IActiveContext* context, const UIDList& frames, int16 flag,
                                    objectRuleSlugRec* record, int16 status) {
        if (status != 0)
            return status;
        // Set to -1 before the suite is asked, so without a suite the record says there is no tag.
        // After an earlier error the record is not touched at all.
        record->status = -1;
        InterfacePtr<ILVTRSuiteFrame> suite = FrameSuite(context);
        return suite ? suite->GetRuleTag(frames, flag, record, status) : 0;
    }
    // Leaves the cached tag alone, unlike RemovePageRuleTag. For frames,
    // HandleSelectionAttributeChanged reads the tag again once the suite is reported as affected.
    virtual int16 RemoveFrameRuleTags(IActiveContext* context, const UIDList& frames, int16 flag,
                                      int16 status) {
        if (status != 0)
            return status;
        InterfacePtr<ILVTRSuiteFrame> suite = FrameSuite(context);
        return suite ? suite->RemoveRuleTag(frames, flag, status) : 0;
    }

    virtual int16 SetPageRuleTag(IDocument* document, int32 page, const objectRuleSlugRec* record,
                                 int16 status) {
        Ptr data = nullptr;
        status = EncodeRuleTag(record, &data, status);
        if (status != 0)
            return status;
        InterfacePtr<ILVTRDataTagManager> manager = TagManager();
        RuleTagIdentity identity;
        InitRuleTagAttrStrings(&identity);
        if (!manager || manager->SetPageTagSlug(PageRef(document, page), identity, data) != 0) {
            // The encoded block is disposed of here only if there was no manager to take it. Once
            // passed to SetPageTagSlug it is no longer this method's to free, even when that call
            // fails.
            if (!manager)
                TLWDisposePtr(data);
            // The user is told here, so the caller only has to keep the returned status.
            CAlert::ErrorAlert(PMString("0xE6300kLVTRErrorApplySequenceFailed"));
            return kRulesTagNotStored;
        }
        return 0;
    }
    // A missing document, manager, page or tag is not an error: the result is 0 and record->status
    // stays -1. Callers must therefore look at the record's status, not at the result, to learn
    // whether the page has a tag.
    virtual int16 ReadPageRuleTag(IActiveContext* context, int32 page, objectRuleSlugRec* record,
                                  int16 status) {
        if (status != 0)
            return status;
        record->status = -1;
        IDocument* document = context ? context->GetContextDocument() : nullptr;
        InterfacePtr<ILVTRDataTagManager> manager = TagManager();
        if (!document || !manager || page == 0)
            return 0;
        const UIDRef pageRef = PageRef(document, page);
        InterfacePtr<ILVTRPageTagData> data(pageRef, UseDefaultIID());
        RuleTagIdentity identity;
        InitRuleTagAttrStrings(&identity);
        Ptr block = nullptr;
        if (manager->GetPageTagSlug(pageRef, identity, &block) != 0 || !block)
            return 0;
        // A tag of another owner is treated as no tag. The block has been handed out by then, so
        // it must be disposed of before leaving.
        if (!data || data->GetOwner() != RuleTagOwner()) {
            TLWDisposePtr(block);
            return 0;
        }
        status = DecodeRuleTag(block, 1, record, status);
        // Only a successful decode turns the record's -1 into 0, so a half-read record does not
        // pass for a tag.
        if (status == 0)
            record->status = 0;
        return status;
    }
    virtual int16 RemovePageRuleTag(IActiveContext* context, int32 page, int16 status) {
        if (status != 0)
            return status;
        IDocument* document = context ? context->GetContextDocument() : nullptr;
        InterfacePtr<ILVTRDataTagManager> manager = TagManager();
        if (!document || !manager || manager->RemovePageTagSlug(PageRef(document, page)) != 0)
            return 0;
        // After the removal, target, current page and tag are read anew, so the cache reflects
        // what the current page holds now rather than what was removed.
        ComputeTargetState(context);
        fState.tag.status = -1;
        GetActiveLayoutPageId(nullptr, &fState.currentPage);
        return ReadPageRuleTag(context, fState.currentPage, &fState.tag, status);
    }

protected:
    void HandleSelectionChanged(const SelectionMessage&) override {
        InterfacePtr<IDialogController> palette(this, UseDefaultIID());
        if (!palette)
            return;
        gRulesPaletteStatus = 0;
        FollowLayoutPage(palette.get());
    }

    // Other attribute changes are ignored, since only the frame suite carries rule tags. The new
    // tag goes straight into the cache without ShowTargetTag, so the rule and key the user is
    // working on stay in the palette and only the buttons follow.
    void HandleSelectionAttributeChanged(const SelectionMessage& message) override {
        InterfacePtr<IDialogController> palette(this, UseDefaultIID());
        if (!palette || !message.WasSuiteAffected(IID_ILVTRSUITEFRAME))
            return;
        gRulesPaletteStatus = 0;
        if (fState.target == kRulesTargetFrames) {
            GetSelectedRuleFrames(&fState.frames);
            gRulesPaletteStatus =
                ReadFrameRuleTags(ActiveContext().get(), fState.frames, 0, &fState.tag, gRulesPaletteStatus);
        }
        UpdatePaletteButtons(palette.get(), fState);
    }

private:
    // Nonzero like the other errors, so it holds back further tag reads until an event resets the
    // status.
    static constexpr int16 kRulesTagNotStored = 1;

    // The page observer is asked for by its own ID, because this class is itself an observer on
    // the same boss. QueryInterface returns a counted reference, which the InterfacePtr takes over
    // and releases.
    InterfacePtr<IObserver> PageObserver() {
        return InterfacePtr<IObserver>(static_cast<IObserver*>(QueryInterface(IID_ILVTRRULESPAGEOBSERVER)));
    }

    // The reference is dropped even if the observer was not attached, so the view is not held
    // longer than needed.
    void DetachFromLayoutView() {
        if (fLayoutSubject && fLayoutSubject->IsAttached(this, IID_ILAYOUTCONTROLDATA, GetAttachIID()))
            fLayoutSubject->DetachObserver(this, IID_ILAYOUTCONTROLDATA, GetAttachIID());
        fLayoutSubject.reset();
    }

    // Rule frames take precedence over the page: with two of them selected the target is the
    // frames, with none it is the page, and without a document or pages it is nothing. Each call
    // shifts the old target into previousTarget, so two calls in a row lose the earlier one.
    void ComputeTargetState(IActiveContext* context) {
        fState.previousTarget = fState.target;
        fState.target = kRulesTargetNone;
        IDocument* document = context ? context->GetContextDocument() : nullptr;
        if (!document || TLWGetPageCount(document) <= 0)
            return;
        fState.target = kRulesTargetPage;
        UIDList frames;
        GetSelectedRuleFrames(&frames);
        if (frames.Length() > 0)
            fState.target = kRulesTargetFrames;
    }

    // Re-evaluates the target, as on a change of the selection, the front view or its page.
    void FollowLayoutPage(IDialogController* palette) {
        // The reload comes first in the condition so that it runs even while the selection is
        // being cleared. The cache then stays current, but the palette's controls are left as the
        // user set them.
        if (ReloadTargetTag(palette, ActiveContext().get()) && !fClearingSelection) {
            // A refresh is needed only when the kind of target changed. Going from one tagged page
            // to another just shows the other tag.
            if (fState.target != fState.refreshedTarget)
                RefreshRulesPalette(palette, fState, false);
            ShowTargetTag(palette, fState);
        }
        UpdatePaletteButtons(palette, fState);
    }

    // A page rule works on the page: whatever the layout selection held goes. The palette's own choice
    // stays as the user made it while the selection follows.
    void TargetThePageUnlessBoxRule(IDialogController* palette) {
        // A box rule needs the selected frames, so the selection must survive for it.
        Str255 rule;
        if (GetChosenRule(palette, rule) == kBoxRuleType)
            return;
        // Clearing the selection can bring HandleSelectionChanged back into this object during the
        // call. The flag keeps that from replacing the rule just chosen with the page's stored
        // one.
        fClearingSelection = true;
        ClearLayoutSelection();
        fClearingSelection = false;
    }

    // The status alone marks the cached tag as none; its names stay until the record is replaced.
    void ForgetTag(IDialogController* palette) {
        fState.tag.status = -1;
        ResetKeyFieldUnlessSearchKey(palette);
    }

    void HandleSelectionUpdate(IDialogController* palette, ClassID change, ISubject* subject,
                               PMIID protocol) {
        const bool pressed = protocol == IID_IBOOLEANCONTROLDATA && change == kTrueStateMessage;
        const bool released = protocol == IID_IBOOLEANCONTROLDATA && change == kFalseStateMessage;
        const bool chosen = protocol == IID_IDROPDOWNLISTCONTROLLER && change == kPopupChangeStateMessage;
        const bool listed = protocol == IID_ILISTBOXCONTROLLER && change == kListSelectionChangedMessage;
        InterfacePtr<IControlView> sender(subject, UseDefaultIID());
        // A button's release passes this test although no branch below acts on it: it still resets
        // the status and updates the buttons.
        if (!sender || !(pressed || released || chosen || listed))
            return;
        gRulesPaletteStatus = 0;
        const WidgetID widget = sender->GetWidgetID();
        if (pressed)
            Pressed(palette, widget);
        else if (chosen && widget == kRulesPaletteRulePopupWidgetID)
            RuleChosen(palette);
        else if (listed && widget == kRulesPaletteRuleListWidgetID)
            RuleRowChosen(palette);
        UpdatePaletteButtons(palette, fState);
    }

    void Pressed(IDialogController* palette, WidgetID widget) {
        if (widget == kRulesPaletteBuilderWidgetID)
            OpenBuilder(palette);
        else if (widget == kRulesPaletteTagWidgetID)
            TagTarget(palette);
        else if (widget == kRulesPaletteRemoveWidgetID)
            RemoveTargetTag();
        else if (widget == kRulesPaletteReportWidgetID)
            RunRulesDialog(kRulesReportDialogRsrcID);
        else if (widget == kRulesPaletteDefinitionsWidgetID)
            OpenDefinitions(palette);
        else if (widget == kRulesPaletteExpandWidgetID)
            ToggleExpansion(palette);
        else if (widget == kRulesPaletteCriteriaButtonWidgetID) {
            // The pop-up is filled after the dialog call; filled before, it would miss criteria
            // changed there.
            OpenSearchCriteriaDialog();
            FillSearchCriteriaPopup(palette);
        } else if (widget == kRulesPalettePasteWidgetID)
            PasteKeyFromClipboard(palette);
        else if (widget == kRulesPaletteRefreshButtonWidgetID)
            Refresh(palette);
    }

    // The pop-up and the list hold the rules in the same order, so an index from one fits the
    // other: item 2 selects row 2. Both are brought into line before TargetThePageUnlessBoxRule
    // asks for the chosen rule.
    void RuleChosen(IDialogController* palette) {
        TLXListBoxHelper list(palette, kGavelinPluginID, kRulesPaletteRuleListWidgetID);
        list.DeselectAllListItems(kFalse);
        list.SelectListItem(TLWGetDropDownSelection(palette, kRulesPaletteRulePopupWidgetID), kFalse);
        TargetThePageUnlessBoxRule(palette);
        ForgetTag(palette);
    }

    void RuleRowChosen(IDialogController* palette) {
        TLXListBoxHelper list(palette, kGavelinPluginID, kRulesPaletteRuleListWidgetID);
        const int32 row = list.GetSelectedListIndex();
        // A negative index means that no row is selected; the pop-up then keeps its choice.
        if (row >= 0)
            TLWSelectDropDownItem(palette, kRulesPaletteRulePopupWidgetID, row, kFalse, 0);
        TargetThePageUnlessBoxRule(palette);
        // Only the cached tag is dropped. Unlike a choice in the pop-up, one in the list leaves
        // the key field as it is.
        fState.tag.status = -1;
    }

    void OpenBuilder(IDialogController* palette) {
        if (LoadDocumentRecordDefinition() != 0)
            return;
        // Refreshed first, so that definitionMissing is tested for the definition just loaded.
        RefreshRulesPalette(palette, fState, true);
        if (fState.definitionMissing) {
            gRulesPaletteStatus = kBuilderRefused;
        } else {
            Str255 set;
            GetCurrentRecordDefinitionName(set);
            Str255 rule;
            GetChosenRule(palette, rule);
            SelectRuleSet(set, rule);
        }
        // Reached on both paths: the rules may have changed in SelectRuleSet, and a refusal leaves
        // the palette filled as well.
        RefreshRulesPalette(palette, fState, true);
    }

    // The dialog opens even when the document's definition cannot be loaded, in contrast to the
    // builder; a failure only skips the refresh.
    void OpenDefinitions(IDialogController* palette) {
        if (LoadDocumentRecordDefinition() == 0) {
            RefreshRulesPalette(palette, fState, true);
            ShowRequestedTag(palette, fState);
        }
        OpenRecordDefinitionsDialog();
    }

    void ToggleExpansion(IDialogController* palette) {
        // The new state is applied before it is copied to the preferences and written to the file,
        // which is done on each toggle rather than when the palette closes.
        gRulesPaletteExpanded = gRulesPaletteExpanded ? 0 : 1;
        ApplyPaletteExpansion(palette, true);
        gRulesPrefs.paletteOption = gRulesPaletteExpanded;
        SaveRulesPrefsFile();
    }

    void TagTarget(IDialogController* palette) {
        // A beep alone would leave the user wondering why nothing was tagged.
        if (TLWGetWidgetText(palette, kRulesPaletteKeyFieldWidgetID).empty() && SearchKeyOptionOn()) {
            TLWSysBeep();
            CAlert::WarningAlert(PMString("0xE6300kLVTRRulesPanelSearchKeyEmptyKey"));
            return;
        }
        objectRuleSlugRec record;
        BuildTagFromControls(palette, fState, &record);
        // The cache takes the new tag before it is stored, so the button update that follows this
        // press works with what the user entered.
        fState.tag = record;
        Str255 rule;
        // The type of the chosen rule decides where the tag goes, not the current target: a box
        // rule goes to the cached frames, a page rule to the cached current page, and another type
        // stores nothing.
        const int16 type = GetChosenRule(palette, rule);
        InterfacePtr<IActiveContext> context = ActiveContext();
        if (type == kBoxRuleType)
            gRulesPaletteStatus =
                SetFrameRuleTags(context.get(), fState.frames, 1, &record, gRulesPaletteStatus);
        else if (type == kPageRuleType)
            gRulesPaletteStatus = SetPageRuleTag(context ? context->GetContextDocument() : nullptr,
                                                 fState.currentPage, &record, gRulesPaletteStatus);
    }

    // Goes by the target instead of the chosen rule, because what is removed is the tag already
    // there. Without a target nothing happens.
    void RemoveTargetTag() {
        InterfacePtr<IActiveContext> context = ActiveContext();
        if (fState.target == kRulesTargetFrames)
            gRulesPaletteStatus = RemoveFrameRuleTags(context.get(), fState.frames, 1, gRulesPaletteStatus);
        else if (fState.target == kRulesTargetPage)
            gRulesPaletteStatus = RemovePageRuleTag(context.get(), fState.currentPage, gRulesPaletteStatus);
    }

    // The hidden button the idle task presses while the rules or the tags changed.
    void Refresh(IDialogController* palette) {
        // Tags and rules have separate flags, and one press can serve both. Each of the two is
        // cleared before its work starts, so a change flagged meanwhile is kept for the next
        // press.
        if (TagsChangedFlag) {
            TagsChangedFlag = 0;
            ReloadTargetTag(palette, ActiveContext().get());
        }
        if (!RulesChangedFlag)
            return;
        // RulesReloadedFlag only selects a full refresh and does nothing without RulesChangedFlag.
        // It must be read before it is cleared: with both at 1 the refresh gets true, with only
        // RulesChangedFlag set it gets false.
        RulesChangedFlag = 0;
        RefreshRulesPalette(palette, fState, RulesReloadedFlag != 0);
        RulesReloadedFlag = 0;
        ShowRequestedTag(palette, fState);
    }

    // Shared by the tag methods and the button handlers. The frames and the page in it are those
    // of the last evaluation, so TagTarget and RemoveTargetTag act on them without asking the
    // layout again.
    RulesPaletteState fState;
    InterfacePtr<ISubject> fLayoutSubject;
    // True only while TargetThePageUnlessBoxRule clears the layout selection; FollowLayoutPage
    // reads it.
    bool fClearingSelection = false;
};
} // namespace

// Makes the class available under its implementation ID; the class itself is local to this source
// through the unnamed namespace.
REGISTER_IMPLEMENTATION(LVTRRulesPanelObserver, kLVTRRulesPanelObserverImpl);
