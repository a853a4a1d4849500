/*
 * Works out the state, and for some actions the text, of the plug-in's menu entries, one entry of
 * the host's list at a time. The loop at the end gathers the inputs for an entry, then asks one
 * routine for the state and another for the text; the two answers are independent. The state
 * routine tries fixed ID lists, flags from two companions, a table of rules, an ID range and last
 * the entries carried by the component, and the first match decides. A false answer means the
 * entry's state is not written, which differs from writing a disabled state.
 */
#include "ui/menus/LVTRActionStates.h"

#include "IActionStateList.h"
#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "InterfacePtr.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/options/ITLWActionIDToPMStringData.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRAttributeRecords.h"
#include "links/LVTRLinkRecord.h"
#include "links/suites/ILVTRSuiteFrame.h"
#include "links/suites/ILVTRSuiteTable.h"
#include "links/suites/ILVTRSuiteText.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/MergeStateSetters.h"
#include "merge/ProcessState.h"
#include "merge/batch/BatchProcessing.h"
#include "portability/TLWSystemUtils.h"
#include "ui/menus/LVTRActionSelection.h"
#include "ui/menus/LVTRControlBoxAction.h"
#include "ui/menus/LVTRDocumentOptionPair.h"
#include "ui/palettes/LVTRMainPalette.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "widgets/TLWFrontDocument.h"

#include <algorithm>
#include <iterator>

namespace {
// Both bits together, so a ticked entry can still be chosen.
constexpr int32 kChecked = kEnabledAction | kSelectedAction;
// The modifier flag of Ctrl+F2, which imports tagged text as it is.
constexpr uint32 kCtrlF2Flag = 0x800;
constexpr int16 kHTTPAccessMode = 2;

// Always enabled: the dialogs, set-up and module entries that need nothing, with About and quick
// setup, which would otherwise never be enabled.
constexpr uint32 kAlwaysEnabled[] = {
    0x1B9B00, 0x1B9B05, 0x1B9B06, 0x1B9B0E, 0x1B9B14, 0x1B9B18, 0x1B9B19, 0x1B9B1B, 0x1B9B1C, 0x1B9B1D,
    0x1B9B1E, 0x1B9B21, 0x1B9B22, 0x1B9B32, 0x1B9BA1, 0x1B9BA6, 0x1B9C03, 0x1B9D04, 0x1B9D05, 0x1B9D06,
    0x1B9D14, 0x1B9D1B, 0x1B9D1E, 0x1B9D20, 0x1B9D28, 0x1B9D29, 0x1B9D3F, 0x1B9D47, 0x1B9D48, 0x1B9D49,
    0x1B9D4A, 0x1B9D4B, 0x1B9D0D, 0x1B9D22, 0x1B9D2C, 0x1B9D40, 0x1B9D43};
// Separators and IDs that stand for no action: their state stays as registered.
constexpr uint32 kLeftAlone[] = {0x1B9B02, 0x1B9B04, 0x1B9B07, 0x1B9B0A, 0x1B9B0D, 0x1B9B0F, 0x1B9B10,
                                 0x1B9B13, 0x1B9B17, 0x1B9B1A, 0x1B9B20, 0x1B9B23, 0x1B9BA4, 0x1B9BA7,
                                 0x1B9BAC, 0x1B9C02, 0x1B9D13, 0x1B9D17, 0x1B9D1A, 0x1B9D1F, 0x1B9D2E,
                                 0x1B9D3D, 0x1B9D46, 0x1B9D4C, 0x1B9D4D};
// These are written as disabled, unlike the IDs of kLeftAlone, whose state is not written.
constexpr uint32 kAlwaysDisabled[] = {0x1B9B1F, 0x1B9B27, 0x1B9B28, 0x1B9B2D,
                                      0x1B9B2F, 0x1B9B31, 0x1B9D0A, 0x1B9D0B};
// Enabled with a front document; without one left as registered.
constexpr uint32 kWithDocumentOrLeft[] = {0x1B9B08, 0x1B9B09, 0x1B9B25, 0x1B9B36, 0x1B9D00, 0x1B9D26};
// Enabled with a front document, else disabled.
constexpr uint32 kWithDocument[] = {0x1B9B15, 0x1B9B2B, 0x1B9C00, 0x1B9C01, 0x1B9C04, 0x1B9D07, 0x1B9D1C};
// The order counts: an ID's position here is the index of its flag in the companion's answer, so
// 0x1B9D18, the third, reads flags[2].
constexpr uint32 kGroupPictureActions[] = {0x1B9D15, 0x1B9D16, 0x1B9D18, 0x1B9D19};
// The index builder's actions and the flag of its five each follows (the third is its palette's).
constexpr uint32 kIndexBuilderActions[] = {0x1B9D2A, 0x1B9D2B, 0x1B9D2D, 0x1B9D2F};
// Runs parallel to kIndexBuilderActions, so the two must change together: 0x1B9D2D stands at
// position 2 and reads flag 3, because flag 2 belongs to the palette.
constexpr size_t kIndexBuilderFlags[] = {0, 1, 3, 4};
// Its state comes from kAlwaysEnabled; the palette flag decides just its text, in TextOf.
constexpr uint32 kIndexBuilderPaletteAction = 0x1B9D2C;

template <size_t N> bool Lists(const uint32 (&ids)[N], ActionID action) {
    return std::find(std::begin(ids), std::end(ids), action.Get()) != std::end(ids);
}

// Chooses between ticked and unticked; both results are enabled, so a rule that must disable its
// entry has to do so itself.
int32 Checked(bool on) {
    return on ? kChecked : kEnabledAction;
}

// What the states read of the world, gathered anew for every entry.
struct StateInputs {
    // True when there is a front document; several rules test it before they touch the selection.
    bool document;
    IActiveContext* context;
};

// A failing suite call leaves the action disabled; its status is no news for the user, who only
// opened a menu, so the engine status the idle task reports is left alone.
bool SelectionRuleA(ActionID action, IActiveContext* context) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    if (!selection)
        return false;
    const uint32 id = action.Get();
    // The suites are tried in the order text, table, frame, and the first one that answers decides
    // alone: a text suite that cannot process ends in false without a look at the other two.
    if (InterfacePtr<ILVTRSuiteText> text{selection, UseDefaultIID()}) {
        if (!text->CanProcess())
            return false;
        int32 start = -1;
        int32 length = -1;
        if (GetTextSelectionRange(context, &start, &length, nullptr, noErr) != noErr)
            return false;
        // A real range is enough for the four actions that use this rule; what follows deals with
        // a bare caret.
        if (length != 0)
            return true;
        // This action works on a range, so a caret does not enable it, even inside a link.
        if (id == 0x1B9B2A)
            return false;
        dbLinkRec link = {};
        // Preset to a failing value, so that a lookup that leaves the record untouched is not
        // taken for a link found: only a status of 0 enables the action.
        link.status = -1;
        int32 linkStart = -1;
        int32 linkLength = -1;
        GetSelectedTextLink(context, start, length, 0, &link, &linkStart, &linkLength, noErr);
        return link.status == 0;
    }
    if (InterfacePtr<ILVTRSuiteTable> table{selection, UseDefaultIID()})
        return table->CanProcess() != 0;
    if (InterfacePtr<ILVTRSuiteFrame> frames{selection, UseDefaultIID()}) {
        UIDList items;
        // 0x1B9B11 differs from the other actions here: it passes 0 instead of 1 to the frame
        // query and accepts no text frame. With three frames selected, one of them a text frame,
        // it gets false while 0x1B9B12 gets true.
        const bool assign = id == 0x1B9B11;
        GetSelectedFrames(context, &items, assign ? 0 : 1, noErr);
        if (assign)
            for (int32 i = 0; i < items.Length(); ++i)
                if (IsTextFrameItem(items.GetRef(i)))
                    return false;
        // An empty list passes the loop above unnoticed, so the count is tested here for both
        // cases.
        return items.Length() > 0;
    }
    return false;
}

// With the text suite, or one selected frame that is a text frame.
bool CanImportTaggedText(IActiveContext* context) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    if (!selection)
        return false;
    // The suite's presence is enough; neither a range nor CanProcess is asked for.
    if (InterfacePtr<ILVTRSuiteText> text{selection, UseDefaultIID()})
        return true;
    if (InterfacePtr<ILVTRSuiteFrame> frames{selection, UseDefaultIID()}) {
        UIDList items;
        GetSelectedFrames(context, &items, 1, noErr);
        // The count is tested first, so GetRef(0) is not reached with an empty list.
        return items.Length() == 1 && IsTextFrameItem(items.GetRef(0));
    }
    return false;
}

// One selected frame that is no text frame: the frame whose placed PDF page the page dialog edits.
bool OneNonTextFrameSelected(IActiveContext* context) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    // A null selection gives a null suite, so the one test below covers a missing context, a
    // missing selection and a missing suite.
    InterfacePtr<ILVTRSuiteFrame> frames{selection, UseDefaultIID()};
    if (!frames)
        return false;
    UIDList items;
    GetSelectedFrames(context, &items, 1, noErr);
    return items.Length() == 1 && !IsTextFrameItem(items.GetRef(0));
}

// Without a current definition the answer is false, so 0x1B9B03, which this disables, stays
// enabled then.
bool CurrentDefinitionIsHTTP() {
    const RecordDefinition* definition = FindCurrentDefinition();
    return definition && definition->fixed.dataAccessMode == kHTTPAccessMode;
}

// A merge stage or a document processing run is under way.
bool ProcessingActive() {
    // Wider than IsMergeIdle alone, which 0x1B9D03 and the range 0x1B9D30 to 0x1B9D3C test: those
    // stay enabled during a processing run if the merge is idle.
    return !IsMergeIdle() || gProcessState.processRunning != 0;
}

// The one candidate frame of the frame actions, or false when there is none or more than one.
bool SingleCandidate(const StateInputs& in, UIDRef* frame) {
    if (!in.document)
        return false;
    // The candidates can come from a text selection, so a caret in a story counts as that story's
    // first frame. SingleSelectedFrame has no such fallback.
    const UIDList candidates = CandidateFrames(in.context);
    if (candidates.Length() != 1)
        return false;
    *frame = candidates.GetRef(0);
    // `frame` is written on this path alone; callers must test the result before they use it.
    return true;
}

// The one frame selected through the frame suite.
bool SingleSelectedFrame(const StateInputs& in, UIDRef* frame) {
    // Asks the frame suite directly, so a caret in text gives false here even where
    // SingleCandidate finds a frame.
    UIDList frames;
    if (!in.document || !SelectedFramesOfSuite(in.context, &frames) || frames.Length() != 1)
        return false;
    *frame = frames.GetRef(0);
    return true;
}

// The document test comes first, so the candidates are not gathered without a front document.
bool SingleCandidateIsControlBox(const StateInputs& in) {
    return in.document && IsCandidateControlBox(in.context);
}

bool SingleCandidateIs2DBarcode(const StateInputs& in) {
    UIDRef frame;
    return SingleCandidate(in, &frame) && Is2DBarcodeFrame(frame, 0, nullptr) != 0;
}

// The selected cells carry a variable-table record.
bool CellsHaveVarTableRecord(const StateInputs& in) {
    ISelectionManager* selection = in.context ? in.context->GetContextSelection() : nullptr;
    InterfacePtr<ILVTRSuiteTable> table{selection, UseDefaultIID()};
    if (!in.document || !table)
        return false;
    GridArea area;
    table->GetCellArea(area);
    VarTableAttrRec record;
    // Both statuses must be 0: the first says that the call worked, the second that a record was
    // found. The same test enables 0x1B9D41 and chooses between the edit and create texts of
    // 0x1B9D40.
    return table->GetVarTableAttributes(area, 0, &record, 0) == 0 && record.status == 0;
}

// The selected frames carry an action-frame record.
bool FramesHaveActionFrameRecord(const StateInputs& in) {
    ISelectionManager* selection = in.context ? in.context->GetContextSelection() : nullptr;
    InterfacePtr<ILVTRSuiteFrame> frames{selection, UseDefaultIID()};
    if (!in.document || !frames)
        return false;
    UIDList items;
    frames->GetSelectedPageItems(items, 1);
    ActionFrameAttrRec record;
    // Two statuses again, the call's and the record's. The result enables 0x1B9D44 and chooses the
    // text of 0x1B9D43.
    return frames->GetActionFrameAttributes(items, 1, &record, 0) == 0 && record.status == 0;
}

// The state of one action: false when the entry keeps the state it has.
struct StateRule {
    uint32 action;
    // A rule may fill `state` before it knows its answer; the caller ignores the value when the
    // rule returns false.
    bool (*state)(ActionID action, const StateInputs& in, int32* state);
};

// Writes a state in both cases, so an entry enabled earlier is disabled again once a merge or
// processing run starts.
bool EnabledWithIdleDocument(ActionID, const StateInputs& in, int32* state) {
    *state = in.document && !ProcessingActive() ? kEnabledAction : kDisabled_Unselected;
    return true;
}
// Enables or leaves alone: with no frame or several selected, the entry keeps its state instead of
// being written as disabled.
bool EnabledOnSelectedFrame(ActionID, const StateInputs& in, int32* state) {
    UIDRef frame;
    *state = kEnabledAction;
    return SingleSelectedFrame(in, &frame);
}
// The reverse of most document rules: an open document disables the entry, and so does a batch
// processor owned elsewhere.
bool EnabledWithoutDocumentInBatch(ActionID, const StateInputs& in, int32* state) {
    *state = !in.document && OwnsBatchProcessor() ? kEnabledAction : kDisabled_Unselected;
    return true;
}
// Shared by the four IDs that SelectionRuleA serves; a false rule leaves the entry as it was.
bool EnabledBySelectionRule(ActionID action, const StateInputs& in, int32* state) {
    *state = kEnabledAction;
    return SelectionRuleA(action, in.context);
}

// Searched from the top by ID, after the fixed lists of StateOf. An ID that is also in one of
// those lists would never reach its rule here. The lambdas capture nothing, which lets them
// convert to the plain function pointer of StateRule.
const StateRule kStateRules[] = {
    {0x1B9BA3,
     [](ActionID, const StateInputs&, int32* state) {
         *state = Checked(GetDocumentOptionPreference() == 1);
         return true;
     }},
    {0x1B9BA8, EnabledWithIdleDocument},
    {0x1B9BA9, EnabledWithIdleDocument},
    {0x1B9BAB, EnabledWithIdleDocument},
    {0x1B9D0E,
     [](ActionID, const StateInputs& in, int32* state) {
         *state = kEnabledAction;
         return SingleCandidateIsControlBox(in);
     }},
    {0x1B9D0F, EnabledOnSelectedFrame},
    {0x1B9D25, EnabledOnSelectedFrame},
    {0x1B9D27,
     [](ActionID, const StateInputs& in, int32* state) {
         UIDRef frame;
         *state = kEnabledAction;
         // The order matters: the frame is filled by the first call, and the graphic test runs
         // only when that call succeeded.
         return SingleSelectedFrame(in, &frame) && IsGraphicFrame(frame) != 0;
     }},
    {0x1B9D23,
     [](ActionID, const StateInputs& in, int32* state) {
         *state = kEnabledAction;
         return SingleCandidateIs2DBarcode(in);
     }},
    {0x1B9D24,
     [](ActionID, const StateInputs& in, int32* state) {
         UIDRef frame;
         *state = kEnabledAction;
         return SingleCandidate(in, &frame) && IsTextFrameItem(frame);
     }},
    {0x1B9D41,
     [](ActionID, const StateInputs& in, int32* state) {
         *state = kEnabledAction;
         return CellsHaveVarTableRecord(in);
     }},
    {0x1B9D44,
     [](ActionID, const StateInputs& in, int32* state) {
         *state = kEnabledAction;
         return FramesHaveActionFrameRecord(in);
     }},
    {0x1B9B03,
     [](ActionID, const StateInputs&, int32* state) {
         *state = CurrentDefinitionIsHTTP() ? kDisabled_Unselected : kEnabledAction;
         return true;
     }},
    {0x1B9B0B,
     [](ActionID, const StateInputs& in, int32* state) {
         *state = Checked(GetLinkDisplayMode() != 0);
         // The tick is worked out in any case but written only with a front document.
         return in.document;
     }},
    {0x1B9B0C,
     [](ActionID, const StateInputs&, int32* state) {
         *state = Checked(gMergePrefs.drawTagBars != 0);
         return true;
     }},
    {0x1B9BA5,
     [](ActionID, const StateInputs&, int32* state) {
         *state = Checked(gMergePrefs.showValuesAfterAssign != 0);
         return true;
     }},
    {0x1B9BB3,
     [](ActionID, const StateInputs&, int32* state) {
         *state = Checked(gMergePrefs.drawRuleAndStyleBars == 0);
         // The test is inverted against the two entries above: the tick shows when the preference
         // is 0.
         return true;
     }},
    {0x1B9D03,
     [](ActionID, const StateInputs&, int32* state) {
         *state = IsMergeIdle() ? kEnabledAction : kDisabled_Unselected;
         return true;
     }},
    {0x1B9B16, EnabledWithoutDocumentInBatch},
    {0x1B9BAA, EnabledWithoutDocumentInBatch},
    {0x1B9D10,
     [](ActionID, const StateInputs&, int32* state) {
         *state = Checked(IsMainPaletteVisible() != kFalse);
         return true;
     }},
    {0x1B9D11,
     [](ActionID, const StateInputs&, int32* state) {
         *state = RulesHello() != 0 ? kDisabled_Unselected : Checked(RulesIsPaletteVisible() != kFalse);
         // Any answer but 0 disables the entry, and the palette is then not asked whether it is
         // visible.
         return true;
     }},
    {0x1B9D12,
     [](ActionID, const StateInputs&, int32* state) {
         *state = FitHello() == -1 ? kDisabled_Unselected : Checked(FitIsPanelShown() != kFalse);
         // Here only -1 disables, unlike the rule above: an answer of 5 would disable 0x1B9D11 but
         // leave 0x1B9D12 enabled.
         return true;
     }},
    {0x1B9B11, EnabledBySelectionRule},
    {0x1B9B12, EnabledBySelectionRule},
    {0x1B9B2A, EnabledBySelectionRule},
    {0x1B9D01, EnabledBySelectionRule},
    {0x1B9B34,
     [](ActionID, const StateInputs& in, int32* state) {
         *state = kEnabledAction;
         // A false answer leaves the state unwritten, while 0x1B9D3E below writes a disabled state
         // when its test fails.
         return in.document && CanImportTaggedText(in.context);
     }},
    {0x1B9D3E,
     [](ActionID, const StateInputs& in, int32* state) {
         *state = in.document && OneNonTextFrameSelected(in.context) ? kEnabledAction : kDisabled_Unselected;
         return true;
     }},
};

// The state of `action`, or false when the entry keeps the state it has.
bool StateOf(ActionID action, const StateInputs& in, IPMUnknown* component, int32* state) {
    // The tests run from the most fixed to the most general. `state` has a meaning for the caller
    // only when the result is true.
    if (Lists(kLeftAlone, action))
        return false;
    if (Lists(kAlwaysEnabled, action)) {
        *state = kEnabledAction;
        return true;
    }
    if (Lists(kAlwaysDisabled, action)) {
        *state = kDisabled_Unselected;
        return true;
    }
    if (Lists(kWithDocumentOrLeft, action)) {
        *state = kEnabledAction;
        // The state above is written only with a document; the next list differs in that it writes
        // a disabled state without one.
        return in.document;
    }
    if (Lists(kWithDocument, action)) {
        *state = in.document ? kEnabledAction : kDisabled_Unselected;
        return true;
    }
    const uint32 id = action.Get();
    if (Lists(kGroupPictureActions, action)) {
        // Zeroed first, so a call that fills nothing disables all four entries, unless its status
        // is -1018, which enables them whatever the flags say.
        uint8 flags[4] = {0};
        const int16 status = GroupPictureGetActionStates(flags);
        // Lists has already found the ID, so the search cannot end past the array and the index
        // stays within 0 to 3.
        const size_t index = std::find(std::begin(kGroupPictureActions), std::end(kGroupPictureActions), id) -
                             std::begin(kGroupPictureActions);
        *state = status == -1018 || flags[index] ? kEnabledAction : kDisabled_Unselected;
        return true;
    }
    if (Lists(kIndexBuilderActions, action)) {
        // Five flags come back for four actions; kIndexBuilderFlags maps the list position to the
        // flag, so 0x1B9D2F at position 3 reads flags[4]. Status -1018 enables all of them, as
        // above.
        uint8 flags[5] = {0};
        const int16 status = IndexBuilderGetStates(&flags[0], &flags[1], &flags[2], &flags[3], &flags[4]);
        const size_t index = std::find(std::begin(kIndexBuilderActions), std::end(kIndexBuilderActions), id) -
                             std::begin(kIndexBuilderActions);
        *state = status == -1018 || flags[kIndexBuilderFlags[index]] ? kEnabledAction : kDisabled_Unselected;
        return true;
    }
    for (const StateRule& rule : kStateRules)
        if (rule.action == id)
            return rule.state(action, in, state);
    // Both ends belong to the range, which makes 13 IDs. They need a front document and an idle
    // merge.
    if (id >= 0x1B9D30 && id <= 0x1B9D3C) {
        *state = in.document && IsMergeIdle() ? kEnabledAction : kDisabled_Unselected;
        return true;
    }
    // The Options entries read from the menu description files: enabled when they run a script.
    InterfacePtr<ITLWActionIDToPMStringData> entries(component, UseDefaultIID());
    PMString script;
    PMString name;
    // The component may not carry this interface, hence the null test. An entry that is found but
    // has an empty script is disabled; one that is not found keeps its state.
    if (entries && entries->Find(action, script, name)) {
        *state = script.empty() ? kDisabled_Unselected : kEnabledAction;
        return true;
    }
    return false;
}

// The text shown for `action`, or null when it keeps its own.
const char* TextOf(ActionID action, const StateInputs& in) {
    UIDRef frame;
    switch (action.Get()) {
    case 0x1B9B34:
        // The modifier keys are read while the list is updated, so the text follows the keys held
        // down at that moment.
        return (TLWGetModifierKeys() & kCtrlF2Flag) != 0
                   ? "0x1B9B00kLVTRImportXPressTagsWithoutConvertingMenuKey"
                   : "0x1B9B00kLVTRImportXPressTagsMenuKey";
    case 0x1B9D0D:
        return SingleCandidateIsControlBox(in) ? "0x1B9D00kLVTRControlBoxEditMenuKey"
                                               : "0x1B9D00kLVTRControlBoxCreateMenuKey";
    case 0x1B9D0F:
        // Without exactly one selected frame this falls to the "mark" text, although the state
        // rule then leaves the entry alone.
        return SingleSelectedFrame(in, &frame) && IsMarkedAsVariable(frame) != 0
                   ? "0x1B9D00kLVTRUnMarkAsVariableMenuKey"
                   : "0x1B9D00kLVTRMarkAsVariableMenuKey";
    case 0x1B9D22:
        return SingleCandidateIs2DBarcode(in) ? "0x1B9D00kLVTR2DBarCodeEditMenuKey"
                                              : "0x1B9D00kLVTR2DBarCodeCreateMenuKey";
    case 0x1B9D24:
        // Keeps the entry's text unless the state rule for the same ID would enable it, which uses
        // the same two tests.
        if (!SingleCandidate(in, &frame) || !IsTextFrameItem(frame))
            return nullptr;
        return IsFrameTaggerFrame(frame) != 0 ? "0x1B9D00kLVTRFrameTaggerEditDataFrameMenuKey"
                                              : "0x1B9D00kLVTRFrameTaggerTagDataFrameMenuKey";
    case 0x1B9D27:
        // Each test guards the next: the frame is valid only after the first, and the pass-through
        // mark is read only from a graphic frame.
        return SingleSelectedFrame(in, &frame) && IsGraphicFrame(frame) != 0 && IsImagePassThrough(frame) != 0
                   ? "0x1B9D00kLVTRUnMarkImageAsPassThruMenuKey"
                   : "0x1B9D00kLVTRMarkImageAsPassThruMenuKey";
    case kIndexBuilderPaletteAction: {
        uint8 palette = 0;
        // Only the third flag is asked for. Any status but 0 leaves the text alone, so the entry
        // does not claim a palette state nobody reported.
        if (IndexBuilderGetStates(nullptr, nullptr, &palette, nullptr, nullptr) != 0)
            return nullptr;
        return palette ? "0x1B9D00kLVTRIndexBuilderHidePaletteMenuKey"
                       : "0x1B9D00kLVTRIndexBuilderShowPaletteMenuKey";
    }
    case 0x1B9D40:
        return CellsHaveVarTableRecord(in) ? "0x1B9D00kLVTRVarTableEditMenuKey"
                                           : "0x1B9D00kLVTRVarTableCreateMenuKey";
    case 0x1B9D43:
        return FramesHaveActionFrameRecord(in) ? "0x1B9D00kLVTRActionFrameEditMenuKey"
                                               : "0x1B9D00kLVTRActionFrameCreateMenuKey";
    default:
        return nullptr;
    }
}
} // namespace

void UpdateLumivareActionStates(IPMUnknown* component, IActiveContext* context, IActionStateList* list) {
    for (int32 n = 0; n < list->Length(); ++n) {
        const ActionID action = list->GetNthAction(n);
        // Gathered inside the loop, so each entry is judged by the front document of that moment.
        const StateInputs inputs{GetFrontDocument() != nullptr, context};
        int32 state = kDisabled_Unselected;
        if (StateOf(action, inputs, component, &state))
            list->SetNthActionState(n, state);
        // Does not depend on the state: an entry whose state was left alone can still get a new
        // text.
        if (const char* text = TextOf(action, inputs))
            list->SetNthActionName(n, PMString(text));
    }
}
