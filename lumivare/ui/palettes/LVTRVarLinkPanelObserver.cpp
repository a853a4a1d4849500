// The variable-link palette's classes: the observer that follows the selection and the palette's
// controls, the view that keeps a user's resize to the mode's width, and the tips of its static texts.
#include "ui/palettes/LVTRVarLinkPalette.h"

#include "IActiveContext.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "IDropDownListController.h"
#include "IListBoxController.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITip.h"
#include "IWidgetView.h"
#include "InterfacePtr.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/suites/ILVTRSuiteFrame.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "portability/TLWMemory.h"
#include "portability/TLWTextConversions.h"
#include "registration/ImplementationRegistration.h"
#include "ui/palettes/LVTRPanelObserver.h"
#include "widgets/TLWWidgetViewState.h"

#include <cmath>

namespace {
// Ties the palette on screen to the layout selection and to the user's clicks. Attaching loads the
// preferences, fills the controls, starts listening to them and shows the current selection; from
// then on selection messages and control changes are passed to the VarLinkPalette functions, which
// all work on the observer's one fState. Detaching saves the height, stops listening and clears
// the attached mark. The control view and the two tips keep no state of their own here: they work
// out a size or a text when asked.
constexpr PMIID kVarLinkPanelInterest{282};

// Controls the observer listens to, with the protocol of each.
const PanelControl kControls[] = {
    {WidgetID{0x1B9B0B}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9B0C}, IID_IBOOLEANCONTROLDATA},
    {WidgetID{0x1B9B0D}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9B0E}, IID_IBOOLEANCONTROLDATA},
    {WidgetID{0x1B9B0F}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9BE4}, IID_IBOOLEANCONTROLDATA},
    {WidgetID{0x1B9B26}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9BE8}, IID_IBOOLEANCONTROLDATA},
    {WidgetID{0x1B9B1F}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9BE5}, IID_IBOOLEANCONTROLDATA},
    {WidgetID{0x1B9B1B}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9BE9}, IID_IBOOLEANCONTROLDATA},
    {WidgetID{0x1B9B1C}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9B1D}, IID_IBOOLEANCONTROLDATA},
    {WidgetID{0x1B9B1E}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9BE6}, IID_IBOOLEANCONTROLDATA},
    {WidgetID{0x1B9B28}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9B29}, IID_IBOOLEANCONTROLDATA},
    {WidgetID{0x1B9BE7}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9B09}, IID_ITRISTATECONTROLDATA},
    {WidgetID{0x1B9E8F}, IID_IBOOLEANCONTROLDATA},     {WidgetID{0x1B9B25}, IID_IDROPDOWNLISTCONTROLLER},
    {WidgetID{0x1B9B13}, IID_IDROPDOWNLISTCONTROLLER}, {WidgetID{0x1B9B04}, IID_IDROPDOWNLISTCONTROLLER},
    {WidgetID{0x1B9BEB}, IID_IDROPDOWNLISTCONTROLLER}, {WidgetID{0x1B9E92}, IID_ILISTBOXCONTROLLER},
    {WidgetID{0x1B9E95}, IID_ILISTBOXCONTROLLER},
};

// Asks the session anew at each call, so a context from an earlier selection is not reused. The
// result holds a reference: a caller that passes ActiveContext().get() straight into a call keeps
// the context alive until that call returns, but must not store the bare pointer.
InterfacePtr<IActiveContext> ActiveContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
}

class LVTRVarLinkPanelObserver : public LVTRPanelObserver {
public:
    // The base class gets the control table along with the interest ID; kControls has static
    // storage, so it outlives every observer.
    explicit LVTRVarLinkPanelObserver(IPMUnknown* boss)
        : LVTRPanelObserver(boss, kVarLinkPanelInterest, kControls) {}
    ~LVTRVarLinkPanelObserver() override = default;

    // The order matters: preferences come first because the expanded flag and the saved height are
    // taken from them, and the controls are filled before AttachToControls, so that filling them
    // does not come back as user changes through HandleControlChange. The selection is read last,
    // into controls that already have their entries.
    void AutoAttach() override {
        ActiveSelectionObserver::AutoAttach();
        InterfacePtr<IDialogController> palette(this, UseDefaultIID());
        // Without a dialog controller only the base class's selection attachment has been made;
        // AutoDetach undoes that part in the same way, whether or not it finds a palette.
        if (!palette)
            return;
        LoadPrefsFile();
        // Any nonzero preference becomes 1, so the global holds just 0 or 1.
        gVarLinkPaletteExpanded = gMergePrefs.paletteExpanded ? 1 : 0;
        gVarLinkPaletteSavedHeight = VarLinkPaletteExpandedHeightPref();
        VarLinkPalettePopulate(palette.get(), fState, true);
        fState.attached = 1;
        AttachToControls(palette.get());
        VarLinkPaletteReadSelection(palette.get(), fState, ActiveContext().get());
    }

    void AutoDetach() override {
        InterfacePtr<IDialogController> palette(this, UseDefaultIID());
        if (palette) {
            // The height is taken while the palette is still there to be measured, before the
            // controls are let go.
            SavePaletteHeight();
            DetachFromControls(palette.get());
        }
        fState.attached = 0;
        ActiveSelectionObserver::AutoDetach();
    }

protected:
    // A new selection may be of another kind, so everything is read again, unlike an attribute
    // change, which refreshes only the link.
    void HandleSelectionChanged(const SelectionMessage&) override {
        InterfacePtr<IDialogController> palette(this, UseDefaultIID());
        if (palette)
            VarLinkPaletteReadSelection(palette.get(), fState, ActiveContext().get());
    }

    // Handles a change to the items already selected. Messages that did not touch the link suite
    // are dropped at once, so ordinary formatting does not redraw the palette.
    void HandleSelectionAttributeChanged(const SelectionMessage& message) override {
        if (!message.WasSuiteAffected(IID_ILVTRSUITEFRAME))
            return;
        InterfacePtr<IDialogController> palette(this, UseDefaultIID());
        if (!palette)
            return;
        // For these two kinds the link belongs to the frame, so the items and their link are
        // fetched again. For other kinds the link already in fState is shown as it stands.
        if (fState.kind == kVarLinkPaletteTextFrame || fState.kind == kVarLinkPaletteOtherItem) {
            InterfacePtr<IActiveContext> context(ActiveContext());
            GetSelectedFrames(context.get(), &fState.items, 0, 0);
            // Starting from an empty record keeps fields of the previous link from showing
            // through. It also clears auxKeys, so the shared work handle has to be put back after
            // this line and before GetSelectedFrameLink is given the record.
            fState.link = dbLinkRec{};
            fState.link.status = -1;
            fState.link.auxKeys = gWorkHandles[0];
            GetSelectedFrameLink(context.get(), fState.items, 0, &fState.link, 0);
        }
        VarLinkPaletteShowLink(palette.get(), fState);
        VarLinkPaletteUpdateStates(palette.get(), fState);
    }

    // Lets through just the four protocols that kControls lists; the sender's widget ID then tells
    // VarLinkPaletteHandleControl which control was used. A subject without a control view has no
    // ID to go by and is ignored.
    void HandleControlChange(ClassID change, ISubject* subject, PMIID protocol) override {
        if (protocol != IID_IBOOLEANCONTROLDATA && protocol != IID_ITRISTATECONTROLDATA &&
            protocol != IID_IDROPDOWNLISTCONTROLLER && protocol != IID_ILISTBOXCONTROLLER)
            return;
        InterfacePtr<IDialogController> palette(this, UseDefaultIID());
        InterfacePtr<IControlView> sender(subject, UseDefaultIID());
        if (!palette || !sender)
            return;
        VarLinkPaletteHandleControl(palette.get(), fState, ActiveContext().get(), sender->GetWidgetID(),
                                    change);
    }

private:
    // Only the expanded palette in VDP mode has its height remembered, so a collapsed palette, or
    // one in another mode, does not overwrite it.
    void SavePaletteHeight() {
        if (!gVarLinkPaletteExpanded || gOperatingMode != kOperatingModeVDP)
            return;
        InterfacePtr<IControlView> panel(this, UseDefaultIID());
        if (!panel)
            return;
        gVarLinkPaletteSavedHeight = panel->GetFrame().Height();
        // Stored as fixed point with 16 fraction bits, rounded to the nearest step: a height of
        // 300.5 becomes 300.5 * 65536 = 19693568.
        gMergePrefs.paletteHeight = static_cast<int32>(std::lround(gVarLinkPaletteSavedHeight * 65536.0));
        SavePrefsFile();
    }

    // Shared by all the handlers above: what one reads from the selection, the next control change
    // works on.
    VarLinkPaletteState fState;
};

class LVTRVarLinkPanelControlView : public CWidgetView {
public:
    using CWidgetView::CWidgetView;
    // The proposed size is const, so a copy is handed over for VarLinkPaletteConstrain to adjust
    // in place; both width and height may come back changed.
    PMPoint ConstrainDimensions(const PMPoint& size) const override {
        PMPoint kept = size;
        VarLinkPaletteConstrain(&kept.x, &kept.y);
        return kept;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) { TLWReadWriteWidgetViewState(this, stream); }
};

// Left translatable, so that the tip shows the string behind this key; the tips that show real
// data switch translation off instead.
PMString NoneKey() {
    return PMString("0x1B9E00kLVTRDefaultNoneString");
}

class LVTRDataFilePathStaticTextWidgetTip : public CPMUnknown<ITip> {
public:
    using CPMUnknown::CPMUnknown;
    // Without a current definition the tip is empty; a definition without a path gives the "none"
    // text.
    PMString GetTipText() override {
        const RecordDefinition* definition = FindCurrentDefinition();
        if (!definition)
            return PMString();
        char* path = nullptr;
        GetDataSourceInfo(definition, &path, nullptr, nullptr, nullptr, 0);
        PMString text;
        if (path && path[0] != 0)
            TLWUTF8CStringToPMString(path, text);
        // GetDataSourceInfo hands over a buffer that is ours to free, even when it holds an empty
        // string. The text has been converted by now, so it no longer needs the buffer.
        if (path)
            TLWDisposePtr(path);
        if (text.empty())
            return NoneKey();
        // A path is data: it must be shown as it is and not looked up as a string key.
        text.SetTranslatable(kFalse);
        return text;
    }
};

class LVTRStaticTextWidgetTip : public CPMUnknown<ITip> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetTipText() override {
        PMString name;
        GetCurrentDataSourceName(name, nullptr);
        std::string text = name.GetUTF8String();
        const auto first = text.find_first_not_of(" \t\r\n");
        // A name of nothing but blanks counts as no name. Returning here also means that the
        // search for the last character below is sure to find one.
        if (first == std::string::npos)
            return NoneKey();
        // Trims both ends: "  Spring list " has its first letter at 2 and its last at 12, so 12 -
        // 2 + 1 = 11 characters are kept. The trimmed characters are all ASCII, so no multi-byte
        // UTF-8 character is cut.
        text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
        PMString tip = PMString::FromUTF8(text);
        tip.Append(GetRecordCountText(1));
        tip.SetTranslatable(kFalse);
        return tip;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRVarLinkPanelObserver, kLVTRVarLinkPanelObserverImpl.Get());
// Registered as persistent, unlike the others, because this view's state is saved and loaded
// through its ReadWrite.
REGISTER_PERSISTENT_IMPLEMENTATION(LVTRVarLinkPanelControlView, kLVTRVarLinkPanelControlViewImpl.Get());
REGISTER_IMPLEMENTATION(LVTRDataFilePathStaticTextWidgetTip, kLVTRDataFilePathStaticTextWidgetTipImpl.Get());
REGISTER_IMPLEMENTATION(LVTRStaticTextWidgetTip, kLVTRStaticTextWidgetTipImpl.Get());
