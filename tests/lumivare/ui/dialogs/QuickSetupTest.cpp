// Quick setup's detection over data-file bytes (delimiters, qualifiers, header names) and ApplyQuickSetup
// on a real current definition: the settings, the field table and one link per field, a remap that adds
// only new fields' links, and a full table of 1500 fields that keeps every link.
#include "DefinitionDialogsFixture.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TextBuilding.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/DefinitionText.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"
#include "ui/dialogs/common/LVTRModalAlertDialog.h"
#include "ui/dialogs/links/LVTRVariableLinksDialog.h"
#include "ui/dialogs/sources/LVTRQuickSetup.h"
#include "ui/dialogs/sources/LVTRQuickSetupDialog.h"
#include "ui/dialogs/sources/LVTRQuickSetupDialogController.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Checks quick setup at three levels: the detection functions on literal bytes, ApplyQuickSetup on
// a definition in memory, and the whole run from file chooser to stored links. Data goes through
// Detect into the fixture's block and fields, StoreQuickSetupRows moves the edited rows into the
// block, and ApplyQuickSetup writes the block into the named definition. The dialog tests queue
// every expected chooser, dialog and alert first, because the run answers them from that queue as
// it meets them. The last fixture adds the rules plug-in and a definition that already carries
// rules.
const uint8* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8*>(text.data());
}

int32 Length(const std::string& text) {
    return static_cast<int32>(text.size());
}

// Turns a Pascal string into a std::string: byte 0 is the length and the text starts at byte 1, so
// an empty name gives an empty string.
std::string Name(ConstStringPtr name) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

class QuickSetup : public DefinitionDialogsFixture {
protected:
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        block = std::make_unique<QuickSetupBlock>();
        InitQuickSetupBlock(block.get(), "/data/people.csv");
    }

    // The rows' names, "@" marking a picture field.
    std::vector<std::string> Detect(const std::string& data) {
        // Starts from empty fields so that rows, links and the warning of an earlier detection
        // cannot show up in this one. The block is kept, and its settings are detected anew
        // because of the 1 passed below.
        fields = QuickSetupFields();
        DetectQuickSetup(Bytes(data), Length(data), 1, block.get(), &fields);
        std::vector<std::string> names;
        for (const QuickSetupRow& row : fields.rows)
            names.push_back((row.picture ? "@" : "") + Name(row.name));
        return names;
    }

    // Lists links as name:field:type in stored order, for example "Photo:Photo:1" for a picture
    // link and 0 as the type of a text link. A definition that does not exist gives an empty list,
    // so a test that expects no links should know that the definition is there.
    static std::vector<std::string> Links(const char* definition) {
        std::vector<std::string> links;
        const RecordDefinition* people = Definition(definition);
        for (int32 i = 0; people && i < CountExtractionRecords(people); ++i) {
            const ExtractionRecord* record = people->extractionRecords[i];
            links.push_back(Name(record->name) + ":" + Name(record->field) + ":" +
                            std::to_string(record->type));
        }
        return links;
    }

    // Settings and stored rows that ApplyQuickSetup reads; edits made in fields reach it only
    // through StoreQuickSetupRows.
    std::unique_ptr<QuickSetupBlock> block;
    QuickSetupFields fields;
};

TEST_F(QuickSetup, FieldDelimiterFollowsTheHeader) {
    struct Case {
        const char* header;
        char delimiter;
    };
    // The expected values fit a count that stops at the first space, where the most frequent
    // candidate wins and tab wins a tie or an empty count. "a,b c;d;e" gives the comma because
    // just "a,b" counts, and "a;b;c^d^e^f^g" gives the caret with four against two.
    const Case cases[] = {
        {"a;b;c", ';'},     {"a b;c", '\t'}, {"a,b\tc", '\t'}, {"a^b^c;d", '^'},
        {"a,b c;d;e", ','}, {"a b c", '\t'}, {"", '\t'},       {"a;b;c^d^e^f^g", '^'},
    };
    for (const Case& c : cases) {
        const std::string header = c.header;
        EXPECT_EQ(DetectFieldDelimiter(Bytes(header), Length(header)), c.delimiter) << c.header;
    }
}

TEST_F(QuickSetup, RecordDelimiterAndHeaderLine) {
    struct Case {
        std::string data;
        int16 delimiter;
        std::string header;
    };
    // The first line end decides: "a,b\rc\r\n" is CR although a CRLF follows. The UTF-8 byte order
    // mark is left out of the header, so "Name" starts at offset 3.
    const Case cases[] = {
        {"a,b\r\nc", kQuickSetupCRLF, "a,b"},
        {"a,b\rc\r\n", kQuickSetupCR, "a,b"},
        {"a,b\nc\r", kQuickSetupLF, "a,b"},
        {"a,b\r", kQuickSetupCR, "a,b"},
        {"\xEF\xBB\xBFName\nx", kQuickSetupLF, "Name"},
        {"a,b", 99, "a,b"},
    };
    for (const Case& c : cases) {
        // 99 is preset to show that data without a line end leaves the caller's value alone.
        // ReadHeaderLine then gets the same 99 and takes the whole data as the header.
        int16 delimiter = 99;
        DetectRecordDelimiter(Bytes(c.data), Length(c.data), &delimiter);
        EXPECT_EQ(delimiter, c.delimiter) << c.data;
        int32 start = -1;
        int32 length = -1;
        ASSERT_TRUE(ReadHeaderLine(Bytes(c.data), Length(c.data), c.delimiter, &start, &length));
        EXPECT_EQ(c.data.substr(start, length), c.header);
    }
    int32 start = 0;
    int32 length = 0;
    EXPECT_FALSE(ReadHeaderLine(Bytes(""), 0, kQuickSetupCR, &start, &length));
    // A byte order mark alone counts as no header, just like empty data.
    EXPECT_FALSE(ReadHeaderLine(Bytes("\xEF\xBB\xBF"), 3, kQuickSetupCR, &start, &length));
}

TEST_F(QuickSetup, TextQualifierIsTheQuoteThatClosedMostFields) {
    struct Case {
        std::string data;
        char qualifier;
    };
    // Only quotes that close a field count. Two single-quoted fields beat one double-quoted field,
    // a tie goes to the double quote, a doubled quote inside a field does not end it, and a quote
    // never closed counts for nothing. The last case closes at the end of the data with no
    // delimiter after it.
    const Case cases[] = {
        {"a,b\n\"x\",\"y\"\n", '"'}, {"a,b\nx,y\n", 0},           {"a,b\n'x','y'\n\"z\",w\n", '\''},
        {"a,b\n'x',\"y\"\n", '"'},   {"a,b\n\"x\"\"\",y\n", '"'}, {"a,b\n\"open,y\n", 0},
        {"\"last\"", '"'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectTextQualifier(Bytes(c.data), Length(c.data), ','), c.qualifier) << c.data;
}

TEST_F(QuickSetup, HeaderNamesAreCleanedAndMadeUnique) {
    // The placeholder for an empty header is taken from the plug-in's own string table, so the
    // expected names follow its translation.
    PMString empty("0x1B9C00kLVTRQuickSetupEmptyFieldNameKey");
    empty.Translate();
    const std::string emptyName = empty.GetUTF8String();
    const std::string longName(40, 'L');
    struct Case {
        std::string data;
        std::vector<std::string> names;
    };
    // An empty header gets the placeholder and its column counted from 1, so the third column ends
    // in 3. A repeated name gets a suffix that here equals its column counted from 0, and case is
    // ignored: "NAME" in column 1 becomes "NAME1". The picture mark is taken off before the
    // comparison, which is why "@Photo,Photo" collides. The two long names agree in their first 31
    // characters, so the second is cut to 30 to leave room for its digit.
    const std::vector<Case> cases = {
        {"@Photo,Photo\r\n", {"@Photo", "Photo1"}},
        {"a,b,,\r\n", {"a", "b", emptyName + "3", emptyName + "4"}},
        {"\xEF\xBB\xBFName\tCity\nx\ty\n", {"Name", "City"}},
        {"Name,NAME,name\n", {"Name", "NAME1", "name2"}},
        {" a:b ,c<d>!\n", {"a_b", "c_d__"}},
        {"\"x,y\",\"say \"\"hi\"\"\",z\n\"1\",\"2\",3\n", {"x,y", "say \"hi\"", "z"}},
        {"\"\",x\n", {emptyName + "1", "x"}},
        {longName + "1," + longName + "2\n", {longName + "1", std::string(30, 'L') + "1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Detect(c.data), c.names) << c.data;
}

TEST_F(QuickSetup, DetectionFillsTheBlock) {
    Detect("Name;City\r\n'Ann';'Leeds'\r\n");
    EXPECT_EQ(block->fieldDelimiter, ';');
    EXPECT_EQ(block->textQualifier, '\'');
    EXPECT_EQ(block->recordDelimiter, kQuickSetupCRLF);
    EXPECT_EQ(block->encoding, kQuickSetupEncodingPlatform);
    // One character outside ASCII, valid as UTF-8, is enough to change the encoding from platform
    // to UTF-8.
    Detect("Näme,City\n");
    EXPECT_EQ(block->encoding, kQuickSetupEncodingUTF8);
    // Reading again keeps the dialog's delimiter and qualifier.
    block->fieldDelimiter = ';';
    block->detectRecordDelimiter = 0;
    const std::string data = "a;b,c\nd";
    // With 0 as the third argument the semicolon set above splits the header into "a" and "b,c";
    // the comma stays part of the name.
    DetectQuickSetup(Bytes(data), Length(data), 0, block.get(), &fields);
    ASSERT_EQ(fields.rows.size(), 2u);
    EXPECT_EQ(Name(fields.rows[1].name), "b,c");
    EXPECT_EQ(block->recordDelimiter, kQuickSetupLF);
}

TEST_F(QuickSetup, FieldLimitsWarnOnce) {
    std::string header;
    // One field more than the table holds. All are called "f", so the last kept row, index 1499,
    // also shows the suffix at its largest.
    for (int i = 0; i < 1501; ++i)
        header += (i ? "," : "") + std::string("f");
    Detect(header + "\n");
    EXPECT_EQ(fields.rows.size(), 1500u);
    EXPECT_EQ(fields.warning, kQuickSetupTooManyFields);
    EXPECT_EQ(Name(fields.rows[1499].name), "f1499");

    // Detection keeps the 40 characters and gives no warning; the cut to 31 happens when the rows
    // are stored.
    Detect(std::string(40, 'x') + ",y\n");
    EXPECT_EQ(fields.warning, kQuickSetupNoWarning);
    fields.rows[1].picture = 1;
    fields.rows[1].create = 0;
    // With 0, a new setup, the row's create flag is ignored and createLink comes out as 1. The
    // same call with 1 further down, a remap, honours the flag and gives 0.
    StoreQuickSetupRows(&fields, 0, block.get());
    EXPECT_EQ(fields.warning, kQuickSetupNameCut);
    EXPECT_EQ(Name(block->fields[0].name), std::string(31, 'x'));
    EXPECT_EQ(block->fields[1].linkType, 1);
    EXPECT_EQ(block->fields[1].createLink, 1);
    // An empty name follows the last stored row.
    EXPECT_EQ(block->fields[2].name[0], 0);
    StoreQuickSetupRows(&fields, 1, block.get());
    EXPECT_EQ(block->fields[1].createLink, 0);
}

TEST_F(QuickSetup, NumberFieldNamesPadsToTheCount) {
    Detect("a,b,c,d,e,f,g,h,i,j\n");
    // Emptied by hand, because detection would have put a placeholder name there. Numbering skips
    // the row but still counts it, so the last row gets 10.
    fields.rows[2].name[0] = 0;
    NumberFieldNames(&fields);
    // The width follows the number of rows: ten rows need two digits, while the four rows of the
    // dialog tests give "1-Name".
    EXPECT_EQ(Name(fields.rows[0].name), "01-a");
    EXPECT_EQ(fields.rows[2].name[0], 0);
    EXPECT_EQ(Name(fields.rows[9].name), "10-j");
}

TEST_F(QuickSetup, ApplyMakesTheDefinitionAndOneLinkPerField) {
    ASSERT_NE(AddDefinition("People"), nullptr);
    MakeCurrent("People");
    // The link "Old" is there to be replaced: a new setup must leave only links made from the
    // detected fields.
    StoreVariableLinks({"Old"});
    Detect("Name,@Photo,City\r\n\"Ann\",a.jpg,Leeds\r\n");
    StoreQuickSetupRows(&fields, 0, block.get());
    block->noDataHandling = 3;
    TLWCopyPString(block->noDataText, PStr("n/a"));
    ASSERT_EQ(ApplyQuickSetup(PStr("People"), block.get(), 0), noErr);
    const RecordDefinition* people = Definition("People");
    ASSERT_NE(people, nullptr);
    const DefinitionFixedPart& fixed = people->fixed;
    EXPECT_EQ(Name(fixed.keyField), "Name");
    EXPECT_EQ(static_cast<int16>(fixed.fileType), 1);
    EXPECT_EQ(Name(fixed.fDelimiter), ",");
    EXPECT_EQ(static_cast<int16>(fixed.dataType), 0);
    EXPECT_EQ(fixed.textQualifier.on, 1);
    EXPECT_EQ(Name(fixed.textQualifier.text), "\"");
    EXPECT_EQ(static_cast<int16>(fixed.osType), 3);
    EXPECT_EQ(Name(fixed.vtTranslation.text), "\\n");
    std::vector<std::string> table;
    // The table has unused entries with empty names, which are skipped to leave just the detected
    // fields.
    for (const FieldNameEntry& entry : fixed.fieldName)
        if (entry.name[0])
            table.push_back(std::to_string(static_cast<int16>(entry.number)) + Name(entry.name));
    // Entries are sorted by name while the number keeps the column counted from 1, so City comes
    // first and still says 3.
    EXPECT_EQ(table, (std::vector<std::string>{"3City", "1Name", "2Photo"}));
    EXPECT_EQ(Links("People"), (std::vector<std::string>{"City:City:0", "Name:Name:0", "Photo:Photo:1"}));
    // Links are in name order as well, so index 2 is Photo after City and Name, although Photo is
    // the second column.
    const ExtractionRecord* photo = people->extractionRecords[2];
    EXPECT_EQ(photo->picturePosition, 2);
    EXPECT_EQ(photo->nodata, 3);
    EXPECT_EQ(Name(photo->nodatastring), "n/a");
    EXPECT_EQ(photo->articleImportFilter, kImportFilterTaggedText);
    EXPECT_EQ(gQuickSetupChanged, 1);

    // A remap keeps the links and adds those of new fields only.
    Detect("Name,Road\n");
    // Matches the new rows with links already in the definition. "Name" finds its link and lists
    // it, "Road" finds none and is marked for creation. It has to run before the rows are stored,
    // since a remap reads the create flag.
    FillQuickSetupLinks(Definition("People"), &fields);
    EXPECT_EQ(fields.rows[0].links.GetUTF8String(), "Name");
    EXPECT_EQ(fields.rows[1].create, 1);
    StoreQuickSetupRows(&fields, 1, block.get());
    ASSERT_EQ(ApplyQuickSetup(PStr("People"), block.get(), 1), noErr);
    // City and Photo are no longer in the data, yet ApplyQuickSetup itself deletes no link in a
    // remap.
    EXPECT_EQ(Links("People"),
              (std::vector<std::string>{"City:City:0", "Name:Name:0", "Photo:Photo:1", "Road:Road:0"}));
    EXPECT_EQ(ApplyQuickSetup(PStr("Nobody"), block.get(), 0), kQuickSetupNoDefinitionErr);
}

TEST_F(QuickSetup, AFullTableOfFieldsKeepsEveryLink) {
    ASSERT_NE(AddDefinition("People"), nullptr);
    MakeCurrent("People");
    // Links that exist beforehand must not take up room in a table that the new fields fill
    // completely.
    StoreVariableLinks({"Old", "Older"});
    std::string header;
    for (int i = 0; i < 1500; ++i)
        header += (i ? "," : "") + std::string("F") + std::to_string(i);
    Detect(header + "\n");
    StoreQuickSetupRows(&fields, 0, block.get());
    ASSERT_EQ(ApplyQuickSetup(PStr("People"), block.get(), 0), noErr);
    const RecordDefinition* people = Definition("People");
    ASSERT_EQ(CountExtractionRecords(people), 1500);
    // The default record's name must not appear among the 1500, as it would stand in the place of
    // a field's link.
    for (int32 i = 0; i < 1500; ++i)
        EXPECT_NE(Name(people->extractionRecords[i]->name), "__*Default*__");
}

TEST_F(QuickSetup, NoFieldNamesKeepsTheLinks) {
    ASSERT_NE(AddDefinition("People"), nullptr);
    MakeCurrent("People");
    StoreVariableLinks({"Old"});
    // Queued before the call because ApplyQuickSetup raises the alert itself. The block was never
    // given any rows here, so there is nothing to build links from.
    host::UIScript::ExpectAlert("no variable links were made");
    ASSERT_EQ(ApplyQuickSetup(PStr("People"), block.get(), 0), noErr);
    EXPECT_EQ(Links("People"), (std::vector<std::string>{"Old::0"}));
    EXPECT_EQ(static_cast<int16>(Definition("People")->fixed.fileType), 0);
}

// The whole setup from a chosen file through dialog 264, answered from the UI script.
class QuickSetupDialog : public QuickSetup {
protected:
    void SetUp() override {
        QuickSetup::SetUp();
        gMergePrefs.locateDataFile = 0;
        ASSERT_NE(AddDefinition("People"), nullptr);
        MakeCurrent("People");
        dataPath = dataFolder.Path() + "/people.csv";
        // The header is unquoted and the record quotes two of its fields, which is enough for the
        // double quote to be detected.
        WriteWholeFile(dataPath, "Name,Street,City,Zip\r\n\"Ann\",\"Main St\",Leeds,LS1\r\n");
    }

    // The chooser and the dialog's actions; the dialogs these open are queued after it.
    void Expect(std::vector<host::DialogAction> actions) {
        // The chooser comes first in a run, so it is queued ahead of the dialog. Anything that
        // opens from inside the dialog, such as a name prompt or an alert, must be queued after
        // this call.
        host::ExpectFileOpen(dataPath, "Select the Data File");
        host::UIScript::ExpectDialog(kLVTRPluginID, kQuickSetupDialogRsrcID, std::move(actions));
    }

    void Run(std::vector<host::DialogAction> actions) {
        Expect(std::move(actions));
        RunDataSourceSetup();
    }

    TempFolder dataFolder{"lumivare-quicksetup"};
    std::string dataPath;
};

TEST_F(QuickSetupDialog, ShowsTheDetectedFileAndAppliesIt) {
    Run({kShow, kOK});
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("drop-down \"Comma\""));
    EXPECT_TRUE(HasEvent("drop-down \"Double quote\""));
    // The drop-down stays on its "Detect" entry instead of showing the line end that was found.
    EXPECT_TRUE(HasEvent("widget 0x1B9CB7 drop-down \"Detect\" (2 of 3)"));
    // The event counts rows from 0 and the label counts from 1, so row 3 is labelled "4". The last
    // column is empty because no link exists yet.
    EXPECT_TRUE(HasEvent("row 3: \"4\" \"Zip\" \"\""));
    EXPECT_EQ(Links("People"),
              (std::vector<std::string>{"City:City:0", "Name:Name:0", "Street:Street:0", "Zip:Zip:0"}));
    const DefinitionFixedPart& fixed = Definition("People")->fixed;
    EXPECT_EQ(static_cast<int16>(fixed.dataType), 2);
    EXPECT_EQ(Name(fixed.keyField), "Name");
    EXPECT_STREQ(fixed.databaseFullPath, dataPath.c_str());
}

TEST_F(QuickSetupDialog, RowOperationsAndTheOtherDelimiter) {
    // Numbering, a rename refused as a duplicate and one accepted, letters as labels; an other
    // delimiter that names no character keeps the dialog open until it does.
    const host::DialogAction selectSecond =
        Act(host::DialogAction::kSelect, kLVTRQuickSetupListWidgetID, "1");
    // The actions run in this order. Numbering comes first so that "1-Name" is a duplicate for the
    // first rename. The other delimiter is read as a hexadecimal code: OK is refused for an empty
    // entry and for "2G", and "2C" is the comma, which splits the file as before and so keeps the
    // edited rows.
    Expect({Press(kLVTRQuickSetupNumberWidgetID), selectSecond, Press(kLVTRQuickSetupRenameWidgetID),
            selectSecond, Press(kLVTRQuickSetupRenameWidgetID),
            Act(host::DialogAction::kCheck, kLVTRQuickSetupLettersWidgetID, "on"),
            Act(host::DialogAction::kSelect, kLVTRQuickSetupFieldDelimiterWidgetID, "5"),
            Act(host::DialogAction::kSet, kLVTRQuickSetupOtherDelimiterWidgetID, ""), kOK,
            Act(host::DialogAction::kSet, kLVTRQuickSetupOtherDelimiterWidgetID, "2G"), kOK,
            Act(host::DialogAction::kSet, kLVTRQuickSetupOtherDelimiterWidgetID, "2C"), kShow, kOK});
    // The answers are used in order: the first name is refused with an alert, and the second
    // rename then gets "Road".
    ExpectName("1-Name");
    host::UIScript::ExpectAlert("");
    ExpectName("Road");
    RunDataSourceSetup();
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("row 1: \"B\" \"Road\""));
    // "Road" replaces the whole of "2-Street", number included, and sorts after the names that
    // begin with a digit.
    EXPECT_EQ(Links("People"), (std::vector<std::string>{"1-Name:1-Name:0", "3-City:3-City:0",
                                                         "4-Zip:4-Zip:0", "Road:Road:0"}));
    EXPECT_EQ(static_cast<int16>(Definition("People")->fixed.fileType), 1);
}

TEST_F(QuickSetupDialog, CancelAndUnreadableFilesChangeNothing) {
    Run({kCancel});
    ExpectScriptDone();
    EXPECT_TRUE(Links("People").empty());

    // The length is given because the text contains null bytes; without it the string would end
    // after the first three bytes.
    WriteWholeFile(dataPath, std::string("\xFF\xFEN\0a\0m\0e\0", 10));
    host::ExpectFileOpen(dataPath);
    // No quick setup dialog is queued here, since the run stops at the alert before it opens one.
    host::UIScript::ExpectAlert("UTF-16");
    RunDataSourceSetup();
    ExpectScriptDone();

    host::ExpectFileOpen("");
    RunDataSourceSetup();
    ExpectScriptDone();
    EXPECT_TRUE(Links("People").empty());
}
// A remap over a document that carries its definition and shows a link: the renamed field's link that
// the document uses stays and is listed, an unused link whose field went is deleted, and the variable
// links dialog then opens for the user to map the one left.
TEST_F(QuickSetupDialog, RemapKeepsUsedLinksListsThemAndOpensTheLinksDialog) {
    // Phone will be the link that no document uses, in contrast to Street, which the story below
    // shows.
    WriteWholeFile(dataPath, "Name,Street,City,Zip,Phone\r\nAnn,Main St,Leeds,LS1,123\r\n");
    Run({kOK});
    ExpectScriptDone();
    ASSERT_EQ(Links("People"), (std::vector<std::string>{"City:City:0", "Name:Name:0", "Phone:Phone:0",
                                                         "Street:Street:0", "Zip:Zip:0"}));
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    ASSERT_NE(document, nullptr);
    InterfacePtr<ITextModel> story = text_building::NewFrameStory(document, "Main St ");
    dbLinkRec street{};
    // The tag refers to the link by its name, so this must match the "Street" link made by the
    // first setup.
    TLWCopyPString(street.extractionRecord, PStr("Street"));
    TLWCopyPString(street.key, PStr("1"));
    Ptr blob = nullptr;
    ASSERT_EQ(EncodeLinkTag(&street, &blob, 0), 0);
    // Copied into a string first, as the encoded block is released on the next line.
    const std::string bytes(blob, TLWGetPtrSize(blob));
    TLWDisposePtr(blob);
    // The range 0 to 7 covers exactly "Main St" and leaves out the trailing space.
    ASSERT_EQ(text_building::Tag(story.get(), 0, 7, "Tessaro", 1, bytes), kSuccess);
    WriteCurrentNameToFrontDocument();
    // The definition has to be in the document before the second run, which treats it as a remap
    // of a definition already in use. The check after this confirms that it is embedded.
    ASSERT_EQ(StoreDefinitionInFrontDocument(noErr), noErr);
    ASSERT_TRUE(GetEmbeddedDefinitionName(nullptr));

    WriteWholeFile(dataPath, "Name,Road,City,Zip\r\nAnn,Main St,Leeds,LS1\r\n");
    // The script follows the order of the run: the question whether to remap, the chooser and
    // quick setup, the list of links that were kept, and last the variable links dialog.
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRModalAlertDialogRsrcID,
                                 {kShow, Press(kLVTRModalAlertButtonWidgetIDs[2])});
    Expect({kShow, kOK});
    host::UIScript::ExpectDialog(kLVTRPluginID, 319, {kShow, kOK});
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRVariableLinksDialogRsrcID, {kShow, kCancel});
    // Cleared so that the check at the end sees a change made by this run and not by the first
    // setup.
    gDefinitionsChanged = 0;
    RunDataSourceSetup();
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("button \"Remap\""));
    EXPECT_TRUE(HasEvent("\"Road\" \"<new>\""));
    EXPECT_TRUE(HasEvent("view 319:     row 0: \"\" \"The variable link \\\"Street\\\" shows the field"));
    EXPECT_TRUE(HasEvent("view 257 \"Variable Links\" opened"));
    EXPECT_TRUE(HasEvent("\"Street\" \"[!]\""));
    // Phone is gone because nothing used it. Street stays for the tagged text, although the new
    // header has Road in its place.
    EXPECT_EQ(Links("People"), (std::vector<std::string>{"City:City:0", "Name:Name:0", "Road:Road:0",
                                                         "Street:Street:0", "Zip:Zip:0"}));
    EXPECT_NE(gDefinitionsChanged, 0);
}

// The menu entry makes the current definition current again after a confirmed setup, and leaves it
// alone when the dialog was cancelled.
TEST_F(QuickSetupDialog, TheMenuEntrySelectsTheDefinitionAgainOnlyAfterAConfirmedSetup) {
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(actions);
    InterfacePtr<IActionComponent> component(actions->QueryActionComponent(ActionID(0x1B9B00)));
    ASSERT_TRUE(component);
    const auto run = [&](std::vector<host::DialogAction> answers) {
        Expect(std::move(answers));
        // Cleared before the action, so a current definition afterwards can only have been set by
        // the action itself.
        gCurrentDefinition = nullptr;
        component->DoAction(nullptr, ActionID(0x1B9C03), GSysPoint(), nullptr);
        ExpectScriptDone();
    };
    run({kCancel});
    EXPECT_EQ(gCurrentDefinition, nullptr);
    run({kOK});
    EXPECT_EQ(gCurrentDefinition, Definition("People"));
    EXPECT_EQ(Name(GetCurrentDefinitionName()), "People");
}

// The real rules plug-in beside the main plug-in, and the embedded definition carrying the rule set of
// the examples' definition.
class QuickSetupWithRules : public QuickSetupDialog {
protected:
    void SetUp() override {
        // The plug-in is installed before the base SetUp so that it is already in place when the
        // session starts.
        InstallModule(PluginModulePath("Gavelin"));
        QuickSetupDialog::SetUp();
        // A failed ASSERT in the base SetUp ends only that function, so this one has to stop by
        // itself.
        if (HasFatalFailure())
            return;
        RecordDefinitionSet* examples = nullptr;
        ASSERT_EQ(NewDefinitionSet(PStr("Examples"), &gDefinitionSets, &examples, noErr), noErr);
        const std::string text = ReadWholeFile(FixturePath("../../examples/Record Definitions"));
        Handle handle = TLWNewHandle(static_cast<uint32>(text.size()));
        std::memcpy(*handle, text.data(), text.size());
        DefinitionTokenState state{};
        // The result is kept and checked after the handle is released, so a failed read does not
        // leak it.
        const OSErr read = ReadDefinitionsStream(0, handle, examples, &state, noErr);
        TLWDisposeHandle(handle);
        ASSERT_EQ(read, noErr);
        // The pointer still belongs to the examples definition, which stays loaded in its set
        // while the embedded one is given the rules.
        const Ptr rules = examples->definitions->definition.fixed.ruleSetData2;
        RecordDefinition* embedded = Definition(kEmbedded);
        ASSERT_NE(embedded, nullptr);
        ASSERT_TRUE(ReplaceRuleSetBlob(GetCurrentDefinitionSet(), &embedded->fixed.ruleSetData2, rules,
                                       RuleSetBlobSize(rules)));
    }

    static constexpr const char* kEmbedded = "Embedded Definition";

    // The names of the rules the rules plug-in holds in the set.
    static std::vector<std::string> HeldRules(const char* set) {
        std::vector<std::string> names;
        Str255 name = {0};
        int16 type = 0;
        // The plug-in gives no count, so entries are read by index until a call returns something
        // other than 0.
        for (int32 i = 0; RulesGetRuleEntry(PStr(set), name, &type, i) == 0; ++i)
            names.push_back(Name(name));
        return names;
    }
};

// A new setup of the embedded definition starts it afresh, without the rules of the data it had
// before, and the rules plug-in then works on the new definition: it holds none of the old rules.
TEST_F(QuickSetupWithRules, TheRulesPluginHoldsTheNewDefinitionsRulesAfterASetup) {
    SelectCurrentDefinition(PStr(kEmbedded));
    ASSERT_EQ(Name(GetCurrentDefinitionName()), kEmbedded);
    const std::vector<std::string> before = HeldRules(kEmbedded);
    // Makes sure the plug-in held rules to begin with; with an empty list the loop at the end
    // would check nothing.
    ASSERT_NE(std::find(before.begin(), before.end(), "Street"), before.end());

    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IActionComponent> component(actions->QueryActionComponent(ActionID(0x1B9B00)));
    ASSERT_TRUE(component);
    // Confirming sets up the embedded definition, as it is the current one. The path check below
    // shows that the new file reached it.
    Expect({kOK});
    component->DoAction(nullptr, ActionID(0x1B9C03), GSysPoint(), nullptr);
    ExpectScriptDone();
    ASSERT_STREQ(Definition(kEmbedded)->fixed.databaseFullPath, dataPath.c_str());
    EXPECT_EQ(RuleSetBlobSize(Definition(kEmbedded)->fixed.ruleSetData2), 0);
    const std::vector<std::string> after = HeldRules(kEmbedded);
    // Each old name is looked up separately, so rules that the new definition might bring would
    // not fail the test.
    for (const std::string& rule : before)
        EXPECT_EQ(std::find(after.begin(), after.end(), rule), after.end()) << rule;
}
} // namespace
