// The chart tagger palette's observer: it mirrors the chart tag of the selected page items, tags them
// (a tag they carry is replaced), removes their tags, shows the page of the first item with the number
// of its page's items that carry the tag, and switches the front document's chart-tag display.
#include "IActiveContext.h"
#include "ICommandSequence.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "IDocument.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/commands/LVTRAdornmentCommands.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "links/LVTRAdornmentIDs.h"
#include "links/suites/ILVTRSuiteFrame.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/output/ChartTagPass.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/palettes/LVTRPanelObserver.h"
#include "ui/palettes/LVTRScrivelChartTaggerPanel.h"
#include "walkers/callbacks/collectors/ChartSort.h"
#include "walkers/document/LVTRDocumentData.h"
#include "widgets/TLWWidgetHelpers.h"

#include <string>

namespace {
// Passed to the base as the attach ID. Attaching, checking and detaching must all use the same
// value, or an existing attachment would not be recognised.
constexpr PMIID kChartTaggerInterest{0x1B9E06};
constexpr int32 kTaggedPicture = 20018;
constexpr int32 kUntaggedPicture = 20019;

// Only these controls are heard. The name field and the popup are missing on purpose of the flow:
// their values are read when Assign is pressed. A control added here also needs a branch in
// HandleControlChange.
const PanelControl kControls[] = {{kLVTRChartTaggerRemoveWidgetID, IID_IBOOLEANCONTROLDATA},
                                  {kLVTRChartTaggerAssignWidgetID, IID_IBOOLEANCONTROLDATA},
                                  {kLVTRChartTaggerDisplayWidgetID, IID_ITRISTATECONTROLDATA}};

InterfacePtr<IActiveContext> ActiveContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
}

// The suite comes from the context's current selection. The result is null without a context or
// when the selection offers no such suite, so callers test it before use.
InterfacePtr<ILVTRSuiteFrame> FrameSuite(IActiveContext* context) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    return InterfacePtr<ILVTRSuiteFrame>(selection, UseDefaultIID());
}

// ReadSelection is the centre of this class: it loads the kind, the items and the tag record from
// the selection and updates the controls. The buttons work on these stored members without asking
// the selection again, then call ReadSelection so that the palette shows what the items really
// carry.
class LVTRScrivelChartTaggerPanelObserver : public LVTRPanelObserver {
public:
    explicit LVTRScrivelChartTaggerPanelObserver(IPMUnknown* boss)
        : LVTRPanelObserver(boss, kChartTaggerInterest, kControls) {
        // State 0 is what Tagged() takes as tagged, so the record must start out at -1.
        ClearRecord();
    }

    void AutoAttach() override {
        ActiveSelectionObserver::AutoAttach();
        InterfacePtr<IDialogController> panel(this, UseDefaultIID());
        if (!panel)
            return;
        TLWSelectDropDownItem(panel.get(), kLVTRChartTaggerPopupWidgetID, 0, kFalse, 0);
        // The tri-state control takes 2 for display on and 1 for off. It is set before the
        // controls are attached, so this first value does not reach HandleControlChange through
        // them.
        TLWSetTriState(panel.get(), kLVTRChartTaggerDisplayWidgetID, GetChartTagDisplayMode() ? 2 : 1);
        AttachToControls(panel.get());
        // Attaching alone reports no selection, so the current one is read here.
        ReadSelection(panel.get(), true);
    }

    void AutoDetach() override {
        // Undoes AutoAttach in reverse: the controls are released first, the selection last.
        InterfacePtr<IDialogController> panel(this, UseDefaultIID());
        if (panel)
            DetachFromControls(panel.get());
        ActiveSelectionObserver::AutoDetach();
    }

    // The suite's chart-tag operations, with the adornments that show a tag.
    virtual int16 ApplyChartTagToItems(IActiveContext* context, const UIDList& items, int16 flag,
                                       const scrivelTagRec* record) {
        InterfacePtr<ILVTRSuiteFrame> suite = FrameSuite(context);
        // The tag is written first, then the two adornments are added. The first non-zero status
        // stops the chain and is returned; steps already done are not undone here.
        int16 status = suite ? suite->ApplyChartTagToFrames(items, flag, record, 0) : 0;
        if (status == 0)
            status = static_cast<int16>(AddPageItemAdornment(items, kLVChartTagAdornmentBoss));
        if (status == 0)
            status = static_cast<int16>(AddPageItemAdornment(items, kLVChartTagTextAdornmentBoss));
        return status;
    }
    virtual int16 ReadChartTagOfItems(IActiveContext* context, const UIDList& items, int16 flag,
                                      scrivelTagRec* record) {
        // Preset to untagged, so that without a suite the caller does not take an old state for a
        // tag.
        record->state = -1;
        InterfacePtr<ILVTRSuiteFrame> suite = FrameSuite(context);
        return suite ? suite->ReadChartTagOfFrames(items, flag, record, 0) : 0;
    }
    virtual int16 RemoveChartTagsOfItems(IActiveContext* context, const UIDList& items, int16 flag) {
        // The reverse of applying: both adornments go first, and the tag data is removed only when
        // that succeeded.
        int16 status = static_cast<int16>(RemovePageItemAdornment(items, kLVChartTagAdornmentBoss));
        if (status == 0)
            status = static_cast<int16>(RemovePageItemAdornment(items, kLVChartTagTextAdornmentBoss));
        InterfacePtr<ILVTRSuiteFrame> suite = FrameSuite(context);
        if (status == 0 && suite)
            status = suite->RemoveChartTagsFromFrames(items, flag, 0);
        return status;
    }
    virtual void ShowChartTagInfo(IDialogController* panel, IActiveContext* context) {
        // Page indexes count from 0, so -1 means no page and is shown as "Page: 0, Count: 0". An
        // item on page index 2 is shown as "Page: 3", and tagged items are counted from page 3 to
        // page 3.
        int32 page = -1;
        int32 count = 0;
        IDocument* document = context ? context->GetContextDocument() : nullptr;
        if (document && fItems.Length() > 0) {
            // The first item stands for the whole selection, even when other items lie on
            // different pages.
            UIDRef item = fItems.GetRef(0);
            int32 spread = -1;
            GetPageItemPageInfo(&item, &page, &spread, nullptr, nullptr, 0, 0, 0, nullptr);
            // An item on no page has no page to count on; "all pages" is not what the count means.
            if (page >= 0 && Tagged()) {
                PMString name;
                TLWPlatformPStringToPMString(name, fRecord.tagName, 0);
                // The name is the user's text, not a string key, and must not be translated.
                name.SetTranslatable(kFalse);
                count = CountChartTaggedFrames(document, name, page + 1, page + 1, 0);
            }
        }
        const std::string info = "Page: " + std::to_string(page + 1) + ", Count: " + std::to_string(count);
        TLWSetWidgetText(panel, kLVTRChartTaggerInfoWidgetID, PMString(info.c_str(), PMString::kNoTranslate));
    }

protected:
    void HandleSelectionChanged(const SelectionMessage&) override {
        InterfacePtr<IDialogController> panel(this, UseDefaultIID());
        // A new selection can be of another kind, so the kind is taken anew.
        if (panel)
            ReadSelection(panel.get(), true);
    }

    void HandleSelectionAttributeChanged(const SelectionMessage& message) override {
        InterfacePtr<IDialogController> panel(this, UseDefaultIID());
        // Only changes to this suite's data matter. The selection itself is the same, so its kind
        // is kept while items and tag are read again.
        if (panel && message.WasSuiteAffected(IID_ILVTRSUITEFRAME))
            ReadSelection(panel.get(), false);
    }

    void HandleControlChange(ClassID change, ISubject* subject, PMIID protocol) override {
        if (change != kTrueStateMessage && change != kFalseStateMessage && change != kUnknownStateMessage)
            return;
        InterfacePtr<IDialogController> panel(this, UseDefaultIID());
        InterfacePtr<IControlView> sender(subject, UseDefaultIID());
        if (!panel || !sender)
            return;
        const WidgetID widget = sender->GetWidgetID();
        InterfacePtr<IActiveContext> context = ActiveContext();
        if (widget == kLVTRChartTaggerDisplayWidgetID && protocol == IID_ITRISTATECONTROLDATA) {
            // An unknown state counts as off, like a false one.
            SetChartTagDisplayMode(change == kTrueStateMessage ? 1 : 0);
            return;
        }
        // Buttons act on the true state only; the false-state message must not run the action a
        // second time.
        if (change != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA)
            return;
        if (widget == kLVTRChartTaggerRemoveWidgetID) {
            // Groups the removal of adornments and tags into one undoable step. The sequence is
            // ended below whether or not anything was removed.
            ICommandSequence* sequence =
                BeginNamedCommandSequence("0x1B9B00kLVTRRemoveScrivelTagSequenceStringKey");
            if (Taggable())
                LastStatus = RemoveChartTagsOfItems(context.get(), fItems, 1);
            EndCommandSequenceIfAny(sequence);
            ReadSelection(panel.get(), false);
        } else if (widget == kLVTRChartTaggerAssignWidgetID) {
            AssignChartTag(panel.get(), context.get());
            // Needed even when the assignment was refused or failed: AssignChartTag overwrites
            // fRecord with the palette's entries, and this call restores the record from the
            // items.
            ReadSelection(panel.get(), false);
        }
    }

private:
    bool Taggable() const { return fKind == kSelectionKindItems || fKind == kSelectionKindItemsAlternate; }
    bool Tagged() const { return fRecord.state == 0; }

    void ClearRecord() {
        fRecord = scrivelTagRec{};
        fRecord.state = -1;
    }

    // The selection's kind, items and chart tag, shown in the palette; `classify` takes the kind anew.
    void ReadSelection(IDialogController* panel, bool classify) {
        InterfacePtr<IActiveContext> context = ActiveContext();
        if (classify) {
            fPreviousKind = fKind;
            fKind = GetSelectionKind(context.get());
        }
        ClearRecord();
        if (Taggable()) {
            GetSelectedFrames(context.get(), &fItems, 0, 0);
            // With the kind set to none, later reads that do not classify skip the items until a
            // selection change classifies again.
            if (fItems.Length() == 0)
                fKind = kSelectionKindNone;
            else
                ReadChartTagOfItems(context.get(), fItems, 0, &fRecord);
        } else {
            // Drops the old items, so that no action or page count can reach items that are no
            // longer selected.
            fItems = UIDList();
        }
        // The display switch belongs to the document, so it needs an open document but no
        // selection.
        TLWEnableWidget(panel, kLVTRChartTaggerDisplayWidgetID,
                        context && context->GetContextDocument() ? 1 : 0);
        TLWSetTriState(panel, kLVTRChartTaggerDisplayWidgetID, GetChartTagDisplayMode() ? 2 : 1);
        // An untagged selection leaves the name and the popup as they are, so an entry can be
        // assigned to one selection after another without typing it again.
        if (Tagged()) {
            TLWSelectDropDownItem(panel, kLVTRChartTaggerPopupWidgetID, fRecord.popupChoice, kFalse, 0);
            PMString name;
            TLWPlatformPStringToPMString(name, fRecord.tagName, 0);
            name.SetTranslatable(kFalse);
            TLWSetWidgetText(panel, kLVTRChartTaggerNameWidgetID, name);
        }
        UpdateStates(panel, context.get());
    }

    void UpdateStates(IDialogController* panel, IActiveContext* context) {
        const int16 taggable = Taggable() ? 1 : 0;
        // A tagged selection turns Assign into Replace, enables Remove and changes the picture; an
        // untagged but taggable one offers Assign only.
        const bool tagged = Taggable() && Tagged();
        TLWEnableWidget(panel, kLVTRChartTaggerPopupWidgetID, taggable);
        TLWEnableWidget(panel, kLVTRChartTaggerAssignWidgetID, taggable);
        TLWShowWidget(panel, kLVTRChartTaggerInfoWidgetID, taggable);
        TLWEnableWidget(panel, kLVTRChartTaggerNameWidgetID, taggable);
        TLWEnableWidget(panel, kLVTRChartTaggerRemoveWidgetID, tagged ? 1 : 0);
        TLWSetWidgetTitle(panel, kLVTRChartTaggerAssignWidgetID,
                          PMString(tagged ? "0x1B9E00kLVTRScrivelChartTaggerReplaceButtonTitleText"
                                          : "0x1B9E00kLVTRScrivelChartTaggerAssignButtonTitleText"),
                          kTrue);
        TLWSetWidgetIcon(panel, kLVTRChartTaggerPictureWidgetID, tagged ? kTaggedPicture : kUntaggedPicture);
        // The page lookup and the count are done only while the info text is visible.
        if (taggable)
            ShowChartTagInfo(panel, context);
    }

    void AssignChartTag(IDialogController* panel, IActiveContext* context) {
        // The state stays -1 while the palette's entries are filled in, so this record does not
        // pass for a tag read from the items.
        ClearRecord();
        fRecord.builtByPalette = 1;
        // The limit of 255 is the most that the length byte of a Pascal string can hold.
        TLWPMStringToPlatformPString(TLWGetWidgetText(panel, kLVTRChartTaggerNameWidgetID), fRecord.tagName,
                                     255);
        fRecord.popupChoice = TLWGetDropDownSelection(panel, kLVTRChartTaggerPopupWidgetID);
        // The first byte is the length, so 0 means an empty name. The user is prompted and the
        // call ends before a command sequence is opened.
        if (fRecord.tagName[0] == 0) {
            TLWFlashFieldPrompt(panel, kLVTRChartTaggerNameWidgetID,
                                PMString("0x1B9E00kLVTRScrivelChartTaggerSelectANameTextKey"), PMString());
            return;
        }
        ICommandSequence* sequence =
            BeginNamedCommandSequence("0x1B9B00kLVTRAssignScrivelTagSequenceStringKey");
        int16 status = 0;
        if (Taggable()) {
            // An old tag is removed before the new one is applied, both within one sequence. If
            // the removal fails, nothing is applied.
            status = RemoveChartTagsOfItems(context, fItems, 1);
            if (status == 0)
                status = ApplyChartTagToItems(context, fItems, 1, &fRecord);
        }
        // Success leaves LastStatus alone, so an earlier failure stays recorded; the Remove button
        // stores its status either way.
        if (status != 0)
            LastStatus = status;
        EndCommandSequenceIfAny(sequence);
    }

    int32 fKind = kSelectionKindNone;
    int32 fPreviousKind = kSelectionKindNone;
    // Items and record describe the selection as of the last ReadSelection, except while
    // AssignChartTag fills the record.
    UIDList fItems;
    scrivelTagRec fRecord{};
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRScrivelChartTaggerPanelObserver, kLVTRScrivelChartTaggerPanelObserverImpl.Get());
