// The link counters and the link-parameter collectors, text and frame twins over one document: a name
// filter that minds letter case, the frame-kind filter, the highest key and the key table, the
// consecutive-number and barcode keywords, article links named once, group pictures, and links whose
// extraction record the definition lacks.
#include "LinkDocumentFixture.h"

#include "foundation/LVTRGlobals.h"
#include "walkers/callbacks/counting/LVTRLinkCountCallbacks.h"
#include "walkers/callbacks/counting/LinkKeyTable.h"

namespace {
using namespace link_documents;

using LinkCounts = LinkDocument;

TEST_F(LinkCounts, FiltersByExtractionRecordWithLetterCaseAndByFrameKind) {
    // The text frame takes part twice: its story holds three links, and the frame itself gets a
    // fourth. With the two pictures that makes three frame links and three text links.
    const UIDRef text = TextWithLinks({{"1", "Price"}, {"2", "price"}, {"3", "Name"}});
    SetFrameLink(text, {"4", "Price"});
    PictureWithLink({"5", "Price"});
    PictureWithLink({"6", "Name"});

    // Two frames link to "Price", the text frame and one picture, so kind 2 counts both while
    // kinds 1 and 0 count one each. The text count stays at 1 in these rows, as the frame kind is
    // not given to the text counter. "PRICE" matches neither "Price" nor "price".
    const struct {
        const char* filter;
        int32 frameKind;
        int32 frames, texts;
    } cases[] = {
        {nullptr, 2, 3, 3}, {"Price", 2, 2, 1}, {"Price", 1, 1, 1}, {"Price", 0, 1, 1}, {"PRICE", 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter ? c.filter : "none") + " kind " + std::to_string(c.frameKind));
        // Kept in a local because the counters receive a pointer to its bytes and use it during
        // the walk. No filter is passed as null, not as an empty string.
        const PStr filter(c.filter ? c.filter : "");
        int32 frames = 0, texts = 0;
        LVTRGetLvFrameLinkCountCallback frameCounter(0, &frames, PMString(), c.frameKind,
                                                     c.filter ? filter.bytes : nullptr);
        LVTRGetLvTextLinkCountCallback textCounter(0, &texts, PMString(), c.filter ? filter.bytes : nullptr);
        ASSERT_EQ(frameCounter.GetStatus(), 0);
        ASSERT_EQ(textCounter.GetStatus(), 0);
        EXPECT_EQ(Walk(&frameCounter, &textCounter), 0);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST_F(LinkCounts, ParametersOfTextAndFrameLinks) {
    TextWithLinks({{"10", "Story"}, {"9", "Ean"}, {"x", "Notes"}, {"3", "Zip"}, {"2", "Tagged"}});
    PictureWithLink({"12", "Group"});
    PictureWithLink({"4", "Counter"});
    // The key table is global and both collectors below add to it, so it is emptied once here and
    // not between the two walks.
    ClearLinkKeyTable();

    int32 textLinks = 0, frameLinks = 0, highest = 1, articles = 0, filters = 0, actionFrames = 0;
    int16 consecutive = 0, barcode = 0, groupPicture = 0;
    PMString firstArticle, firstFilter;
    LVTRGetTrTextParamsCallback text(0, &textLinks, &highest, &consecutive, &barcode, PMString(), &articles,
                                     &actionFrames, &filters, &firstArticle, &firstFilter);
    ASSERT_EQ(text.GetStatus(), 0);
    EXPECT_EQ(Walk(nullptr, &text), 0);
    EXPECT_EQ(textLinks, 5);
    EXPECT_EQ(highest, 10) << "x reads as 0";
    // The links come as 10, 9, x, 3, 2, yet the table is in rising order, and the key that is no
    // number leaves no entry.
    EXPECT_EQ(KeyTable(), (std::vector<int32>{2, 3, 9, 10}));
    EXPECT_EQ(barcode, 1) << "the EAN format, not the POSTNET keyword";
    EXPECT_EQ(consecutive, 0);
    // "Story" and "Notes" are the records of type 2; the name reported is that of the first one
    // met in the text.
    EXPECT_EQ(articles, 2);
    EXPECT_EQ(firstArticle.GetUTF8String(), "Story");
    EXPECT_EQ(filters, 1);
    EXPECT_EQ(firstFilter.GetUTF8String(), "Tagged");

    // The highest key goes in as 10 from the text pass and is raised to 12 by the group picture's
    // link. The null arguments are results this test does not ask for.
    LVTRGetTrFrameParamsCallback frames(0, &frameLinks, &highest, PMString(), 1, &consecutive, nullptr,
                                        &groupPicture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_EQ(frames.GetStatus(), 0);
    EXPECT_EQ(Walk(&frames, nullptr), 0);
    EXPECT_EQ(frameLinks, 2);
    EXPECT_EQ(highest, 12);
    EXPECT_EQ(consecutive, 1) << "the data function names the keyword";
    EXPECT_EQ(groupPicture, 1);
    // Keys 4 and 12 from the frames are merged into their places among the four keys of the text.
    EXPECT_EQ(KeyTable(), (std::vector<int32>{2, 3, 4, 9, 10, 12}));
}

TEST_F(LinkCounts, AMissingExtractionRecordStopsTheItemAndNoDefinitionNoPass) {
    // The unknown link stands first, so the count of 1 below is that link itself: it is counted
    // before its record is looked up, and "Name" after it is not reached.
    TextWithLinks({{"1", "Gone"}, {"2", "Name"}});
    PictureWithLink({"3", "Gone"});
    PictureWithLink({"4", "Name"});
    int32 textLinks = 0, frameLinks = 0, highest = 1;
    LVTRGetTrTextParamsCallback text(0, &textLinks, &highest, nullptr, nullptr, PMString(), nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
    LVTRGetTrFrameParamsCallback frames(0, &frameLinks, &highest, PMString(), 2, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    Walk(&frames, &text);
    EXPECT_EQ(textLinks, 1) << "the story's pass stops at the unknown link";
    EXPECT_EQ(frameLinks, 2) << "the walker goes on with the next frame";

    // A length byte of 0 empties the current definition name. Both collectors then report status 1
    // straight from construction, without a walk.
    GetCurrentDefinitionName()[0] = 0;
    LVTRGetTrTextParamsCallback withoutText(0, nullptr, nullptr, nullptr, nullptr, PMString(), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    LVTRGetTrFrameParamsCallback withoutFrames(0, nullptr, nullptr, PMString(), 2, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr);
    EXPECT_EQ(withoutText.GetStatus(), 1);
    EXPECT_EQ(withoutFrames.GetStatus(), 1);
}

} // namespace
