// The variable-link palette and the widget classes the plug-in's views name: a user's resize kept to the
// mode's width, the assign button and mode icon over selection kind, link and mode, what each control is
// left as over the selection, the document, the mode and the preferences, the key checks of an
// assign, the Catalog mode's key label, bracketed field and sequence columns, the merge into the
// selection's request, the preferences read in range, and the picture,
// column-header and colour-sample classes as the host runs them.
#include "InProgramLumivare.h"

#include "CreateObject.h"
#include "HostDocuments.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IPictureWidgetData.h"
#include "ISession.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "PascalString.h"
#include "PlatformControls.h"
#include "PlatformServices.h"
#include "UserActions.h"
#include "WidgetViews.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWPascalStrings.h"
#include "ui/palettes/LVTRMainPalette.h"
#include "ui/palettes/LVTRVarLinkPalette.h"
#include "widgets/TLWColorSample.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {
// The tests at the end create objects of these classes directly with CreateObject2, so they run
// without the palette being shown.
constexpr ClassID kPaletteBoss{0x1B9B70};
constexpr ClassID kColorSampleBoss{0x1B9B71};
constexpr ClassID kColumnHeaderBoss{0x1B9B73};
constexpr ClassID kPicIcoBoss{0x1B9B74};
// Widgets that several tests address; an ID needed by one test alone is written out where it is
// used.
constexpr WidgetID kAssign{0x1B9B0F};
constexpr WidgetID kModeButton{0x1B9B1F};
constexpr WidgetID kKeyField{0x1B9B02};

// Holds the panel manager and looks everything else up through it on demand. The program's
// settings are globals, so a test changes them in place and TearDown puts the mode, the interface
// flag and the height bounds back.
class VarLinkPalette : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fPanels = InterfacePtr<IPanelMgr>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(fPanels);
    }
    void TearDown() override {
        // The panel manager reference is released before the base class's TearDown runs. The
        // globals outlive a test object, so without these resets a Catalog case would decide the
        // mode the next test starts in.
        fPanels.reset();
        gOperatingMode = kOperatingModeVDP;
        gEnglishInterface = 1;
        gVarLinkPaletteMinHeight = 256;
        gVarLinkPaletteMaxHeight = 1045;
        host::ResetBeepCount();
        InProgramLumivare::TearDown();
    }

    // A current definition "People" with the fields Name (keyed by the previous text) and City.
    void MakePeople() {
        // The ASSERTs in here end only this helper, not the calling test. A test that calls it
        // pairs it with ForgetPeople, which disposes of the ring and clears the globals set here.
        RecordDefinitionSet* set = nullptr;
        ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &fRing, &set, noErr), noErr);
        // The ring is also reached through this global, so ForgetPeople has to clear it as well as
        // fRing.
        gDefinitionSets = fRing;
        DefinitionNode* node = nullptr;
        ASSERT_EQ(
            CreateRecordDefinition(set, PStr("People"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
            noErr);
        ExtractionRecord* name = NewExtractionRecord(set, PStr("Name"));
        // The 3 is what makes Name a field keyed by the previous text; the Catalog test expects
        // the key label to show that type. City keeps whatever NewExtractionRecord gave it.
        name->magicKey[0] = 3;
        ASSERT_TRUE(InsertExtractionRecordByName(&node->definition, name));
        ASSERT_TRUE(InsertExtractionRecordByName(&node->definition, NewExtractionRecord(set, PStr("City"))));
        // Naming People in this buffer is what makes it the current definition, so it is done
        // last, when the definition and its fields exist.
        TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("People"), 256);
    }
    void ForgetPeople() {
        // The global is cleared before the ring is disposed of, so it doesn't point at freed sets.
        // The name is a Pascal string, so a zero length byte empties it. Merge state and
        // LastStatus are reset too, because the tests using People run merges and assigns that
        // write to them.
        gDefinitionSets = nullptr;
        GetCurrentDefinitionName()[0] = 0;
        DisposeDefinitionRing(&fRing);
        InitMergeState();
        LastStatus = 0;
    }
    // The item of a drop-down whose text is `text`; -1 for none.
    int32 ItemOf(WidgetID popup, const std::string& text) {
        for (int32 i = 0; i < TLWGetListItemCount(Controller().get(), popup); ++i) {
            // The call gets a copy of the counter, so nothing it does to its index argument can
            // disturb the loop.
            int32 index = i;
            PMString shown = TLWGetDropDownItemText(Controller().get(), popup, index);
            // Entries may hold translatable string keys, so the comparison is made on the
            // translated text, as the user would read it.
            shown.Translate();
            if (shown.GetUTF8String() == text)
                return i;
        }
        // Callers check for this before selecting, since -1 isn't a position in the list.
        return -1;
    }

    // The view is looked up at each call instead of being stored, and Controller, Widget and Title
    // all start from it. A test therefore shows the panel before using any of them.
    IControlView* Palette() { return fPanels->GetPanelFromWidgetID(kLVTRMainPaletteWidgetID); }
    InterfacePtr<IDialogController> Controller() {
        return InterfacePtr<IDialogController>(Palette(), UseDefaultIID());
    }
    IControlView* Widget(WidgetID id) {
        return InterfacePtr<IPanelControlData>(Palette(), UseDefaultIID())->FindWidget(id);
    }
    // Returns the translated text as UTF-8, so expected titles can be written as plain literals.
    std::string Title(WidgetID id) {
        InterfacePtr<ITextControlData> text(Widget(id), UseDefaultIID());
        PMString shown = text->GetString();
        shown.Translate();
        return shown.GetUTF8String();
    }

    InterfacePtr<IPanelMgr> fPanels;
    RecordDefinitionSet* fRing = nullptr;
};

// Asks the host for a resize as a user would and checks what is left of the request. The width is
// decided by mode and interface flag alone, while the height is free between 256 and 1045.
TEST_F(VarLinkPalette, AUserResizeKeepsTheModesWidthAndHoldsTheHeightInItsBounds) {
    ASSERT_TRUE(fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID));
    struct Case {
        int16 mode, english;
        PMReal width, height;
        PMReal keptWidth, keptHeight;
    };
    // Kept width is 362 except in VDP mode with the English flag at 0, where it is 461. So a
    // request for 362 by 2000 there ends as 461 by 1045, and 300 by 100 in English VDP ends as 362
    // by 256. The last row lies a billionth above both bounds and is expected back as it was asked
    // for.
    const Case cases[] = {
        {kOperatingModeCatalog, 1, 500, 400, 362, 400},
        {kOperatingModeCatalog, 0, 461, 400, 362, 400},
        {kOperatingModeVDP, 1, 300, 100, 362, 256},
        {kOperatingModeVDP, 0, 362, 2000, 461, 1045},
        {kOperatingModeVDP, 0, 461 + 1e-9, 1045 + 1e-9, 461 + 1e-9, 1045 + 1e-9},
    };
    for (const Case& c : cases) {
        // The last digit of the trace is the interface flag and the digits before it are the mode.
        SCOPED_TRACE(c.mode * 10 + c.english);
        gOperatingMode = c.mode;
        gEnglishInterface = c.english;
        PMPoint size;
        std::string problem;
        ASSERT_TRUE(host::UserResizePanel(Palette(), c.width, c.height, &size, &problem)) << problem;
        EXPECT_EQ(size.x, c.keptWidth);
        EXPECT_EQ(size.y, c.keptHeight);
        // The size the host reports and the palette's real frame are checked separately, so a
        // reported size that was not applied to the view would show up.
        EXPECT_EQ(Palette()->GetFrame().Width(), c.keptWidth);
        // Equal bounds are what fix the width for the current mode.
        EXPECT_EQ(gVarLinkPaletteMinWidth, gVarLinkPaletteMaxWidth);
    }
}

// Feeds hand-made selection states to the refresh, so no document or real selection is needed, and
// reads back the assign button and the icon.
TEST_F(VarLinkPalette, TheAssignButtonAndModeIconFollowKindLinkAndMode) {
    ASSERT_TRUE(fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID));
    struct Case {
        int16 mode;
        int32 kind;
        bool read;
        // 0 stands for a bare insertion point and -1 goes with the rows that have no text
        // selected.
        int32 textLength;
        bool group;
        bool enabled;
        const char* title;
        int32 icon;
    };
    // The icon is 20004 for nothing, text and cells and 20008 for frames and other items, plus one
    // when a link was read: a linked picture gives 20009. A read link also turns the title into
    // "Replace". The insertion point without a link is where the modes part: VDP offers "Insert",
    // Catalog leaves the button disabled under "Assign". A group among the items disables tagging.
    const Case cases[] = {
        {kOperatingModeVDP, kVarLinkPaletteNothing, false, -1, false, false, "Assign", 20004},
        {kOperatingModeVDP, kVarLinkPaletteText, false, 0, false, true, "Insert", 20004},
        {kOperatingModeVDP, kVarLinkPaletteText, false, 4, false, true, "Assign", 20004},
        {kOperatingModeVDP, kVarLinkPaletteText, true, 0, false, true, "Replace", 20005},
        {kOperatingModeVDP, kVarLinkPaletteCells, false, -1, false, true, "Assign", 20004},
        {kOperatingModeVDP, kVarLinkPaletteTextFrame, false, -1, false, true, "Tag Box", 20008},
        {kOperatingModeVDP, kVarLinkPaletteOtherItem, false, -1, true, false, "Tag Picture", 20008},
        {kOperatingModeVDP, kVarLinkPaletteOtherItem, true, -1, false, true, "Replace", 20009},
        {kOperatingModeCatalog, kVarLinkPaletteText, false, 0, false, false, "Assign", 20004},
        {kOperatingModeCatalog, kVarLinkPaletteText, true, 0, false, true, "Replace", 20005},
        {kOperatingModeCatalog, kVarLinkPaletteOtherItem, false, -1, false, true, "Tag Picture", 20008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.kind) + " " + c.title);
        gOperatingMode = c.mode;
        VarLinkPaletteState state;
        state.kind = c.kind;
        state.textLength = c.textLength;
        state.itemsHoldGroup = c.group;
        // Status 0 marks a link as read from the selection; -1 means there is none.
        state.link.status = c.read ? 0 : -1;
        VarLinkPaletteUpdateStates(Controller().get(), state);
        EXPECT_EQ(Widget(kAssign)->IsEnabled() != kFalse, c.enabled);
        EXPECT_EQ(Title(kAssign), c.title);
        EXPECT_EQ(Widget(kModeButton)->GetRsrcID(), c.icon);
    }
    // A missing definition disables the assign button whatever the selection.
    VarLinkPaletteState missing;
    // Cells leave the button enabled in the table above, so here only the missing definition can
    // be what disables it.
    missing.kind = kVarLinkPaletteCells;
    missing.definitionMissing = 1;
    VarLinkPaletteUpdateStates(Controller().get(), missing);
    EXPECT_FALSE(Widget(kAssign)->IsEnabled());
}

// What a refresh leaves each of the palette's controls as, in widget order (0x1B9B01 to 0x1B9B2C, then
// 0x1B9BE4 to 0x1B9BEB, then the list widgets from 0x1B9E8E, each range ending in '|'): 'E' enabled or
// 'd' disabled, then 'S' shown or 'h' hidden; '.' where the refresh leaves the control as it was.
std::string ControlStates(IDialogController* palette, VarLinkPaletteState& state) {
    // The ranges' ends, in `views`, where the answer puts a '|'.
    std::vector<IControlView*> views;
    // Each entry is the number of views collected when a range was finished, not a widget ID.
    std::vector<size_t> ends;
    for (const auto& range : {std::make_pair(0x1B9B01u, 0x1B9B2Cu), std::make_pair(0x1B9BE4u, 0x1B9BEBu),
                              std::make_pair(0x1B9E8Eu, 0x1B9E99u)}) {
        // IDs without a widget are skipped, so a position in the answer counts the widgets found.
        // The third range spans twelve IDs, yet the expected strings hold seven entries for it.
        for (uint32 id = range.first; id <= range.second; ++id)
            if (IControlView* view = TLWFindWidget(palette, WidgetID(id)))
                views.push_back(view);
        ends.push_back(views.size());
    }
    // Puts every collected view into one known state, refreshes, then writes two letters per view.
    // Without the known start, a control the refresh ignores couldn't be told from one it sets.
    auto refreshFrom = [&](bool on) {
        for (IControlView* view : views) {
            on ? view->Enable() : view->Disable();
            on ? view->Show() : view->Hide();
        }
        VarLinkPaletteUpdateStates(palette, state);
        std::string states;
        for (IControlView* view : views)
            states += {view->IsEnabled() ? 'E' : 'd', view->IsVisible() ? 'S' : 'h'};
        return states;
    };
    // The same state is refreshed from everything on and from everything off. A letter that comes
    // out alike both times was set by the refresh; one that differs only echoes the start. For
    // example "ES" and "dS" merge to ".S": shown by the refresh, with enabling left alone.
    const std::string fromOn = refreshFrom(true);
    const std::string fromOff = refreshFrom(false);
    std::string states;
    for (size_t i = 0; i < fromOn.size(); ++i) {
        states += fromOn[i] == fromOff[i] ? fromOn[i] : '.';
        // An odd i closes a widget's pair of letters, and i / 2 + 1 is the number of widgets
        // written so far. With all 44 IDs of the first range present, i = 87 gives 44, which is in
        // ends, so " | " follows instead of a space. The last widget gets no separator.
        if (i % 2 == 1 && i + 1 < fromOn.size())
            states += std::find(ends.begin(), ends.end(), i / 2 + 1) != ends.end() ? " | " : " ";
    }
    return states;
}

// Compares whole rows of control states, so a change to the refresh that touches one control shows
// up as a difference at that control's position.
TEST_F(VarLinkPalette, EachControlFollowsTheSelectionTheDocumentTheModeAndThePreferences) {
    ASSERT_TRUE(fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID));
    struct Case {
        int16 mode;
        bool document;
        int32 kind;
        bool read, sequence, definitionMissing, keyFieldDisabled, dialogButtons;
        const char* states;
    };
    // To find a control, count entries: the first is 0x1B9B01, the second the key field, the
    // fifteenth the assign button. Entries 27 to 30 follow dialogButtons in each row. In the
    // Catalog rows, sequence mode hides the first two entries and shows the seven from 0x1B9B20;
    // without it the reverse holds. Rows without a document must stay ahead of those with one.
    const Case cases[] = {
        {kOperatingModeVDP, false, kVarLinkPaletteNothing, false, false, false, false, true,
         "d. d. d. d. d. d. .. d. d. .. d. d. d. d. d. .. .. .. .. .. .. .. "
         ".. .. .. .. E. E. E. E. .. .. .. .. .. .. .. .. d. .. .. .. .. d. | "
         ".. d. .. .. E. .. d. d. | "
         ".. d. d. d. d. .h .h"},
        {kOperatingModeCatalog, false, kVarLinkPaletteNothing, false, false, false, false, true,
         "dS dS d. d. d. d. d. d. d. .. d. d. d. d. d. .. .. d. d. dS d. d. "
         "d. d. .h .. E. E. E. E. .. dh dh dh dh dh dh dh d. d. d. .. .. .. | "
         ".. dS dS dh E. .. d. d. | "
         ".. .. .. .. .. .h .h"},
        {kOperatingModeCatalog, false, kVarLinkPaletteNothing, false, true, false, false, false,
         "dh dh d. d. d. d. d. d. d. .. d. d. d. d. d. .. .. d. d. dS d. d. "
         "d. d. .h .. d. d. d. d. .. dS dS dS dS dS dS dS d. d. d. .. .. .. | "
         ".. dh dS dh E. .. d. d. | "
         ".. .. .. .. .. .S .S"},
        {kOperatingModeVDP, true, kVarLinkPaletteText, true, false, false, false, true,
         "E. E. E. E. E. E. .. E. E. .. E. E. E. E. E. .. .. .. .. .. .. .. "
         ".. .. .. .. E. E. E. E. .. .. .. .. .. .. .. .. E. .. .. .. .. E. | "
         ".. E. .. .. E. .. E. E. | "
         ".. E. E. E. E. .S .S"},
        {kOperatingModeVDP, true, kVarLinkPaletteText, false, false, false, true, false,
         "d. d. E. E. E. E. .. E. E. .. E. E. E. d. E. .. .. .. .. .. .. .. "
         ".. .. .. .. d. d. d. d. .. .. .. .. .. .. .. .. E. .. .. .. .. E. | "
         ".. E. .. .. E. .. E. E. | "
         ".. E. E. E. E. .h .h"},
        {kOperatingModeVDP, true, kVarLinkPaletteCells, true, false, true, false, true,
         "E. E. E. E. d. d. .. E. d. .. d. d. d. d. d. .. .. .. .. .. .. .. "
         ".. .. .. .. E. E. E. E. .. .. .. .. .. .. .. .. d. .. .. .. .. E. | "
         ".. d. .. .. E. .. E. E. | "
         ".. E. E. E. E. .h .h"},
        {kOperatingModeCatalog, true, kVarLinkPaletteText, true, false, false, false, true,
         "ES ES E. E. E. E. E. E. E. .. E. E. E. E. E. .. .. E. E. ES E. E. "
         "E. E. .h .. E. E. E. E. .. dh dh Eh Eh Eh Eh Eh E. E. E. .. .. .. | "
         ".. ES ES Eh E. .. E. E. | "
         ".. .. .. .. .. .S .S"},
        {kOperatingModeCatalog, true, kVarLinkPaletteOtherItem, false, true, false, true, true,
         "Eh Eh E. E. E. E. E. E. E. .. E. d. d. d. E. .. .. E. E. ES E. E. "
         "E. E. .h .. E. E. E. E. .. dS dS ES ES ES ES ES E. E. E. .. .. .. | "
         ".. Eh ES Eh E. .. E. E. | "
         ".. .. .. .. .. .S .S"},
        {kOperatingModeCatalog, true, kVarLinkPaletteCells, true, false, true, false, false,
         "ES ES d. d. d. d. d. d. d. .. d. d. d. d. d. .. .. d. d. dS d. d. "
         "d. d. .h .. d. d. d. d. .. dh dh dh dh dh dh dh d. d. d. .. .. .. | "
         ".. dS dS dh E. .. d. d. | "
         ".. .. .. .. .. .h .h"},
    };
    IDocument* document = nullptr;
    for (const Case& c : cases) {
        // The trace is the row's index, found by pointer difference, which works because c is a
        // reference into the array.
        SCOPED_TRACE(std::to_string(&c - cases));
        // One document is opened at the first row that wants it and stays open for the rest. A row
        // without a document placed after that would fail the assertion that follows.
        if (c.document && !document)
            document = host::NewDocument(host::NewDocumentSettings());
        ASSERT_EQ(document != nullptr, c.document);
        gOperatingMode = c.mode;
        // The refresh takes these two settings from the global preferences and not from the state
        // it is passed, so they are set before each comparison.
        gMergePrefs.keyFieldDisabled = c.keyFieldDisabled ? 1 : 0;
        gMergePrefs.paletteDialogButtonsEnabled = c.dialogButtons ? 1 : 0;
        VarLinkPaletteState state;
        state.kind = c.kind;
        state.link.status = c.read ? 0 : -1;
        state.sequenceMode = c.sequence ? 1 : 0;
        state.definitionMissing = c.definitionMissing ? 1 : 0;
        EXPECT_EQ(ControlStates(Controller().get(), state), c.states);
    }
    host::CloseDocument(document);
}

// Covers both refusals and the longest key accepted. The two refusals return different values: -1
// with a beep for an empty key, 89 for one that is too long.
TEST_F(VarLinkPalette, AnAssignRefusesAnEmptyOrOverlongKeyAndAppliesNothing) {
    ASSERT_TRUE(fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID));
    VarLinkPaletteState state;
    // With nothing selected, even the accepted key at the end changes no document.
    state.kind = kVarLinkPaletteNothing;
    auto setKey = [&](const std::string& key) {
        // The key is set as untranslatable text, so it can't be taken for a string key and
        // replaced.
        InterfacePtr<ITextControlData>(Widget(kKeyField), UseDefaultIID())
            ->SetString(PMString(key.c_str(), PMString::kNoTranslate));
    };
    gMergePrefs.askBeforeReplacingLink = 0;

    setKey("");
    // Beeps are counted from this baseline, so earlier ones don't matter; the second refusal is
    // measured from it as well, hence the + 2 there.
    const int32 beeps = host::BeepCount();
    EXPECT_EQ(VarLinkPaletteApply(Controller().get(), state, nullptr), -1);
    EXPECT_EQ(host::BeepCount(), beeps + 1);
    EXPECT_EQ(Title(kKeyField), "");
    EXPECT_FALSE(state.LinkRead());

    // With trimming on, three spaces shrink to an empty key and are refused in the same way as
    // one.
    gMergePrefs.trimTextSelections = 1;
    setKey("   ");
    EXPECT_EQ(VarLinkPaletteApply(Controller().get(), state, nullptr), -1);
    EXPECT_EQ(host::BeepCount(), beeps + 2);

    // Cleared first, so the 89 checked below must come from this call.
    LastStatus = 0;
    // 65 bytes is one more than the longest key accepted.
    setKey(std::string(65, 'k'));
    EXPECT_EQ(VarLinkPaletteApply(Controller().get(), state, nullptr), 89);
    EXPECT_EQ(LastStatus, 89);
    LastStatus = 0;

    // Sixty-four bytes are a key; with nothing selected nothing is applied.
    setKey(std::string(64, 'k'));
    EXPECT_EQ(VarLinkPaletteApply(Controller().get(), state, nullptr), 0);
    // The key is a Pascal string, so byte 0 is its length. The accepted key is stored in the state
    // even though there is no selection to apply it to.
    EXPECT_EQ(state.link.key[0], 64);
}

TEST_F(VarLinkPalette, APastedKeyAssignsOnlyWithControlHeldAndTheRefreshWaitsForTheAttachedPalette) {
    ASSERT_TRUE(fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID));
    // Normalising is off, so the only change expected between clipboard and key field is the lost
    // NUL.
    gMergePrefs.normalisePastedKeys = 0;
    gMergePrefs.askBeforeReplacingLink = 0;
    VarLinkPaletteState state;
    state.kind = kVarLinkPaletteCells;
    VarLinkPaletteUpdateStates(Controller().get(), state);
    // A precondition: with the button disabled, the missing assign after the plain paste would
    // prove nothing.
    ASSERT_TRUE(Widget(kAssign)->IsEnabled());

    // NUL bytes of the clipboard are dropped.
    host::Clipboard::SetPlatformText(std::string("k\0"
                                                 "7",
                                                 3));
    // The clipboard holds three bytes: k, NUL and 7. The literal is split because \07 would be
    // read as one octal escape, and the length is given because a C string would end at the NUL.
    // Without Control, the paste only fills the key field.
    VarLinkPaletteHandleControl(Controller().get(), state, nullptr, WidgetID(0x1B9BE5), kTrueStateMessage);
    EXPECT_EQ(Title(kKeyField), "k7");
    EXPECT_EQ(state.link.key[0], 0); // not assigned
    // Control is held just for this one call and let go before the checks, so a failing check
    // can't leave it down for later tests.
    host::KeyboardControl::SetKeyDown(host::Key::kControl, true);
    VarLinkPaletteHandleControl(Controller().get(), state, nullptr, WidgetID(0x1B9BE5), kTrueStateMessage);
    host::KeyboardControl::SetKeyDown(host::Key::kControl, false);
    // The first byte is the length and the characters start one byte later.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.link.key + 1), state.link.key[0]), "k7");

    const WidgetID trigger{0x1B9BE4};
    // While the palette is not attached the trigger does nothing and the changed flag stays at 1,
    // so the refresh is still owed. The same trigger with attached at 1 carries it out and clears
    // the flag.
    state.attached = 0;
    gDefinitionsChanged = 1;
    VarLinkPaletteHandleControl(Controller().get(), state, nullptr, trigger, kTrueStateMessage);
    EXPECT_EQ(gDefinitionsChanged, 1);
    state.attached = 1;
    VarLinkPaletteHandleControl(Controller().get(), state, nullptr, trigger, kTrueStateMessage);
    EXPECT_EQ(gDefinitionsChanged, 0);
}

TEST_F(VarLinkPalette, MergeIntoTheSelectionAsksForOneRecordFilledUnderTheProcessingRules) {
    MakePeople();
    ASSERT_TRUE(fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID));
    // What the last merge left behind.
    MergeState& merge = gMergeState;
    // Each value differs from the one expected afterwards, so a field the request fails to set is
    // caught.
    merge.processFlag = 0;
    merge.unresolvedLinks = 4;
    merge.emptyLinkValues = 5;
    merge.linkLookupErrors = 6;
    merge.recordSelection = 2;
    merge.rulesKind = 2;
    VarLinkPaletteState state;
    state.kind = kVarLinkPaletteNothing;
    VarLinkPaletteHandleControl(Controller().get(), state, nullptr, WidgetID(0x1B9B0B), kTrueStateMessage);
    EXPECT_EQ(merge.processFlag, 1);
    // One sum covers the three counters, which started at 4, 5 and 6.
    EXPECT_EQ(merge.unresolvedLinks + merge.emptyLinkValues + merge.linkLookupErrors, 0);
    // Both were 2 after the earlier merge; the request has to overwrite them with its own choice
    // and not inherit them.
    EXPECT_EQ(merge.recordSelection, 1);
    EXPECT_EQ(merge.rulesKind, 1);
    ForgetPeople();
}

TEST_F(VarLinkPalette, InCatalogModeTheKeyLabelNamesTheKeyTypeAndAnUnknownFieldIsKeptBracketed) {
    // The definition has to be current before the palette is populated below, since the field
    // pop-up is expected to offer its Name entry.
    MakePeople();
    gOperatingMode = kOperatingModeCatalog;
    gMergePrefs.askBeforeReplacingLink = 0;
    ASSERT_TRUE(fPanels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID));
    IDialogController* palette = Controller().get();
    VarLinkPaletteState state;
    state.kind = kVarLinkPaletteNothing;
    VarLinkPalettePopulate(palette, state, true);

    // The picked field's key type, followed by ":"; an empty key field of a keyed type reads <TBD>.
    const WidgetID fieldPopup{0x1B9B04};
    const int32 name = ItemOf(fieldPopup, "Name");
    ASSERT_GE(name, 0);
    // Selecting the entry alone isn't relied on to change the label; the explicit refresh below
    // does that from the selected field.
    TLWSelectDropDownItem(palette, fieldPopup, name, kTrue, 0);
    TLWSetWidgetText(palette, kKeyField, PMString("", PMString::kNoTranslate));
    VarLinkPaletteUpdateStates(palette, state);
    // The expected label is built from the translated string key and not from a literal, so the
    // check holds in whichever language the interface runs.
    PMString previousText("0x1B9B00kLVTRVariableLinkOptionsKeyTypePopupPreviousTextKey",
                          PMString::kTranslatable);
    previousText.Translate();
    EXPECT_EQ(Title(WidgetID(0x1B9B01)), previousText.GetUTF8String() + ":");
    EXPECT_EQ(Title(kKeyField), "<TBD>");

    // A link naming a field the definition lacks shows it bracketed, and an assign keeps the name.
    state.link = dbLinkRec{};
    // A fresh record marked as read stands in for a link found in the selection, with nothing left
    // from the steps above.
    state.link.status = 0;
    TLWCopyPStringMax(state.link.extractionRecord, PStr("Phone"), sizeof state.link.extractionRecord);
    TLWCopyPStringMax(state.link.key, PStr("7"), sizeof state.link.key);
    VarLinkPaletteShowLink(palette, state);
    // An index of -1 asks for the entry now selected, where ItemOf passes a real position.
    int32 selected = -1;
    PMString shown = TLWGetDropDownItemText(palette, fieldPopup, selected);
    EXPECT_EQ(shown.GetUTF8String(), "<Phone>");
    EXPECT_EQ(Title(kKeyField), "7");
    EXPECT_EQ(VarLinkPaletteApply(palette, state, nullptr), 0);
    // The angle brackets belong to the display only: the pop-up shows <Phone>, but the stored name
    // comes back bare.
    EXPECT_EQ(FromPString(state.link.extractionRecord), "Phone");

    // A sequence whose last column is the pop-up's last entry passes -1 for it.
    state.sequenceMode = 1;
    const WidgetID firstColumn{0x1B9B21}, lastColumn{0x1B9B23};
    const int32 columns = TLWGetListItemCount(palette, lastColumn);
    // At least three entries are needed so that columns - 2, chosen further down, is not below the
    // first column, 1.
    ASSERT_GT(columns, 2);
    TLWSelectDropDownItem(palette, firstColumn, 1, kTrue, 0);
    // With five entries, choosing index 4 yields -1, while index 3 below yields 3.
    TLWSelectDropDownItem(palette, lastColumn, columns - 1, kTrue, 0);
    EXPECT_EQ(VarLinkPaletteApply(palette, state, nullptr), 0);
    EXPECT_EQ(state.firstColumn, 1);
    EXPECT_EQ(state.lastColumn, -1);
    TLWSelectDropDownItem(palette, lastColumn, columns - 2, kTrue, 0);
    VarLinkPaletteApply(palette, state, nullptr);
    EXPECT_EQ(state.lastColumn, columns - 2) << "any other entry is its own column";
    ForgetPeople();
}

// Writes raw values into the preferences record and checks what the readers make of them; the
// palette itself isn't shown.
TEST_F(VarLinkPalette, PreferencesOutOfRangeReadAsDefaults) {
    struct Case {
        int16 size, layout, aux;
        int32 columns, height;
        int16 keptSize, keptLayout, keptAux;
        int32 keptColumns;
        double keptHeight;
    };
    // Size is kept from 1 to 3 and the auxiliary entry from 1 to 2, otherwise each reads as 1. Of
    // the column counts, 1000 is kept while 0 and 1001 read as 20. Height is held to its bounds
    // instead of replaced by one default: it is stored in 65536ths, so 300 * 65536 reads as 300,
    // -65536 is -1 and rises to 256, and 0x7FFFFFFF, nearly 32768, drops to 1045.
    const Case cases[] = {
        {2, 3, 2, 40, 300 * 65536, 2, 3, 2, 40, 300},
        {0, 0, 0, 0, 0, 1, 1, 1, 20, 256},
        {4, -1, 3, 1001, 0x7FFFFFFF, 1, 1, 1, 20, 1045},
        {3, 1, 1, 1000, -65536, 3, 1, 1, 1000, 256},
    };
    for (const Case& c : cases) {
        // The size preference is read from this field, whatever its name suggests.
        gMergePrefs.notesFieldCount = c.size;
        gMergePrefs.sequenceLayout = c.layout;
        gMergePrefs.paletteAuxEntry = c.aux;
        gMergePrefs.sequenceColumns = c.columns;
        gMergePrefs.paletteHeight = c.height;
        EXPECT_EQ(VarLinkPaletteSizePref(), c.keptSize);
        EXPECT_EQ(VarLinkPaletteSequenceLayoutPref(), c.keptLayout);
        EXPECT_EQ(VarLinkPaletteAuxEntryPref(), c.keptAux);
        EXPECT_EQ(VarLinkPaletteSequenceColumnsPref(), c.keptColumns);
        EXPECT_EQ(VarLinkPaletteExpandedHeightPref(), c.keptHeight);
    }
}

TEST_F(VarLinkPalette, APictureToggleFlipsItsStateAndShowsThePictureOfTheNewState) {
    InterfacePtr<IControlView> picture(CreateObject2<IControlView>(kPicIcoBoss));
    ASSERT_TRUE(picture);
    // The object is made without a resource, so the test gives it its kind and pictures by hand.
    picture->SetWidgetKind(WidgetKind::kPicture);
    // The first picture is for the unselected state, the second for the selected one.
    InterfacePtr<IPictureWidgetData>(picture.get(), UseDefaultIID())->SetRsrcIDs(20111, 20109);
    picture->SetRsrcID(20111);
    InterfacePtr<ITriStateControlData> state(picture.get(), UseDefaultIID());
    std::string problem;
    ASSERT_TRUE(host::UserPress(picture.get(), &problem)) << problem;
    EXPECT_EQ(state->GetState(), ITriStateControlData::kSelected);
    EXPECT_EQ(picture->GetRsrcID(), 20109);
    ASSERT_TRUE(host::UserPress(picture.get(), &problem)) << problem;
    EXPECT_EQ(state->GetState(), ITriStateControlData::kUnselected);
    EXPECT_EQ(picture->GetRsrcID(), 20111);
    // A picture of 0 for the new state leaves the one shown.
    InterfacePtr<IPictureWidgetData>(picture.get(), UseDefaultIID())->SetRsrcIDs(20111, 0);
    ASSERT_TRUE(host::UserPress(picture.get(), &problem)) << problem;
    EXPECT_EQ(state->GetState(), ITriStateControlData::kSelected);
    EXPECT_EQ(picture->GetRsrcID(), 20111);
}

TEST_F(VarLinkPalette, AColumnHeaderClickReachesTheNearestObserverAsAPressOfTheHeader) {
    // The palette's observer hears the header as the mode button it is named after: the mode flips.
    InterfacePtr<IControlView> panel(CreateObject2<IControlView>(kPaletteBoss));
    InterfacePtr<IControlView> header(CreateObject2<IControlView>(kColumnHeaderBoss));
    ASSERT_TRUE(panel && header);
    panel->SetWidgetKind(WidgetKind::kPanel);
    header->SetWidgetKind(WidgetKind::kButton);
    // The header borrows the mode button's ID, because the observer tells widgets apart by ID.
    header->SetWidgetID(kModeButton);
    // Adding the header to the panel is what places it below an observer; the click has to travel
    // from the header up to it.
    InterfacePtr<IPanelControlData>(panel.get(), UseDefaultIID())->AddWidget(header.get());
    bool handled = false;
    ASSERT_TRUE(host::ClickThroughEventHandler(header.get(), &handled));
    EXPECT_TRUE(handled);
    // 20007 in place of 20004 shows that the observer acted on the press; the second click brings
    // 20004 back, so each click counts as one press.
    EXPECT_EQ(header->GetRsrcID(), 20007); // nothing selected, now in sequence mode
    ASSERT_TRUE(host::ClickThroughEventHandler(header.get(), &handled));
    EXPECT_EQ(header->GetRsrcID(), 20004);
}

TEST_F(VarLinkPalette, AColourSampleWidgetDrawsThroughTheHost) {
    InterfacePtr<IControlView> sample(CreateObject2<IControlView>(kColorSampleBoss));
    ASSERT_TRUE(sample);
    // The frame sets the filled rectangle: 20 wide and 10 high gives "rectfill 0 0 20 10".
    sample->SetFrame(PMRect{0, 0, 20, 10});
    // The widget takes its colour from its text, so "1,0,0" becomes the three components of
    // setrgbcolor.
    InterfacePtr<ITextControlData>(sample.get(), UseDefaultIID())
        ->SetString(PMString("1,0,0", PMString::kNoTranslate));
    // The whole list is compared, so order counts: the colour is set before the fill, and both sit
    // between gsave and grestore so the colour doesn't leak into later drawing.
    EXPECT_EQ(host::DrawWidget(sample.get()),
              (std::vector<std::string>{"gsave", "setrgbcolor 1 0 0", "rectfill 0 0 20 10", "grestore"}));
}
} // namespace
