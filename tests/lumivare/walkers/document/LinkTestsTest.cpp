// The page-item marks, the frame-tagger and rule-tag answers and the keyword-link names.
#include "FakeModule.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TextBuilding.h"

#include "data/definitions/RecordDefinition.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/document/LVTRLinkTests.h"

#include <cstring>
#include <string>

namespace {
using namespace text_building;

constexpr PMIID kFrameTaggerIID{0x182900};
constexpr PMIID kRulesIID{0xE6306};

// Each test starts in mode 0 with a new document holding one spline item on its first spread. The
// mode is a global that the tests themselves change, so SetUp puts it back before anything is read
// or written.
class LinkTests : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        fItem = UIDRef(fDataBase, host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)),
                                                    kSplineItemBoss, {10, 10, 50, 50}));
    }
    // Stores a raw record on the item under the given type. The size passed on is that of the
    // string, so a test can store a record of the wrong length on purpose.
    void Write(uint32 type, const std::string& bytes) {
        Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        ASSERT_EQ(WriteSlugRecord(fItem, kSlugOnPageItem, type, block, static_cast<uint32>(bytes.size()), 0),
                  1);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fItem;
};

TEST_F(LinkTests, MarksOfPageItems) {
    // The starting value -1 shows that an item without the mark leaves the caller's kind alone.
    int32 kind = -1;
    EXPECT_EQ(GetControlBoxKind(fItem, &kind), 0);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(IsImagePassThrough(fItem), 0);
    EXPECT_EQ(IsMarkedAsVariable(fItem), 0);

    int32 stored = 7;
    // The four bytes of the integer are stored as they lie in memory, so the 7 written here is the
    // 7 read back as the kind.
    Write(kSlugControlBox, std::string(reinterpret_cast<const char*>(&stored), 4));
    // Both marks hold four zero bytes and still answer 1 below: the presence of the record counts,
    // not its value.
    Write(kSlugPassThroughImage, std::string(4, '\0'));
    Write(kSlugVariableItem, std::string(4, '\0'));
    EXPECT_EQ(GetControlBoxKind(fItem, &kind), 1);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(GetControlBoxKind(fItem, nullptr), 1);
    EXPECT_EQ(IsImagePassThrough(fItem), 1);
    EXPECT_EQ(IsMarkedAsVariable(fItem), 1);
    EXPECT_EQ(IsImagePassThrough(UIDRef()), 0);

    // The marks are the active mode's: the Catalog mode sees none of them.
    gOperatingMode = 1;
    EXPECT_EQ(IsMarkedAsVariable(fItem), 0);
    gOperatingMode = 0;
}

TEST_F(LinkTests, ControlBoxRecordTooShortForAKindStillMarksTheItem) {
    // Two bytes cannot fill the four of a kind. The record exists, so the answer is 1, but the
    // kind stays at -1.
    Write(kSlugControlBox, std::string(2, '\x01'));
    int32 kind = -1;
    EXPECT_EQ(GetControlBoxKind(fItem, &kind), 1);
    EXPECT_EQ(kind, -1);
}

TEST_F(LinkTests, FrameTaggerAndRulesAnswer) {
    EXPECT_EQ(IsFrameTaggerFrame(fItem), 0);
    EXPECT_EQ(HasActiveRuleTag(fItem), 0);
    // Both tests answered 0 before this fake was in place, so the 1 below can come only from its
    // reply.
    ScopedFakeModule<0> tagger(kFrameTaggerIID, [](ModuleCallBlock* block) {
        EXPECT_EQ(block->selector, 1352);
        // The reply travels back as an int16 in slot 2, apart from the status of the call: status
        // 0 with a 1 in the slot gives the answer 1.
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        *static_cast<int16*>(GetModuleSlot(data->slots, 2)) = 1;
        block->status = 0;
    });
    EXPECT_EQ(IsFrameTaggerFrame(fItem), 1);
}

TEST_F(LinkTests, RuleTagCountsOnlyWhenItsStatusIsZero) {
    int32 status = 0;
    int16 answer = 0;
    // The fake captures both variables by reference, so assigning to them later changes its next
    // reply without installing it again.
    ScopedFakeModule<0> rules(kRulesIID, [&](ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        if (block->selector != kRulesSelGetFrameTag || !args) {
            block->status = kRulesNotProcessed;
            return;
        }
        // The tag's status goes into the caller's record whatever the call then answers. In the
        // last case it is 0 and the result is still 0, because the call itself answered that there
        // is no tag.
        static_cast<objectRuleSlugRec*>(args->ruleTag)->status = status;
        block->status = answer;
    });
    EXPECT_EQ(HasActiveRuleTag(fItem), 1);
    status = 3;
    EXPECT_EQ(HasActiveRuleTag(fItem), 0);
    status = 0;
    answer = kRulesNoFrameTag;
    EXPECT_EQ(HasActiveRuleTag(fItem), 0);
}

TEST_F(LinkTests, KeywordLinks) {
    ExtractionRecord record{};
    CopyPStringToField(record.name, PStr("Photo"), sizeof record.name);
    record.type = 0;
    EXPECT_EQ(IsKeywordLink(&record), 0);
    // Only the data function changes between the two checks, so with type 0 it alone turns the
    // answer from 0 to 1.
    CopyPStringToField(record.dataFunction, PStr("_F"), sizeof record.dataFunction);
    EXPECT_EQ(IsKeywordLink(&record), 1);
    // A picture link's data function does not make it one; its name may.
    record.type = 1;
    EXPECT_EQ(IsKeywordLink(&record), 0);
    // The data function is still "_F" here. With type 1 the change of name from "Photo" to "_DATE"
    // makes the difference.
    CopyPStringToField(record.name, PStr("_DATE"), sizeof record.name);
    EXPECT_EQ(IsKeywordLink(&record), 1);

    EXPECT_EQ(IsKeywordLinkName(PMString("_TIMESTART", PMString::kNoTranslate)), 1);
    // A leading underscore is not enough: the letter case counts, and so does the word, as "_YEAR"
    // shows.
    EXPECT_EQ(IsKeywordLinkName(PMString("_date", PMString::kNoTranslate)), 0);
    EXPECT_EQ(IsKeywordLinkName(PMString("_YEAR", PMString::kNoTranslate)), 0);
    EXPECT_EQ(IsKeywordLinkName(PMString()), 0);
}

} // namespace
