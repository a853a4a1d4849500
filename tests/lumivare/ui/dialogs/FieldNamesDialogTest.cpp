// The field names dialog on a real current definition, answered from the UI script: the rows it loads
// and stores at their column positions, the row operations, names refused as duplicates, the column
// labels, and the variable links made from the names (kept by Cancel, refused without names).
#include "DefinitionDialogsFixture.h"
#include "data/DefinitionFixture.h"
#include "ui/dialogs/sources/LVTRFieldNamesDialog.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {
using host::DialogAction;

DialogAction SelectRow(int row) {
    return Act(DialogAction::kSelect, kLVTRFieldNamesListWidgetID, std::to_string(row));
}

// The current definition "People" with the fields Id (column 1) and City (column 3) and the links
// "Town" and "Copies".
class FieldNamesDialog : public DefinitionDialogsFixture {
protected:
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        RecordDefinition* people = AddDefinition("People");
        ASSERT_NE(people, nullptr);
        InsertFieldNameEntry(people, 1, PStr("Id"));
        InsertFieldNameEntry(people, 3, PStr("City"));
        for (const char* link : {"Town", "Copies"}) {
            ExtractionRecord record{};
            SetPString(record.field, sizeof(Str31), "Id");
            int16 result = -1;
            ASSERT_EQ(
                StoreExtractionRecord(GetCurrentDefinitionSet(), people, PStr(link), &record, &result, noErr),
                noErr);
        }
        MakeCurrent("People");
    }

    static RecordDefinition* People() {
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(PStr("People"), &definition, noErr);
        return definition;
    }

    // The field table as {column, name}, by column (the store keeps the table in name order).
    static std::vector<std::pair<int, std::string>> Fields() {
        std::vector<std::pair<int, std::string>> fields;
        for (const FieldNameEntry& entry : People()->fixed.fieldName) {
            if (entry.name[0] == 0)
                break;
            fields.emplace_back(entry.number, FromPString(entry.name));
        }
        std::sort(fields.begin(), fields.end());
        return fields;
    }

    // Each link as "name:field", in table order.
    static std::vector<std::string> Links() {
        std::vector<std::string> links;
        for (int32 i = 0; i < CountExtractionRecords(People()); ++i) {
            ExtractionRecord* record = nullptr;
            GetExtractionRecordByIndex(People(), i, &record, noErr);
            links.push_back(FromPString(record->name) + ":" + FromPString(record->field));
        }
        return links;
    }

    // The rows the dialog showed, as `show` printed them.
    static std::vector<std::string> ShownRows() {
        std::vector<std::string> rows;
        const std::string marker = "row ";
        for (const std::string& event : host::UIScript::Events()) {
            const size_t at = event.find(marker);
            if (event.rfind("dialog 0x1B9B00 view 255:", 0) == 0 && at != std::string::npos &&
                event.find("widget") == std::string::npos)
                rows.push_back(event.substr(at));
        }
        return rows;
    }

    static void ExpectNameDialog(const std::string& name) { ExpectName(name); }
};

TEST_F(FieldNamesDialog, RowsKeepTheirColumnPositions) {
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRFieldNamesDialogRsrcID, {kShow, kOK});
    int16 opener = 0;
    EXPECT_TRUE(RunFieldNamesDialog(&opener));
    ExpectScriptDone();
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"row 0: \"1\" \"Id\"", "row 1: \"2\" \"\"",
                                                     "row 2: \"3\" \"City\""}));
    EXPECT_EQ(Fields(), (std::vector<std::pair<int, std::string>>{{1, "Id"}, {3, "City"}}));
    EXPECT_EQ(gFieldNamesChanged, 0);
    EXPECT_EQ(opener, 0);

    // Row 2 named, a trailing empty row added, the first row deleted: the names move up a column.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRFieldNamesDialogRsrcID,
                                 {SelectRow(1), Press(kLVTRFieldNamesNameWidgetID),
                                  Press(kLVTRFieldNamesAddWidgetID), SelectRow(0),
                                  Press(kLVTRFieldNamesDeleteWidgetID), kShow, kOK});
    ExpectNameDialog("Name");
    EXPECT_TRUE(RunFieldNamesDialog(&opener));
    ExpectScriptDone();
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"row 0: \"1\" \"Name\"", "row 1: \"2\" \"City\"",
                                                     "row 2: \"3\" \"\""}));
    EXPECT_EQ(Fields(), (std::vector<std::pair<int, std::string>>{{1, "Name"}, {2, "City"}}));
    EXPECT_EQ(gFieldNamesChanged, 1);

    // Reopened, the trailing empty row is gone; Insert without a selection appends and selects none.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRFieldNamesDialogRsrcID,
                                 {Press(kLVTRFieldNamesClearWidgetID), Press(kLVTRFieldNamesAddWidgetID),
                                  Press(kLVTRFieldNamesInsertWidgetID), kShow, kCancel});
    EXPECT_TRUE(RunFieldNamesDialog(&opener));
    ExpectScriptDone();
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"row 0: \"1\" \"\"", "row 1: \"2\" \"\""}));
    // Cancel stores no row edits.
    EXPECT_EQ(Fields(), (std::vector<std::pair<int, std::string>>{{1, "Name"}, {2, "City"}}));
}

TEST_F(FieldNamesDialog, DuplicateNamesAreRefusedAndTheRowKept) {
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRFieldNamesDialogRsrcID,
                                 {SelectRow(2), Press(kLVTRFieldNamesNameWidgetID), SelectRow(1),
                                  Press(kLVTRFieldNamesNameWidgetID), kShow, kOK});
    ExpectNameDialog("Id");
    host::UIScript::ExpectAlert("must be unique");
    // Kept in the platform encoding, one byte a character.
    ExpectNameDialog("Z\u00fcrich");
    EXPECT_TRUE(RunFieldNamesDialog(nullptr));
    ExpectScriptDone();
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"row 0: \"1\" \"Id\"", "row 1: \"2\" \"Z\u00fcrich\"",
                                                     "row 2: \"3\" \"City\""}));
    EXPECT_EQ(Fields(), (std::vector<std::pair<int, std::string>>{{1, "Id"}, {2, "Z\xfcrich"}, {3, "City"}}));
}

TEST_F(FieldNamesDialog, VariableLinksFromTheNamesSurviveCancel) {
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRFieldNamesDialogRsrcID,
                                 {Press(kLVTRFieldNamesMakeLinksWidgetID), kCancel});
    host::UIScript::ExpectAlert("one variable link for each field name", "Yes");
    int16 opener = 0;
    EXPECT_TRUE(RunFieldNamesDialog(&opener));
    ExpectScriptDone();
    EXPECT_EQ(Links(), (std::vector<std::string>{"City:City", "Id:Id"}));
    EXPECT_EQ(opener, 1);
    EXPECT_EQ(Fields(), (std::vector<std::pair<int, std::string>>{{1, "Id"}, {3, "City"}}));

    // No answers No; rows without names are refused with error 156 and change nothing.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRFieldNamesDialogRsrcID,
                                 {Press(kLVTRFieldNamesMakeLinksWidgetID),
                                  Press(kLVTRFieldNamesClearWidgetID), Press(kLVTRFieldNamesAddWidgetID),
                                  Press(kLVTRFieldNamesMakeLinksWidgetID), kCancel});
    host::UIScript::ExpectAlert("one variable link for each field name", "No");
    host::UIScript::ExpectAlert("one variable link for each field name", "Yes");
    host::UIScript::ExpectAlert("error 156");
    opener = 0;
    EXPECT_TRUE(RunFieldNamesDialog(&opener));
    ExpectScriptDone();
    EXPECT_EQ(opener, 0);
    EXPECT_EQ(Links(), (std::vector<std::string>{"City:City", "Id:Id"}));
    EXPECT_EQ(Fields(), (std::vector<std::pair<int, std::string>>{{1, "Id"}, {3, "City"}}));
}

TEST_F(FieldNamesDialog, ColumnLabelsCountOnPastZZ) {
    const std::pair<int32, const char*> cases[] = {{0, "A"},     {1, "B"},     {25, "Z"},    {26, "AA"},
                                                   {27, "AB"},   {51, "AZ"},   {52, "BA"},   {701, "ZZ"},
                                                   {702, "AAA"}, {703, "AAB"}, {1499, "BER"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FieldRowLabel(c.first, true).GetUTF8String(), c.second) << c.first;
        EXPECT_EQ(FieldRowLabel(c.first, false).GetUTF8String(), std::to_string(c.first + 1));
    }
    // The box switches the dialog's labels at once.
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTRFieldNamesDialogRsrcID,
        {Act(DialogAction::kCheck, kLVTRFieldNamesLettersWidgetID, "on"), kShow, kCancel});
    EXPECT_TRUE(RunFieldNamesDialog(nullptr));
    ExpectScriptDone();
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"row 0: \"A\" \"Id\"", "row 1: \"B\" \"\"",
                                                     "row 2: \"C\" \"City\""}));
}
} // namespace
