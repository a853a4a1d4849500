// The document-information and preflight selectors as another module calls them: 612 hands back the
// JSON of the front document, 616 to 618 pass their slots to the clone step, the repositioning and the
// check of stored results.
#include "merge/pull/PullFixture.h"
#include "merge/reports/FakeRuleSet.h"

#include "data/access/MergeState.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/assets/AssetTables.h"
#include "merge/module/ModuleCallAreas.h"
#include "merge/preflight/PreflightInfo.h"
#include "modules/ModuleCodeTables.h"
#include "modules/ModuleDispatcher.h"

#include <rapidjson/document.h>

namespace {
// Calls the selectors the way a foreign module would: Send packs an Areas block into a module
// call, and the answer comes back through the result code and the variables bound to the slots.
// The one test tags a story and reads its JSON, then runs the check, the clone step and the
// repositioning on a document without stored results. The calls work on global mode, merge state
// and asset tables, so TearDown resets these before the base fixture goes.
class PreflightSelectors : public PullFixture {
protected:
    void TearDown() override {
        ClearAssetTables();
        gModuleMode = 0;
        InitMergeState();
        PullFixture::TearDown();
    }
    // Three results are kept apart: the call itself and the block status must both be 0, while the
    // selector's own answer is read from the record and narrowed to int16, so that -1 compares as
    // -1.
    static int16 Send(int32 selector, Areas& areas) {
        ModuleCallBlock block = MakeModuleCallBlock(-1, selector, areas.record.get(), areas.data.get());
        EXPECT_EQ(CallModuleThrough(kGavelinModuleCodes, kLumivareTessaroModuleCode, &block), 0);
        EXPECT_EQ(block.status, 0) << selector;
        return static_cast<int16>(ModuleResultCode(*areas.record));
    }
};

TEST_F(PreflightSelectors, DocumentInfoAndPreflightCallsAnswerThroughTheServer) {
    FakeRuleSet rules({});
    InterfacePtr<ITextModel> story = FramedStory("Anna and Anna");
    ASSERT_EQ(TagLink(story.get(), 0, 4, Link("Name", "1")), kSuccess);
    ASSERT_EQ(TagLink(story.get(), 9, 4, Link("Name", "1")), kSuccess);
    UIDRef document = ::GetUIDRef(this->document);
    PMString json;
    int16 pretty = 1;
    Areas info;
    info.Slot(1, &document);
    info.Slot(2, &json);
    info.Slot(7, &pretty);
    ASSERT_EQ(Send(612, info), 0);
    rapidjson::Document parsed;
    parsed.Parse(json.GetUTF8String().c_str());
    ASSERT_FALSE(parsed.HasParseError()) << json.GetUTF8String();
    const auto& links = parsed["documentInfo"]["ddf"]["variableLinks"];
    ASSERT_TRUE(links.IsArray());
    // Starting at -1 tells a list without the link from a link that is counted zero times.
    int32 nameCount = -1;
    for (const auto& link : links.GetArray())
        if (std::string(link["name"].GetString()) == "Name")
            nameCount = link["textLinkRefCount"].GetInt();
    EXPECT_EQ(nameCount, 2);
    EXPECT_EQ(parsed["documentInfo"]["tagsReport"]["variableLinks"].Size(), 2u);

    gModuleMode = 1;
    gMergeState.documentParameters.frameLinkCount = 1;
    // Both flags start at 9, so the 0 and 1 expected below show that the call wrote them.
    uint8 cancelled = 9, unusable = 9;
    int32 first = 1, last = 2;
    Areas check;
    check.Slot(1, &document);
    check.Slot(2, &first);
    check.Slot(3, &last);
    check.Slot(6, &cancelled);
    check.Slot(7, &unusable);
    EXPECT_EQ(Send(618, check), kPreflightInfoNone);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(unusable, 1);

    Areas clone;
    UIDRef none;
    clone.Slot(1, &none);
    EXPECT_EQ(Send(616, clone), -1);
    clone.Slot(1, &document);
    EXPECT_EQ(Send(616, clone), 0) << "no stored results";
    Areas reposition;
    reposition.Slot(1, &document);
    EXPECT_EQ(Send(617, reposition), 0);
}
} // namespace
