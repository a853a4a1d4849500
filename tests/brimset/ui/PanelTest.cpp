// The copy-fit panel: its fields and a fit set, the store button with Alt and Shift, button states, the
// questions a fit asks, the set-name and preferences dialogs, and the detail levels with their stream.
#include "CopyFitDocument.h"

#include "FileSaveChoice.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IPMStream.h"
#include "IPanelDetailController.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISpreadList.h"
#include "IStringListControlData.h"
#include "ITableModel.h"
#include "ITextControlData.h"
#include "ITextStoryThread.h"
#include "ITextValue.h"
#include "PlatformControls.h"
#include "StreamUtil.h"
#include "UIScript.h"
#include "UserActions.h"
#include "UtilsBoss.h"
#include "engine/IBrimsetFacade.h"
#include "ui/BrimsetPanel.h"
#include "ui/BrimsetUIID.h"
#include "ui/PanelStreams.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <array>
#include <functional>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace {
// A file that cannot be opened gives an empty vector, so a check of the size tells a missing file
// from a saved record. Binary mode keeps the bytes free of newline translation.
std::vector<uint8> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fixture that works the copy-fit panel as a user would: the helpers find a widget by its ID and
// type, press or choose through the host, then tests look at the widgets, at gFitPrefs and at the
// saved file. The panel and the tests share gFitPrefs, so writing to it directly changes the
// panel's data without the panel being told.
class Panel : public CopyFitDocument {
protected:
    // The panel has to be shown before its controls can be queried. fPanel then holds a reference
    // to them, while fSelection is a plain pointer that holds none.
    void SetUp() override {
        CopyFitDocument::SetUp();
        ShowBrimsetPanel(1);
        ASSERT_TRUE(IsBrimsetPanelVisible());
        fPanel = InterfacePtr<IPanelControlData>(QueryBrimsetPanelControls());
        ASSERT_TRUE(fPanel);
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        fSelection = utils->GetActiveSelection();
    }
    // A key put down by a test is released here even if the test stopped halfway. The panel
    // reference is dropped before the base fixture takes down what it built.
    void TearDown() override {
        host::KeyboardControl::ReleaseAllKeys();
        fPanel.reset();
        CopyFitDocument::TearDown();
    }

    std::string PrefsPath() const { return fRoaming.Path() + "/Talvern/Config/TLW Brimset.prf"; }
    IControlView* Widget(WidgetID id) { return fPanel->FindWidget(id); }
    // The host explains in `problem` why it could not act, and that text becomes the failure
    // message. As in Press and Choose, a failed ASSERT leaves only the helper, so the test itself
    // continues.
    void Type(WidgetID id, const std::string& text) {
        std::string problem;
        ASSERT_TRUE(host::UserTypeText(Widget(id), text, &problem)) << problem;
    }
    void Press(WidgetID id) {
        std::string problem;
        ASSERT_TRUE(host::UserPress(Widget(id), &problem)) << problem;
    }
    void Choose(WidgetID id, int32 index) {
        std::string problem;
        ASSERT_TRUE(host::UserSelect(Widget(id), index, &problem)) << problem;
    }
    std::string Text(WidgetID id) { return host::ShownText(Widget(id)); }
    bool Enabled(WidgetID id) { return Widget(id)->IsEnabled(); }
    // Sets all six rows and not just the listed ones: EnableRows({2}) switches row 2 on and the
    // other five off, and an empty list switches every method off.
    void EnableRows(std::initializer_list<int32> rows) {
        for (int32 n = 1; n <= 6; ++n) {
            const bool on = std::find(rows.begin(), rows.end(), n) != rows.end();
            std::string problem;
            ASSERT_TRUE(host::UserSetState(
                Widget(BrimsetRowWidgetID(n, kRowEnabled)),
                on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, &problem))
                << problem;
        }
    }
    void Select(std::initializer_list<UIDRef> items) {
        UIDList list(fDataBase);
        for (const UIDRef& item : items)
            list.Append(item.GetUID());
        ASSERT_TRUE(fSelection->SelectPageItems(list));
    }
    // Reads into a zeroed set, so whatever the read does not fill in stays 0. A test about keeping
    // earlier values has to call ReadFitSetFromPanel with a filled set instead.
    prm PanelSettings() {
        prm settings{};
        EXPECT_EQ(ReadFitSetFromPanel(&settings, fPanel.get()), 1);
        return settings;
    }
    // A 1 x 1 table at the start of `frame`'s story with `text` in its cell: where the cell's text
    // starts.
    TextIndex CellTextStart(const UIDRef& frame, const std::string& text) {
        InterfacePtr<ITextModel> story = StoryOf(frame);
        const UID table = host::AddTable(story.get(), 0, 1, 1);
        InterfacePtr<ITableModel> model(fDataBase, table, UseDefaultIID());
        InterfacePtr<ITextStoryThread> cell(model->QueryTextStoryThread(model->GetGridID(GridAddress(0, 0))));
        // Taken before the insert, this is the position of the first inserted character; a caller
        // adds 1 to get a caret inside the text.
        const TextIndex start = cell->GetTextStart(nullptr);
        EXPECT_EQ(text_building::Insert(story.get(), start, text), kSuccess);
        return start;
    }
    InterfacePtr<IBrimsetFacade> Facade() {
        return InterfacePtr<IBrimsetFacade>(UtilsBoss::QueryUtils<IBrimsetFacade>());
    }

    InterfacePtr<IPanelControlData> fPanel;
    ISelectionManager* fSelection = nullptr;
};

TEST_F(Panel, TypedFieldsBecomeTheSetInTheirRowsUnits) {
    struct Case {
        int32 row, field;
        std::string typed;
        double stored;
    };
    // Row 1 stores a thousandth of the typed number, so 50 becomes 0.05. Row 2 stores a hundredth,
    // so 95 becomes 0.95 and a step of 0.5 becomes 0.005. Rows 3 and 6 store the number as typed,
    // and text that is no number ends as 0.
    const Case cases[] = {
        {1, kRowMinimum, "50", 0.05},     {1, kRowMaximum, "-20", -0.02}, {2, kRowMinimum, "95", 0.95},
        {2, kRowStep, "0.5", 0.005},      {3, kRowMinimum, "12", 12},     {6, kRowMaximum, "7.25", 7.25},
        {4, kRowMinimum, "no number", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(BrimsetRowWidgetID(c.row, c.field), c.typed);
        // The panel numbers its rows from 1 and the set from 0, hence the - 1 here and in the
        // checks below.
        const FitMethodRow& row = PanelSettings().rows[c.row - 1];
        const double stored = c.field == kRowMinimum   ? row.minimum
                              : c.field == kRowMaximum ? row.maximum
                                                       : row.step;
        EXPECT_DOUBLE_EQ(stored, c.stored);
    }
    // Priorities are cut to integers and held to the int32 range.
    const std::pair<std::string, int32> priorities[] = {{"3.9", 3},
                                                        {"-2.5", -2},
                                                        {"1e12", std::numeric_limits<int32>::max()},
                                                        {"-1e300", std::numeric_limits<int32>::min()},
                                                        {"x", 0}};
    // The cut goes toward zero, so -2.5 gives -2 and not -3. 1e12 lies above 2147483647 and ends
    // there, and -1e300 ends at the lower limit in the same way.
    for (const auto& [typed, priority] : priorities) {
        Type(BrimsetRowWidgetID(5, kRowPriority), typed);
        EXPECT_EQ(static_cast<int32>(PanelSettings().rows[4].priority), priority) << typed;
    }
    // Mode and strategy are their pop-ups' index + 1; the fixed rows and type follow the row.
    Choose(kBrimsetModePopupWidgetID, 4);
    Choose(kBrimsetStrategyPopupWidgetID, 0);
    // Pop-up index 4 should arrive as mode 5 and index 0 as strategy 1.
    const prm settings = PanelSettings();
    EXPECT_EQ(settings.mode, kFitModeTruncate);
    EXPECT_EQ(settings.strategy, kFitStrategyRestart);
    // None of these three members is typed or chosen in this test, so reading the panel has to
    // supply them: the type is the row's number, the first three rows carry the fixed flag, and
    // the factor is 1.
    for (int32 n = 1; n <= 6; ++n) {
        EXPECT_EQ(settings.rows[n - 1].methodType, n);
        EXPECT_EQ(settings.rows[n - 1].fixedFlag, n <= 3 ? 1 : 0);
        EXPECT_EQ(settings.rows[n - 1].factor, 1.0);
    }
}

TEST_F(Panel, EveryDefaultSetRoundTripsAndStepsAreHeldToTheRowsMaximum) {
    prm defaults;
    SetDefaultFitSettings(&defaults);
    EXPECT_EQ(WriteFitSetToPanel(fPanel.get(), defaults), 1);
    const prm read = PanelSettings();
    // The comparison covers every byte of the struct. A value that passes through text, such as a
    // minimum shown as -50 and stored in thousandths, therefore has to come back bit for bit.
    EXPECT_EQ(std::memcmp(&read, &defaults, sizeof read), 0);
    EXPECT_EQ(Text(BrimsetRowWidgetID(1, kRowMinimum)), "-50");
    EXPECT_EQ(Text(BrimsetRowWidgetID(2, kRowMaximum)), "105");

    // A step typed beyond the row's maximum shows the maximum, in the field's units.
    Type(BrimsetRowWidgetID(3, kRowStep), "500");
    // Row 3's default maximum is 150, so 500 is cut to that. Row 1's is 0.05, which its field
    // shows as 50, so the 80 typed below ends as 50.
    EXPECT_EQ(Text(BrimsetRowWidgetID(3, kRowStep)), "150");
    Type(BrimsetRowWidgetID(1, kRowStep), "80");
    EXPECT_EQ(Text(BrimsetRowWidgetID(1, kRowStep)), "50");

    prm none{};
    // Without a panel both directions return 0, where success returns 1.
    EXPECT_EQ(ReadFitSetFromPanel(&none, nullptr), 0);
    EXPECT_EQ(WriteFitSetToPanel(nullptr, defaults), 0);
}

TEST_F(Panel, StoreKeepsThePanelAltResetsTheSetAltShiftResetsAllAndEachSaves) {
    // Read before anything is changed, so these bytes are the defaults that the full reset at the
    // end is compared with.
    const std::vector<uint8> fresh = ReadBytes(PrefsPath());
    ASSERT_EQ(fresh.size(), sizeof(FitPrefsRecord));

    // The pop-up index is also the index into gFitPrefs.sets and the value saved as currentSet.
    // Row 3 of the panel is rows[2] of that set.
    Choose(kBrimsetSetPopupWidgetID, 2);
    Type(BrimsetRowWidgetID(3, kRowMinimum), "6");
    Press(kBrimsetStoreButtonWidgetID);
    EXPECT_EQ(gFitPrefs.sets[2].rows[2].minimum, 6.0);
    std::vector<uint8> saved = ReadBytes(PrefsPath());
    FitPrefsRecord record;
    // The file is the raw record, so it is copied into a FitPrefsRecord and read through the
    // members.
    std::memcpy(&record, saved.data(), sizeof record);
    EXPECT_EQ(record.sets[2].rows[2].minimum, 6.0);
    EXPECT_EQ(record.currentSet, 2);

    // Alt: only the current set goes back to its defaults.
    std::memcpy(gFitPrefs.setNames[0], "\x03One", 4);
    // The new name and the switched-off row belong to set 0 while set 2 is current, so they show
    // what Alt alone must leave as it is. Names are stored as a length byte followed by the
    // characters, here 3 and "One".
    gFitPrefs.sets[0].rows[0].enabled = 0;
    // Alt stays down for both presses, so the second press sees Alt and Shift together.
    host::KeyboardControl::SetKeyDown(host::Key::kAlt, true);
    Press(kBrimsetStoreButtonWidgetID);
    // The minimum is back from 6 to 1, in memory and in the panel's field.
    EXPECT_EQ(gFitPrefs.sets[2].rows[2].minimum, 1.0);
    EXPECT_EQ(Text(BrimsetRowWidgetID(3, kRowMinimum)), "1");
    EXPECT_EQ(gFitPrefs.sets[0].rows[0].enabled, 0);

    // Alt and Shift: all ten sets and their names, saved as a fresh file holds them.
    host::KeyboardControl::SetKeyDown(host::Key::kShift, true);
    Press(kBrimsetStoreButtonWidgetID);
    saved = ReadBytes(PrefsPath());
    ASSERT_EQ(saved.size(), fresh.size());
    // Only bytes 40 to 3319 are compared, so the rest of the record may differ from the fresh
    // file. The offsets are tied to the layout of FitPrefsRecord and have to move with it.
    EXPECT_TRUE(std::equal(saved.begin() + 40, saved.begin() + 3320, fresh.begin() + 40));
    InterfacePtr<IStringListControlData> names(Widget(kBrimsetSetPopupWidgetID), UseDefaultIID());
    // The pop-up list has to be refilled as well: its first entry shows the default name again and
    // not "One".
    EXPECT_EQ(names->GetString(0).GetUTF8String(), "Fit Set 1");
}

// A field whose fill failed for want of memory is left empty: closing the panel keeps the set's own
// values, in memory and in the preference file, rather than reading the empty field as 0.
TEST_F(Panel, AFieldLeftEmptyKeepsTheSetsValueWhenThePanelCloses) {
    // Makes set 1 the current one, so the reference below points at the values that closing the
    // panel writes to.
    Choose(kBrimsetSetPopupWidgetID, 1);
    prm& set = gFitPrefs.sets[1];
    set.rows[2].minimum = 6;
    set.rows[0].step = 0.002;
    set.rows[4].priority = 3;
    ASSERT_EQ(WriteFitSetToPanel(fPanel.get(), set), 1);
    // A copy is needed because `set` refers to the live preferences, which may change when the
    // panel closes.
    const prm before = set;
    const std::pair<int32, int32> emptied[] = {{3, kRowMinimum}, {1, kRowStep}, {5, kRowPriority}};
    for (const auto& [row, field] : emptied) {
        InterfacePtr<ITextControlData> text(Widget(BrimsetRowWidgetID(row, field)), UseDefaultIID());
        ASSERT_TRUE(text);
        // The last argument suppresses the change notification, so the field is emptied without
        // the panel treating it as typing. Row 1's step of 0.002, for instance, was shown as 2
        // before this.
        text->SetString(PMString(), kTrue, kFalse);
    }
    // The set passed in carries the values to fall back on: an empty field leaves its member as it
    // was. PanelSettings() could not show this, because it starts from zeros.
    prm shown = before;
    ASSERT_EQ(ReadFitSetFromPanel(&shown, fPanel.get()), 1);
    EXPECT_EQ(std::memcmp(&shown, &before, sizeof shown), 0);

    // Hiding the panel makes it store its fields into the current set and save the file, so both
    // places are checked from here on.
    ShowBrimsetPanel(0);
    EXPECT_EQ(std::memcmp(&gFitPrefs.sets[1], &before, sizeof before), 0);
    const std::vector<uint8> saved = ReadBytes(PrefsPath());
    ASSERT_EQ(saved.size(), sizeof(FitPrefsRecord));
    FitPrefsRecord record;
    std::memcpy(&record, saved.data(), sizeof record);
    EXPECT_EQ(record.sets[1].rows[2].minimum, 6.0);
    EXPECT_EQ(record.sets[1].rows[0].step, 0.002);
    EXPECT_EQ(static_cast<int32>(record.sets[1].rows[4].priority), 3);
}

TEST_F(Panel, ButtonStatesFollowTheSelectionAndTheDisabledByte) {
    const UIDRef tagged = Frame("Jonas Weber Jonas Weber", 40);
    const UIDRef plain = Frame("Clara", 200, 24, 0, 300);
    Select({tagged});
    // Tags the first frame before the cases run, so that they can tell a tagged selection from an
    // untagged one.
    TagSelectionFromPanel();
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    const UIDRef holder = Frame("", 80, 120, 0, 400);
    // One past the start of the cell's text, so the caret in the table case lies inside the cell
    // and not in the frame's own text.
    const TextIndex inCell = CellTextStart(holder, "Jonas Weber Jonas Weber Jonas Weber") + 1;

    enum Buttons { kPrev, kNext, kFit, kFirst, kLoad, kUntag, kTag, kUndo };
    // The IDs, the enum and the eight flags of each case are matched by position only, so a button
    // added or moved in one has to be changed in all three.
    const WidgetID ids[] = {kBrimsetPreviousButtonWidgetID, kBrimsetNextButtonWidgetID,
                            kBrimsetFitButtonWidgetID,      kBrimsetFirstButtonWidgetID,
                            kBrimsetLoadTagButtonWidgetID,  kBrimsetUntagButtonWidgetID,
                            kBrimsetTagButtonWidgetID,      kBrimsetUndoButtonWidgetID};
    struct Case {
        const char* name;
        std::function<void()> select;
        bool disabled;
        std::array<bool, 8> enabled;
    };
    // The first-frame button needs no selection, so it is on even in the first case. Two frames
    // switch off stepping and loading a tag, which need one frame, but leave untagging on because
    // one of them is tagged. The undo flag is false in every case, since this test makes no fit.
    const Case cases[] = {
        {"nothing",
         [&] { fSelection->DeselectAll(); },
         false,
         {false, false, false, true, false, false, false, false}},
        {"untagged frame",
         [&] { Select({plain}); },
         false,
         {true, true, true, true, false, false, true, false}},
        {"tagged frame", [&] { Select({tagged}); }, false, {true, true, true, true, true, true, true, false}},
        {"two frames",
         [&] {
             Select({tagged, plain});
         },
         false,
         {false, false, true, true, false, true, true, false}},
        // The text suite answers for the cell's own text: its frame steps and it takes a tag on its
        // story; the cell grew to its text, so there is nothing to fit.
        {"caret in a cell",
         [&] { ASSERT_TRUE(fSelection->SelectText(StoryRef(holder), RangeData(inCell, inCell))); },
         false,
         {true, true, false, true, false, false, true, false}},
        {"disabled",
         [&] { Select({tagged}); },
         true,
         {false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The byte is written straight into the preferences, which tells the panel nothing; the
        // explicit update below makes the buttons take it into account.
        gFitPrefs.disabled = c.disabled ? 1 : 0;
        c.select();
        UpdateBrimsetPanelButtons();
        for (int32 i = 0; i < 8; ++i)
            EXPECT_EQ(Enabled(ids[i]), c.enabled[i]) << host::FormatID(ids[i]);
    }
    // The last case leaves the byte at 1, so it is put back.
    gFitPrefs.disabled = 0;
    (void)spreads;
}

TEST_F(Panel, TheScopePopupRetitlesTheFitButtonAndSetsTheScope) {
    // The pop-up counts from 0 and fitScope from 1: index 2 gives scope 3 and the title "Fit
    // Tagged".
    const std::pair<int32, std::string> scopes[] = {{1, "Fit Spread"}, {2, "Fit Tagged"}, {0, "Fit Frames"}};
    for (const auto& [index, title] : scopes) {
        Choose(kBrimsetScopePopupWidgetID, index);
        EXPECT_EQ(Text(kBrimsetFitButtonWidgetID), title);
        EXPECT_EQ(gFitPrefs.fitScope, index + 1);
    }
    // With nothing selected the retitled button is re-evaluated: scope 2 needs only a document.
    fSelection->DeselectAll();
    // Index 1 is scope 2, the spread, which can be fitted with nothing selected. Index 0 needs
    // selected frames, so going back to it switches the button off.
    Choose(kBrimsetScopePopupWidgetID, 1);
    EXPECT_TRUE(Enabled(kBrimsetFitButtonWidgetID));
    Choose(kBrimsetScopePopupWidgetID, 0);
    EXPECT_FALSE(Enabled(kBrimsetFitButtonWidgetID));
}

TEST_F(Panel, AFrameTaggedOtherwiseAsksWhichSettingsToFitWith) {
    const UIDRef frame = Frame("Jonas Weber Jonas Weber", 60, 40);
    Select({frame});
    // The frame is tagged while the minimum is 9, and then the panel is changed to 2. That
    // difference between tag and panel is what brings up the question.
    Type(BrimsetRowWidgetID(3, kRowMinimum), "9");
    TagSelectionFromPanel();
    Type(BrimsetRowWidgetID(3, kRowMinimum), "2");
    // Taken after tagging, so an unchanged step name after Cancel shows that no new step was
    // recorded.
    const PMString tagged = LastStepName();

    // The answer is set up before the call, because the alert appears and has to be answered while
    // FitFromPanel is still running.
    host::UIScript::ExpectAlert("tagged with other settings", "Cancel");
    EXPECT_EQ(FitFromPanel(), kFitCancelled);
    EXPECT_EQ(LastStepName(), tagged) << "Cancel fits nothing";

    host::UIScript::ExpectAlert("tagged with other settings", "No");
    FitFromPanel();
    EXPECT_EQ(Text(BrimsetRowWidgetID(3, kRowMinimum)), "2") << "No keeps the panel's settings";
    // Takes back the fit made with the panel's settings, so the last round starts from the text as
    // it was.
    Undo();

    host::UIScript::ExpectAlert("tagged with other settings", "Yes");
    // A result of 0 is full success; here the fit ran with the minimum of 9 from the tag.
    EXPECT_EQ(FitFromPanel(), 0);
    EXPECT_EQ(Text(BrimsetRowWidgetID(3, kRowMinimum)), "9") << "Yes loads the tag into the panel";
    EXPECT_FALSE(Facade()->IsStoryOverset(StoryRef(frame), kFalse));
}

TEST_F(Panel, AFailedFitOffersUndoOnlyWhenTheLastStepIsTheFit) {
    // The first frame fits; the second cannot with its point size held to 11 or more, so the fit fails
    // with the first frame's change as its step.
    const UIDRef fits = Frame("Jonas Weber");
    // At 20 by 12 this frame is far too small for its three names, and its place lower on the page
    // keeps it apart from the first one.
    const UIDRef fails = Frame("Jonas Weber Jonas Weber Jonas Weber", 20, 12, 0, 300);
    Select({fits, fails});
    Type(BrimsetRowWidgetID(3, kRowMinimum), "11");
    // Two alerts are to be expected from one failed fit: the offer to undo it and the message with
    // the result.
    host::UIScript::ExpectAlert("Undo the fit?", "Yes");
    host::UIScript::ExpectAlert("reached its limit", "OK");
    EXPECT_EQ(FitFromPanel(), kFitLimitReached);
    // Two signs show that the undo took place: the last step is no longer a fit, and the first
    // frame, which had been fitted, is overset again.
    EXPECT_FALSE(Facade()->IsLastUndoAFit(UIDRef(fDataBase, GetUID(fDocument)))) << "Yes undid the fit";
    EXPECT_TRUE(Facade()->IsStoryOverset(StoryRef(fits), kFalse));

    // No method enabled: nothing in the history is the fit's, so only the result is shown.
    EnableRows({});
    // The single alert set up here is the result; an offer to undo would find no prepared answer.
    host::UIScript::ExpectAlert("No fitting method is enabled", "OK");
    EXPECT_EQ(FitFromPanel(), kFitNoMethodEnabled);
}

TEST_F(Panel, FittingTheSpreadConfirmsAndOffersToSaveFirst) {
    const UIDRef frame = Frame("Jonas Weber Jonas Weber", 40);
    // Set directly in the preferences so that the fit asks for confirmation; index 1 of the scope
    // pop-up is the spread.
    gFitPrefs.confirmFitAll = 1;
    Choose(kBrimsetScopePopupWidgetID, 1);

    host::UIScript::ExpectAlert("Fit every frame of the spread?", "Cancel");
    EXPECT_EQ(FitFromPanel(), kFitCancelled);
    // Cancel has to leave the text alone as well as return kFitCancelled.
    EXPECT_TRUE(Facade()->IsStoryOverset(StoryRef(frame), kFalse));

    const std::string path = fRoaming.Path() + "/saved.doc";
    // Two questions come before this fit: whether to fit the whole spread, and whether to save the
    // unsaved changes. Saying yes to the second opens the file choice, which is answered with the
    // path, so the file must exist afterwards.
    host::UIScript::ExpectAlert("Fit every frame of the spread?", "Yes");
    host::UIScript::ExpectAlert("unsaved changes", "Yes");
    host::ExpectFileSave(path);
    EXPECT_EQ(FitFromPanel(), 0);
    EXPECT_TRUE(boost::filesystem::exists(path));
    EXPECT_FALSE(Facade()->IsStoryOverset(StoryRef(frame), kFalse));

    // Without the confirm option the save question names the scope; Cancel stops.
    gFitPrefs.confirmFitAll = 0;
    // Index 2 is the tagged frames, and the expected wording of the save question names them.
    Choose(kBrimsetScopePopupWidgetID, 2);
    host::UIScript::ExpectAlert("fitting the tagged frames of the spread", "Cancel");
    EXPECT_EQ(FitFromPanel(), kFitCancelled);
}

TEST_F(Panel, RenamingASetGoesThroughTheNameDialog) {
    using host::DialogAction;
    // Prepares the dialog's answers before pressing the button, because the dialog opens and
    // closes within the press. It types the name and then presses OK.
    auto rename = [&](const std::string& typed) {
        host::UIScript::ExpectDialog(kBrimsetPluginID, kBrimsetGetNameDialogView,
                                     {DialogAction{DialogAction::kSet, kBrimsetSetNameWidgetID, typed},
                                      DialogAction{DialogAction::kPress, kOKButtonWidgetID, ""}});
        Press(kBrimsetRenameButtonWidgetID);
    };
    rename("Names");
    // The name is a length byte and the characters, so five letters make six bytes. The N ends the
    // \x05 escape; a name starting with a letter from A to F would be read as part of the escape
    // and needs a split literal.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gFitPrefs.setNames[0]), 6), "\x05Names");
    InterfacePtr<IStringListControlData> names(Widget(kBrimsetSetPopupWidgetID), UseDefaultIID());
    EXPECT_EQ(names->GetString(0).GetUTF8String(), "Names");

    // A long name is cut to 31 bytes; an empty one keeps the old name.
    rename(std::string(40, 'x'));
    // This reads the length byte, so 31 is the number of characters kept out of the 40 typed.
    EXPECT_EQ(gFitPrefs.setNames[0][0], 31);
    rename("");
    EXPECT_EQ(gFitPrefs.setNames[0][0], 31);
}

TEST_F(Panel, ThePreferencesDialogSetsTheOptionBytesAndSaves) {
    using host::DialogAction;
    // The script sets three boxes and then presses OK. The option for action 261 is not among
    // them, and the check below that it is still 0 shows that the dialog leaves untouched options
    // alone.
    host::UIScript::ExpectDialog(kBrimsetPluginID, kBrimsetPrefsDialogView,
                                 {DialogAction{DialogAction::kCheck, kBrimsetConfirmWidgetID, "off"},
                                  DialogAction{DialogAction::kCheck, kBrimsetIntercept260WidgetID, "on"},
                                  DialogAction{DialogAction::kCheck, kBrimsetIntercept113411WidgetID, "on"},
                                  DialogAction{DialogAction::kPress, kOKButtonWidgetID, ""}});
    Press(kBrimsetPrefsButtonWidgetID);
    EXPECT_EQ(gFitPrefs.confirmFitAll, 0);
    EXPECT_EQ(gFitPrefs.interceptAction260, 1);
    EXPECT_EQ(gFitPrefs.interceptAction261, 0);
    EXPECT_EQ(gFitPrefs.interceptAction113411, 1);
    const std::vector<uint8> saved = ReadBytes(PrefsPath());
    ASSERT_EQ(saved.size(), sizeof(FitPrefsRecord));
    // These two checks read the file by fixed offset and not through the record's members, so a
    // shift in the saved layout shows up here even when the code agrees with itself.
    EXPECT_EQ(saved[3325], 1);
    EXPECT_EQ(saved[3330], 0);
}

TEST_F(Panel, DetailLevelsShowTheirWidgetsAndSizeThePanel) {
    InterfacePtr<IPanelDetailController> detail(fPanel.get(), UseDefaultIID());
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->CountDetailLevels(), 3);
    InterfacePtr<IControlView> panel(fPanel.get(), UseDefaultIID());
    struct Case {
        int32 level;
        PMReal height;
        bool rowsShown, setsShown;
        int32 icon;
    };
    // The panel starts at level 2 and each step goes one level down: to 1, to 0, and from there
    // round to 2. The height changes with the level while the width stays 236, and only level 0
    // has the other icon.
    const Case cases[] = {{1, 154, false, true, 260}, {0, 76, false, false, 259}, {2, 336, true, true, 260}};
    for (const Case& c : cases) {
        detail->ShowNextDetailLevel();
        EXPECT_EQ(detail->GetDetailLevel(), c.level);
        EXPECT_EQ(panel->GetFrame().Height(), c.height);
        EXPECT_EQ(panel->GetFrame().Width(), 236);
        // One widget stands for each group: a step field for the method rows and the set pop-up
        // for the set controls.
        EXPECT_EQ(Widget(BrimsetRowWidgetID(4, kRowStep))->IsVisible(), c.rowsShown);
        EXPECT_EQ(Widget(kBrimsetSetPopupWidgetID)->IsVisible(), c.setsShown);
        EXPECT_EQ(Widget(kBrimsetDetailButtonWidgetID)->GetRsrcID(), c.icon);
    }
    // Outside the levels nothing changes.
    detail->ShowDetailLevel(3);
    // Neither 3, one past the last level, nor -1 may move the panel from level 2.
    detail->ShowDetailLevel(-1);
    EXPECT_EQ(detail->GetDetailLevel(), 2);
    // The button does the same as ShowNextDetailLevel, so from level 2 it goes to 1.
    Press(kBrimsetDetailButtonWidgetID);
    EXPECT_EQ(detail->GetDetailLevel(), 1);
}

TEST_F(Panel, TheUndoButtonFollowsTheUndoHistoryWithoutBeingAsked) {
    const UIDRef frame = Frame("Jonas Weber Jonas Weber", 60, 40);
    Select({frame});
    // The fit has to succeed and switch the button on first, or the changes below would have
    // nothing to start from.
    ASSERT_EQ(FitFromPanel(), 0);
    ASSERT_TRUE(Enabled(kBrimsetUndoButtonWidgetID));
    // Undo and redo outside the panel: only the history's notification can tell it.
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Undo is called on the command processor and the buttons are not updated by hand, so the
    // panel has to notice by itself.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_FALSE(Enabled(kBrimsetUndoButtonWidgetID));
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    EXPECT_TRUE(Enabled(kBrimsetUndoButtonWidgetID));
    // An emptied history holds no fit to undo, so the button goes off although the document's text
    // has not changed.
    processor->ClearHistory(fDataBase);
    EXPECT_FALSE(Enabled(kBrimsetUndoButtonWidgetID));
}

TEST_F(Panel, TheDetailLevelComesBackInTheNextSessionAndADamagedOneIsSetAside) {
    // Goes from the starting level 2 to level 1, whose frame is noted below for comparison after
    // the restart.
    Press(kBrimsetDetailButtonWidgetID);
    InterfacePtr<IControlView> view(fPanel.get(), UseDefaultIID());
    const PMRect frame = view->GetFrame();
    // Drops each reference this test's fixture holds on the session before ending it, then starts
    // the host and shows the panel again. fSelection stays null afterwards, so Select cannot be
    // used after a restart unless the selection is looked up anew.
    const auto restart = [&] {
        view.reset();
        fPanel.reset();
        fSelection = nullptr;
        EndSession();
        StartHost();
        ShowBrimsetPanel(1);
        fPanel = InterfacePtr<IPanelControlData>(QueryBrimsetPanelControls());
        ASSERT_TRUE(fPanel);
    };
    restart();
    // Has to be queried from the new panel, since the old panel went with its session.
    InterfacePtr<IPanelDetailController> detail(fPanel.get(), UseDefaultIID());
    EXPECT_EQ(detail->GetDetailLevel(), 1);
    EXPECT_EQ(InterfacePtr<IControlView>(fPanel.get(), UseDefaultIID())->GetFrame(), frame);
    EXPECT_FALSE(Widget(kBrimsetModePopupWidgetID)->IsVisible());

    // Bytes that are no detail levels: the panel keeps its own, and the file is kept beside.
    const std::string path = fRoaming.Path() + "/dtphost/SessionWorkspace.json";
    // The file is edited while the second session is still running, so the test relies on
    // EndSession not writing over the edit.
    std::string text;
    {
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = text.find("\"0xF4B00\": \"");
    ASSERT_NE(at, std::string::npos) << text;
    // The text replaced is the key together with the opening quote of its value. It is put back
    // with FFFF added, so the saved value stays but no longer begins where a reader expects it.
    text.replace(at, std::string("\"0xF4B00\": \"").size(), "\"0xF4B00\": \"FFFF");
    {
        std::ofstream out(path, std::ios::trunc);
        out << text;
    }
    // The restart lambda releases only the view and the panel, so this reference has to be dropped
    // by hand before the session ends.
    detail.reset();
    restart();
    EXPECT_TRUE(HasProblemContaining("detail levels of panel 0xF4B00 are damaged"));
    detail = InterfacePtr<IPanelDetailController>(fPanel.get(), UseDefaultIID());
    EXPECT_EQ(detail->CountDetailLevels(), 3);
    // Level 2 is the panel's own starting level, not the saved 1, so nothing of the damaged value
    // was used.
    EXPECT_EQ(detail->GetDetailLevel(), 2);
    // Changes the level from 2 to 1, which gives the workspace something new to save. The restart
    // then shows both that the damaged file was kept beside and that the new level was stored.
    Press(kBrimsetDetailButtonWidgetID);
    detail.reset();
    restart();
    EXPECT_TRUE(boost::filesystem::exists(path + ".refused")) << "set aside when the workspace was saved";
    EXPECT_EQ(InterfacePtr<IPanelDetailController>(fPanel.get(), UseDefaultIID())->GetDetailLevel(), 1);
}

// Collects what `write` puts into a memory stream. The inner block releases the stream before the
// bytes are returned, so nothing can still be writing to them.
std::vector<uint8> Written(const std::function<void(IPMStream*)>& write) {
    std::vector<uint8> bytes;
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
        write(stream.get());
    }
    return bytes;
}

TEST(PanelStreams, DetailLevelsAndPairsRoundTripAndDamagedCountsReadEmpty) {
    DetailLevelState state;
    state.current = 1;
    state.second = 7;
    state.levels = {{0x10, 0x11}, {}};
    const std::vector<uint8> bytes = Written([&](IPMStream* s) { XferDetailLevels(s, &state); });
    // Traced through: two bytes for the current level 1, four for the count of 2 levels, then the
    // first level's count of 2 with the IDs 0x10 and 0x11, the second level's count of 0, and two
    // bytes for the 7. The high byte comes first in each number.
    const std::vector<uint8> expected = {0, 1,    0, 0, 0, 2,    0, 0, 0, 2, 0, 0,
                                         0, 0x10, 0, 0, 0, 0x11, 0, 0, 0, 0, 0, 7};
    EXPECT_EQ(bytes, expected);
    auto read = [](std::vector<uint8> input) {
        DetailLevelState out;
        // The state starts with a level in it, so an empty result proves that the read cleared
        // what was there.
        out.levels = {{1}};
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(input));
        XferDetailLevels(stream.get(), &out);
        return out;
    };
    EXPECT_EQ(read(bytes).levels, state.levels);
    EXPECT_EQ(read(bytes).second, 7);
    std::vector<uint8> negative = bytes;
    // Byte 2 is the high byte of the level count, so the count becomes 0xFF000002, a negative
    // number.
    negative[2] = 0xFF;
    EXPECT_TRUE(read(negative).levels.empty());
    std::vector<uint8> huge = bytes;
    // Byte 6 is the high byte of the first level's own count. It becomes 0x7F000002, far more IDs
    // than the bytes that follow can hold, and the whole result is dropped, not just that level.
    huge[6] = 0x7F;
    EXPECT_TRUE(read(huge).levels.empty()) << "a level's count beyond the stream";
    EXPECT_TRUE(read({0, 1, 0x7F, 0xFF, 0xFF, 0xFF}).levels.empty());

    std::vector<std::pair<int32, int32>> pairs = {{260, 0x1234}, {2563, 0}};
    const std::vector<uint8> pairBytes = Written([&](IPMStream* s) { XferInt32Pairs(s, &pairs); });
    // Four bytes for the count and eight for each of the two pairs.
    ASSERT_EQ(pairBytes.size(), 4u + 16u);
    auto readPairs = [](std::vector<uint8> input) {
        // Filled beforehand for the same reason as the levels above: an empty result has to come
        // from the read.
        std::vector<std::pair<int32, int32>> out = {{1, 1}};
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(input));
        XferInt32Pairs(stream.get(), &out);
        return out;
    };
    EXPECT_EQ(readPairs(pairBytes), pairs);
    EXPECT_TRUE(readPairs({0xFF, 0xFF, 0xFF, 0xFF}).empty());
    // The count says 3, but the eight bytes after it hold a single pair, 260 and 1. The list comes
    // back empty and not with the one pair that was there.
    EXPECT_TRUE(readPairs({0, 0, 0, 3, 0, 0, 1, 4, 0, 0, 0, 1}).empty());
}
} // namespace
