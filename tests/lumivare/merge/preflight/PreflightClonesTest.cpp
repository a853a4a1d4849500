// The preflight's two tables and their use in the merge: the asset-use list and the asset objects with
// their inline room outgrown, copied and emptied; a clone taking a frame's place (moved onto the frame's
// corner, the frame off its spread, the second clone listed) and every use that must give no clone; the
// clone placeholder, the group value of a second clone, the clonable items; and an anchored frame
// replaced by its clone at its place in the text with its anchor settings.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "IAnchor.h"
#include "IHierarchy.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "merge/assets/AssetTables.h"
#include "merge/assets/PreflightClones.h"
#include "walkers/document/LVTRItemGeometry.h"
#include "walkers/document/LVTRPageItemOperations.h"

#include <functional>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// The asset tables keep UIDs as plain int32, so a UID is converted here before it is put into a
// table or compared with one.
int32 U(UID uid) {
    return static_cast<int32>(uid.Get());
}

// A use is told apart by asset, page, crop and background together. Repeating all four raises
// useCount, and a change in one of them appends a new use to the same frame's entry.
TEST(AssetUseList, UsesOfAFrameAreCountedByAssetAndPdfOptions) {
    ClearAssetTables();
    RecordFrameAssetUse(10, 0, 1, 0, 1);
    RecordFrameAssetUse(10, 0, 1, 0, 1);
    ASSERT_EQ(gFrameAssetUses.size(), 1u);
    EXPECT_FALSE(gFrameAssetUses[0].uses.IsAllocated()); // one use fits in the entry
    // From here on the four calls for frame 10 differ from the first in one or more values, so the
    // list grows from one use to five and has to leave its inline room.
    RecordFrameAssetUse(10, 0, 2, 0, 1);                 // another page
    RecordFrameAssetUse(10, 0, 1, 3, 1);                 // another crop
    RecordFrameAssetUse(10, 0, 1, 0, 0);                 // another background
    RecordFrameAssetUse(10, -1, 0, 0, 1);                // no file
    RecordFrameAssetUse(11, 0, 1, 0, 1);
    ASSERT_EQ(gFrameAssetUses.size(), 2u);
    // This reference points into the table's vector. Recording a use for a new frame may
    // reallocate the vector and leave the reference dangling, so it is taken after both frames are
    // in.
    const FrameAssetUseEntry& entry = gFrameAssetUses[0];
    EXPECT_TRUE(entry.uses.IsAllocated());
    std::vector<std::vector<int32>> uses;
    for (const FrameAssetUse& use : entry.uses)
        uses.push_back({use.assetIndex, use.pdfPage, use.pdfCropTo, use.pdfTransparent, use.useCount,
                        use.objectIndex, use.cloneIndex, use.reserved});
    // The columns follow the push_back above: asset, page, crop, background, count, object, clone,
    // reserved. The first row has count 2 from the two equal calls. Object and clone stay -1
    // because recording a use assigns neither, and a use with no file keeps its row under asset
    // -1.
    EXPECT_EQ(uses, (std::vector<std::vector<int32>>{{0, 1, 0, 1, 2, -1, -1, 0},
                                                     {0, 2, 0, 1, 1, -1, -1, 0},
                                                     {0, 1, 3, 1, 1, -1, -1, 0},
                                                     {0, 1, 0, 0, 1, -1, -1, 0},
                                                     {-1, 0, 0, 1, 1, -1, -1, 0}}));
    EXPECT_EQ(entry.cloneUID, 0);

    FrameAssetUseEntry copy;
    // The source gets a sixth use after the copy is taken. The copy still has five, so it holds
    // its own storage and not the source's allocated block.
    CopyAssetUseList(&copy, &entry);
    RecordFrameAssetUse(10, 5, 0, 0, 0);
    EXPECT_EQ(copy.uses.Length(), 5);
    EXPECT_EQ(copy.frameUID, 10);

    // The pointer is to the vector itself and not to an element, so it may still be read after the
    // clear. The capacity check rules out a clear that swaps in a fresh vector.
    const std::vector<FrameAssetUseEntry>* table = &gFrameAssetUses;
    ClearAssetTables();
    EXPECT_TRUE(table->empty());
    EXPECT_GE(table->capacity(), 2u); // kept for the next run
    EXPECT_EQ(FindFrameAssetUses(10), nullptr);
}

TEST(AssetObjects, CopiesOwnTheirClonesAndDestroyingEmptiesThem) {
    AssetObject object;
    object.id = 4;
    object.name = PMString("placed", PMString::kNoTranslate);
    object.linkCount = 2;
    // Six clones outgrow the inline room, so the copy below has to deal with allocated storage.
    // The pairs run from {1, 101} to {6, 106}, which is why the element at index 5 has 106 as its
    // second clone.
    for (int32 i = 1; i <= 6; ++i)
        object.clones.Append({i, 100 + i});
    EXPECT_TRUE(object.clones.IsAllocated());

    AssetObject copy;
    CopyAssetObject(&copy, &object);
    // The source is destroyed before the copy is read. A copy that shared the source's clone
    // storage would show up here with missing or freed elements.
    DestroyAssetObject(&object);
    EXPECT_TRUE(object.clones.IsEmpty());
    EXPECT_TRUE(object.name.empty());
    ASSERT_EQ(copy.clones.Length(), 6);
    EXPECT_EQ(copy.clones.At(5)->secondCloneUID, 106);
    // An index equal to the length gives null and not the slot behind the last element, so callers
    // can test the pointer instead of the range.
    EXPECT_EQ(copy.clones.At(6), nullptr);
    EXPECT_EQ(copy.name, PMString("placed", PMString::kNoTranslate));
    EXPECT_EQ(copy.id, 4);

    IdName span[3] = {{1, PMString("a", PMString::kNoTranslate)},
                      {2, PMString("b", PMString::kNoTranslate)},
                      {3, PMString("c", PMString::kNoTranslate)}};
    // The count is 2 for an array of 3: the first two names are emptied and the third must stay,
    // which catches a loop that runs one element too far.
    DestroyIdNameSpan(span, 2);
    EXPECT_TRUE(span[0].name.empty());
    EXPECT_TRUE(span[1].name.empty());
    EXPECT_FALSE(span[2].name.empty());
}

// Every test gets a new document and empty tables. The tables and extraPageItems are globals, so
// they are reset at both ends, and a use left over from another document cannot match a UID of
// this one.
class PreflightClones : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        ClearAssetTables();
        // A UIDList belongs to a database, so it can be built only once the document exists. The
        // global then points at this member, and the tests read what the clone step appended
        // through fExtra.
        fExtra = UIDList(fDataBase);
        extraPageItems = &fExtra;
    }
    void TearDown() override {
        // The list is a member of the fixture and goes away with it, so the global pointer must be
        // cleared first or it would dangle.
        extraPageItems = nullptr;
        ClearAssetTables();
        InProgramLumivare::TearDown();
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UIDRef Spread() const { return Ref(FirstSpread(fDocument)); }
    UID Frame(const PMRect& bounds) { return host::AddPageItem(Spread(), kSplineItemBoss, bounds); }
    // One asset "/assets/a.pdf" with two placed objects; the first has a clone with a second item.
    void AddAsset(UID clone, UID second, UID otherClone) {
        PreflightAssetRecord asset;
        asset.path = PMString::FromUTF8("/assets/a.pdf");
        AssetObject first;
        first.linkCount = 3;
        // A negative value is chosen on purpose: FindCloneGroupValue gives it back as 16 bits, so
        // -2 is read as 0xFFFE.
        first.groupValue = -2;
        first.clones.Append({U(clone), U(second)});
        AssetObject other;
        // The second object's clone has no second item, which the table writes as 0.
        other.clones.Append({U(otherClone), 0});
        asset.objects.Append(first);
        asset.objects.Append(other);
        gPreflightAssets.push_back(asset);
    }
    // Appends an entry without looking for an existing one of the same frame, so a test calls it
    // once for each frame.
    void AddUse(UID frame, const FrameAssetUse& use) {
        FrameAssetUseEntry entry;
        entry.frameUID = U(frame);
        entry.uses.Append(use);
        gFrameAssetUses.push_back(entry);
    }
    // Crop and background are fixed at 1, matching the 1, 1 that the tests pass to
    // UsePreflightClone. That leaves the file and the page as what a caller can make differ.
    static FrameAssetUse Use(int32 asset, int32 object, int32 clone, int32 page) {
        FrameAssetUse use;
        use.assetIndex = asset;
        use.objectIndex = object;
        use.cloneIndex = clone;
        use.useCount = 1;
        use.pdfPage = page;
        use.pdfCropTo = 1;
        use.pdfTransparent = 1;
        return use;
    }
    PMRect Bounds(UID item) const { return GetItemSpreadBounds(Ref(item)); }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDList fExtra;
};

TEST_F(PreflightClones, AMatchingUseMovesItsCloneOntoTheFrameAndTheFrameOffItsSpread) {
    const UID frame = Frame({100, 100, 200, 200});
    const UID clone = Frame({400, 500, 450, 550});
    const UID second = Frame({450, 500, 500, 550});
    AddAsset(clone, second, kInvalidUID);
    AddUse(frame, Use(0, 0, 0, 2));

    // The reference goes in as the frame and comes out as the clone, so a caller that goes on with
    // it works on the item now standing in the frame's place.
    UIDRef ref = Ref(frame);
    int32 links = -1;
    EXPECT_EQ(UsePreflightClone(&ref, IDFile("/assets/a.pdf"), 2, 1, 1, &links), 1);
    EXPECT_EQ(ref.GetUID(), clone);
    EXPECT_EQ(links, 3);
    // Each item is moved by its own corner. The clone goes from (400, 500) to (100, 100), and the
    // second from (450, 500) to the same point. Had both been shifted by the clone's distance, the
    // second would stand at left 150.
    EXPECT_EQ(Bounds(clone).left, 100);
    EXPECT_EQ(Bounds(clone).top, 100);
    EXPECT_EQ(Bounds(second).left, 100);
    EXPECT_EQ(Bounds(second).top, 100);
    EXPECT_LE(Bounds(frame).right, 0); // left of its spread
    // Location gives the position in the list, so 0 means that the second clone is the first item
    // appended through extraPageItems.
    EXPECT_EQ(fExtra.Location(second), 0);
    // The group value is found through the second clone's UID alone. The first clone belongs to
    // the same object and still gives 0, as does the frame.
    EXPECT_EQ(FindCloneGroupValue(Ref(second)), 0xFFFE);
    EXPECT_EQ(FindCloneGroupValue(Ref(clone)), 0);
    EXPECT_EQ(FindCloneGroupValue(Ref(frame)), 0);
}

TEST_F(PreflightClones, UsesThatNameNoPreparedCloneLeaveTheFrameToBePlaced) {
    const UID clone = Frame({400, 500, 450, 550});
    const UID other = Frame({400, 600, 450, 650});
    AddAsset(clone, kInvalidUID, other);
    // Asset 0, object 0, clone 0 on page 2 of a.pdf would match, as the test above shows, and each
    // row departs from that. The indexes lie past the end (7 of 2, 4 of 1, 9 of 1) or are -1, so
    // both bounds have to be tested before a table is read.
    const struct {
        const char* name;
        FrameAssetUse use;
        std::string file;
        int32 page;
    } cases[] = {
        {"same file, another PDF page", Use(0, 0, 0, 2), "/assets/a.pdf", 3},
        {"another file", Use(0, 0, 0, 2), "/assets/b.pdf", 2},
        {"object 7 of a 2-object asset", Use(0, 7, 0, 2), "/assets/a.pdf", 2},
        {"clone 4 of a 1-clone object", Use(0, 1, 4, 2), "/assets/a.pdf", 2},
        {"asset beyond the table", Use(9, 0, 0, 2), "/assets/a.pdf", 2},
        {"no object yet", Use(0, -1, 0, 2), "/assets/a.pdf", 2},
        {"no clone yet", Use(0, 0, -1, 2), "/assets/a.pdf", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entries of earlier rows stay in the table, so each row needs a new frame whose UID
        // finds its own entry.
        const UID frame = Frame({100, 100, 200, 200});
        AddUse(frame, c.use);
        UIDRef ref = Ref(frame);
        // Starting at -1 shows that the count is set to 0 even when no clone is used.
        int32 links = -1;
        EXPECT_EQ(UsePreflightClone(&ref, IDFile(c.file), c.page, 1, 1, &links), 0);
        EXPECT_EQ(ref.GetUID(), frame);
        EXPECT_EQ(links, 0);
        EXPECT_EQ(Bounds(frame).left, 100);
        EXPECT_EQ(Bounds(clone).left, 400);
    }
    EXPECT_TRUE(fExtra.IsEmpty());
}

TEST_F(PreflightClones, TheFramesOwnCloneTakesItsPlaceAsPlaceholder) {
    const UID frame = Frame({100, 100, 200, 200});
    const UID clone = Frame({400, 500, 450, 550});
    const UID plain = Frame({300, 300, 350, 350});
    // The asset table is empty in this test, so the indexes in this use lead nowhere. The
    // placeholder has to come from the entry's cloneUID.
    AddUse(frame, Use(0, 0, 0, 1));
    // back() is the frame's entry only until the next AddUse, so the clone is set before the plain
    // frame is added. The plain frame's entry keeps cloneUID 0, gives 0 and leaves the frame where
    // it was.
    gFrameAssetUses.back().cloneUID = U(clone);
    AddUse(plain, Use(0, 0, 0, 1));

    EXPECT_EQ(MoveClonePlaceholder(Ref(plain)), 0);
    EXPECT_EQ(Bounds(plain).left, 300);
    EXPECT_EQ(MoveClonePlaceholder(Ref(frame)), 1);
    EXPECT_EQ(Bounds(clone).left, 100);
    EXPECT_EQ(Bounds(clone).top, 100);
    EXPECT_LE(Bounds(frame).right, 0);
}

TEST_F(PreflightClones, ClonableItemsAreFramesOutsideThreadsAndNotFrameContent) {
    const UID frame = Frame({0, 0, 50, 50});
    const UID single = host::AddTextFrame(Spread(), PMRect{0, 100, 100, 200});
    const UID first = host::AddTextFrame(Spread(), PMRect{200, 100, 300, 200});
    const UID last = host::AddTextFrame(Spread(), PMRect{200, 300, 300, 400});
    // Threading rules out both ends: the last frame is refused like the first, though no other
    // frame follows it.
    ASSERT_EQ(host::ThreadTextFrames(Ref(first), last), kSuccess);
    const UID holder = Frame({0, 500, 50, 550});
    // The content is the same kind of item as its holder and differs in its parent, so the refusal
    // has to come from the hierarchy and not from the class.
    const UID content = host::AddPageItem(Ref(holder), kSplineItemBoss, PMRect{0, 500, 50, 550});
    const struct {
        const char* name;
        UID item;
        uint16 clonable;
    } cases[] = {{"frame", frame, 1},     {"unthreaded text frame", single, 1}, {"thread start", first, 0},
                 {"thread end", last, 0}, {"content of a frame", content, 0},   {"no object", UID(99999), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsClonablePageItem(Ref(c.item)), c.clonable);
    }
}

TEST_F(PreflightClones, AnAnchoredFrameIsReplacedByItsCloneWhereItStoodWithItsAnchorSettings) {
    const UID textFrame = host::AddTextFrame(Spread(), PMRect{0, 0, 300, 300});
    InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, textFrame));
    ASSERT_EQ(Insert(story.get(), 0, "Anchor here"), kSuccess);
    // Index 6 is the space after "Anchor" (0 to 5). The anchor's character takes that index and
    // pushes the space to 7.
    const UID anchored = host::AnchorNewFrame(story.get(), 6, PMRect{0, 0, 20, 20});
    ASSERT_TRUE(anchored.IsValid());
    EXPECT_EQ(IsAnchoredObject(Ref(anchored)), 1);
    InterfacePtr<IHierarchy> node(fDataBase, anchored, UseDefaultIID());
    // The anchor settings sit on the frame's parent and not on the frame, so the test steps up one
    // level to reach them.
    const UID oldWrapper = node ? node->GetParentUID() : kInvalidUID;
    InterfacePtr<IAnchor> anchor(fDataBase, oldWrapper, UseDefaultIID());
    ASSERT_NE(anchor, nullptr);
    AnchorSettings settings;
    settings.placement = AnchorSettings::kCustom;
    settings.referencePoint = 4;
    settings.offset = PMPoint{3, 7};
    ASSERT_TRUE(anchor->SetSettings(settings));
    // The interface is released here so that nothing holds on to the old wrapper while the
    // replacement takes the anchored frame out of the database.
    anchor = InterfacePtr<IAnchor>();
    // Taken with the anchor's character counted in. A replacement takes one such character out and
    // puts one in, so the length must come out the same.
    const int32 length = story->TotalLength();

    const UID clone = Frame({400, 400, 420, 420});
    const UID notAnchored = Frame({500, 500, 520, 520});
    EXPECT_EQ(IsAnchoredObject(Ref(clone)), 0);
    // A frame that is not anchored, no frame, and no clone each give 1. The clone must come
    // through these calls unanchored, because the real replacement below uses it.
    EXPECT_EQ(ReplaceAnchoredFrameWithClone(Ref(notAnchored), Ref(clone)), 1);
    EXPECT_EQ(ReplaceAnchoredFrameWithClone(UIDRef(), Ref(clone)), 1);
    EXPECT_EQ(ReplaceAnchoredFrameWithClone(Ref(anchored), UIDRef()), 1);

    // An item the anchor command does not take leaves the text as it was.
    const UID group = host::AddPageItem(Spread(), kGroupItemBoss, PMRect{600, 600, 700, 700});
    // A child of a group is the item that the anchor command refuses. The unchanged length
    // afterwards shows that no stray anchor character is left at index 2.
    const UID grouped = host::AddPageItem(Ref(group), kSplineItemBoss, PMRect{600, 600, 650, 650});
    int32 at = 2;
    EXPECT_NE(InsertAnchoredItem(Ref(host::GetTextFrameStory(fDataBase, textFrame)), &at, Ref(grouped)), 0);
    EXPECT_EQ(story->TotalLength(), length);
    EXPECT_EQ(InsertAnchoredItem(Ref(textFrame), &at, Ref(clone)), 1); // a frame is no story
    EXPECT_EQ(InsertAnchoredItem(Ref(host::GetTextFrameStory(fDataBase, textFrame)), &at, UIDRef()), 1);

    // Through the clone step: the frame's use names the clone.
    PreflightAssetRecord asset;
    asset.path = PMString::FromUTF8("/assets/a.pdf");
    AssetObject object;
    object.clones.Append({U(clone), 0});
    asset.objects.Append(object);
    gPreflightAssets.push_back(asset);
    AddUse(anchored, Use(0, 0, 0, 1));
    UIDRef ref = Ref(anchored);
    // The link count pointer may be null. The frame is anchored, so the same call that moves a
    // plain clone by its corner puts this one into the text instead.
    EXPECT_EQ(UsePreflightClone(&ref, IDFile("/assets/a.pdf"), 1, 1, 1, nullptr), 1);
    EXPECT_EQ(ref.GetUID(), clone);

    // A plain frame is only moved off its spread, but an anchored one is deleted with its place in
    // the text, so its UID must not be used after this call.
    EXPECT_FALSE(fDataBase->IsValidUID(anchored));
    EXPECT_EQ(IsAnchoredObject(Ref(clone)), 1);
    EXPECT_EQ(story->TotalLength(), length);
    InterfacePtr<IHierarchy> cloneNode(fDataBase, clone, UseDefaultIID());
    // The clone's parent is looked up afresh, because the settings have to be found on the wrapper
    // that holds the clone now and not on the one read before the replacement.
    InterfacePtr<IAnchor> cloneAnchor(fDataBase, cloneNode ? cloneNode->GetParentUID() : kInvalidUID,
                                      UseDefaultIID());
    ASSERT_NE(cloneAnchor, nullptr);
    EXPECT_EQ(cloneAnchor->GetTextIndex(), 6);
    EXPECT_EQ(cloneAnchor->GetSettings(), settings);
    WideString text;
    story->CopyText(0, story->TotalLength(), &text);
    EXPECT_EQ(text.GetUTF16().substr(0, 6), u"Anchor");
    EXPECT_EQ(text.GetUTF16()[6], kTextChar_ObjectReplacement);
}
} // namespace
