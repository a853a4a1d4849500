// The document passes: the walker mode the pulls use, the document parameters a merge collects (reset
// first, the key table filled, the layer count from the frames' walk only), the link counts, and the
// search for a named object on one page or anywhere.
#include "merge/DocumentPasses.h"
#include "foundation/LVTRGlobals.h"

#include "IHierarchy.h"
#include "ISpreadList.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/pages/MergeTables.h"
#include "merge/pages/PageBuilding.h"
#include "walkers/callbacks/LinkDocumentFixture.h"
#include "walkers/callbacks/collectors/NamedObjectRecord.h"

namespace {
using namespace link_documents;

// A chunk size above 1 decides alone and gives mode 0, whatever the merge type. With 0 or 1 the
// type decides: the proof, preflight and shortest-line merges give 2, the other types listed give
// 3.
TEST(PassWalkMode, ChunksOfSlotsWalkDocumentPagesElseByMergeType) {
    const MergeType savedType = gMergePrefs.mergeType;
    const struct {
        int32 chunkSize;
        MergeType type;
        int32 mode;
    } cases[] = {
        {2, kMergeProofLinks, 0},      {40, kMergeBuildDocument, 0}, {1, kMergeBuildDocument, 3},
        {1, kMergeProofLinks, 2},      {1, kMergePreflight, 2},      {1, kMergeShortestLineTest, 2},
        {0, kMergeCurrentDocument, 3}, {1, kMergePrintPreview, 3},   {1, kMergePreview, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        gMergeState.chunkSize = c.chunkSize;
        gMergePrefs.mergeType = c.type;
        EXPECT_EQ(GetPassWalkMode(), c.mode);
    }
    // Both values are globals that later tests read, so they are put back.
    gMergePrefs.mergeType = savedType;
    gMergeState.chunkSize = 0;
}

// Adds the document reference that the passes take to the people-and-links document of the base
// class.
class DocumentPasses : public LinkDocument {
protected:
    UIDRef DocumentRef() const { return ::GetUIDRef(fDocument); }
};

TEST_F(DocumentPasses, ParametersOfTheTemplate) {
    // Keys 10, 9 and x in text; two articles, a barcode and a group picture among the links.
    const UIDRef text = TextWithLinks({{"10", "Story"}, {"9", "Ean"}, {"x", "Notes"}});
    // This link sits on the text frame itself. With the three links in its text it makes the text
    // count of 4 checked below.
    SetFrameLink(text, {"10", "Name"});
    PictureWithLink({"10", "Group"});
    PictureWithLink({"9", "Price"});
    DocumentParameters& params = gMergeState.documentParameters;
    params.usesConsecutiveNumber = 1; // from an earlier document: reset
    params.copyFitFrameCount = 4;     // counted once at merge start: kept
    // A leftover key from an earlier collection. It must be gone from the table afterwards, which
    // shows that the table is rebuilt and not extended.
    gMergeState.linkKeys[0] = 77;
    gMergeState.linkKeyCount = 1;

    // The two pictures give the frame count of 2, and 2 + 4 gives the total of 6.
    ASSERT_EQ(CollectDocumentParameters(DocumentRef()), 0);
    EXPECT_EQ(params.frameLinkCount, 2);
    EXPECT_EQ(params.textLinkCount, 4) << "the text frame's own link counts with the text";
    EXPECT_EQ(params.totalLinkCount, 6);
    // Keys are compared as numbers, so 10 ranks above 9. The key "x" has no number and stays out
    // of the table, and 10, used by three links, is entered once.
    EXPECT_EQ(params.highestKey, 10);
    EXPECT_EQ(KeyTable(), (std::vector<int32>{9, 10}));
    EXPECT_EQ(params.articleCount, 2);
    EXPECT_EQ(params.usesBarcode, 1);
    EXPECT_EQ(params.usesGroupPicture, 1);
    EXPECT_EQ(params.usesConsecutiveNumber, 0);
    EXPECT_EQ(params.copyFitFrameCount, 4);

    // This count adds the articles to the total collected above: 6 + 2 = 8.
    EXPECT_EQ(CountDocumentLinks(DocumentRef()), 8) << "frames, text and the two articles";
    EXPECT_EQ(KeyTable(), (std::vector<int32>{9, 10})) << "the count leaves the merge's key table alone";

    int32 frames = 0, texts = 0;
    // A null name counts links to any record, while a given name, as in the next call, counts just
    // the links to that record.
    EXPECT_EQ(CountFrameLinks(fDocument, nullptr, &frames), 0);
    EXPECT_EQ(CountTextLinks(fDocument, PStr("Story"), &texts), 0);
    EXPECT_EQ(frames, 2) << "frames that are not text frames";
    EXPECT_EQ(texts, 1);

    EXPECT_EQ(RunSmartTagsPass(fDocument), 0);
}

// Two kinds of answer meet here: the collection returns a result code, 1 for failure, while the
// count returns a number and so gives 0.
TEST_F(DocumentPasses, AMissingDocumentOrDefinitionIsReported) {
    TextWithLinks({{"3", "Name"}});
    EXPECT_EQ(CollectDocumentParameters(UIDRef()), 1);
    EXPECT_EQ(CountDocumentLinks(UIDRef()), 0);
    // A zero length byte makes the definition name empty, which the passes take as no definition.
    GetCurrentDefinitionName()[0] = 0;
    EXPECT_EQ(CollectDocumentParameters(DocumentRef()), 1) << "no definition in effect";
    // The failed collection still resets the parameters: no links, and 1 as the highest key.
    EXPECT_EQ(gMergeState.documentParameters.totalLinkCount, 0);
    EXPECT_EQ(gMergeState.documentParameters.highestKey, 1);
    EXPECT_EQ(CountDocumentLinks(DocumentRef()), 0);
}

TEST_F(DocumentPasses, AnOutputChunkAskedToOptimizeShortensItsLinks) {
    // The whole preferences record is copied, since several fields change below, and it is put
    // back at the end.
    const MergePrefsRecord savedPrefs = gMergePrefs;
    gMergePrefs.trimTextSelections = 0;
    // The merge tables have to exist before a chunk is built; they are freed at the end of the
    // test.
    ASSERT_EQ(AllocMergeTables(noErr), noErr);
    InterfacePtr<ITextModel> story = Story(
        fDocument, host::GetTextFrameStory(fDataBase, TextWithLinks({{"1", "Name"}, {"1", "Zip"}}).GetUID()));
    // One flag per chunk position; only the first is set, and one chunk is built.
    const uint8 optimize[5] = {1, 0, 0, 0, 0};
    // LastStatus is cleared after each build, so that one run cannot influence the next.
    const auto buildChunk = [&] {
        EXPECT_EQ(BuildOutputChunk(DocumentRef(), optimize, 1, noErr), noErr);
        LastStatus = 0;
    };

    gMergePrefs.textFramesMode = 2;
    buildChunk();
    EXPECT_EQ(StoryText(story.get()), "ab ab ") << "frames only: the text is not the chunk's to cut";
    gMergePrefs.textFramesMode = 0;
    GetCurrentDefinitionName()[0] = 0;
    buildChunk();
    EXPECT_EQ(StoryText(story.get()), "ab ab ") << "no definition in effect, no walk";
    // With the name back, the same call that just did nothing now shortens the text, so the
    // missing definition was the sole reason.
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("People"), 256);
    buildChunk();
    // Each link loses its second character. The second link moves from 3 to 2 because the text
    // before it became one shorter, and both lengths drop from 2 to 1.
    EXPECT_EQ(StoryText(story.get()), "a a ");
    EXPECT_EQ(LinkRangesOf(story.get()), (std::vector<std::pair<int32, int32>>{{0, 1}, {2, 1}}));

    FreeMergeTables(noErr);
    gMergePrefs = savedPrefs;
}

TEST_F(DocumentPasses, TheProofPassesNameTheLinksOfTextAndOfFrames) {
    const MergePrefsRecord savedPrefs = gMergePrefs;
    gMergePrefs.showProgress = 0;
    const UIDRef text = TextWithLinks({{"1", "Name"}, {"2", "Zip"}});
    const UIDRef picture = PictureWithLink({"1", "Group"});
    InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, text.GetUID()));
    IDocument* document = fDocument;
    int16 status = 0;
    // With this switch on, the proof name carries the key in parentheses, as in Name(1). It is a
    // global setting and is turned off again below.
    SetProofSeveralKeys(1);
    RunProofTextPass(document, &status);
    EXPECT_EQ(StoryText(story.get()), "«Name(1)» «Zip(2)» ");
    // The frame proof is added as a child of the picture frame, so the child count shows which of
    // the two passes touched it.
    InterfacePtr<IHierarchy> node(picture, UseDefaultIID());
    EXPECT_EQ(node->GetChildCount(), 0) << "the text pass leaves other frames alone";
    RunProofFramesPass(document, &status);
    EXPECT_EQ(node->GetChildCount(), 1) << "the proof shown as a picture";
    EXPECT_EQ(status, 0);
    SetProofSeveralKeys(0);
    gMergePrefs = savedPrefs;
}

// Uses a second document with three pages, because the search by page needs objects on different
// pages.
class NamedObjects : public LinkDocument {
protected:
    void SetUp() override {
        LinkDocument::SetUp();
        host::NewDocumentSettings settings;
        settings.pages = 3;
        fPages = host::NewDocument(settings);
        ASSERT_NE(fPages, nullptr);
        fPagesBase = GetDataBase(fPages);
    }
    // Pages count from 1 and spreads from 0, so page 2 is looked up as spread 1. Writing the
    // record returns 1 for success, unlike the search below, where 1 means failure.
    UIDRef ItemOnPage(int32 page, const std::string& name) {
        InterfacePtr<ISpreadList> spreads(fPages, UseDefaultIID());
        const UIDRef spread(fPagesBase, spreads->GetNthSpreadUID(page - 1));
        const UIDRef item(fPagesBase, host::AddPageItem(spread, kSplineItemBoss, {10, 10, 50, 50}));
        EXPECT_EQ(WriteNamedObjectRecord(&item, PStr(name)), 1);
        return item;
    }
    IDocument* fPages = nullptr;
    IDataBase* fPagesBase = nullptr;
};

TEST_F(NamedObjects, FoundOnItsPageOrAnywhere) {
    // The two names differ in case, so the table can show that the search ignores it. Without a
    // page, the object on page 2 is found before the one on page 3.
    const UIDRef second = ItemOnPage(2, "Logo");
    const UIDRef third = ItemOnPage(3, "logo");
    ItemOnPage(3, "Other");
    const UIDRef document = ::GetUIDRef(fPages);
    const struct {
        int32 page; // 0: no page given
        const char* name;
        UIDRef expected;
    } cases[] = {
        {0, "LOGO", second},   {3, "Logo", third},    {2, "logo", second},
        {1, "Logo", UIDRef()}, {0, "None", UIDRef()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + c.name);
        // The reference starts with an arbitrary UID. A search that finds nothing must overwrite
        // it with an empty reference and still return 0.
        UIDRef found(fPagesBase, UID(12345));
        EXPECT_EQ(FindNamedObject(document, PStr(c.name), c.page ? &c.page : nullptr, &found), 0);
        EXPECT_EQ(found, c.expected);
    }
    // A missing name, result pointer or document is an error with result 1, in contrast to a name
    // that is merely not found.
    UIDRef found;
    EXPECT_EQ(FindNamedObject(document, nullptr, nullptr, &found), 1);
    EXPECT_EQ(FindNamedObject(document, PStr("Logo"), nullptr, nullptr), 1);
    EXPECT_EQ(FindNamedObject(UIDRef(), PStr("Logo"), nullptr, &found), 1);
}

} // namespace
