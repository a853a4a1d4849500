// The list-box helper, the drop-down routines and the colour sample on host widgets of the dialog test
// module: rows and entries as the user then sees them, the data callers hang on rows, bracketed entries
// for stored values the list lacks, comma lists typed into a field, and the colour sample's text as the
// colour dialogs set it, with what the sample and the selectable border draw into a port that records
// each call.
#include "HostFixture.h"
#include "PascalString.h"

#include "IControlView.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "IGraphicsPort.h"
#include "IListBoxController.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "ITestDialogs.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UserActions.h"
#include "portability/TLWMemory.h"
#include "widgets/SelectableBorderWidgetCV.h"
#include "widgets/TLWColorSample.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWRGBColorSample.h"
#include "widgets/TLXListBoxHelper.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The ids of the list, drop-down, text field, sample and border must match those in
// kListsViewJSON. kFirst and kSecond name the text columns inside a list row, and kMissing is an
// id the view does not have.
constexpr WidgetID kList{0x7F0344};
constexpr WidgetID kFirst{0x7F0330};
constexpr WidgetID kSecond{0x7F0331};
constexpr WidgetID kChoices{0x7F0341};
constexpr WidgetID kTyped{0x7F0346};
constexpr WidgetID kSample{0x7F0347};
constexpr WidgetID kBorder{0x7F0348};
constexpr WidgetID kMissing{0x7F03FF};
// Must equal the "number" in kListsViewJSON, since SetUp asks for the dialog by it.
constexpr int32 kListsView = 4;

// The text ends in a comma because SetUp inserts it in front of the views the module already has.
// Frames read left, top, right, bottom, so the sample's [10, 20, 50, 40] is 40 wide and 20 high.
const char* const kListsViewJSON = R"({ "number": 4, "kind": "dialog", "title": "Lists", "widgets": [
    { "id": "0x7F0341", "kind": "drop-down", "items": ["One", "kTestRedKey", "Three"], "value": 0 },
    { "id": "0x7F0344", "kind": "list-box", "cell": 11 },
    { "id": "0x7F0346", "kind": "edit-text" },
    { "id": "0x7F0347", "kind": "static-text", "frame": [10, 20, 50, 40] },
    { "id": "0x7F0348", "kind": "panel", "frame": [0, 0, 30, 12] },
    { "id": "0xFE0101", "kind": "button", "text": "OK" } ] },
)";

// Records each call as one line, as the host's drawing records do.
class RecordingPort : public IGraphicsPort {
public:
    // Kept in call order, so a test that compares the whole vector also checks the order of
    // drawing.
    std::vector<std::string> lines;

    void gsave() override { Line("gsave"); }
    void grestore() override { Line("grestore"); }
    void setrgbcolor(PMReal r, PMReal g, PMReal b) override { Line("setrgbcolor", {r, g, b}); }
    void setlinewidth(PMReal w) override { Line("setlinewidth", {w}); }
    void newpath() override { Line("newpath"); }
    void moveto(PMReal x, PMReal y) override { Line("moveto", {x, y}); }
    void lineto(PMReal x, PMReal y) override { Line("lineto", {x, y}); }
    void closepath() override { Line("closepath"); }
    void stroke() override { Line("stroke"); }
    void fill() override { Line("fill"); }
    void rectfill(PMReal x, PMReal y, PMReal w, PMReal h) override { Line("rectfill", {x, y, w, h}); }
    void rectstroke(PMReal x, PMReal y, PMReal w, PMReal h) override { Line("rectstroke", {x, y, w, h}); }
    // Text and icon calls leave only their name; their arguments are not recorded.
    void selectfont(const PMString&, PMReal) override { Line("selectfont"); }
    PMReal GetStringWidth(const PMString&) const override { return 0; }
    PMReal GetAscent() const override { return 0; }
    PMReal GetDescent() const override { return 0; }
    void show(PMReal, PMReal, const PMString&) override { Line("show"); }
    void drawicon(PluginID, int32, PMReal, PMReal) override { Line("drawicon"); }
    // A scale of 1 keeps the recorded sizes in the units of the widget's frame.
    PMReal GetViewScaleX() const override { return 1; }
    PMReal GetViewScaleY() const override { return 1; }

private:
    // Numbers go through the stream's default format of six significant digits without trailing
    // zeros, so a red of 1.0 is recorded as "setrgbcolor 1 0 0".
    void Line(const char* name, std::initializer_list<PMReal> numbers = {}) {
        std::ostringstream line;
        line << name;
        for (PMReal n : numbers)
            line << ' ' << n;
        lines.push_back(line.str());
    }
};

// Opens one dialog built from kListsViewJSON for each test. The helpers under test reach its
// widgets through fController or fPanel, and the tests then read the same widgets directly to see
// what changed.
class ListHelpers : public HostFixture {
protected:
    void SetUp() override {
        // The module's own resources lie beside it under the same name with the extension .json.
        std::string resources = ReadWholeFile(
            boost::filesystem::path(TestModulePath("TestDialogs")).replace_extension(".json").string());
        const std::string views = "\"views\": [";
        // The resource text must hold this exact spelling, with one space after the colon, because
        // the position found is used as it is.
        resources.insert(resources.find(views) + views.size(), kListsViewJSON);
        InstallModule(TestModulePath("TestDialogs"), resources);
        StartHost();
        InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
        RsrcSpec spec;
        spec.plugin = kTestDialogsPluginID;
        spec.number = kListsView;
        fDialog.reset(manager->CreateNewDialog(spec, IDialog::kMovableModal));
        fDialog->Open();
        fController.reset(fDialog->QueryDialogController());
        // forget() makes the temporary pointer give up its reference, so fPanel takes it over
        // instead of holding a panel that was just released.
        fPanel.reset(InterfacePtr<IPanelControlData>(fController.get(), UseDefaultIID()).forget());
    }

    void TearDown() override {
        // The dialog is closed while it is still held, and the three interfaces are let go before
        // the base class takes the host down.
        fDialog->Close();
        fPanel.reset();
        fController.reset();
        fDialog.reset();
        HostFixture::TearDown();
    }

    // Each call builds a new helper on the same list box. Tests that hang data on rows keep one
    // helper throughout, as the data slots belong to the helper.
    TLXListBoxHelper Helper() { return TLXListBoxHelper(fController.get(), kTestDialogsPluginID, kList); }

    static std::vector<std::string> Column(TLXListBoxHelper& helper, WidgetID column = kFirst) {
        std::vector<std::string> texts;
        for (int32 row = 0; row < helper.GetListItemCount(); ++row)
            texts.push_back(helper.GetListItemText(column, row).GetUTF8String());
        return texts;
    }

    // Marked as not to be translated, so the text is compared as written and not looked up as a
    // key.
    static PMString Text(const char* text) { return PMString(text, PMString::kNoTranslate); }

    // Reads the strings as the list stores them: an entry given as a key in the view comes back as
    // the key, not as its translation.
    std::vector<std::string> Entries() {
        std::vector<std::string> texts;
        InterfacePtr<IStringListControlData> list(fPanel->FindWidget(kChoices), UseDefaultIID());
        for (int32 i = 0; i < list->Length(); ++i)
            texts.push_back(list->GetString(i).GetUTF8String());
        return texts;
    }

    std::string SampleText() {
        InterfacePtr<ITextControlData> text(fPanel->FindWidget(kSample), UseDefaultIID());
        return text->GetString().GetUTF8String();
    }

    // A new port for each call, so the lines returned come from one Draw alone.
    std::vector<std::string> DrawSample() {
        RecordingPort port;
        TLWRGBColorSample(fPanel->FindWidget(kSample)).Draw(port);
        return port.lines;
    }

    InterfacePtr<IDialog> fDialog;
    InterfacePtr<IDialogController> fController;
    InterfacePtr<IPanelControlData> fPanel;
};

TEST_F(ListHelpers, RowsAreAddedRemovedAndRenamedAtTheirIndices) {
    TLXListBoxHelper list = Helper();
    // Negative indices append, giving b, c. Index 2 equals the row count and so puts d at the end,
    // 0 puts a in front, and 99 is past the end and appends x.
    list.AddListItem(Text("b"), kFirst, -1);
    list.AddListItem(Text("c"), kFirst, -2);
    list.AddListItem(Text("d"), kFirst, 2);
    list.AddListItem(Text("a"), kFirst, 0);
    list.AddListItem(Text("x"), kFirst, 99);
    EXPECT_EQ(Column(list), (std::vector<std::string>{"a", "b", "c", "d", "x"}));

    // With five rows, 5 and -1 name no row and change nothing; 4 takes away x.
    list.RemoveListItem(5);
    list.RemoveListItem(-1);
    list.RemoveListItem(4);
    EXPECT_EQ(Column(list), (std::vector<std::string>{"a", "b", "c", "d"}));

    // With the last argument kTrue the text must not be in another row. Row 1 may keep its own
    // "b", but "a" is taken by row 0 and gives -3. A missing row or column gives -2. The
    // comparison minds case, so "A" is accepted beside "a".
    EXPECT_EQ(list.SetListItemText(Text("b"), kFirst, 1, kTrue), 0);
    EXPECT_EQ(list.SetListItemText(Text("a"), kFirst, 1, kTrue), -3);
    EXPECT_EQ(list.SetListItemText(Text("z"), kFirst, 4, kTrue), -2);
    EXPECT_EQ(list.SetListItemText(Text("z"), kMissing, 0, kFalse), -2);
    EXPECT_EQ(list.SetListItemText(Text("A"), kFirst, 1, kTrue), 0);
    EXPECT_EQ(Column(list), (std::vector<std::string>{"a", "A", "c", "d"}));
    EXPECT_EQ(list.SetListItemText(Text("2"), kSecond, 1, kFalse), 0);
    EXPECT_EQ(Column(list, kSecond), (std::vector<std::string>{"", "2", "", ""}));

    // Finding is case-sensitive.
    EXPECT_EQ(list.FindListItemByText(kFirst, Text("A")), 1);
    EXPECT_EQ(list.FindListItemByText(kFirst, Text("D")), -1);

    // Without a controller there is no list: setting gives -1, the count is 0 and nothing is
    // selected.
    TLXListBoxHelper nowhere(nullptr, kTestDialogsPluginID, kList);
    EXPECT_EQ(nowhere.SetListItemText(Text("a"), kFirst, 0, kFalse), -1);
    EXPECT_EQ(nowhere.GetListItemCount(), 0);
    EXPECT_EQ(nowhere.GetSelectedListIndex(), -1);
}

TEST_F(ListHelpers, RowDataFollowsItsRowAndIsForgottenWithIt) {
    // The tests compare addresses, so each element marks one row: d, B, c and a carry elements 0
    // to 3.
    int values[4] = {0, 1, 2, 3};
    TLXListBoxHelper list = Helper();
    for (const char* name : {"d", "B", "c", "a"})
        list.AddListItem(Text(name), kFirst, -1);
    for (int row = 0; row < 4; ++row)
        list.SetListItemData(&values[row], row);
    // Row 9 does not exist, so nothing is kept for it.
    list.SetListItemData(&values[0], 9);
    EXPECT_EQ(list.GetListItemData(9), nullptr);
    // A row added once the others carry data has none of its own, wherever it goes.
    list.AddListItem(Text("late"), kFirst, 0);
    // The new row pushes d from row 0 to row 1, and d's pointer must move along with it.
    EXPECT_EQ(list.GetListItemData(0), nullptr);
    EXPECT_EQ(list.GetListItemData(1), &values[0]);
    list.RemoveListItem(0);

    // The sort's moves append slots past the four the helper holds inline.
    list.SelectListItem(2, kTrue);
    // 1 sorts upwards and 0 downwards, without regard to case: B lands between a and c, where a
    // plain byte order would put it first. The selected row c ends at index 2, still selected.
    list.SortListByColumn(kFirst, 1);
    EXPECT_EQ(Column(list), (std::vector<std::string>{"a", "B", "c", "d"}));
    EXPECT_EQ(list.GetListItemData(0), &values[3]);
    EXPECT_EQ(list.GetListItemData(1), &values[1]);
    EXPECT_EQ(list.GetListItemData(3), &values[0]);
    EXPECT_EQ(list.GetSelectedListIndex(), 2);

    list.SortListByColumn(kFirst, 0);
    EXPECT_EQ(Column(list), (std::vector<std::string>{"d", "c", "B", "a"}));
    EXPECT_EQ(list.GetListItemData(2), &values[1]);

    // Row 0 is d after the downward sort, so the pointer to element 0 must now be gone from every
    // row.
    list.RemoveListItem(0);
    for (int row = 0; row < list.GetListItemCount(); ++row)
        EXPECT_NE(list.GetListItemData(row), &values[0]);

    list.RemoveAllListItems();
    list.AddListItem(Text("new"), kFirst, -1);
    // Had the cleared list kept its slots, the new row would show the data of an earlier row 0.
    EXPECT_EQ(list.GetListItemData(0), nullptr);
    list.SetListItemData(&values[2], 0);
    EXPECT_EQ(list.GetListItemData(0), &values[2]);

    // An empty or one-row list sorts to itself.
    list.SortListByColumn(kFirst, 1);
    EXPECT_EQ(Column(list), (std::vector<std::string>{"new"}));
    list.RemoveAllListItems();
    list.SortListByColumn(kFirst, 1);
    EXPECT_EQ(list.GetListItemCount(), 0);
}

TEST_F(ListHelpers, MovesAndSelectionsByText) {
    TLXListBoxHelper list = Helper();
    for (const char* name : {"a", "b", "a", "c"})
        list.AddListItem(Text(name), kFirst, -1);
    int value = 7;
    list.SetListItemData(&value, 0);
    // The second index is where the row ends up: taking a from the front of a, b, a, c leaves b,
    // a, c, and putting it at 3 gives b, a, c, a. Its data goes along and it ends up selected.
    list.MoveListItem(0, 3, 1);
    EXPECT_EQ(Column(list), (std::vector<std::string>{"b", "a", "c", "a"}));
    EXPECT_EQ(list.GetListItemData(3), &value);
    EXPECT_EQ(list.GetSelectedListIndex(), 3);

    InterfacePtr<ISubject>(fPanel->FindWidget(kList), UseDefaultIID())->SetSelectionFlag(1);
    // The move left row 3 selected. Clearing that first makes the rows found below the work of the
    // selection by text alone.
    list.DeselectAllListItems(kFalse);
    // Both rows reading "a" are selected, 1 and 3, and the result is the last of them. A text that
    // matches no row gives -1, and case counts.
    EXPECT_EQ(list.SelectListItemsByText(kFirst, Text("a"), kFalse), 3);
    InterfacePtr<IListBoxController> rows(fPanel->FindWidget(kList), UseDefaultIID());
    EXPECT_EQ(rows->GetSelectedRows(), (std::vector<int32>{1, 3}));
    EXPECT_EQ(list.SelectListItemsByText(kFirst, Text("A"), kFalse), -1);
}

TEST_F(ListHelpers, BracketedEntriesShowStoredValuesTheListLacks) {
    IPanelControlData* panel = fPanel.get();
    int16 added = -1;
    // The list's key entry is compared as the user reads it.
    EXPECT_EQ(SelectOrAddBracketedDropDownItem(panel, kChoices, PStr("red"), 0, &added), 1);
    EXPECT_EQ(added, 0);
    // No entry reads Gone, so "<Gone>" is appended at index 3 and added becomes 1.
    EXPECT_EQ(SelectOrAddBracketedDropDownItem(panel, kChoices, PStr("Gone"), 0, &added), 3);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"One", "kTestRedKey", "Three", "<Gone>"}));
    // The earlier bracketed entry is replaced, not joined by a second one, so the index is 3
    // again.
    EXPECT_EQ(SelectOrAddBracketedDropDownItem(panel, kChoices, PStr("Other"), 0, &added), 3);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"One", "kTestRedKey", "Three", "<Other>"}));
    EXPECT_EQ(SelectOrAddBracketedDropDownItem(panel, kChoices, PStr(""), 0, &added), -1);

    // Read back as stored, the brackets do not grow at each round trip.
    PStr read;
    // Index -1 means the selected entry. It is still "<Other>", since the empty name just before
    // changed nothing.
    GetDropDownItemPStringUnbracketed(panel, kChoices, -1, read, 255);
    EXPECT_EQ(read.Text(), "Other");
    GetDropDownItemPString(panel, kChoices, -1, read, 256);
    EXPECT_EQ(read.Text(), "<Other>");
    // The two readers count their limit differently. Here 4 includes the length byte and leaves
    // three characters, "Red"; in the unbracketed reader 3 is the number of characters, "Oth".
    // Hence 256 and 255 above for a full string.
    GetDropDownItemPString(panel, kChoices, 1, read, 4);
    EXPECT_EQ(read.Text(), "Red");
    GetDropDownItemPStringUnbracketed(panel, kChoices, 3, read, 3);
    EXPECT_EQ(read.Text(), "Oth");
    // There is no entry 7, and the string must come back empty instead of keeping "Oth".
    GetDropDownItemPString(panel, kChoices, 7, read, 256);
    EXPECT_EQ(read.Text(), "");

    EXPECT_TRUE(DropDownHasItemText(panel, kChoices, Text("Red")));
    EXPECT_FALSE(DropDownHasItemText(panel, kChoices, Text("red")));
    // The last argument chooses whether case counts: with 1 "three" does not match "Three", with 0
    // it does.
    EXPECT_EQ(SelectDropDownItemByText(panel, kChoices, Text("three"), 1), -1);
    EXPECT_EQ(SelectDropDownItemByText(panel, kChoices, Text("three"), 0), 2);
    // Dropping "<Other>" leaves One, the key entry and Three. Four goes to the end, then the key's
    // translation Red goes in at 0, which moves the old key entry to index 2, where it is removed.
    RemoveBracketedDropDownItems(panel, kChoices);
    AddDropDownItemPString(panel, kChoices, PStr("Four"), kTLWDropDownAppend, 0);
    AddDropDownItemByKey(panel, kChoices, "kTestRedKey", 0, 1);
    RemoveDropDownItem(panel, kChoices, 2);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Red", "One", "Three", "Four"}));
    ClearDropDown(panel, kChoices);
    EXPECT_EQ(Entries(), std::vector<std::string>{});

    // Not a drop-down, or no widget at all: nothing happens.
    EXPECT_EQ(SelectOrAddBracketedDropDownItem(panel, kTyped, PStr("x"), 0, &added), -1);
    AddDropDownItem(panel, kMissing, Text("x"), 0);
}

TEST_F(ListHelpers, CommaListsParseIntoPackedNamesOrPointAtTheBadItem) {
    // An item may have up to 64 characters, so these two lie on either side of the limit.
    const std::string item64(64, 'n');
    const std::string item65(65, 'n');
    // A result of 0 means the text was parsed into names. Otherwise the low half is where the bad
    // item starts and the high half is where it ends.
    struct Case {
        std::string typed;
        int32 result;
        std::vector<std::string> names;
    };
    // In "ab," plus 65 letters the bad item starts at 3 and ends at 3 + 65 = 68. An item of 300
    // letters is counted only up to 255, so after "a," it ends at 2 + 255 = 257. After 40000
    // commas both positions are held at 32766.
    const Case cases[] = {
        {" a , b,, c ", 0, {"a", "b", "c"}},
        {"", 0, {}},
        {" , ,", 0, {}},
        {item64 + ",x", 0, {item64, "x"}},
        {"ab," + item65 + ",c", static_cast<int32>((68u << 16) | 3u), {}},
        {"ab," + item65, static_cast<int32>((68u << 16) | 3u), {}},
        {"a," + std::string(300, 'n'), static_cast<int32>((257u << 16) | 2u), {}},
        // An overlong first item never reads as success.
        {std::string(300, 'n'), static_cast<int32>(255u << 16), {}},
        // Far into a long text the positions stop short of the sign bit of either half.
        {std::string(40000, ',') + item65, static_cast<int32>((32766u << 16) | 32766u), {}},
    };
    for (const Case& c : cases) {
        Handle list = TLWNewHandle(3);
        // The list starts with one packed name, "zz" behind its length byte. A failed parse must
        // leave it as it was; a good one must replace it.
        std::memcpy(*list, "\2zz", 3);
        EXPECT_EQ(ParseCommaListToPStrings(PMString::FromUTF8(c.typed), list), c.result) << c.typed;
        std::vector<std::string> names;
        const uint32 size = TLWGetHandleSize(list);
        // Each name is a length byte followed by its characters, so the next one starts 1 + length
        // further on. The cast keeps a length above 127 from turning negative.
        for (uint32 at = 0; at < size; at += 1 + static_cast<uchar>((*list)[at]))
            names.push_back(std::string(*list + at + 1, static_cast<uchar>((*list)[at])));
        EXPECT_EQ(names, c.result == 0 ? c.names : std::vector<std::string>{"zz"}) << c.typed;
        TLWDisposeHandle(list);
    }
    EXPECT_EQ(ParseCommaListToPStrings(Text("a"), nullptr), -1);

    Handle list = TLWNewHandle(0);
    std::string problem;
    ASSERT_TRUE(host::UserTypeText(fPanel->FindWidget(kTyped), "Anna,  Bo ", &problem)) << problem;
    EXPECT_EQ(ParseCommaListFromWidget(fPanel.get(), kTyped, list), 0);
    // "Anna" takes 1 + 4 bytes and "Bo" 1 + 2, so 8 in all; the blanks around the names are not
    // stored.
    EXPECT_EQ(TLWGetHandleSize(list), 8u);
    // The field is emptied first, so the text shown below can only come from the packed list.
    ASSERT_TRUE(host::UserTypeText(fPanel->FindWidget(kTyped), "", &problem)) << problem;
    EXPECT_EQ(SetWidgetTextFromPStringList(fPanel.get(), kTyped, list), 0);
    EXPECT_EQ(host::ShownText(fPanel->FindWidget(kTyped)), "Anna, Bo");
    EXPECT_EQ(SetWidgetTextFromPStringList(fPanel.get(), kTyped, nullptr), -1);
    TLWDisposeHandle(list);
}

TEST_F(ListHelpers, OnlyATextLongerThanItsFieldIsWarnedOf) {
    // Four characters just fit a limit of 4; the fifth brings the alert.
    EXPECT_FALSE(WarnIfFieldTextTooLong(Text("abcd"), 4, "kTestNameLabelKey"));
    // The alert has to be announced before the call that raises it. That none is pending
    // afterwards shows it really came up.
    host::UIScript::ExpectAlert("TooLong");
    EXPECT_TRUE(WarnIfFieldTextTooLong(Text("abcde"), 4, "kTestNameLabelKey"));
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}
using ColorSamples = ListHelpers;

TEST_F(ColorSamples, TheSampleTextReadsBackAsTheColour) {
    // Components run from 0 to 65535 and are written as fractions of 65535: 32768 gives 0.500008
    // and 13107 gives 0.2. The last argument is the border width, which is kept apart from the
    // text.
    SetColorSampleWidget(fPanel.get(), kSample, 65535, 0, 0, 2.0);
    EXPECT_EQ(SampleText(), "1,0,0");
    EXPECT_EQ(fPanel->FindWidget(kSample)->CountInvalidations() > 0, true);
    EXPECT_DOUBLE_EQ(TLWGetColorSampleBorder(fPanel->FindWidget(kSample)), 2.0);
    SetColorSampleWidget(fPanel.get(), kSample, 32768, 65535, 13107, 0);
    EXPECT_EQ(SampleText(), "0.500008,1,0.2");

    struct Case {
        const char* text;
        bool shown;
        PMReal red, green, blue;
    };
    // A number that is missing, blank or unreadable counts as 0, and a fourth one is ignored. Only
    // the empty text reports that there is no colour to show.
    const Case cases[] = {
        {"1,0,0", true, 1, 0, 0},   {"0.25", true, 0.25, 0, 0}, {"0.5,,0.75", true, 0.5, 0, 0.75},
        {"x,1,1,9", true, 0, 1, 1}, {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at -1 shows that all three components are written, even when the result is
        // false.
        PMReal red = -1, green = -1, blue = -1;
        EXPECT_EQ(TLWReadColorSampleText(PMString(c.text, PMString::kNoTranslate), &red, &green, &blue),
                  c.shown);
        EXPECT_DOUBLE_EQ(red, c.red);
        EXPECT_DOUBLE_EQ(green, c.green);
        EXPECT_DOUBLE_EQ(blue, c.blue);
    }
    // No such widget: nothing happens.
    SetColorSampleWidget(fPanel.get(), WidgetID(0x7F03FF), 0, 0, 0, 2.0);
    SetColorSampleWidget(nullptr, kSample, 0, 0, 0, 2.0);
    EXPECT_EQ(SampleText(), "0.500008,1,0.2");
}

TEST_F(ColorSamples, SamplesAndBordersDrawInTheirOwnFrame) {
    // A sample without text draws nothing, border or not.
    EXPECT_EQ(DrawSample(), std::vector<std::string>{});
    SetColorSampleWidget(fPanel.get(), kSample, 65535, 0, 0, 2.0);
    // The sample is drawn from its own origin, so its place in the dialog does not appear. The
    // border line of width 2 is centred on a rectangle moved in by half of that, 1 on each side,
    // which gives 38 by 18 and keeps the line inside the frame.
    EXPECT_EQ(DrawSample(), (std::vector<std::string>{"gsave", "setrgbcolor 1 0 0", "rectfill 0 0 40 20",
                                                      "setrgbcolor 0 0 0", "setlinewidth 2",
                                                      "rectstroke 1 1 38 18", "grestore"}));
    // A border width of 0 leaves out the whole stroke, including its colour and line width.
    SetColorSampleWidget(fPanel.get(), kSample, 0, 0, 65535, 0);
    EXPECT_EQ(DrawSample(),
              (std::vector<std::string>{"gsave", "setrgbcolor 0 0 1", "rectfill 0 0 40 20", "grestore"}));
    SetColorSampleWidget(fPanel.get(), kSample, 0, 0, 0, 2.0);
    // Only the text is emptied here. The border width is still 2, and even so nothing may be
    // drawn.
    InterfacePtr<ITextControlData>(fPanel->FindWidget(kSample), UseDefaultIID())
        ->SetString(PMString("", PMString::kNoTranslate), kTrue, kTrue);
    EXPECT_EQ(DrawSample(), std::vector<std::string>{});

    RecordingPort port;
    SelectableBorderWidgetCV(fPanel->FindWidget(kBorder)).Draw(port);
    // The panel is 30 by 12, and the fill stays 1 inside each edge: 28 by 10.
    EXPECT_EQ(port.lines, (std::vector<std::string>{"gsave", "setrgbcolor 0.4 0.6 0.8", "rectfill 1 1 28 10",
                                                    "grestore"}));
}
} // namespace
