// Tag frames: where the parts of their text lie, which frames are marker frames, and their conversion
// into the frame link and rule tag of the frame beneath (or the rule tag of the page).
#include "LinkDocumentFixture.h"

#include "CmdUtils.h"
#include "FakeModule.h"
#include "HostStyles.h"
#include "HostText.h"
#include "IApplyAttributesCmdData.h"
#include "ICommand.h"
#include "IGraphicAttrInt32.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "IGraphicAttributeUtils.h"
#include "IItemTestUtils.h"
#include "UIScript.h"
#include "UtilsBoss.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "links/LVTRMarkerFrames.h"
#include "walkers/callbacks/conversion/LVTRConvertFrameTagsCallbacks.h"

#include <map>
#include <memory>

namespace {
using namespace link_documents;

// Both conversion tests register their fake rules module under this ID, so the converter's rule
// calls land in the test's lambda, which records them.
constexpr PMIID kRulesPluginIID{0xE6306};

// Positions count characters from the start of the whole text. In the first case <BR> begins at
// 12, the space after it is at 16 and the rule starts at 17, so that space is not part of the
// name. <BT> wins over <PT> wherever it stands, and <PT> serves as the link only when there is no
// <BT>. A closing tag ahead of its opening tag makes the part absent. An empty link is present
// with length 0, while an empty rule, or one without the space, is absent.
TEST(TagFrameParts, PartsLieInsideTheTextOrAreAbsent) {
    const struct {
        const char16_t* text;
        TagFrameParts expected; // {present, start, length} of link, frame rule, page rule
    } cases[] = {
        {u"<BT>ab</BT> <BR> Rule</BR>", {{true, 4, 2}, {true, 17, 4}, {}}},
        {u"<PT>ab</PT><BT>c</BT>", {{true, 15, 1}, {}, {}}},
        {u"<PT>ab</PT>", {{true, 4, 2}, {}, {}}},
        {u"<BT>ab", {}},
        {u"</BT><BT>ab</BT>", {}},
        {u"<BT>", {}},
        {u"<BT></BT>", {{true, 4, 0}, {}, {}}},
        {u"<BR></BR><PR>x</PR>", {{}, {}, {}}},
        {u"<PR> P</PR><PR> Q</PR>", {{}, {}, {true, 5, 1}}},
        {u"<BR> <BR> x</BR></BR>", {{}, {true, 5, 6}, {}}},
        {u"", {}},
    };
    // A part expected to be absent is compared by its flag alone, since its start and length carry
    // no meaning. The inner trace number tells which part failed: 0 is the link, 1 the frame rule,
    // 2 the page rule.
    for (const auto& c : cases) {
        SCOPED_TRACE(WideString(std::u16string(c.text)).GetUTF8String());
        const TagFrameParts parts = FindTagFrameParts(c.text);
        const TagFramePart found[] = {parts.link, parts.frameRule, parts.pageRule};
        const TagFramePart wanted[] = {c.expected.link, c.expected.frameRule, c.expected.pageRule};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(found[i].present, wanted[i].present);
            if (!wanted[i].present)
                continue;
            EXPECT_EQ(found[i].start, wanted[i].start);
            EXPECT_EQ(found[i].length, wanted[i].length);
        }
    }
}

// Builds marker frames and plain frames on the spread of the base fixture's document, then runs
// the collecting walk and the converting walk over them as a pair.
class TagFrames : public LinkDocument {
protected:
    void SetUp() override {
        LinkDocument::SetUp();
        fMarkerSwatch = host::AddSwatch(fDocument, PMString("C=0 M=100 Y=0 K=0", PMString::kNoTranslate),
                                        ISwatchInfo::CMYK{0, 100, 0, 0});
        // Has the same ink values as the marker swatch and differs in name, so a marker test that
        // compared colours instead of swatches would be caught.
        fOtherSwatch = host::AddSwatch(fDocument, PMString("Other", PMString::kNoTranslate),
                                       ISwatchInfo::CMYK{0, 100, 0, 0});
    }
    void TearDown() override {
        host::UIScript::SetAllowUnexpected(false);
        LinkDocument::TearDown();
    }
    // Sets swatch, tint and the nonprinting flag in one command. A second call on the same item
    // replaces all three, which lets a test build a correct marker frame and then spoil a single
    // property. The function returns void because ASSERT_EQ needs that; a failure leaves this
    // function only, not the calling test.
    void Fill(const UIDRef& item, UID swatch, PMReal tint, bool nonprinting) {
        InterfacePtr<IGraphicAttributeUtils> utils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyAttributesCmdBoss));
        InterfacePtr<IApplyAttributesCmdData> data(command.get(), UseDefaultIID());
        data->AddAttribute(InterfacePtr<IGraphicAttrUID>(utils->CreateFillColorAttribute(swatch)).get());
        data->AddAttribute(InterfacePtr<IGraphicAttrRealNumber>(utils->CreateFillTintAttribute(tint)).get());
        data->AddAttribute(
            InterfacePtr<IGraphicAttrInt32>(utils->CreateNonprintAttribute(nonprinting)).get());
        command->SetItemList(UIDList(item));
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    // A marker frame holding the text; `link` tags the first occurrence of "Name" in it.
    UIDRef Marker(const PMRect& bounds, const std::string& text, bool link = false) {
        const UIDRef frame(fDataBase, host::AddTextFrame(Spread(), bounds));
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame.GetUID()));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        if (link) {
            // The byte offset found in the string is used as a text index, so the text before
            // "Name" must be plain ASCII, and a caller asking for a link must have "Name" in its
            // text. In "_TLWTAGGEDTEXT_ <PT>x</PT><BT>Name</BT>" the tag starts at 30.
            EXPECT_EQ(Tag(story.get(), static_cast<int32>(text.find("Name")), 4, "Tessaro", 5,
                          LinkBlob("1", "Name")),
                      kSuccess);
        }
        Fill(frame, fMarkerSwatch, 10, true);
        return frame;
    }
    UIDRef Standard(const PMRect& bounds) {
        return UIDRef(fDataBase, host::AddPageItem(Spread(), kSplineItemBoss, bounds));
    }
    bool Exists(const UIDRef& item) const { return fDataBase->IsValidUID(item.GetUID()); }
    // Collects the standard frames, then converts; the unmatched count before the alert.
    int32 Convert() {
        // The first walk fills this list and the second one matches tag frames against it, so the
        // collecting walk has to finish first. The list must also outlive the converter, which is
        // given its address.
        UIDList standardFrames(fDataBase);
        {
            std::unique_ptr<IFrameCallback> collect(
                NewCreateFrameListCallback(0, &standardFrames, PMString()));
            EXPECT_TRUE(collect);
            Walk(collect.get(), nullptr);
        }
        std::unique_ptr<IFrameCallback> convert(
            NewConvertFrameTagsToLinksCallback(0, &standardFrames, PMString()));
        Walk(convert.get(), nullptr);
        // The cast holds only while the factory returns this concrete class. The count is read
        // before the callback is destroyed on return.
        return static_cast<LVTRConvertFrameTagsToLinksCallback*>(convert.get())->GetUnmatchedCount();
    }

    UID fMarkerSwatch;
    UID fOtherSwatch;
};

// The first frame has every property and is accepted. Each later text frame differs from it in one
// respect: swatch, tint 11 instead of 10, printing, marked as tested, or a text without the full
// marker. The spline item has the right fill but no text, and the default UIDRef checks that an
// invalid reference gives 0.
TEST_F(TagFrames, AMarkerFrameIsAFilledNonPrintingTextFrameNamedByTheMarker) {
    EXPECT_EQ(IsTaggedTextMarkerFrame(Marker({0, 0, 50, 50}, "_TLWTAGGEDTEXT_")), 1);
    const UIDRef otherSwatch = Marker({0, 0, 50, 50}, "_TLWTAGGEDTEXT_");
    Fill(otherSwatch, fOtherSwatch, 10, true);
    const UIDRef otherTint = Marker({0, 0, 50, 50}, "_TLWTAGGEDTEXT_");
    Fill(otherTint, fMarkerSwatch, 11, true);
    const UIDRef printing = Marker({0, 0, 50, 50}, "_TLWTAGGEDTEXT_");
    Fill(printing, fMarkerSwatch, 10, false);
    const UIDRef tested = Marker({0, 0, 50, 50}, "_TLWTAGGEDTEXT_");
    InterfacePtr<IItemTestUtils> tests(UtilsBoss::QueryUtils<IItemTestUtils>());
    ASSERT_EQ(tests->MarkItem(tested, kTrue), kSuccess);
    const UIDRef unnamed = Marker({0, 0, 50, 50}, "_TLWTAGGED_");
    const UIDRef graphic = Standard({0, 0, 50, 50});
    Fill(graphic, fMarkerSwatch, 10, true);
    for (const UIDRef& item : {otherSwatch, otherTint, printing, tested, unnamed, graphic, UIDRef()})
        EXPECT_EQ(IsTaggedTextMarkerFrame(item), 0) << item.GetUID().Get();
}

TEST_F(TagFrames, TagFramesBecomeTheLinkAndRuleTagOfTheFrameBeneathOrOfThePage) {
    // Page rules are kept in a vector so that a rule set twice for a page would show up as an
    // extra entry. The map keeps just the last name for a frame.
    std::map<UID, std::string> frameRules;
    std::vector<std::pair<int32, std::string>> pageRules;
    ScopedFakeModule<0> rules(kRulesPluginIID, [&](ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        auto* tag = static_cast<objectRuleSlugRec*>(args->ruleTag);
        block->status = 0;
        if (block->selector == kRulesSelSetFrameTag)
            frameRules[args->item.GetUID()] = FromPString(tag->ruleName);
        else if (block->selector == kRulesSelSetPageTag)
            pageRules.emplace_back(args->pageNumber, FromPString(tag->ruleName));
        else
            block->status = kRulesNoFrameTag;
    });
    // Both frames fill the same rectangle, so the bounds alone cannot decide between them.
    const UIDRef first = Standard({100, 100, 200, 200});
    const UIDRef twin = Standard({100, 100, 200, 200});
    // Each edge lies 1.5 outside the standard frames and still matches. The unmatched frame below
    // has three edges equal to its neighbour's and the right one at 402 against 400, and that
    // difference of 2 is already too much.
    const UIDRef matched =
        Marker({98.5, 98.5, 201.5, 201.5}, "_TLWTAGGEDTEXT_ <PT>x</PT><BT>Name</BT><BR> Rules</BR>", true);
    const UIDRef unmatched = Marker({300, 300, 402, 400}, "_TLWTAGGEDTEXT_ <BT>Name</BT>", true);
    const UIDRef under = Standard({300, 300, 400, 400});
    const UIDRef page = Marker({0, 0, 72, 72}, "_TLWTAGGEDTEXT_<PR> Page rules</PR>");
    const UIDRef bare = Marker({0, 0, 72, 72}, "_TLWTAGGEDTEXT_");

    // The alert has to be announced before the conversion runs; the check of Failures() afterwards
    // covers an alert that is missing or worded otherwise.
    host::UIScript::ExpectAlert(
        "This document contains 1 TLW Tag frame(s) with no corresponding standard frame.");
    EXPECT_EQ(Convert(), 1);
    EXPECT_TRUE(host::UIScript::Failures().empty());

    // The walk goes from the frontmost item back: the twin, made later, is collected first and takes
    // the link.
    EXPECT_TRUE(HasFrameLink(twin));
    EXPECT_FALSE(HasFrameLink(first));
    EXPECT_FALSE(HasFrameLink(under));
    EXPECT_EQ(frameRules, (std::map<UID, std::string>{{twin.GetUID(), "Rules"}}));
    EXPECT_EQ(pageRules, (std::vector<std::pair<int32, std::string>>{{1, "Page rules"}}));
    EXPECT_FALSE(Exists(matched));
    // A tag frame without a partner stays in the document, while converted ones are deleted.
    EXPECT_TRUE(Exists(unmatched));
    EXPECT_FALSE(Exists(page));
    EXPECT_FALSE(Exists(bare)) << "a page tag frame goes even without a page rule";
}

TEST_F(TagFrames, ARuleNameIsCutToWhatARuleTagHolds) {
    std::string name;
    // This fake answers every selector with status 0 and keeps the name of the last frame tag set.
    ScopedFakeModule<0> rules(kRulesPluginIID, [&](ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        block->status = 0;
        if (block->selector == kRulesSelSetFrameTag)
            name = FromPString(static_cast<objectRuleSlugRec*>(args->ruleTag)->ruleName);
    });
    Standard({100, 100, 200, 200});
    // The name of 300 characters is meant to exceed the limit. The bounds equal the standard
    // frame's exactly, so nothing is left unmatched, and without a <BT> or <PT> part the rule is
    // all there is to convert.
    Marker({100, 100, 200, 200}, "_TLWTAGGEDTEXT_<BR> " + std::string(300, 'r') + "</BR>");
    EXPECT_EQ(Convert(), 0);
    EXPECT_EQ(name, std::string(kRuleSetNameMaxLength, 'r'));
}

} // namespace
