// Layers and geometry: every spread keeps a spread layer for each document layer, page items lie on
// layers with bounds on their spread, the owner page follows from where an item lies, and changes of
// all of it are undone with their sequence.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "IAttributeBossList.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IGeometry.h"
#include "IGraphicAttrRealNumber.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayerUtils.h"
#include "ILayoutUtils.h"
#include "IMasterSpreadList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "ITestNote.h"
#include "InterfacePtr.h"
#include "TextBuilding.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {
class Layout : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Layout", PMString::kNoTranslate);
        settings.pages = 3;
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
    }

    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    UID Spread(int32 index) const {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        return spreads->GetNthSpreadUID(index);
    }
    UID Master() const { return host::FindMasterSpread(fDocument, PMString("A-Master")); }
    UID Layer(const char* name) const { return host::FindLayer(fDocument, PMString(name)); }
    std::vector<UID> Spreads() const {
        std::vector<UID> all = {Master()};
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        for (int32 i = 0; i < spreads->GetSpreadCount(); ++i)
            all.push_back(spreads->GetNthSpreadUID(i));
        return all;
    }
    // The document layer of each of the spread's spread layers, in order.
    std::vector<UID> LayersOn(UID spread) const {
        std::vector<UID> layers;
        InterfacePtr<IHierarchy> node = At<IHierarchy>(spread);
        for (int32 i = 0; i < node->GetChildCount(); ++i) {
            InterfacePtr<ISpreadLayer> spreadLayer = At<ISpreadLayer>(node->GetChildUID(i));
            layers.push_back(spreadLayer ? spreadLayer->GetDocLayerUID() : kInvalidUID);
        }
        return layers;
    }
    std::vector<UID> DocumentLayers() const {
        InterfacePtr<ILayerList> list(fDocument, UseDefaultIID());
        std::vector<UID> layers;
        for (int32 i = 0; i < list->GetCount(); ++i)
            layers.push_back(list->GetNthLayerUID(i));
        return layers;
    }
    UID Frame(UID parent, const PMRect& bounds, UID layer = kInvalidUID) const {
        return host::AddPageItem(UIDRef(fDataBase, parent), kSplineItemBoss, bounds, layer);
    }
    UID OwnerPage(UID item) const {
        InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
        return layout->GetOwnerPageUID(At<IHierarchy>(item).get());
    }
    // The whole document but the next UID, which an undo never takes back.
    std::vector<std::string> Dump() const {
        std::vector<std::string> lines = host::DocumentFile::Dump(fDocument);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("root ", 0) == 0; }),
                    lines.end());
        return lines;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

// Pages are 612 by 792 points, side by side from the spread's origin: the first spread's pages lie at
// x 0 to 612 and 612 to 1224; the master's pages likewise.
TEST_F(Layout, TheOwnerPageIsThePageAnItemOverlapsMostOrElseThePasteboard) {
    const struct {
        const char* label;
        bool onMaster;
        PMRect bounds;
        int32 page; // on its spread; -1 for the pasteboard
    } cases[] = {
        {"inside the first page", false, {100, 100, 200, 200}, 0},
        {"across both pages, more on the second", false, {560, 0, 760, 100}, 1},
        {"across both pages, evenly: the first", false, {562, 0, 662, 100}, 0},
        {"left of the pages", false, {-200, 0, -100, 100}, -1},
        {"below the pages", false, {0, 800, 100, 900}, -1},
        {"touching a page's edge only", false, {-100, 0, 0, 100}, -1},
        {"partly on the pasteboard", false, {-100, 0, 50, 100}, 0},
        {"no bounds given: at the origin, on the first page", false, PMRect(), 0},
        {"a line on the second page: its centre decides", false, {700, 50, 800, 50}, 1},
        {"a line above the pages", false, {700, -50, 800, -50}, -1},
        {"on a master's second page", true, {700, 100, 800, 200}, 1},
        {"beside a master's pages", true, {1300, 0, 1400, 100}, -1},
    };
    InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const UID spread = c.onMaster ? Master() : Spread(0);
        const UID frame = Frame(spread, c.bounds);
        ASSERT_TRUE(frame.IsValid());
        const UID expected = c.page < 0 ? spread : At<ISpread>(spread)->GetNthPageUID(c.page);
        EXPECT_EQ(OwnerPage(frame), expected);
        EXPECT_EQ(layout->IsMasterPage(UIDRef(fDataBase, expected)),
                  c.onMaster && c.page >= 0 ? kTrue : kFalse);
    }
    // A member of a group lies where its own bounds are.
    const UID group = host::AddPageItem(UIDRef(fDataBase, Spread(0)), kGroupItemBoss, {0, 0, 1224, 792});
    const UID member = Frame(group, {700, 10, 800, 20});
    EXPECT_EQ(OwnerPage(member), At<ISpread>(Spread(0))->GetNthPageUID(1));
}

// A spread's items by layer mask and by page: hidden and locked layers are left out only when the mask
// says so; a page's items are those whose owner page it is, on every layer, never nested ones.
TEST_F(Layout, ASpreadListsItsItemsByLayerMaskAndByPage) {
    const UID back = host::AddLayer(fDocument, PMString("Back"), 1);
    const UID hidden = host::AddLayer(fDocument, PMString("Hidden"));
    const UID locked = host::AddLayer(fDocument, PMString("Locked"));
    At<IDocumentLayer>(hidden)->SetVisible(kFalse);
    At<IDocumentLayer>(locked)->SetLocked(kTrue);
    const UID first = Frame(Spread(0), {100, 100, 200, 200});
    const UID onBack = Frame(Spread(0), {700, 100, 800, 200}, back);
    const UID onHidden = Frame(Spread(0), {100, 300, 200, 400}, hidden);
    const UID onLocked = Frame(Spread(0), {700, 300, 800, 400}, locked);
    const UID pasteboard = Frame(Spread(0), {-300, 0, -200, 100});
    const UID group = host::AddPageItem(UIDRef(fDataBase, Spread(0)), kGroupItemBoss, {0, 0, 600, 700});
    const UID member = Frame(group, {10, 10, 20, 20});
    ASSERT_TRUE(member.IsValid());
    const auto list = [](const UIDList& items) {
        std::vector<UID> uids;
        for (int32 i = 0; i < items.Length(); ++i)
            uids.push_back(items[i]);
        return uids;
    };
    const auto onLayers = [&](int32 mask) {
        UIDList items(fDataBase);
        At<ISpread>(Spread(0))->GetItemsOnLayers(mask, &items);
        return list(items);
    };
    const auto onPage = [&](int32 index) {
        UIDList items(fDataBase);
        At<ISpread>(Spread(0))->GetItemsOnPage(index, &items);
        return list(items);
    };
    // Expected: layer by layer in the spread's order, each layer's items in the order they were added.
    const std::vector<UID> made = {first, onBack, onHidden, onLocked, pasteboard, group};
    const auto expected = [&](std::vector<UID> leftOut, const std::set<UID>& only = {}) {
        std::vector<UID> uids;
        InterfacePtr<IHierarchy> spread = At<IHierarchy>(Spread(0));
        for (int32 i = 0; i < spread->GetChildCount(); ++i)
            for (const UID item : made)
                if (At<IHierarchy>(item)->GetParentUID() == spread->GetChildUID(i) &&
                    std::find(leftOut.begin(), leftOut.end(), item) == leftOut.end() &&
                    (only.empty() || only.count(item)))
                    uids.push_back(item);
        return uids;
    };
    ASSERT_EQ(expected({}).size(), made.size());
    EXPECT_EQ(onLayers(ISpread::kAllLayers), expected({}));
    EXPECT_EQ(onLayers(ISpread::kSkipHiddenLayers), expected({onHidden}));
    EXPECT_EQ(onLayers(ISpread::kSkipLockedLayers), expected({onLocked}));
    EXPECT_EQ(onLayers(ISpread::kSkipHiddenLayers | ISpread::kSkipLockedLayers),
              expected({onHidden, onLocked}));
    EXPECT_EQ(onPage(0), expected({}, {first, group, onHidden}));
    EXPECT_EQ(onPage(1), expected({}, {onBack, onLocked}));
    EXPECT_TRUE(onPage(2).empty()) << "the spread has two pages";
    EXPECT_TRUE(onPage(-1).empty());
}

TEST_F(Layout, EverySpreadKeepsASpreadLayerForEachDocumentLayer) {
    const auto inStep = [this](const char* when) {
        for (UID spread : Spreads())
            EXPECT_EQ(LayersOn(spread), DocumentLayers()) << when << ", spread " << spread.Get();
    };
    ASSERT_EQ(DocumentLayers().size(), 2u);
    EXPECT_EQ(DocumentLayers(), (std::vector<UID>{Layer(host::kPagesLayerName), Layer("Layer 1")}));
    inStep("new document");

    const UID back = host::AddLayer(fDocument, PMString("Back"), 1);
    const UID front = host::AddLayer(fDocument, PMString("Front"));
    EXPECT_EQ(DocumentLayers(), (std::vector<UID>{Layer("Pages"), back, Layer("Layer 1"), front}));
    inStep("layers added");
    host::AddSpread(fDocument, 1, kInvalidUID, 0);
    host::AddMasterSpread(fDocument, PMString("B-Master"), 1);
    EXPECT_EQ(LayersOn(host::FindMasterSpread(fDocument, PMString("B-Master"))), DocumentLayers());
    inStep("spreads added");

    // A layer goes with its items, on every spread.
    const UID item = Frame(Spread(1), {0, 0, 10, 10}, back);
    const UID member = Frame(item, {0, 0, 5, 5});
    ASSERT_TRUE(member.IsValid());
    EXPECT_TRUE(host::RemoveLayer(fDocument, back));
    inStep("a layer removed");
    EXPECT_FALSE(fDataBase->IsValidUID(item));
    EXPECT_FALSE(fDataBase->IsValidUID(member));
    EXPECT_FALSE(fDataBase->IsValidUID(back));

    // What cannot be: a second layer of a name, a layer before the pages layer, no pages layer.
    EXPECT_FALSE(host::AddLayer(fDocument, PMString("Front")).IsValid());
    EXPECT_FALSE(host::AddLayer(fDocument, PMString("")).IsValid());
    EXPECT_FALSE(host::AddLayer(fDocument, PMString("First"), 0).IsValid());
    EXPECT_FALSE(host::AddLayer(fDocument, PMString("Beyond"), 9).IsValid());
    EXPECT_FALSE(host::RemoveLayer(fDocument, Layer("Pages")));
    inStep("refused changes");
}

TEST_F(Layout, ItemsLieOnTheirLayerAndTheHostKnowsWhichOne) {
    const UID back = host::AddLayer(fDocument, PMString("Back"), 1);
    const UID onDefault = Frame(Spread(0), {0, 0, 10, 10});
    const UID group = host::AddPageItem(UIDRef(fDataBase, Spread(0)), kGroupItemBoss, PMRect(), back);
    const UID member = Frame(group, {0, 0, 10, 10});
    InterfacePtr<ILayerUtils> layers(UtilsBoss::QueryUtils<ILayerUtils>());
    const auto layerOf = [&](UID item) {
        InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(At<IHierarchy>(item).get()));
        return layer ? GetUID(layer.get()) : kInvalidUID;
    };
    EXPECT_EQ(layerOf(onDefault), back) << "the first layer after the pages layer is the default";
    EXPECT_EQ(layerOf(member), back);
    EXPECT_EQ(layers->GetSpreadLayerUID(At<IHierarchy>(member).get()),
              At<ISpread>(Spread(0))->GetSpreadLayerUID(back));
    EXPECT_EQ(At<IGeometry>(member)->GetSpreadBounds(), (PMRect{0, 0, 10, 10}));

    // Places that take no item of that layer.
    EXPECT_FALSE(Frame(Spread(0), {0, 0, 1, 1}, Layer("Pages")).IsValid()) << "the pages layer holds pages";
    EXPECT_FALSE(Frame(group, {0, 0, 1, 1}, Layer("Layer 1")).IsValid())
        << "a group's members share its layer";
    EXPECT_FALSE(host::AddPageItem(UIDRef(fDataBase, Spread(0)), kSpreadLayerBoss).IsValid())
        << "no page item";
    EXPECT_FALSE(Frame(GetUID(fDocument), {0, 0, 1, 1}).IsValid());
}

// Layer, geometry and attribute changes, those inside an attribute boss included, are recorded like
// every other change: undone, redone and taken back with their sequence.
// A list of children is searched in place while it is short, by halves while its UIDs rise (a list only
// appended to with new objects) and through an index once it is long and in any other order: the
// answer is each child's position every way, across appends, inserts and removals at either end.
TEST_F(Layout, AChildsIndexIsItsPositionHoweverLongTheListGrows) {
    const UID parent = Frame(Spread(0), {0, 0, 100, 100});
    InterfacePtr<IHierarchy> node = At<IHierarchy>(parent);
    const auto expectPositions = [&node](const char* when) {
        for (int32 i = 0; i < node->GetChildCount(); ++i)
            ASSERT_EQ(node->GetChildIndex(node->GetChildUID(i)), i) << when << ", child " << i;
        EXPECT_EQ(node->GetChildIndex(UID(999999)), -1) << when;
    };
    std::vector<UID> children;
    for (int32 i = 0; i < 20; ++i) {
        children.push_back(fDataBase->NewUID(kSplineItemBoss));
        node->AddChild(children.back(), i % 3 == 0 ? 0 : -1);
        expectPositions("grown");
    }
    const UID last = node->GetChildUID(node->GetChildCount() - 1);
    node->RemoveChild(last);
    EXPECT_EQ(node->GetChildIndex(last), -1);
    expectPositions("last removed");
    node->AddChild(last, -1);
    EXPECT_EQ(node->GetChildIndex(last), node->GetChildCount() - 1);
    node->RemoveChild(node->GetChildUID(3));
    expectPositions("one from the middle removed");
    while (node->GetChildCount() > 2)
        node->RemoveChild(node->GetChildUID(0));
    expectPositions("short again");
    node->AddChild(fDataBase->NewUID(kSplineItemBoss), 1);
    expectPositions("inserted into a short list");

    node = At<IHierarchy>(Frame(Spread(0), {0, 0, 50, 50}));
    const UID older = fDataBase->NewUID(kSplineItemBoss);
    for (int32 i = 0; i < 20; ++i) {
        node->AddChild(fDataBase->NewUID(kSplineItemBoss), -1);
        expectPositions("rising");
    }
    EXPECT_EQ(node->GetChildIndex(older), -1);
    node->RemoveChild(node->GetChildUID(node->GetChildCount() - 1));
    expectPositions("rising, last removed");
    node->AddChild(fDataBase->NewUID(kSplineItemBoss), -1);
    expectPositions("rising, a new one appended");
    node->AddChild(older, -1);
    EXPECT_EQ(node->GetChildIndex(older), node->GetChildCount() - 1);
    expectPositions("an older one appended");
    node->RemoveChild(older);
    node->AddChild(fDataBase->NewUID(kSplineItemBoss), -1);
    expectPositions("rising again");
}

// A node asked for its children from the last to the first reads ahead what a walk reads of the next
// few: whatever its list holds (items with and without children, an object that is no layout item, a
// UID of nothing, an object deleted since), every child is answered as listed, in either direction.
TEST_F(Layout, ANodeWalkedFromItsLastChildAnswersEveryChildAsListed) {
    const UID parent = Frame(Spread(0), {0, 0, 100, 100});
    InterfacePtr<IHierarchy> node = At<IHierarchy>(parent);
    std::vector<UID> listed;
    const auto add = [&](UID child) {
        node->AddChild(child, -1);
        listed.push_back(child);
    };
    for (int32 i = 0; i < 12; ++i) {
        const UID frame = Frame(Spread(0), {0, 0, 10, 10});
        if (i % 2 == 0)
            At<IHierarchy>(frame)->AddChild(Frame(Spread(0), {0, 0, 5, 5}), -1);
        add(frame);
        if (i == 3)
            add(host::NewStory(fDocument));
        if (i == 5)
            add(UID(999999));
        if (i == 7) {
            const UID gone = fDataBase->NewUID(kSplineItemBoss);
            add(gone);
            ASSERT_TRUE(fDataBase->DeleteUID(gone));
        }
    }
    const int32 count = node->GetChildCount();
    ASSERT_EQ(count, static_cast<int32>(listed.size()));
    for (int32 pass = 0; pass < 2; ++pass) {
        for (int32 i = count - 1; i >= 0; --i)
            ASSERT_EQ(node->GetChildUID(i), listed[static_cast<size_t>(i)]) << "from the last, child " << i;
        for (int32 i = 0; i < count; ++i)
            ASSERT_EQ(node->GetChildUID(i), listed[static_cast<size_t>(i)]) << "from the first, child " << i;
    }
    EXPECT_EQ(node->GetChildUID(count), kInvalidUID);
    EXPECT_EQ(node->GetChildUID(-1), kInvalidUID);
}

// The read ahead goes on to the stories of text frames: whatever state a story is in (its runs
// carrying overrides or not, its strand views kept by a read or let go by an edit, shown from the second
// frame of a thread), every child is answered as listed and every story reads as it did.
TEST_F(Layout, ANodeWalkedFromItsLastChildReadsItsTextFramesStoriesAsTheyWere) {
    using namespace text_building;
    const UIDRef spread(fDataBase, Spread(0));
    std::vector<UID> frames;
    std::vector<UID> stories;
    constexpr int32 kThreaded = 9; // empty, it continues the frame before it
    for (int32 i = 0; i < 12; ++i) {
        const UID story = i == kThreaded ? kInvalidUID : host::NewStory(fDocument, WideString(u"one two three"));
        frames.push_back(
            host::AddTextFrame(spread, PMRect{0, 10.0 * i, 100, 10.0 * i + 8}, kInvalidUID, story));
        ASSERT_TRUE(frames.back().IsValid());
        stories.push_back(host::GetTextFrameStory(fDataBase, frames.back()));
        if (i % 3 != 2 && i != kThreaded)
            ASSERT_EQ(ApplyPointSize(Story(fDocument, story).get(), 4, 3, 14), kSuccess);
    }
    ASSERT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, frames[kThreaded - 1]), frames[kThreaded]), kSuccess);
    stories[kThreaded] = host::GetTextFrameStory(fDataBase, frames[kThreaded]);
    ASSERT_EQ(stories[kThreaded], stories[kThreaded - 1]);
    std::vector<std::vector<std::string>> described;
    for (UID story : stories)
        described.push_back(host::DescribeStory(Story(fDocument, story).get()));
    for (size_t i = 3; i < stories.size(); i += 4) {
        InterfacePtr<ITextModel> model = Story(fDocument, stories[i]);
        ASSERT_EQ(Insert(model.get(), 0, "x"), kSuccess);
        ASSERT_EQ(Delete(model.get(), 0, 1), kSuccess);
    }

    InterfacePtr<IHierarchy> layer = At<IHierarchy>(At<IHierarchy>(frames[0])->GetParentUID());
    ASSERT_TRUE(layer);
    const int32 count = layer->GetChildCount();
    const int32 first = count - static_cast<int32>(frames.size());
    ASSERT_GE(first, 0);
    for (size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(layer->GetChildIndex(frames[i]), first + static_cast<int32>(i));
    for (int32 pass = 0; pass < 2; ++pass) {
        layer->GetChildUID(0);
        for (int32 i = count - 1; i >= first; --i) {
            const size_t at = static_cast<size_t>(i - first);
            ASSERT_EQ(layer->GetChildUID(i), frames[at]) << "child " << i;
            EXPECT_EQ(host::DescribeStory(Story(fDocument, stories[at]).get()), described[at]) << "story " << at;
        }
    }
}

TEST_F(Layout, LayoutChangesAreUndoneAndTakenBackWithTheirSequence) {
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    const UID frame = Frame(Spread(0), {10, 10, 20, 20});
    InterfacePtr<IAttributeBossList> attributes = At<IAttributeBossList>(frame);
    attributes->AddBoss(kStrokeWeightAttrBoss);
    // Asking a boss for an interface makes its implementation: they are made before the step.
    InterfacePtr<IGraphicAttrRealNumber> weight(static_cast<IGraphicAttrRealNumber*>(
        attributes->QueryBoss(kStrokeWeightAttrBoss, IID_IGRAPHICATTRREALNUMBER)));
    InterfacePtr<ITestNote> note(
        static_cast<ITestNote*>(attributes->QueryBoss(kStrokeWeightAttrBoss, ITestNote::kDefaultIID)));
    const std::vector<std::string> before = Dump();

    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName(PMString("Relayout", PMString::kNoTranslate));
    const UID back = host::AddLayer(fDocument, PMString("Back"), 1);
    At<IDocumentLayer>(Layer("Layer 1"))->SetLocked(kTrue);
    Frame(Spread(1), {-50, 0, -10, 10}, back);
    At<IGeometry>(frame)->SetSpreadBounds({700, 0, 800, 100});
    weight->SetRealNumber(4.5);
    note->SetNote("in the step");
    host::AddSpread(fDocument, 1, kInvalidUID);
    CmdUtils::EndCommandSequence(sequence);
    const std::vector<std::string> after = Dump();
    ASSERT_NE(after, before);

    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Dump(), before);
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(Dump(), after);

    // A layer removed in an aborted sequence comes back with its items on every spread.
    sequence = CmdUtils::BeginCommandSequence();
    EXPECT_TRUE(host::RemoveLayer(fDocument, back));
    EXPECT_TRUE(attributes->RemoveBoss(kStrokeWeightAttrBoss));
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(Dump(), after);
}
} // namespace
