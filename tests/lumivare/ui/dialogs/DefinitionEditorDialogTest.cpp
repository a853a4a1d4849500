// The record definition editor and the search criteria dialog on a real current definition, answered
// from the UI script: what OK stores and Cancel keeps, stored names the lists no longer offer (shown
// bracketed, stored bare however often the dialog is reopened), the translation tables' folder, the
// layout of each data access mode, the field table reloaded after the field names dialog stored one,
// and the criteria records with their refusals.
#include "DefinitionDialogsFixture.h"
#include "FakeModule.h"
#include "data/DefinitionFixture.h"
#include "data/access/RemoteSources.h"
#include "data/delimited/TransTable.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/links/LVTRVariableLinksDialog.h"
#include "ui/dialogs/sources/LVTREditDbDefDialog.h"
#include "ui/dialogs/sources/LVTRFieldNamesDialog.h"
#include "ui/dialogs/sources/LVTRSearchCriteriaDialog.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

namespace {
using host::DialogAction;

// Both ids are only used to register fake modules. With the first one registered, index 1 of the
// editor's mode drop-down can be chosen, and with the second, index 2.
constexpr PMIID kOdbcModuleIID{0x126B00};
constexpr PMIID kHttpModuleIID{0x1DB100};

// The index counts from zero and travels as decimal text, because a script action carries its
// value as a string. Index 0 is the first item, which is "None" in the optional lists.
DialogAction Select(WidgetID widget, int index) {
    return Act(DialogAction::kSelect, widget, std::to_string(index));
}
DialogAction SelectText(WidgetID widget, const std::string& text) {
    return Act(DialogAction::kSelectText, widget, text);
}

// A data-source module that answers its probe and lists the names it is given.
ModuleHandler NameLister(std::vector<std::string> names) {
    // The names are captured by value, so the handler keeps its own copy after the argument of
    // NameLister is gone.
    return [names](ModuleCallBlock* block) {
        block->status = 0;
        // The argument record is reached by byte offsets: the int16 result at 2, a pointer to the
        // index at 8, a pointer to the name pointer at 32 and a pointer to the length at 40. The
        // pointers are read with memcpy, so the code makes no assumption about alignment. An
        // offset must change here whenever the caller's record layout does.
        auto* record = static_cast<uint8*>(block->args);
        int16 result = 0;
        // Only the remainder by 50 is compared, so selectors that lie a multiple of 50 apart list
        // names alike. That lets one handler stand in for the ODBC and the HTTP module.
        if (block->selector % 50 == kOdbcSelectorListItem % 50) {
            int32* index = nullptr;
            std::memcpy(&index, record + 8, sizeof index);
            // The index counts from zero. With {"Begin", "End"}, 0 and 1 return a name, while 2
            // takes the other branch and ends the list.
            if (*index < static_cast<int32>(names.size())) {
                const std::string& name = names[*index];
                // The block is handed over through the caller's pointer and is not released here.
                // It holds the bare characters without a closing zero, so the length stored beside
                // it is the only way to tell where the name ends.
                Ptr copy = TLWNewPtr(static_cast<uint32>(name.size()));
                std::memcpy(copy, name.data(), name.size());
                Ptr* namePointer = nullptr;
                int32* lengthPointer = nullptr;
                std::memcpy(&namePointer, record + 32, sizeof namePointer);
                std::memcpy(&lengthPointer, record + 40, sizeof lengthPointer);
                *namePointer = copy;
                *lengthPointer = static_cast<int32>(name.size());
            } else {
                // Past the end the result alone reports it; the caller's name and length pointers
                // are left untouched.
                result = 1;
            }
        }
        // This is written for each selector, so a probe or another call that lists nothing gets
        // result 0 and counts as answered.
        std::memcpy(record + 2, &result, sizeof result);
    };
}

// The current definition "People": fields Id (1), Name (2), City (3), key Id, a comma-delimited file.
class DefinitionEditor : public DefinitionDialogsFixture {
protected:
    // The base fixture must be set up first, since the definition is added to the set it prepares.
    // MakeCurrent comes after the fields are filled in, and the table folder is asked for last.
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        // Mode 1 is the catalog mode. The key field, the search criteria button and the export
        // table are hidden in mode 0, so the tests that use them depend on this value.
        gOperatingMode = 1;
        RecordDefinition* people = AddDefinition("People");
        ASSERT_NE(people, nullptr);
        InsertFieldNameEntry(people, 1, PStr("Id"));
        InsertFieldNameEntry(people, 2, PStr("Name"));
        InsertFieldNameEntry(people, 3, PStr("City"));
        // The key is kept as a field name and not as a column number, which is why the tests
        // choose it by text.
        SetPString(people->fixed.keyField, sizeof(Str31), "Id");
        people->fixed.fileType = 1;
        SetPString(people->fixed.fDelimiter, sizeof(Str31), ",");
        MakeCurrent("People");
        char folder[kTransTablePathSize] = {0};
        // The folder comes from the same function family the program uses, so AddTable writes its
        // files where the dialog looks for them.
        GetTransTableFolder(reinterpret_cast<ConstStringPtr>("\0"), folder, nullptr);
        tables = folder;
    }
    // The operating mode is a global that outlives the test, so it goes back to 0 here, also for a
    // test that changed it along the way.
    void TearDown() override {
        gOperatingMode = 0;
        DefinitionDialogsFixture::TearDown();
    }

    // The definition is looked up by name on each call, so a check after a dialog reads what the
    // set holds then, not a pointer kept from before.
    static RecordDefinition* People() { return Definition("People"); }

    // The last `show` line of the widget in the view, from its kind on ("" when none was shown).
    static std::string Shown(int32 view, WidgetID widget) {
        // The closing space ends the id, so a longer number cannot match. Six digits need 16
        // characters and the zero byte, eight digits need 19 bytes in all, and both fit in 24.
        char id[24];
        std::snprintf(id, sizeof id, "widget 0x%06X ", static_cast<unsigned>(widget.Get()));
        // The colon ends the view number, so view 12 does not match the lines of view 123.
        const std::string prefix = "dialog 0x1B9B00 view " + std::to_string(view) + ":";
        std::string line;
        for (const std::string& event : host::UIScript::Events()) {
            const size_t at = event.find(id);
            // The prefix must stand at the very start of the event, while the widget id may follow
            // anywhere. A later match replaces an earlier one, so after two kShow actions the
            // second one counts.
            if (event.rfind(prefix, 0) == 0 && at != std::string::npos)
                line = event.substr(at + std::strlen(id));
        }
        return line;
    }
    // A widget without a show line gives an empty string and so reads as not hidden. The script
    // therefore needs a kShow before this is asked. The space in the searched word keeps an item
    // text such as ".hidden" from matching.
    static bool Hidden(int32 view, WidgetID widget) {
        return Shown(view, widget).find(" hidden") != std::string::npos;
    }
    static bool Disabled(int32 view, WidgetID widget) {
        return Shown(view, widget).find(" disabled") != std::string::npos;
    }

    // Runs the editor once on the given actions. The script is queued before the dialog starts,
    // because the dialog takes its answers from it while it runs, and afterwards nothing may be
    // left over. Actions that raise an alert or open another dialog need their own expectations,
    // so those tests call the dialog directly.
    void Edit(std::vector<DialogAction> actions) {
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditDbDefDialogRsrcID, std::move(actions));
        int16 changed = 0;
        EXPECT_TRUE(RunDefinitionEditorDialog(&changed));
        ExpectScriptDone();
        // Edit is used with OK and with Cancel, so the edited mode has to return to -1 on both
        // ways out.
        EXPECT_EQ(gEditedDataAccessMode, -1) << "closed, the editor shows no mode";
    }

    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before a dialog lists the folder.
    void AddTable(const std::string& name) { std::ofstream(tables + "/" + name) << "65 97\n"; }

    std::string tables;
};

TEST_F(DefinitionEditor, OkStoresTheWidgetsAndCancelKeepsTheDefinition) {
    // The set is switched on and given a text first, so that the zeros checked at the end must
    // come from OK and not from a fresh record.
    People()->fixed.bsrSetFirst.on = 1;
    SetPString(People()->fixed.bsrSetFirst.text, sizeof(Str31), "Old");
    // Cancel after edits: the definition stays as it was, byte for byte.
    const DefinitionFixedPart before = People()->fixed;
    // Kind 5 comes before the text because it is the kind that enables the delimiter widget.
    Edit({Select(kLVTREditDbDefDelimiterKindWidgetID, 5),
          Act(DialogAction::kSet, kLVTREditDbDefDelimiterWidgetID, ";"),
          Select(kLVTREditDbDefDataTypeWidgetID, 1), kCancel});
    // Comparing the whole fixed part also catches a change in a field that the script did not
    // touch, which a list of single checks would miss.
    EXPECT_EQ(std::memcmp(&before, &People()->fixed, sizeof before), 0);

    // Kind 5 enables the delimiter text, another kind disables it, and the text is stored all the same.
    Edit({kShow, Select(kLVTREditDbDefDelimiterKindWidgetID, 5),
          Act(DialogAction::kSet, kLVTREditDbDefDelimiterWidgetID, ";"),
          Select(kLVTREditDbDefDelimiterKindWidgetID, 1), Select(kLVTREditDbDefRecordDelimiterWidgetID, 2),
          Select(kLVTREditDbDefQualifierWidgetID, 1), Select(kLVTREditDbDefDataTypeWidgetID, 1),
          SelectText(kLVTREditDbDefKeyFieldWidgetID, "City"),
          Act(DialogAction::kCheck, kLVTREditDbDefKeyCaseWidgetID, "on"),
          Act(DialogAction::kCheck, kLVTREditDbDefPictureSearchWidgetID, "on"), kShow, kOK});
    // This reads the second kShow, taken after the kind went from 5 back to 1.
    EXPECT_TRUE(Disabled(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefDelimiterWidgetID));
    EXPECT_FALSE(Disabled(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefPicPathWidgetID))
        << "follows its check box";
    const DefinitionFixedPart& stored = People()->fixed;
    EXPECT_EQ(stored.fileType, 1);
    EXPECT_EQ(FromPString(stored.fDelimiter), ";");
    // The record delimiter and the data type store their list index as it is, 2 and 1 here. The
    // qualifier is translated instead: index 1 becomes a switch set to on and the single quote as
    // text.
    EXPECT_EQ(stored.osType, 2);
    EXPECT_EQ(stored.textQualifier.on, 1);
    EXPECT_EQ(FromPString(stored.textQualifier.text), "'");
    EXPECT_EQ(stored.dataType, 1);
    EXPECT_EQ(FromPString(stored.keyField), "City");
    EXPECT_EQ(stored.useKeyfieldCase, 1);
    EXPECT_EQ(stored.pictureSearch.enable, 1);
    EXPECT_EQ(stored.bsrSetFirst.on, 0) << "search-replace sets are always stored off and empty";
    // The first byte of a Pascal string is its length, so 0 there means an empty text.
    EXPECT_EQ(stored.bsrSetFirst.text[0], 0);

    // The qualifier "none" switches it off.
    Edit({Select(kLVTREditDbDefQualifierWidgetID, 2), kOK});
    EXPECT_EQ(People()->fixed.textQualifier.on, 0);
}

TEST_F(DefinitionEditor, EachModeShowsItsOwnWidgetsAndModesWithoutTheirModuleCannotBeChosen) {
    // Without the ODBC module its mode cannot be chosen, and the SQL lists hold their first item only.
    Edit({Select(kLVTREditDbDefModeWidgetID, 1), kShow, kOK});
    // Three modes are listed although one was refused: choosing index 1 left the selection on
    // index 0, and OK then stored mode 0.
    EXPECT_EQ(Shown(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefModeWidgetID),
              "drop-down \"Text File\" (0 of 3)");
    EXPECT_EQ(Shown(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefSqlPrologueWidgetID),
              "drop-down \"None\" (0 of 1) disabled hidden");
    EXPECT_FALSE(Hidden(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefDelimiterKindWidgetID));
    EXPECT_FALSE(Hidden(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefKeyFieldWidgetID)) << "catalog mode";
    EXPECT_EQ(People()->fixed.dataAccessMode, 0);

    ScopedFakeModule<0> odbc(kOdbcModuleIID, NameLister({"Begin", "End"}));
    Edit({Select(kLVTREditDbDefModeWidgetID, 1), kShow, SelectText(kLVTREditDbDefSqlEpilogueWidgetID, "End"),
          kOK});
    // "None" and the two names of the fake module make three items. The fake stays registered
    // until the end of the test, so the mode is still available in the last run.
    EXPECT_EQ(Shown(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefSqlPrologueWidgetID),
              "drop-down \"None\" (0 of 3)");
    EXPECT_TRUE(Hidden(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefDelimiterKindWidgetID));
    EXPECT_TRUE(Hidden(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefKeyFieldWidgetID));
    EXPECT_TRUE(Disabled(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefFieldNamesWidgetID));
    EXPECT_TRUE(Hidden(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefReqPrologueWidgetID));
    EXPECT_EQ(People()->fixed.dataAccessMode, 1);
    // A listed name is stored as the switch and the bare text together; "None" leaves the switch
    // off.
    EXPECT_EQ(People()->fixed.sqlEpilogue.on, 1);
    EXPECT_EQ(FromPString(People()->fixed.sqlEpilogue.text), "End");

    // In VDP mode the search criteria button and the export table are hidden.
    gOperatingMode = 0;
    // The definition is still in ODBC mode from the run before; only the operating mode differs
    // now.
    Edit({kShow, kCancel});
    EXPECT_TRUE(Hidden(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefCriteriaWidgetID));
    EXPECT_TRUE(Hidden(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefExportTableWidgetID));
    EXPECT_TRUE(Hidden(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefKeyFieldWidgetID));
}

TEST_F(DefinitionEditor, StoredNamesTheListsLackAreShownBracketedAndStoredBare) {
    ScopedFakeModule<0> odbc(kOdbcModuleIID, NameLister({"Begin", "End"}));
    // The files are created in reverse, so the order a.txt, b.txt in the list must come from
    // sorting and not from creation.
    AddTable("b.txt");
    AddTable("a.txt");
    // Neither this file nor the folder below may be listed. The count of 4 expected for the import
    // table would be higher if one of them were.
    AddTable(".hidden");
    boost::filesystem::create_directories(tables + "/folder");
    People()->fixed.dataAccessMode = 1;
    People()->fixed.sqlEpilogue.on = 1;
    SetPString(People()->fixed.sqlEpilogue.text, sizeof(Str255), "Gone");
    // A text whose switch is off counts as no choice: the list shows "None" and gains no bracketed
    // item, so its count stays at 3.
    People()->fixed.sqlRowCount.on = 0;
    SetPString(People()->fixed.sqlRowCount.text, sizeof(Str255), "Off");
    People()->fixed.transTableImport.on = 1;
    SetPString(People()->fixed.transTableImport.text, sizeof(Str255), "old.txt");
    // Opened and confirmed twice: the brackets never reach the definition.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host::UIScript::Reset();
        Edit({kShow, kOK});
        // The items are None 0, Begin 1, End 2 and the bracketed name 3, hence index 3 of 4.
        EXPECT_EQ(Shown(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefSqlEpilogueWidgetID),
                  "drop-down \"<Gone>\" (3 of 4)");
        EXPECT_EQ(Shown(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefSqlRowCountWidgetID),
                  "drop-down \"None\" (0 of 3)");
        EXPECT_EQ(Shown(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefImportTableWidgetID),
                  "drop-down \"<old.txt>\" (3 of 4)")
            << "None, a.txt, b.txt in name order, then the stored name";
        EXPECT_EQ(FromPString(People()->fixed.sqlEpilogue.text), "Gone");
        EXPECT_EQ(FromPString(People()->fixed.transTableImport.text), "old.txt");
        EXPECT_EQ(People()->fixed.sqlRowCount.on, 0);
    }
    Edit({SelectText(kLVTREditDbDefImportTableWidgetID, "b.txt"), kOK});
    EXPECT_EQ(People()->fixed.transTableImport.on, 1);
    EXPECT_EQ(FromPString(People()->fixed.transTableImport.text), "b.txt");
    // Index 0 clears the text along with the switch, so no old name stays behind in the
    // definition.
    Edit({Select(kLVTREditDbDefImportTableWidgetID, 0), kOK});
    EXPECT_EQ(People()->fixed.transTableImport.on, 0);
    EXPECT_EQ(People()->fixed.transTableImport.text[0], 0);
}

TEST_F(DefinitionEditor, TranslationTableNamesOver100CharactersAreRefused) {
    // Despite its name the string has 96 characters. With ".txt" the file name has exactly 100 and
    // passes; with "x.txt" it has 101 and is refused.
    const std::string hundred(96, 't');
    AddTable(hundred + ".txt");
    AddTable(hundred + "x.txt");
    // The refusal keeps the dialog open with everything typed; the shorter name then passes.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditDbDefDialogRsrcID,
                                 {Select(kLVTREditDbDefRecordDelimiterWidgetID, 2),
                                  SelectText(kLVTREditDbDefImportTableWidgetID, hundred + "x.txt"), kOK,
                                  SelectText(kLVTREditDbDefImportTableWidgetID, hundred + ".txt"), kOK});
    host::UIScript::ExpectAlert("has 101 characters; a name may have at most 100");
    EXPECT_TRUE(RunDefinitionEditorDialog(nullptr));
    ExpectScriptDone();
    EXPECT_EQ(FromPString(People()->fixed.transTableImport.text), hundred + ".txt");
    // The record delimiter was chosen before the refused OK and not again afterwards, so the 2
    // shows that the refusal lost no input.
    EXPECT_EQ(People()->fixed.osType, 2);
}

TEST_F(DefinitionEditor, TheFieldTableIsReloadedWhenTheFieldNamesDialogStoredOne) {
    // Links made in the field names dialog store its rows at once; the dialog is then cancelled and
    // the editor confirmed: the new field table stays.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditDbDefDialogRsrcID,
                                 {Press(kLVTREditDbDefFieldNamesWidgetID), kShow, kOK});
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRFieldNamesDialogRsrcID,
                                 {Press(kLVTRFieldNamesAddWidgetID), Press(kLVTRFieldNamesNameWidgetID),
                                  Press(kLVTRFieldNamesMakeLinksWidgetID), kCancel});
    // The answers are queued in the order the dialogs ask for them: first the name for the added
    // row, then the question about the links.
    ExpectName("Zip");
    host::UIScript::ExpectAlert("one variable link for each field name", "Yes");
    int16 changed = 0;
    EXPECT_TRUE(RunDefinitionEditorDialog(&changed));
    ExpectScriptDone();
    EXPECT_EQ(changed, 1) << "the links the sub-dialog made";
    std::vector<std::string> fields;
    // The field table has a fixed number of slots, and an unused one has a name of length 0. Only
    // the filled ones are collected: three from SetUp and "Zip".
    for (const FieldNameEntry& entry : People()->fixed.fieldName)
        if (entry.name[0] != 0)
            fields.push_back(FromPString(entry.name));
    EXPECT_EQ(fields.size(), 4u);
    EXPECT_NE(std::find(fields.begin(), fields.end(), "Zip"), fields.end());
    // The editor's kShow comes after the press that ran the field names dialog, so this line shows
    // the key list as it was filled again on return.
    EXPECT_NE(Shown(kLVTREditDbDefDialogRsrcID, kLVTREditDbDefKeyFieldWidgetID).find("\"Id\" (1 of 4)"),
              std::string::npos)
        << "the key list holds the new field and keeps the key";
}

// The editor's variable links button opens the links dialog on the mode chosen in the editor, not yet
// stored: the links dialog offers the module's statements, and the link stored there stays after the
// editor's Cancel.
TEST_F(DefinitionEditor, TheVariableLinksButtonOpensTheLinksDialogInTheChosenMode) {
    // The links dialog needs a stored link to work on; the statement chosen below ends up in this
    // one.
    StoreVariableLinks({"Name"});
    ScopedFakeModule<0> odbc(kOdbcModuleIID, NameLister({"Begin", "End"}));
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTREditDbDefDialogRsrcID,
        {Select(kLVTREditDbDefModeWidgetID, 1), Press(kLVTREditDbDefVarLinksWidgetID), kCancel});
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinksDialogRsrcID,
                                 {kShow, SelectText(kVarLinksSQLPopupWidgetID, "End"), kOK});
    int16 changed = 0;
    EXPECT_TRUE(RunDefinitionEditorDialog(&changed));
    ExpectScriptDone();
    // The stored mode is still 0, so a statement list in place of the field list shows that the
    // links dialog went by the mode picked in the editor.
    EXPECT_FALSE(Hidden(kLVTRVariableLinksDialogRsrcID, kVarLinksSQLPopupWidgetID));
    EXPECT_TRUE(Hidden(kLVTRVariableLinksDialogRsrcID, kVarLinksFieldPopupWidgetID));
    EXPECT_EQ(People()->fixed.dataAccessMode, 0) << "the editor was cancelled";
    ExtractionRecord* name = nullptr;
    FindExtractionRecordByName(People(), PStr("Name"), &name, noErr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->sqlFragment.on, 1);
    EXPECT_EQ(FromPString(name->sqlFragment.text), "End");
}

// The search criteria dialog.

class SearchCriteriaDialog : public DefinitionEditor {
protected:
    // The records are stored in the current definition, so the base SetUp must have made "People"
    // current before. Each request starts zeroed, which leaves the searches off and the context at
    // 0.
    void SetUp() override {
        DefinitionEditor::SetUp();
        for (const char* name : {"First", "Second"}) {
            SearchCriteriaRequest request{};
            SetPString(request.name, sizeof(Str31), name);
            SetPString(request.record.name, sizeof(Str31), name);
            request.operation = kRequestStore;
            ASSERT_EQ(AccessCurrentSearchCriteria(&request, noErr), noErr);
        }
    }
    // Returns a copy, so a record fetched once keeps its values while later dialogs change the
    // stored one. The call's return value and the result in the request are checked separately.
    static SearchCriteria Record(const char* name) {
        SearchCriteriaRequest request{};
        SetPString(request.name, sizeof(Str31), name);
        request.operation = kRequestGet;
        EXPECT_EQ(AccessCurrentSearchCriteria(&request, noErr), noErr);
        EXPECT_EQ(request.result, 0) << name;
        return request.record;
    }
    // The dialog answered with the actions; `within` queues what the answers bring up in it.
    void Criteria(std::vector<DialogAction> actions, const char* preselect = nullptr,
                  const std::function<void()>& within = nullptr) {
        // The dialog itself is queued first and the prompts it raises afterwards, which is the
        // order in which they come up.
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSearchCriteriaDialogRsrcID, std::move(actions));
        if (within)
            within();
        int16 changed = 0;
        EXPECT_TRUE(RunSearchCriteriaDialog(
            preselect ? static_cast<ConstStringPtr>(PStr(preselect)) : nullptr, &changed));
        ExpectScriptDone();
    }
    static DialogAction Check(WidgetID widget, const char* state = "on") {
        return Act(DialogAction::kCheck, widget, state);
    }
};

TEST_F(SearchCriteriaDialog, TheContextCountsOnlyWithTwoSearchesAndSwitchingRecordsStoresTheShownOne) {
    const WidgetID* on = kLVTRCriteriaSearchOnWidgetIDs;
    // The context drop-down takes a choice only while two searches are on; one search on stores none.
    Criteria({Check(on[0]), SelectText(kLVTRCriteriaSearchFieldWidgetIDs[0], "City"),
              Act(DialogAction::kSet, kLVTRCriteriaSearchStringWidgetIDs[0], "Oslo"), Check(on[1]),
              Select(kLVTRCriteriaContextWidgetID, 1), Check(on[1], "off"),
              Select(kLVTRCriteriaListWidgetID, 1), Check(on[0]), Check(on[1]),
              Select(kLVTRCriteriaContextWidgetID, 1), kOK});
    // The context was picked while both searches were on, and switching the second one off again
    // must drop it. No OK was pressed on this record: choosing list index 1 stored it.
    const SearchCriteria first = Record("First");
    EXPECT_EQ(first.context, 0) << "one search: no context";
    EXPECT_EQ(first.fieldSearch[0].enable, 1);
    EXPECT_EQ(FromPString(first.fieldSearch[0].field), "City");
    EXPECT_EQ(FromPString(first.fieldSearch[0].string), "Oslo");
    // List index 1 is stored as 2, since 0 is taken for having no context.
    EXPECT_EQ(Record("Second").context, 2) << "two searches joined by or";

    // A definition editor showing HTTP mode for this file definition: the request fragment shows and
    // the field searches hide.
    ScopedFakeModule<1> http(kHttpModuleIID, NameLister({"Fetch"}));
    // Index 2 can be chosen because the HTTP fake is registered. The mode is never stored, so the
    // criteria dialog can only know it from the open editor.
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTREditDbDefDialogRsrcID,
        {Select(kLVTREditDbDefModeWidgetID, 2), Press(kLVTREditDbDefCriteriaWidgetID), kCancel});
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSearchCriteriaDialogRsrcID, {kShow, kCancel});
    EXPECT_TRUE(RunDefinitionEditorDialog(nullptr));
    ExpectScriptDone();
    EXPECT_FALSE(Hidden(kLVTRSearchCriteriaDialogRsrcID, kLVTRCriteriaReqWidgetID));
    EXPECT_TRUE(Hidden(kLVTRSearchCriteriaDialogRsrcID, on[0]));
    EXPECT_TRUE(Hidden(kLVTRSearchCriteriaDialogRsrcID, kLVTRCriteriaSqlWidgetID));
    EXPECT_EQ(People()->fixed.dataAccessMode, 0) << "the editor was cancelled";
}

TEST_F(SearchCriteriaDialog, FieldsSortByColumnAndABracketedFragmentIsStoredBare) {
    // Columns 3, 1, 2 in table order.
    RecordDefinition* people = People();
    // The whole table is cleared so that no row from SetUp is left to disturb the order. Row order
    // is then Alpha, Beta, Gamma and column order Beta, Gamma, Alpha, so the first item differs
    // between the two.
    std::memset(people->fixed.fieldName, 0, sizeof people->fixed.fieldName);
    const std::pair<int16, const char*> fields[] = {{3, "Alpha"}, {1, "Beta"}, {2, "Gamma"}};
    for (int i = 0; i < 3; ++i) {
        people->fixed.fieldName[i].number = fields[i].first;
        SetPString(people->fixed.fieldName[i].name, sizeof(Str31), fields[i].second);
    }
    gMergePrefs.orderFieldsByPosition = 1;
    SearchCriteriaRequest request{};
    SetPString(request.name, sizeof(Str31), "First");
    // The record is fetched, changed and stored through the same request, which keeps its other
    // values.
    request.operation = kRequestGet;
    ASSERT_EQ(AccessCurrentSearchCriteria(&request, noErr), noErr);
    request.record.sqlFragment.on = 1;
    SetPString(request.record.sqlFragment.text, sizeof(Str255), "Gone");
    request.operation = kRequestStore;
    ASSERT_EQ(AccessCurrentSearchCriteria(&request, noErr), noErr);
    for (int round = 0; round < 2; ++round) {
        host::UIScript::Reset();
        Criteria({kShow, kOK}, "First");
        // No module is registered here, so the list holds "None" and the bracketed name only. The
        // widget is hidden in text file mode, yet OK still stores its value and must strip the
        // brackets.
        EXPECT_EQ(Shown(kLVTRSearchCriteriaDialogRsrcID, kLVTRCriteriaSqlWidgetID),
                  "drop-down \"<Gone>\" (1 of 2) disabled hidden");
        EXPECT_EQ(FromPString(Record("First").sqlFragment.text), "Gone");
    }
    gMergePrefs.orderFieldsByPosition = 0;
    host::UIScript::Reset();
    Criteria({Check(kLVTRCriteriaSearchOnWidgetIDs[0]), Select(kLVTRCriteriaSearchFieldWidgetIDs[0], 0), kOK},
             "First");
    EXPECT_EQ(FromPString(Record("First").fieldSearch[0].field), "Alpha") << "table order";
    gMergePrefs.orderFieldsByPosition = 1;
    host::UIScript::Reset();
    // The search needs no check mark this time, because the run before stored it as on. Index 0
    // now means column 1, which is Beta.
    Criteria({Select(kLVTRCriteriaSearchFieldWidgetIDs[0], 0), kOK}, "First");
    EXPECT_EQ(FromPString(Record("First").fieldSearch[0].field), "Beta") << "column order";
    // The preferences are global, so the order is put back for the tests that follow.
    gMergePrefs.orderFieldsByPosition = 0;
}

TEST_F(SearchCriteriaDialog, NewStoreAsAndDeleteWithTheOnlyRecordRefused) {
    // New under a name, then Store As copies the shown record; both stay after Cancel.
    Criteria({Press(kLVTRCriteriaNewWidgetID), Check(kLVTRCriteriaPrefixOnWidgetID),
              Act(DialogAction::kSet, kLVTRCriteriaPrefixWidgetID, "ITEM-"),
              Press(kLVTRCriteriaStoreAsWidgetID), kShow, kCancel},
             nullptr, [] {
                 // New takes the first name and Store As the second.
                 ExpectName("Third");
                 ExpectName("Fourth");
             });
    // The prefix was typed while "Third" was shown but went into the copy. "Third" itself was
    // stored before the typing, so its prefix stays off.
    EXPECT_EQ(Record("Fourth").prefix.on, 1);
    EXPECT_EQ(FromPString(Record("Fourth").prefix.text), "ITEM-");
    EXPECT_EQ(Record("Third").prefix.on, 0) << "Store As left the record it copied";
    EXPECT_NE(Shown(kLVTRSearchCriteriaDialogRsrcID, kLVTRCriteriaListWidgetID).find(" of 4)"),
              std::string::npos);

    // Deleting asks first; No keeps the record, Yes deletes it and shows the next one.
    host::UIScript::Reset();
    // Both questions name "First", which shows that answering No left it selected. Of the four
    // records three remain after Yes.
    Criteria({Press(kLVTRCriteriaDeleteWidgetID), Press(kLVTRCriteriaDeleteWidgetID), kShow, kOK}, "First",
             [] {
                 host::UIScript::ExpectAlert("Delete the search criteria \"First\"?", "No");
                 host::UIScript::ExpectAlert("Delete the search criteria \"First\"?", "Yes");
             });
    EXPECT_EQ(CountSearchCriteria(People()), 3);
    EXPECT_NE(Shown(kLVTRSearchCriteriaDialogRsrcID, kLVTRCriteriaListWidgetID).find(" of 3)"),
              std::string::npos);

    // The only record cannot be deleted.
    for (const char* name : {"Second", "Third"}) {
        SearchCriteriaRequest request{};
        SetPString(request.name, sizeof(Str31), name);
        request.operation = kRequestDelete;
        // These two are removed through the record access and not the dialog, which leaves
        // "Fourth" as the only record.
        ASSERT_EQ(AccessCurrentSearchCriteria(&request, noErr), noErr);
    }
    host::UIScript::Reset();
    // One alert is queued and no question, so the refusal has to come before the dialog asks for
    // confirmation.
    Criteria({Press(kLVTRCriteriaDeleteWidgetID), kOK}, nullptr,
             [] { host::UIScript::ExpectAlert("error 91"); });
    EXPECT_EQ(CountSearchCriteria(People()), 1);
}
} // namespace
