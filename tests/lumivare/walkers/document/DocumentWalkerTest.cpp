// The document walker on one document of three spreads: the order in which it hands items and stories
// to the processors in each mode, over a page range, with and without the pasteboard and the hidden
// layer; the counting pass; the locked layer locked again however the walk ends; a cancel; the story
// walk; and the test whether a page item holds links.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "HostPlacedContent.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutUtils.h"
#include "ISpread.h"
#include "IStoryList.h"
#include "ITextOnPathFrame.h"
#include "UtilsBoss.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/IFrameCallback.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/callbacks/LVTRStoryCallback.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/document/LVTRPlacedItems.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
using namespace text_building;
using Visits = std::vector<std::string>;

// A link tag blob with the key.
std::string LinkBlob(const std::string& key) {
    // The key is stored as a Pascal string: "7" becomes a length byte of 1 followed by the
    // character. Nothing here checks the length, so the key has to fit the field.
    dbLinkRec record{};
    record.key[0] = static_cast<uint8>(key.size());
    std::memcpy(record.key + 1, key.data(), key.size());
    Ptr blob = nullptr;
    EXPECT_EQ(EncodeLinkTag(&record, &blob, 0), 0);
    // The size is passed explicitly so that zero bytes inside the blob are kept. The bytes are
    // copied before the blob, which the encoder allocated, is disposed of.
    std::string bytes(blob, TLWGetPtrSize(blob));
    TLWDisposePtr(blob);
    return bytes;
}

// Writes "F:name" for each item it is given, and cancels the walk at the item named `cancelAt`.
class RecordingFrames : public IFrameCallback {
public:
    // Both pointers are borrowed. Handing the same Visits to a RecordingStories as well gives one
    // list that shows how items and stories interleave.
    explicit RecordingFrames(const std::map<UID, std::string>* names, Visits* visits)
        : fNames(names), fVisits(visits) {}
    int32 ProcessFrame(UIDRef* frame, int16* cancel) override {
        // An item the fixture did not name is written as "?", so an unexpected visit fails the
        // comparison instead of passing unnoticed.
        const auto found = fNames->find(frame->GetUID());
        const std::string name = found == fNames->end() ? "?" : found->second;
        fVisits->push_back("F:" + name);
        // The visit is recorded before the cancel, so the cancelling item is itself in the list.
        // The flag is set with |= to keep bits already there, and a walk may come without a flag.
        if (name == fCancelAt && cancel)
            *cancel |= 1;
        return 0;
    }
    int32 GetStatus() override { return 0; }
    void SetTotal(int32) override {}
    void SetDataKey(int32) override {}
    int16 AcceptFrame(UIDRef*, int16*) override { return 1; }
    int32 EndFrame() override { return 0; }
    int16 IsLinkData(Ptr) override { return 0; }
    int32 ProcessLink() override { return 0; }

    // Empty means no cancel, because no recorded name is empty.
    std::string fCancelAt;

private:
    const std::map<UID, std::string>* fNames;
    Visits* fVisits;
};

// Writes "S:name (start length)" for each story range it is given.
class RecordingStories : public IStoryCallback {
public:
    explicit RecordingStories(const std::map<UID, std::string>* names, Visits* visits)
        : fNames(names), fVisits(visits) {}
    // Writes the range the walker passes in: a walk of page items leaves out the story's final
    // character, a walk of the stories includes it.
    int32 ProcessStory(ITextModel* model, int32* start, int32* length, const UIDRef*, int16*) override {
        const auto found = fNames->find(model->GetStoryUID());
        fVisits->push_back("S:" + (found == fNames->end() ? std::string("?") : found->second) + " " +
                           std::to_string(*start) + " " + std::to_string(*length));
        return 0;
    }
    int32 GetStatus() override { return 0; }
    void SetTotal(int32) override {}
    int16 BeginStory(ITextModel*, int32*, int32*) override { return 1; }
    int32 EndStory(ITextModel*) override { return 0; }
    int16 IsLinkStart(ITextModel*, IDataTagAttr*) override { return 0; }
    int32 ProcessLink(ITextModel*) override { return 0; }

private:
    const std::map<UID, std::string>* fNames;
    Visits* fVisits;
};

// A processor of the link checks: sets the found flag at the first link of the module.
class LinkFinder : public LVTRStoryCallback {
public:
    explicit LinkFinder(int16* found) : fFound(found) {}
    // A tag of another owner is rejected here, so ProcessLink, which raises the flag, is meant to
    // run for this module's links alone.
    int16 IsLinkStart(ITextModel*, IDataTagAttr* attribute) override {
        return IsOwnersLink(attribute, PMString("Tessaro", PMString::kNoTranslate), &fLink);
    }
    int32 ProcessLink(ITextModel*) override {
        *fFound = 1;
        return 1;
    }

private:
    int16* fFound;
    dbLinkRec fLink{};
};

// Three spreads of two pages: A-Master on pages 1 and 2, B-Master (based on A-Master) on 3 and 4,
// none on 5 and 6, C-Master applied nowhere. "Layer 1" is locked, "Hidden" hidden.
class DocumentWalker : public InProgramLumivare {
protected:
    // The order of creation matters, since items made later lie in front and are visited earlier.
    // Names are tied to UIDs as the items are made, so that expected visits can be written as
    // text.
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        host::NewDocumentSettings settings;
        settings.pages = 2;
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        const UID masterA = host::FindMasterSpread(fDocument, PMString("A-Master", PMString::kNoTranslate));
        const UID masterB =
            host::AddMasterSpread(fDocument, PMString("B-Master", PMString::kNoTranslate), 2, masterA);
        const UID masterC = host::AddMasterSpread(fDocument, PMString("C-Master", PMString::kNoTranslate), 2);
        const UID spread1 = FirstSpread(fDocument);
        const UID spread2 = host::AddSpread(fDocument, 2, masterB);
        const UID spread3 = host::AddSpread(fDocument, 2, kInvalidUID);
        fLayer1 = host::FindLayer(fDocument, PMString(host::kDefaultLayerName, PMString::kNoTranslate));
        fHidden = host::AddLayer(fDocument, PMString("Hidden", PMString::kNoTranslate));

        // Spread 1: page 1 from x 0, page 2 from x 612.
        Frame("p1", spread1, {100, 100, 200, 200});
        const UID text1 = TextFrame("text1", spread1, {100, 300, 300, 500}, "Threaded ");
        const UID text2 = TextFrame("text2", spread1, {700, 300, 900, 500}, "");
        // Threading makes text2 show the story of text1. The first insertion is 9 characters long,
        // so the next one at index 9 appends 24 more and the story has 33 without its final
        // character.
        EXPECT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, text1), text2), kSuccess);
        Insert(Story(fDocument, StoryOf(text1)).get(), 9, "story with a linked word");
        Frame("pb1", spread1, {-300, 100, -200, 200});
        // The group is made without the Frame helper because it is another class of item, so its
        // name is entered by hand. g1 and g2 are its children, not children of the spread.
        const UID group = host::AddPageItem(UIDRef(fDataBase, spread1), kGroupItemBoss, {700, 600, 900, 700});
        fNames[group] = "group";
        Frame("g1", group, {700, 600, 750, 650});
        Frame("g2", group, {800, 600, 850, 650});

        // Spread 2: pages 3 and 4.
        Frame("p3", spread2, {100, 100, 200, 200});
        Frame("hid3", spread2, {100, 300, 200, 400}, fHidden);
        const UID path = Frame("p4", spread2, {700, 100, 900, 120});
        const UID onPath = host::AddTextOnPath(UIDRef(fDataBase, path));
        fNames[StoryOfPath(onPath)] = "path4";
        Insert(Story(fDocument, StoryOfPath(onPath)).get(), 0, "Along the path");
        fImage = Frame("img", spread2, {700, 300, 800, 400});
        const std::string file = fRoaming.Path() + "/ddg-sales.png";
        // The copy differs from the fixture file in its name alone. FindsLinksInPageItems later
        // expects this image to count as a data-driven graphic although no record is written on
        // its frame.
        std::filesystem::copy_file(FixturePath("host/placed/red-40x30.png"), file);
        UID placed;
        EXPECT_EQ(host::PlaceFileInFrame(UIDRef(fDataBase, fImage), IDFile(file), 1, &placed), kSuccess);

        // Spread 3: pages 5 and 6, a frame anchored in the story of page 5.
        const UID text5 = TextFrame("text5", spread3, {100, 100, 300, 300}, "Anchor here");
        // Index 6 is just behind "Anchor". The anchor takes up one character of the story, which
        // makes 11 characters 12.
        const UID anchored = host::AnchorNewFrame(Story(fDocument, StoryOf(text5)).get(), 6, {0, 0, 20, 20});
        fNames[anchored] = "anch";
        fMarked = Frame("p6", spread3, {700, 100, 800, 200});
        Frame("pb3", spread3, {1300, 100, 1400, 200});

        Frame("mA", masterA, {100, 100, 200, 200});
        Frame("mB", masterB, {100, 100, 200, 200});
        Frame("mC", masterC, {100, 100, 200, 200});

        Layer(fLayer1)->SetLocked(kTrue);
        Layer(fHidden)->SetVisible(kFalse);
        fText1 = text1;
        fText2 = text2;
    }
    void TearDown() override {
        // The global may still point at a list that lived in the finished test's body, so it is
        // cleared before anything else runs, and the preference goes back to 1 for the next test.
        placedItems = nullptr;
        gWalkPlacedItems = 1;
        InProgramLumivare::TearDown();
    }

    UID Frame(const std::string& name, UID parent, const PMRect& bounds, UID layer = kInvalidUID) {
        const UID uid = host::AddPageItem(UIDRef(fDataBase, parent), kSplineItemBoss, bounds, layer);
        fNames[uid] = name;
        return uid;
    }
    // Names both the frame and its story, for example "text1" and "story-text1", so that the two
    // kinds of visit can be told apart.
    UID TextFrame(const std::string& name, UID spread, const PMRect& bounds, const std::string& text) {
        const UID uid = host::AddTextFrame(UIDRef(fDataBase, spread), bounds);
        fNames[uid] = name;
        fNames[StoryOf(uid)] = "story-" + name;
        if (!text.empty())
            Insert(Story(fDocument, StoryOf(uid)).get(), 0, text);
        return uid;
    }
    UID StoryOf(UID frame) const { return host::GetTextFrameStory(fDataBase, frame); }
    UID StoryOfPath(UID onPath) const {
        InterfacePtr<ITextOnPathFrame> text(UIDRef(fDataBase, onPath), UseDefaultIID());
        return text->GetTextModelUID();
    }
    // Searches by value, so names must be unique for the answer to be definite. Deleting an item
    // does not remove its entry: the UID of a deleted item can still be looked up.
    UID Named(const std::string& name) const {
        for (const auto& entry : fNames) {
            if (entry.second == name)
                return entry.first;
        }
        return kInvalidUID;
    }
    InterfacePtr<IDocumentLayer> Layer(UID layer) const {
        return InterfacePtr<IDocumentLayer>(UIDRef(fDataBase, layer), UseDefaultIID());
    }

    // The arguments of one walk. Page range 0 to 0 stands for all pages. The constructor is not
    // explicit, so a table can write {3, 5}; cancelAt is not among its parameters and is set
    // afterwards.
    struct Walk {
        Walk(int32 pageFrom = 0, int32 pageTo = 0, int32 walkMode = kWalkDocumentPages,
             int16 skipHiddenLayers = 1, int16 skipPasteboardItems = 0, int16 includeHiddenLayers = 0)
            : from(pageFrom), to(pageTo), mode(walkMode), skipHidden(skipHiddenLayers),
              skipPasteboard(skipPasteboardItems), includeHidden(includeHiddenLayers) {}
        int32 from;
        int32 to;
        int32 mode;
        int16 skipHidden;
        int16 skipPasteboard;
        int16 includeHidden;
        std::string cancelAt;
    };
    // Each run has its own visit list and a cancel flag starting at 0, so nothing carries over
    // from one walk to the next.
    Visits Run(const Walk& walk, int32* result = nullptr) {
        Visits visits;
        RecordingFrames frames(&fNames, &visits);
        RecordingStories stories(&fNames, &visits);
        frames.fCancelAt = walk.cancelAt;
        int16 cancel = 0;
        int32 items = -1;
        int32 characters = 0;
        const int32 answer = WalkDocumentPageItems(fDocument, &frames, &stories, walk.from, walk.to,
                                                   walk.mode, walk.skipHidden, walk.skipPasteboard, &items,
                                                   &characters, &cancel, walk.includeHidden);
        if (result)
            *result = answer;
        return visits;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    std::map<UID, std::string> fNames;
    UID fLayer1;
    UID fHidden;
    UID fImage;
    UID fMarked;
    UID fText1;
    UID fText2;
};

// The story of a thread is offered once, from its first frame; children front to back; the anchored
// frame after the story that holds it; the text of a path after its frame.
const Visits kSpread1 = {"F:group", "F:g2", "F:g1", "F:pb1", "F:text2", "F:text1", "S:story-text1 0 33",
                         "F:p1"};
const Visits kSpread2 = {"F:img", "F:p4", "S:path4 0 14", "F:p3"};
// hid3 was made between p3 and p4 but is expected after all the visible items of its spread,
// because items are taken layer by layer and not purely by age.
const Visits kSpread2Hidden = {"F:hid3"};
const Visits kSpread3 = {"F:pb3", "F:p6", "F:text5", "S:story-text5 0 12", "F:anch"};

Visits Join(std::initializer_list<Visits> parts) {
    Visits all;
    for (const Visits& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(DocumentWalker, VisitsInTheOrderOfEachMode) {
    struct Case {
        const char* label;
        Walk walk;
        Visits expected;
    };
    // With a page range and the pasteboard allowed, pb1 is visited although no page of spread 1 is
    // in range, while p6 on page 6 is left out. For pages 3 to 5 the masters in use include
    // A-Master: those pages do not apply it themselves, but B-Master is based on it. The hidden
    // layer is reached in two ways, by not skipping hidden layers or by including them explicitly,
    // and both give the same order.
    const Case cases[] = {
        {"document pages", {}, Join({kSpread1, kSpread2, kSpread3})},
        {"master pages", {0, 0, kWalkMasterPages}, {"F:mA", "F:mB", "F:mC"}},
        {"both", {0, 0, kWalkAllPages}, Join({kSpread1, kSpread2, kSpread3, {"F:mA", "F:mB", "F:mC"}})},
        {"masters in use",
         {0, 0, kWalkDocumentAndUsedMasters},
         Join({kSpread1, kSpread2, kSpread3, {"F:mA", "F:mB"}})},
        {"pages 3 to 5",
         {3, 5},
         {"F:pb1", "F:img", "F:p4", "S:path4 0 14", "F:p3", "F:pb3", "F:text5", "S:story-text5 0 12",
          "F:anch"}},
        {"pages 3 to 5, no pasteboard",
         {3, 5, kWalkDocumentPages, 1, 1},
         {"F:img", "F:p4", "S:path4 0 14", "F:p3", "F:text5", "S:story-text5 0 12", "F:anch"}},
        {"pages 3 to 5 with masters",
         {3, 5, kWalkAllPages, 1, 1},
         {"F:img", "F:p4", "S:path4 0 14", "F:p3", "F:text5", "S:story-text5 0 12", "F:anch", "F:mA", "F:mB",
          "F:mC"}},
        {"pages 3 to 5 with masters in use",
         {3, 5, kWalkDocumentAndUsedMasters, 1, 1},
         {"F:img", "F:p4", "S:path4 0 14", "F:p3", "F:text5", "S:story-text5 0 12", "F:anch", "F:mA",
          "F:mB"}},
        {"hidden layer walked",
         {0, 0, kWalkDocumentPages, 0},
         Join({kSpread1, kSpread2, kSpread2Hidden, kSpread3})},
        {"hidden layer included",
         {0, 0, kWalkDocumentPages, 1, 0, 1},
         Join({kSpread1, kSpread2, kSpread2Hidden, kSpread3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int32 result = -1;
        EXPECT_EQ(Run(c.walk, &result), c.expected);
        EXPECT_EQ(result, 0);
    }
}

// The walk of a spread decides the owner page of its frames from the spread's pages, read once; the
// page filters must keep the layout utilities' answer wherever the rule has an edge. Spread 1's pages
// lie at x 0 to 612 and 612 to 1224.
TEST_F(DocumentWalker, PageFiltersFollowTheLayoutsOwnerPage) {
    // The larger share decides: from 560 to 760, 52 lies on the first page and 148 on the second.
    // An even split of 50 and 50 goes to the first page. From 1200 to 1300 only 24 lies on a page,
    // yet that is enough to keep the item off the pasteboard. A line has no area, so its centre
    // counts, here x 750, y 50.
    const struct {
        const char* label;
        PMRect bounds;
        int32 page; // 1 or 2; 0 for the pasteboard
    } cases[] = {
        {"across both pages, more on the second", {560, 0, 760, 100}, 2},
        {"across both pages, evenly: the first", {562, 0, 662, 100}, 1},
        {"touching a page's edge only", {-100, 0, 0, 100}, 0},
        {"partly on the pasteboard", {1200, 0, 1300, 100}, 2},
        {"a line on the second page: its centre decides", {700, 50, 800, 50}, 2},
        {"a point on the pages' shared edge: the first", {612, 60, 612, 60}, 1},
        {"a line above the pages", {700, -50, 800, -50}, 0},
    };
    const UID spread1 = FirstSpread(fDocument);
    InterfacePtr<ISpread> spread(UIDRef(fDataBase, spread1), UseDefaultIID());
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    std::map<std::string, int32> pageOf;
    for (const auto& c : cases) {
        const UID frame = Frame(c.label, spread1, c.bounds);
        pageOf[std::string("F:") + c.label] = c.page;
        InterfacePtr<IHierarchy> node(UIDRef(fDataBase, frame), UseDefaultIID());
        // Checks the table against the layout utilities first, so that a later mismatch points at
        // the walker. For an item on the pasteboard the owner is the spread itself.
        const UID owner = layout->GetOwnerPageUID(node.get());
        EXPECT_EQ(owner, c.page > 0 ? spread->GetNthPageUID(c.page - 1) : spread1) << c.label;
    }
    // Of the fixture's own frames on spread 1, p1 and text1 lie on page 1, text2 and the group on page 2.
    const std::map<std::string, int32> fixture = {{"F:p1", 1}, {"F:text1", 1}, {"F:text2", 2}, {"F:group", 2},
                                                  {"F:g1", 2}, {"F:g2", 2},    {"F:pb1", 0}};
    pageOf.insert(fixture.begin(), fixture.end());
    // Pasteboard items are skipped in these walks. Entries with page 0 belong to neither expected
    // set, but they are still looked up among the visits, so visiting one makes the test fail.
    // Sets are compared because order does not matter here.
    for (int32 page : {1, 2}) {
        Walk walk(page, page, kWalkDocumentPages, 1, 1);
        std::set<std::string> walked;
        // Story visits have no entry in pageOf and drop out here.
        for (const std::string& visit : Run(walk)) {
            if (pageOf.count(visit))
                walked.insert(visit);
        }
        std::set<std::string> expected;
        for (const auto& entry : pageOf) {
            if (entry.second == page)
                expected.insert(entry.first);
        }
        EXPECT_EQ(walked, expected) << "page " << page;
    }
}

// Without either processor the walker only counts. The item total is overwritten, which the start
// value of -1 shows, whereas the character total is added to. Hidden layers are not skipped, so
// hid3 is among the 18.
TEST_F(DocumentWalker, CountingPassTotalsItemsAndCharacters) {
    int32 items = -1;
    int32 characters = 5;
    EXPECT_EQ(WalkDocumentPageItems(fDocument, nullptr, nullptr, 0, 0, kWalkAllPages, 0, 0, &items,
                                    &characters, nullptr, 0),
              0);
    // 13 frames and the group on the spreads, the anchored frame, 3 masters.
    EXPECT_EQ(items, 18);
    // The caller's count is added to: the three stories without their final characters.
    EXPECT_EQ(characters, 5 + 33 + 14 + 12);
}

TEST_F(DocumentWalker, LockedLayerIsLockedAgainHoweverTheWalkEnds) {
    Layer(fHidden)->SetLocked(kTrue);
    // The empty name lets the walk finish, "p3" stops it at the last visible item of spread 2 and
    // "text1" stops it in the middle of spread 1. The hidden layer is locked too, to show that a
    // layer this walk skips also keeps its lock.
    for (const char* cancelAt : {"", "p3", "text1"}) {
        SCOPED_TRACE(cancelAt);
        Walk walk;
        walk.cancelAt = cancelAt;
        Run(walk);
        EXPECT_TRUE(Layer(fLayer1)->IsLocked());
        EXPECT_TRUE(Layer(fHidden)->IsLocked());
    }
}

TEST_F(DocumentWalker, LockedLayerIsOpenWhileItsItemsAreProcessed) {
    struct LockProbe : public RecordingFrames {
        using RecordingFrames::RecordingFrames;
        int32 ProcessFrame(UIDRef* frame, int16* cancel) override {
            // The flag stays set once a locked layer has been seen, so a single item processed
            // under the lock is enough to fail the test.
            fLockedSeen = fLockedSeen || fLayer->IsLocked();
            return RecordingFrames::ProcessFrame(frame, cancel);
        }
        IDocumentLayer* fLayer = nullptr;
        bool fLockedSeen = false;
    };
    Visits visits;
    LockProbe probe(&fNames, &visits);
    InterfacePtr<IDocumentLayer> layer = Layer(fLayer1);
    probe.fLayer = layer.get();
    EXPECT_EQ(WalkDocumentPageItems(fDocument, &probe, nullptr, 0, 0, 0, 1, 0, nullptr, nullptr, nullptr, 0),
              0);
    EXPECT_FALSE(probe.fLockedSeen);
    // Without this check a walk that visited nothing would pass, since the probe would never have
    // looked at the lock.
    EXPECT_FALSE(visits.empty());
}

// p3, the whole of spread 3 and the masters are left out after the cancel at p4. The result is
// still 0, because a cancel is not an error.
TEST_F(DocumentWalker, CancelDuringTheSpreadsSkipsTheMasters) {
    Walk walk;
    walk.mode = kWalkAllPages;
    walk.cancelAt = "p4";
    int32 result = -1;
    // The path text of the item that cancelled is still offered: the story processor tests the flag.
    EXPECT_EQ(Run(walk, &result), Join({kSpread1, {"F:img", "F:p4", "S:path4 0 14"}}));
    EXPECT_EQ(result, 0);
}

TEST_F(DocumentWalker, PlacedItemsAreWalkedLastUnlessThePreferenceIsOff) {
    UIDList placed(fDataBase);
    placed.Append(fMarked);
    // The walker reads the list through a global pointer to this local variable; TearDown clears
    // it.
    placedItems = &placed;
    Walk walk;
    Visits expected =
        Join({kSpread1, kSpread2, {"F:pb3", "F:text5", "S:story-text5 0 12", "F:anch", "F:p6"}});
    EXPECT_EQ(Run(walk), expected);
    // A listed item is taken out of its usual place whatever the preference says. With the
    // preference off it is not visited at all, so the expected list just loses its last entry, p6.
    gWalkPlacedItems = 0;
    expected.pop_back();
    EXPECT_EQ(Run(walk), expected);
}

// A processor that changes the document under the walk: a count of inserted items that would send
// the walk back over children, siblings deleted before their turn, an item handed back that is gone or
// of another class.
class ChangingFrames : public RecordingFrames {
public:
    using RecordingFrames::RecordingFrames;
    // The visit is recorded under the item's original UID before the reference is replaced. The
    // test for fDeleteAt comes after the replacement and so compares the new UID: an item that is
    // both replaced and meant to trigger the deletion would not trigger it.
    int32 ProcessFrame(UIDRef* frame, int16* cancel) override {
        const int32 result = RecordingFrames::ProcessFrame(frame, cancel);
        const auto found = fReplace.find(frame->GetUID());
        if (found != fReplace.end())
            *frame = UIDRef(frame->GetDataBase(), found->second);
        // Written at every visit, so a test that leaves fInserted at 0 also clears what an earlier
        // test left in the global.
        insertedItemCount = fInserted;
        if (fDeleteAt == frame->GetUID()) {
            for (UID gone : fDelete)
                EXPECT_EQ(DeletePageItem(UIDRef(frame->GetDataBase(), gone)), 0);
        }
        return result;
    }
    int32 fInserted = 0;
    std::map<UID, UID> fReplace;
    UID fDeleteAt;
    std::vector<UID> fDelete;
};

TEST_F(DocumentWalker, ProcessorsThatChangeTheDocumentNeverMakeItWalkAChildTwice) {
    Visits visits;
    ChangingFrames frames(&fNames, &visits);
    RecordingStories stories(&fNames, &visits);
    // Three inserted items are reported after each frame though none were inserted. The visits
    // must equal those of an undisturbed walk.
    frames.fInserted = 3;
    EXPECT_EQ(
        WalkDocumentPageItems(fDocument, &frames, &stories, 0, 0, 0, 1, 0, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(visits, Join({kSpread1, kSpread2, kSpread3}));
}

TEST_F(DocumentWalker, ItemsGoneOrReplacedUnderTheWalkEndTheirBranch) {
    Visits visits;
    ChangingFrames frames(&fNames, &visits);
    RecordingStories stories(&fNames, &visits);
    // text2 deletes the frames behind it; text5 is handed back as an item that is gone, p4 as a group.
    frames.fDeleteAt = fText2;
    // Both lie behind text2 on the same spread, so their turn has not come when they are deleted.
    frames.fDelete = {fText1, Named("p1")};
    frames.fReplace[Named("text5")] = Named("pb3");
    frames.fReplace[Named("p4")] = Named("group");
    // The layer is opened for this deletion and locked again, so that the walk starts with the
    // lock the other tests have. pb3 has to be gone beforehand, because it is the item handed back
    // in place of text5.
    Layer(fLayer1)->SetLocked(kFalse);
    ASSERT_EQ(DeletePageItem(UIDRef(fDataBase, Named("pb3"))), 0);
    Layer(fLayer1)->SetLocked(kTrue);
    EXPECT_EQ(
        WalkDocumentPageItems(fDocument, &frames, &stories, 0, 0, 0, 1, 0, nullptr, nullptr, nullptr, 0), 0);
    // With the thread's first frame gone, its story is offered from the frame that now shows its start.
    EXPECT_EQ(visits, (Visits{"F:group", "F:g2", "F:g1", "F:pb1", "F:text2", "S:story-text1 0 33", "F:img",
                              "F:p4", "F:p3", "F:p6", "F:text5"}));
}

TEST_F(DocumentWalker, OnlyThePagesLayerVisitsNothing) {
    InterfacePtr<ILayerList> layers(fDocument, UseDefaultIID());
    // Index 0 is the pages layer and is kept. Removing index 1 repeatedly shifts the next layer
    // into its place, and a failed removal leaves the test, so the loop cannot run forever.
    while (layers->GetCount() > 1)
        ASSERT_TRUE(host::RemoveLayer(fDocument, layers->GetNthLayerUID(1)));
    EXPECT_TRUE(Run(Walk()).empty());
}

TEST_F(DocumentWalker, StoryWalkOffersEveryStoryWhole) {
    Visits visits;
    RecordingStories stories(&fNames, &visits);
    EXPECT_EQ(WalkDocumentStories(fDocument, &stories), 0);
    // Each length is one more than in the page item walk, 34 against 33 for example, because the
    // final character of the story is included.
    EXPECT_EQ(visits, (Visits{"S:story-text1 0 34", "S:path4 0 15", "S:story-text5 0 13"}));
}

TEST_F(DocumentWalker, FindsLinksInPageItems) {
    InterfacePtr<ITextModel> story = Story(fDocument, StoryOf(fText1));
    // Index 22 is where "linked" starts in "Threaded story with a linked word", and 6 is its
    // length. The tag lies in the story shared by the thread, so it must be found from the second
    // frame as well.
    ASSERT_EQ(Tag(story.get(), 22, 6, "Tessaro", 4, LinkBlob("7")), kSuccess);
    Ptr mark = TLWNewPtr(4);
    // The content is all zero on purpose of the check: the record's presence marks the item, not
    // its value.
    std::memset(mark, 0, 4);
    ASSERT_EQ(WriteSlugRecord(UIDRef(fDataBase, fMarked), kSlugOnPageItem, kSlugVariableItem, mark, 4, 0), 1);

    struct Case {
        const char* label;
        UID item;
        int16 expected;
    };
    const Case cases[] = {
        {"marked as variable", fMarked, 1},
        {"data-driven graphic", fImage, 1},
        {"linked text in the second frame of a thread", fText2, 1},
        {"nothing",
         host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)), kSplineItemBoss, {1, 1, 9, 9}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The flag and the finder are new for each case, so a link found earlier cannot count for
        // the next item. The same flag goes to the finder, which sets it, and to the function
        // under test.
        int16 found = 0;
        LinkFinder finder(&found);
        EXPECT_EQ(FindLinksInPageItem(UIDRef(fDataBase, c.item), nullptr, &finder, &found), c.expected);
    }
    // Another owner's tag is no link of this module.
    ASSERT_EQ(Tag(story.get(), 22, 6, "Valorin", 5, LinkBlob("7")), kSuccess);
    int16 found = 0;
    LinkFinder finder(&found);
    EXPECT_EQ(FindLinksInPageItem(UIDRef(fDataBase, fText2), nullptr, &finder, &found), 0);
}

} // namespace
