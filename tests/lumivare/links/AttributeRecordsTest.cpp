// The criteria-and-actions records of action frames and variable tables: their JSON byte for byte, the
// decoders on good, wrong-shaped and broken texts, the stores on page items and tables (also after save
// and reopen), and the collection of a story's action frames with a bad record among them.
#include "HostDocumentFiles.h"
#include "InProgramLumivare.h"
#include "TextBuilding.h"
#include "UIScript.h"
#include "links/AttrRecordItems.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRActionFrames.h"
#include "links/LVTRAttributeRecords.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>

namespace {
using namespace text_building;

// The block is exactly as long as the text and has no terminator, so a zero byte inside the text
// survives. The result can be null when no block is given, which the decoder test checks for. The
// tests pass the block on to a decoder or the tag manager and do not use it afterwards.
Ptr Text(const std::string& bytes) {
    Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
    if (block && !bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Reads the block by its own size and then disposes it, so each encoded result can be read only
// once. The caller's pointer is dead after the call until the next encode fills it again.
std::string Bytes(Ptr block) {
    std::string text(block, TLWGetPtrSize(block));
    TLWDisposePtr(block);
    return text;
}

// Both record types have critList and actionList, so one template builds either. The status is
// left as the record's constructor set it.
template <typename Record>
Record Make(std::vector<CritActionItem> criteria, std::vector<CritActionItem> actions) {
    Record record;
    record.critList = std::move(criteria);
    record.actionList = std::move(actions);
    return record;
}

// Serves as the expected encoder output, as the decoder's good input, and as a text of the wrong
// kind for the variable-table decoder.
constexpr const char* kExample =
    "{\"version\":1,\"actionFrameAttrRec\":{\"actionFrameCritList\":[{\"item\":1,"
    "\"arg\":\"\",\"context\":0}],\"actionFrameActionList\":[{\"item\":1,\"arg\":"
    "\"\",\"context\":0}]}}";

class AttributeRecords : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }
};
} // namespace

TEST_F(AttributeRecords, RecordsEncodeByteForByteAndReadBack) {
    Ptr out = nullptr;
    const auto example = Make<ActionFrameAttrRec>({Item(1)}, {Item(1)});
    ASSERT_EQ(EncodeActionFrameAttrRec(&example, &out), 0);
    EXPECT_EQ(Bytes(out), kExample);

    // An empty record still writes both arrays. They cannot be left out, because the decoder
    // treats a missing list as a fault.
    const ActionFrameAttrRec empty;
    ASSERT_EQ(EncodeActionFrameAttrRec(&empty, &out), 0);
    EXPECT_EQ(
        Bytes(out),
        "{\"version\":1,\"actionFrameAttrRec\":{\"actionFrameCritList\":[],\"actionFrameActionList\":[]}}");
    const VarTableAttrRec emptyTable;
    ASSERT_EQ(EncodeVarTableAttrRec(&emptyTable, &out), 0);
    EXPECT_EQ(Bytes(out),
              "{\"version\":1,\"varTableAttrRec\":{\"varTableCritList\":[],\"varTableActionList\":[]}}");

    // Quote and backslash are escaped, "Zoë" stays UTF-8, negative codes keep their sign.
    const auto escaped = Make<VarTableAttrRec>({Item(4, "a\"b\\c Zo\xC3\xAB", -7)}, {Item(4)});
    ASSERT_EQ(EncodeVarTableAttrRec(&escaped, &out), 0);
    // Bytes disposes the encoded block, so the text is kept here and copied into a new block for
    // decoding.
    const std::string text = Bytes(out);
    EXPECT_EQ(
        text,
        "{\"version\":1,\"varTableAttrRec\":{\"varTableCritList\":[{\"item\":4,\"arg\":\"a\\\"b\\\\c "
        "Zo\xC3\xAB\",\"context\":-7}],\"varTableActionList\":[{\"item\":4,\"arg\":\"\",\"context\":0}]}}");
    VarTableAttrRec back;
    EXPECT_EQ(DecodeVarTableAttrRec(Text(text), 1, &back), 0);
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(Describe(back.critList), "4:a\"b\\c Zo\xC3\xAB:-7;");
    EXPECT_EQ(Describe(back.actionList), "4::0;");

    // A missing record and a missing output pointer are both refused with 1.
    EXPECT_EQ(EncodeActionFrameAttrRec(nullptr, &out), 1);
    EXPECT_EQ(EncodeActionFrameAttrRec(&example, nullptr), 1);
}

TEST_F(AttributeRecords, TheDecodersTellParsedTextsFromReadRecords) {
    // The return value and the status answer different questions. The result is 1 only when the
    // text cannot be parsed as JSON; a text that parses but has the wrong shape gives result 0
    // with status -1. Only status 0 means that a record was read.
    struct Case {
        const char* name;
        std::string text;
        int result;
        int16 status;
        const char* alert; // "" for none
        const char* criteria;
    };
    const std::string missing = "DecodeActionFrameAttrRec(): JSON object missing member ";
    // Criteria are read before actions, so a fault in the actions leaves the criteria already read
    // in place, while a fault in the criteria leaves both lists empty. A member of the wrong type
    // is reported like a missing one, under the name of its list: 2147483648 is one more than an
    // int32 can hold and is reported for the criteria list. The case with a zero byte gives its
    // length of 14, because the string constructor would otherwise stop at that byte.
    const Case cases[] = {
        {"example", kExample, 0, 0, "", "1::0;"},
        {"version 2 and extra members",
         "{\"version\":2,\"more\":[1],\"actionFrameAttrRec\":{\"x\":{},\"actionFrameCritList\":[{\"item\":3,"
         "\"arg\":\"q\",\"context\":5,\"z\":1}],\"actionFrameActionList\":[]}}",
         0, 0, "", "3:q:5;"},
        {"no record member", "{\"version\":1}", 0, -1, "'actionFrameAttrRec'", ""},
        {"root not an object", "[1]", 0, -1, "'actionFrameAttrRec'", ""},
        {"no criteria", "{\"actionFrameAttrRec\":{\"actionFrameActionList\":[]}}", 0, -1,
         "'actionFrameCritList'", ""},
        {"no actions: the criteria stay",
         "{\"actionFrameAttrRec\":{\"actionFrameCritList\":[{\"item\":2,\"arg\":\"x\",\"context\":0}]}}", 0,
         -1, "'actionFrameActionList'", "2:x:0;"},
        {"criteria not an array",
         "{\"actionFrameAttrRec\":{\"actionFrameCritList\":{},\"actionFrameActionList\":[]}}", 0, -1,
         "'actionFrameCritList'", ""},
        {"item past int32",
         "{\"actionFrameAttrRec\":{\"actionFrameCritList\":[{\"item\":2147483648,\"arg\":\"\",\"context\":0}]"
         ","
         "\"actionFrameActionList\":[]}}",
         0, -1, "'actionFrameCritList'", ""},
        {"arg not a string",
         "{\"actionFrameAttrRec\":{\"actionFrameCritList\":[],\"actionFrameActionList\":[{\"item\":1,\"arg\":"
         "1,"
         "\"context\":0}]}}",
         0, -1, "'actionFrameActionList'", ""},
        {"not JSON", "{\"version\":", 1, -1, "Cannot parse actionFrameAttrRec JSON buffer.", ""},
        {"NUL inside", std::string("{\"version\"\0:1}", 14), 1, -1, "Cannot parse", ""},
        {"zero-length block", "", 0, -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string alert = c.alert;
        // An entry that starts with a quote is only the member name and is completed with the
        // common prefix and a full stop. Other entries are used as they are.
        if (!alert.empty())
            host::UIScript::ExpectAlert(alert[0] == '\'' ? missing + alert + "." : alert);
        // The record starts with an item 9 in both lists and status 0. If a decoder returned
        // without clearing them, "9::0;" or a false success would show.
        ActionFrameAttrRec record = Make<ActionFrameAttrRec>({Item(9)}, {Item(9)});
        record.status = 0;
        Ptr text = Text(c.text);
        if (c.text.empty() && !text)
            continue; // the memory service gives no zero-sized block: nothing to decode
        EXPECT_EQ(DecodeActionFrameAttrRec(text, 1, &record), c.result);
        EXPECT_EQ(record.status, c.status);
        EXPECT_EQ(Describe(record.critList), c.criteria);
        // The check runs in each round, so a missing or extra alert is reported under the case
        // that caused it.
        CheckUIScriptRecord();
    }

    // The example is valid JSON with the other record's member name, so it parses with result 0
    // but yields no variable table.
    host::UIScript::ExpectAlert("DecodeVarTableAttrRec(): JSON object missing member 'varTableAttrRec'.");
    VarTableAttrRec table;
    EXPECT_EQ(DecodeVarTableAttrRec(Text(kExample), 1, &table), 0);
    EXPECT_EQ(table.status, -1);
    EXPECT_EQ(DecodeActionFrameAttrRec(nullptr, 1, nullptr), 1);
    // Alerts kept back: the failure is still counted.
    const uint32 failures = CountAttrRecordDecodeFailures();
    // The last argument 0 holds the alert back, and no alert is expected here. The null record
    // shows that the caller need not supply one.
    EXPECT_EQ(DecodeActionFrameAttrRec(Text("nope"), 1, nullptr, 0), 1);
    EXPECT_EQ(CountAttrRecordDecodeFailures(), failures + 1);
}

class AttributeStores : public AttributeRecords {
protected:
    void SetUp() override {
        AttributeRecords::SetUp();
        fDocument = host::DocumentFile::New(host::NewDocumentSettings());
        // A failed ASSERT in SetUp ends it and keeps the test body from running, so the database
        // is not asked of a null document.
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    // Each call adds a separate frame with its own story on the first spread and returns the
    // frame, not the story. Tests that need the text look the story up from the frame.
    UIDRef Frame(const std::string& text) {
        const UID frame =
            host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 200, 100});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        return UIDRef(fDataBase, frame);
    }
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(AttributeStores, FramesAndTablesKeepTheirRecords) {
    const UIDRef frame = Frame("street");
    // The list is filled beforehand, so the read does not start from an empty record.
    ActionFrameAttrRec read = Make<ActionFrameAttrRec>({Item(5)}, {});
    EXPECT_EQ(GetActionFrameAttrRec(frame, &read), 0);
    // A frame without a record is no error: the call returns 0 and the status says -1. A return of
    // 1 is kept for bad arguments, as with the invalid reference further down.
    EXPECT_EQ(read.status, -1) << "no record";

    auto stored = Make<ActionFrameAttrRec>({Item(2, "(no street)")}, {Item(1)});
    EXPECT_EQ(SetActionFrameAttrRec(frame, &stored), 0);
    // Storing also sets the status of the caller's own record to 0.
    EXPECT_EQ(stored.status, 0);
    EXPECT_EQ(GetActionFrameAttrRec(frame, &read), 0);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(Describe(read.critList), "2:(no street):0;");
    EXPECT_EQ(Describe(read.actionList), "1::0;");
    EXPECT_EQ(RemoveActionFrameAttrRec(frame), 0);
    EXPECT_EQ(GetActionFrameAttrRec(frame, &read), 0);
    EXPECT_EQ(read.status, -1);
    EXPECT_EQ(GetActionFrameAttrRec(UIDRef(), &read), 1);
    EXPECT_EQ(SetActionFrameAttrRec(frame, nullptr), 1);
    EXPECT_EQ(RemoveActionFrameAttrRec(UIDRef()), 1);

    InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame.GetUID()));
    // The table is put into the story of the same frame. Its record is reached through the table
    // model and not through the frame.
    const UID tableUID = host::AddTable(story.get(), 0, 2, 2);
    InterfacePtr<ITableModel> table(
        static_cast<ITableModel*>(fDataBase->Instantiate(tableUID, IID_ITABLEMODEL)));
    ASSERT_NE(table, nullptr);
    VarTableAttrRec tableRecord;
    EXPECT_EQ(GetVarTableAttrRec(table.get(), &tableRecord), 0);
    EXPECT_EQ(tableRecord.status, -1);
    auto tableStored = Make<VarTableAttrRec>({Item(4, "(no street)")}, {Item(4)});
    EXPECT_EQ(SetVarTableAttrRec(table.get(), &tableStored), 0);
    EXPECT_EQ(GetVarTableAttrRec(table.get(), &tableRecord), 0);
    EXPECT_EQ(tableRecord.status, 0);
    EXPECT_EQ(Describe(tableRecord.critList), "4:(no street):0;");
    EXPECT_EQ(RemoveVarTableAttrRec(table.get()), 0);
    EXPECT_EQ(GetVarTableAttrRec(table.get(), &tableRecord), 0);
    EXPECT_EQ(tableRecord.status, -1);
    EXPECT_EQ(GetVarTableAttrRec(nullptr, &tableRecord), 1);
    EXPECT_EQ(RemoveVarTableAttrRec(nullptr), 1);

    // Another owner's table tag is no variable table.
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    tagDataRec other;
    // The JSON stored under this tag is a valid variable-table record, so only the tag's owner can
    // be the reason why the read finds none.
    InitTagDataRec(&other, 1);
    Ptr block = nullptr;
    ASSERT_EQ(EncodeVarTableAttrRec(&tableStored, &block), 0);
    ASSERT_EQ(manager->SetTableTagData(table.get(), &other, block), 0);
    EXPECT_EQ(GetVarTableAttrRec(table.get(), &tableRecord), 0);
    EXPECT_EQ(tableRecord.status, -1) << "owner Valorin";
}

TEST_F(AttributeStores, AStorysActionFramesAreCollectedAndABadRecordAlertsOnce) {
    // One story over two threaded frames, the first with two columns: each frame counts once.
    const UIDRef first = Frame("one");
    // The second column must not make the first frame count twice, since the collection goes by
    // frames and not by columns.
    ASSERT_EQ(host::SetTextFrameOptions(first, 2, 12, TextInsets()), kSuccess);
    const UIDRef second(
        fDataBase, host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 200, 200, 300}));
    ASSERT_EQ(host::ThreadTextFrames(first, second.GetUID()), kSuccess);
    const UIDRef bad = Frame("bad");
    auto record = Make<ActionFrameAttrRec>({Item(1)}, {Item(1)});
    ASSERT_EQ(SetActionFrameAttrRec(first, &record), 0);
    ASSERT_EQ(SetActionFrameAttrRec(second, &record), 0);
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    // The broken text is stored through the tag manager directly, because SetActionFrameAttrRec
    // encodes a record and so would not write such a text.
    ASSERT_EQ(manager->SetActionFrameData(bad, nullptr, Text("{broken")), 0);
    InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, first.GetUID()));
    InterfacePtr<ITextModel> badStory = Story(fDocument, host::GetTextFrameStory(fDataBase, bad.GetUID()));

    // The alert state and the frame lists live outside the fixture and are reached through free
    // functions, so the test puts both into a known state first.
    ResetActionFrameAlerts();
    ClearActionFrameLists();
    // The count starts at 3, and the two threaded frames raise it to 5. A caller can therefore sum
    // over several stories, but has to set the start value itself.
    int32 count = 3;
    EXPECT_EQ(CollectActionFrames(story.get(), 0, &count), 0);
    EXPECT_EQ(count, 5) << "added to what the count held";
    EXPECT_EQ(AppendPendingActionFrames(), 0);
    EXPECT_TRUE(MergeActionFrames().empty()) << "nothing pending without append";

    // With append on, the frames found become pending. The count pointer may be null.
    EXPECT_EQ(CollectActionFrames(story.get(), 1, nullptr), 0);
    EXPECT_EQ(AppendPendingActionFrames(), 0);
    EXPECT_EQ(AppendPendingActionFrames(), 0);
    // Appending does not empty the pending list: two pending frames appended twice make 4. They
    // keep the order of the thread, the first frame before the second.
    ASSERT_EQ(MergeActionFrames().size(), 4u) << "each append copies the pending frames";
    EXPECT_EQ(MergeActionFrames()[0].frame, first);
    EXPECT_EQ(MergeActionFrames()[1].frame, second);
    EXPECT_EQ(Describe(MergeActionFrames()[1].record.critList), "1::0;");

    // The bad record is no action frame; it alerts once until the next merge starts.
    host::UIScript::ExpectAlert("Cannot parse actionFrameAttrRec JSON buffer.");
    count = 0;
    // Three passes over the same bad record may raise only the one alert expected above, and none
    // of them fails or adds to the count.
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(CollectActionFrames(badStory.get(), 1, &count), 0);
    EXPECT_EQ(count, 0);
    CheckUIScriptRecord();
    // The reset makes the same record alert again. The next call has append off, so the alert does
    // not depend on frames being gathered.
    ResetActionFrameAlerts();
    host::UIScript::ExpectAlert("Cannot parse actionFrameAttrRec JSON buffer.");
    EXPECT_EQ(CollectActionFrames(badStory.get(), 0, &count), 0);
    CheckUIScriptRecord();
    ClearActionFrameLists();
    EXPECT_TRUE(MergeActionFrames().empty());
    // No story is treated as a story without action frames, and the result is 0.
    EXPECT_EQ(CollectActionFrames(nullptr, 1, &count), 0);
}

TEST_F(AttributeRecords, CriteriaTestBlankAndContainedText) {
    // The argument is the text looked for, and text is what is searched. Code 1 hits on blank
    // text, which includes an empty one and one made of a space, a tab, the ideographic space and
    // a CR; " x " is not blank. Code 2 hits when the argument occurs in the text with the same
    // case, so "street" is found in "(no street)" but "Street" is not, and an empty argument is
    // found in "abc". Code 0 gives no hit even for empty text.
    struct Case {
        int32 code;
        const char* arg;
        const char* text;
        bool hits;
    };
    const Case cases[] = {
        {0, "", "", false},
        {1, "", "", true},
        {1, "", " \t\xE3\x80\x80\r", true},
        {1, "", " x ", false},
        {3, "", "  ", true},
        {2, "street", "(no street)", true},
        {2, "Street", "(no street)", false},
        {2, "", "abc", true},
        {4, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " \"" + c.text + "\"");
        EXPECT_EQ(ActionFrameCriterionHits(Item(c.code, c.arg), WideString::FromUTF8(c.text)), c.hits);
    }
}
