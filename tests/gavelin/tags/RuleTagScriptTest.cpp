// Rule tags outside the palette: the 'GVsd' script property of page items and the copy of page tags
// onto the pages of duplicated spreads.
#include "CmdUtils.h"
#include "HostDocuments.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDuplicateSpreadCmdData.h"
#include "IPageItemAdornmentList.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InProgramGavelin.h"
#include "InterfacePtr.h"
#include "PascalString.h"
#include "ScriptRequests.h"
#include "SpreadSignals.h"
#include "engine/GavelinID.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "tags/IGavelinFrameTagData.h"
#include "tags/IGavelinPageTagData.h"
#include "tags/RuleTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// These tests exercise rule tags through two routes: the script property of a page item, and the
// copying of page tags when spreads are duplicated. The fixture builds a two-page document for
// each test. Script requests go through Script and Get, while FrameBytes, PageRule and Adorned
// look at what was stored. Expected tags are written with the tag functions directly, so the route
// under test is compared with an independent one. Undo runs on the document's database and shows
// how many steps a change took.
constexpr ScriptID kRuleTagProperty{0x47567364}; // 'GVsd'

// The record is zeroed first, so bytes that no field sets are the same in each tag and stored tags
// can be compared byte for byte. The rule name is a Pascal string, its length in the first byte,
// and the copy is bounded by the size of the field.
objectRuleSlugRec Tag(const std::string& rule) {
    objectRuleSlugRec tag;
    std::memset(&tag, 0, sizeof tag);
    tag.version = 2;
    TLWCopyPStringMax(tag.ruleName, PStr(rule), sizeof tag.ruleName);
    return tag;
}

class RuleTagScripting : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        host::NewDocumentSettings settings;
        settings.pages = 2;
        // Both pages share one spread, so duplicating that spread adds pages 3 and 4 and page
        // numbers in the tests can be fixed.
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }

    // The spread list is asked on each call, so an index refers to the spreads as they stand at
    // that moment, including after an undo.
    UIDRef Spread(int32 index) {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        return UIDRef(fDataBase, spreads->GetNthSpreadUID(index));
    }
    UIDRef PageOf(const UIDRef& spread, int32 index) {
        InterfacePtr<ISpread> data(spread, UseDefaultIID());
        return UIDRef(fDataBase, data->GetNthPageUID(index));
    }
    // Each call uses the same rectangle on the first spread, so frames lie on top of one another
    // and differ only by UID.
    UIDRef Frame() {
        return UIDRef(fDataBase, host::AddPageItem(Spread(0), kSplineItemBoss, PMRect{36, 36, 136, 136}));
    }
    // Sends one request for the rule tag property to an item. The answer is copied out whatever
    // the error code is, and a caller that passes no string for it gets the code alone.
    ErrorCode Script(const UIDRef& item, ScriptRequest::Kind kind, const std::string& text = std::string(),
                     std::string* answer = nullptr) {
        ScriptRequest request(kind, PMString::FromUTF8(text, PMString::kNoTranslate));
        const ErrorCode error = host::RunScriptRequest(item, kRuleTagProperty, &request);
        if (answer)
            *answer = request.GetAnswer().GetUTF8String();
        return error;
    }
    // A failing read is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value; the answer is still returned.
    std::string Get(const UIDRef& item) {
        std::string answer;
        EXPECT_EQ(Script(item, ScriptRequest::kGet, std::string(), &answer), kSuccess);
        return answer;
    }
    // Takes the length from the memory block and not from a terminator, so zero bytes inside the
    // tag are kept. An item without the interface and one without data both give an empty string.
    static std::string FrameBytes(const UIDRef& item) {
        InterfacePtr<ILVTRFrameTagData> data(item, UseDefaultIID());
        const Ptr bytes = data ? data->GetData() : nullptr;
        return bytes ? std::string(bytes, TLWGetPtrSize(bytes)) : std::string();
    }
    // Any nonzero result of the read becomes "-", which lets one string comparison cover both the
    // presence and the name of a tag. Page numbers start at 1 here, unlike the indexes of Spread.
    static std::string PageRule(IDocument* document, int32 pageNumber) {
        objectRuleSlugRec read{};
        if (ReadPageRuleTag(document, pageNumber, &read, nullptr) != 0)
            return "-";
        return std::string(reinterpret_cast<const char*>(read.ruleName + 1), read.ruleName[0]);
    }
    static bool Adorned(const UIDRef& item) {
        InterfacePtr<IPageItemAdornmentList> adornments(item, UseDefaultIID());
        return adornments && adornments->HasAdornment(kLVTRRulesFrameTagAdornmentBoss);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

// Covers the whole round trip: the text read from one frame is set on another, which must then
// hold equal bytes, carry the adornment and read back as the same rule.
TEST_F(RuleTagScripting, ATagCopiedThroughTheScriptPropertyIsTheSameTagAndUndoesWhole) {
    const UIDRef tagged = Frame();
    const UIDRef other = Frame();
    EXPECT_EQ(Get(other), "") << "untagged";
    const objectRuleSlugRec tag = Tag("NordicOnly");
    ASSERT_EQ(WriteFrameRuleTag(tagged, &tag), 0);
    const std::string value = Get(tagged);
    // Each byte is written as two digits, so 1208 digits stand for a tag of 604 bytes.
    EXPECT_EQ(value.size(), 1208u);
    EXPECT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    // Taken before the property is set, because the undo below has to restore exactly these bytes.
    const std::string before = FrameBytes(other);
    ASSERT_EQ(Script(other, ScriptRequest::kSet, value), kSuccess);
    EXPECT_EQ(FrameBytes(other), FrameBytes(tagged));
    EXPECT_TRUE(Adorned(other));
    objectRuleSlugRec read{};
    ASSERT_EQ(ReadFrameRuleTag(other, &read, nullptr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.ruleName + 1), read.ruleName[0]), "NordicOnly");

    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // A single undo must revert both the bytes and the adornment, so setting the property has to
    // form one undo step.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(FrameBytes(other), before) << "the old tag comes back";
    EXPECT_FALSE(Adorned(other));
}

TEST_F(RuleTagScripting, TextThatIsNoHexadecimalIsRefusedAndAnOddDigitChangesNothing) {
    const UIDRef frame = Frame();
    const objectRuleSlugRec tag = Tag("Kept");
    ASSERT_EQ(WriteFrameRuleTag(frame, &tag), 0);
    const std::string kept = FrameBytes(frame);
    // The first two texts contain a character that is neither a digit nor white space; "0a 0B x"
    // starts with valid pairs, yet nothing of it may be stored. The last two have three digits and
    // one digit, which cannot form whole bytes: they report success but leave the tag as it was.
    const struct {
        const char* text;
        ErrorCode error;
    } cases[] = {{"0G", 1}, {"0a 0B x", 1}, {"ABC", kSuccess}, {"0", kSuccess}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Script(frame, ScriptRequest::kSet, c.text), c.error);
        EXPECT_EQ(FrameBytes(frame), kept);
    }
    // White space between digits is skipped and lower case is accepted, so these 8 characters give
    // the two bytes 0A and 0B. They replace the whole earlier tag, and reading gives them back in
    // upper case without the white space.
    ASSERT_EQ(Script(frame, ScriptRequest::kSet, std::string("0a \t0B\r\n", 8)), kSuccess);
    EXPECT_EQ(FrameBytes(frame), "\x0A\x0B");
    EXPECT_EQ(Get(frame), "0A0B");
    EXPECT_FALSE(Adorned(frame)) << "two bytes hold no rule tag";

    // Only page items carry the property.
    InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
    EXPECT_EQ(Script(UIDRef(fDataBase, pages->GetNthPageUID(0)), ScriptRequest::kGet), kScriptNoSuchProperty);
}

TEST_F(RuleTagScripting, DuplicatedSpreadsTakeTheirSourcePagesTags) {
    const objectRuleSlugRec letter = Tag("Letter");
    const objectRuleSlugRec skip = Tag("SkipLeeds");
    ASSERT_EQ(WritePageRuleTag(fDocument, 1, &letter), 0);
    ASSERT_EQ(WritePageRuleTag(fDocument, 2, &skip), 0);

    // The host's duplicate copies the tags itself: the responder adds no command.
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(kDuplicateSpreadCmdBoss));
    ASSERT_TRUE(duplicate);
    duplicate->SetItemList(UIDList(Spread(0)));
    ASSERT_EQ(CmdUtils::ProcessCommand(duplicate.get()), kSuccess);
    EXPECT_EQ(PageRule(fDocument, 3), "Letter");
    EXPECT_EQ(PageRule(fDocument, 4), "SkipLeeds");
    // Only one undo is made here, so the new spread and its page tags have to belong to the same
    // step.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    EXPECT_EQ(spreads->GetSpreadCount(), 1) << "one undo takes the duplicate and all it did";

    // Spreads a test made, named in the signal: their pages are tagged from the last to the first, and
    // the longer list's extra spread is left alone.
    const UIDRef made(fDataBase, host::AddSpread(fDocument, 2, kInvalidUID));
    // The earlier duplicate is undone, so the document is back to two pages: the spread made just
    // before holds pages 3 and 4, and this one pages 5 and 6.
    const UIDRef extra(fDataBase, host::AddSpread(fDocument, 2, kInvalidUID));
    // Sources and copies are paired by position. One source stands against two copies, so the
    // second copy has no partner.
    UIDList sources(Spread(0));
    UIDList copies(made);
    copies.Append(extra.GetUID());
    // The signal that reports failure goes first, while pages 3 and 4 are still untagged; after
    // the successful one a wrongly made copy could not be told apart.
    host::SendDuplicateSpreadSignal(sources, copies, false);
    EXPECT_EQ(PageRule(fDocument, 3), "-") << "a duplication that did not happen copies nothing";
    host::SendDuplicateSpreadSignal(sources, copies, true);
    EXPECT_EQ(PageRule(fDocument, 3), "Letter");
    EXPECT_EQ(PageRule(fDocument, 4), "SkipLeeds");
    EXPECT_EQ(PageRule(fDocument, 5), "-");
    // Here each page tag is its own undo step. Page 4 is written before page 3, so one undo takes
    // back "Letter" on page 3 and leaves "SkipLeeds" on page 4.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(PageRule(fDocument, 3), "-") << "the first page was written last";
    EXPECT_EQ(PageRule(fDocument, 4), "SkipLeeds");
}
} // namespace
