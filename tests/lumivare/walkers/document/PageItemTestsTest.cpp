// Questions about page items on real documents: the frames under an item with and without nested
// groups, a frame found by its place in a thread, the kinds of items, and what an item's rule tag asks
// for with the rules plug-in absent and present.
#include "FakeModule.h"
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "IHierarchy.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/document/LVTRPageItemTests.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// Builds small item trees in a new document for each test and compares the walker functions'
// answers with tables of expected values. SetUp opens the document and keeps its database; the
// helpers then add frames and groups and hand back UIDs, which Ref turns into the references the
// functions take. Items must therefore exist before the tables that name them. The rule test asks
// its questions first without a rules plug-in and only then puts a fake one under the plug-in's
// ID.
constexpr PMIID kRulesPlugInIID{0xE6306};

class PageItemTests : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }

    UIDRef Spread() const { return UIDRef(fDataBase, FirstSpread(fDocument)); }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UID Frame(const UIDRef& parent) {
        return host::AddPageItem(parent, kSplineItemBoss, PMRect{0, 0, 50, 50});
    }
    UID Group(const UIDRef& parent) {
        return host::AddPageItem(parent, kGroupItemBoss, PMRect{0, 0, 80, 80});
    }
    // Gives kInvalidUID for an object without a hierarchy. The tests learn the layer's UID this
    // way, since an item added to the spread ends up on a layer below it.
    UID Parent(UID item) const {
        InterfacePtr<IHierarchy> hierarchy(
            static_cast<IHierarchy*>(fDataBase->Instantiate(item, IID_IHIERARCHY)));
        return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }
    UID FirstChild(UID item) const {
        InterfacePtr<IHierarchy> hierarchy(
            static_cast<IHierarchy*>(fDataBase->Instantiate(item, IID_IHIERARCHY)));
        return hierarchy ? hierarchy->GetChildUID(0) : kInvalidUID;
    }
    // Stores raw bytes as the item's thread-order record, whatever their length.
    void StoreThreadOrder(UID frame, const std::string& bytes) {
        Ptr data = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(data, bytes.data(), bytes.size());
        // A failed ASSERT_EQ leaves only this helper, which must return void for it; the calling
        // test goes on.
        ASSERT_EQ(WriteSlugRecord(Ref(frame), kSlugOnPageItem, kSlugThreadOrder, data,
                                  static_cast<uint32>(bytes.size()), 0),
                  1);
    }
    // Two int32 in the machine's (little-endian) order.
    static std::string Order(uint8 chain, uint8 position) {
        // The braces build the string from eight single chars, so the zero bytes are kept where a
        // C string would end at the first one. Order(2, 0) is 02 00 00 00 00 00 00 00.
        return std::string{static_cast<char>(chain), 0, 0, 0, static_cast<char>(position), 0, 0, 0};
    }
    std::vector<UID> UIDsOf(const UIDList& list) const {
        std::vector<UID> uids;
        for (int32 i = 0; i < list.Length(); ++i)
            uids.push_back(list.At(i));
        return uids;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

// Without recursion a group is listed as an item itself; with it the group's own entry gives way
// to the frames inside, at the group's place. From the layer, {a, g, d} becomes {a, b, c, d}: g
// opens to b and h, and h opens to c.
TEST_F(PageItemTests, ChildFramesAreCollectedInOrderAndGroupsOpenedOnlyWhenAsked) {
    // On the spread layer: frame A, group G (frame B, group H (text frame C)), frame D.
    const UID a = Frame(Spread());
    const UID layer = Parent(a);
    const UID g = Group(Spread());
    const UID b = Frame(Ref(g));
    const UID h = Group(Ref(g));
    const UID c = host::AddTextFrame(Ref(h), PMRect{0, 0, 50, 50});
    const UID d = Frame(Spread());
    // These two checks pin the tree the table relies on: the group went to the same layer as frame
    // a, and the text frame is inside h.
    ASSERT_EQ(Parent(g), layer);
    ASSERT_EQ(Parent(c), h);

    const struct {
        const char* parent;
        UID uid;
        int16 recurse;
        std::vector<UID> frames;
    } cases[] = {
        {"layer", layer, 0, {a, g, d}},
        {"layer, recursing", layer, 1, {a, b, c, d}},
        {"group", g, 0, {b, h}},
        {"group, recursing", g, 1, {b, c}},
        {"text frame: its content is no frame", c, 1, {}},
        {"empty frame", a, 1, {}},
        {"no such object", UID(99999), 1, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.parent);
        UIDList out(fDataBase);
        out.Append(UID(7)); // what the list held stays
        CollectChildFrames(Ref(test.uid), &out, test.recurse);
        std::vector<UID> expected{UID(7)};
        expected.insert(expected.end(), test.frames.begin(), test.frames.end());
        EXPECT_EQ(UIDsOf(out), expected);
    }
    // An invalid reference adds nothing to the list, and a null list is accepted without a crash.
    UIDList out(fDataBase);
    CollectChildFrames(UIDRef(), &out, 1);
    CollectChildFrames(Ref(layer), nullptr, 1);
    EXPECT_TRUE(out.IsEmpty());
}

// Only a record of exactly eight bytes counts. Asking for chain 1, position 1 must give index 3:
// frames[0] starts with the same eight bytes but has twelve, and frames[1] has only the first
// four.
TEST_F(PageItemTests, AThreadedFrameIsFoundByItsExactOrderRecord) {
    UID frames[6];
    for (UID& frame : frames)
        frame = host::AddTextFrame(Spread(), PMRect{0, 0, 50, 50});
    StoreThreadOrder(frames[0], Order(1, 1) + std::string(4, '\0')); // longer than the record: absent
    StoreThreadOrder(frames[1], Order(1, 1).substr(0, 4));           // shorter: absent
    StoreThreadOrder(frames[2], Order(1, 0));
    StoreThreadOrder(frames[3], Order(1, 1));
    StoreThreadOrder(frames[4], Order(2, 0));
    // frames[5] has no record.
    UIDList all(fDataBase);
    for (UID frame : frames)
        all.Append(frame);
    // The group carries no record, like frames[5]. Asking for 0, 0 gives -1, so a missing record
    // is not taken for one full of zeros.
    all.Append(Group(Spread()));

    const struct {
        int32 chain, position, index;
    } cases[] = {{1, 1, 3}, {1, 0, 2}, {2, 0, 4}, {2, 1, -1}, {0, 0, -1}, {3, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.chain) + ", " + std::to_string(c.position));
        EXPECT_EQ(FindThreadedFrameInList(all, c.chain, c.position), c.index);
    }
    // An empty list answers -1 whether or not it has a database.
    EXPECT_EQ(FindThreadedFrameInList(UIDList(fDataBase), 1, 0), -1);
    EXPECT_EQ(FindThreadedFrameInList(UIDList(), 1, 0), -1);
}

TEST_F(PageItemTests, KindsOfItems) {
    const UID empty = Frame(Spread());
    const UID text = host::AddTextFrame(Spread(), PMRect{0, 0, 50, 50});
    const UID group = Group(Spread());
    const UID member = Frame(Ref(group));
    // A frame holding something is a graphic frame; an empty one is not yet.
    const UID holding = Frame(Spread());
    // The child is what turns `holding` from unassigned into graphic content; its own UID is not
    // needed.
    Frame(Ref(holding));
    using Content = IFrameContentType::ContentType;
    const Content none = IFrameContentType::kNotAFrame;
    // A text frame is a spline item but no graphic frame. Its content is a separate object, the
    // frame's first child, and is the only row that counts as frame content. Objects that are no
    // frames and references that lead nowhere both give kNotAFrame, so only PageItemExists tells
    // them apart.
    const struct {
        const char* item;
        UIDRef ref;
        int16 graphicFrame, splineItem, frameContent;
        bool exists;
        Content content;
    } cases[] = {
        {"empty frame", Ref(empty), 0, 1, 0, true, IFrameContentType::kUnassignedContent},
        {"frame holding an item", Ref(holding), 1, 1, 0, true, IFrameContentType::kGraphicContent},
        {"text frame", Ref(text), 0, 1, 0, true, IFrameContentType::kTextContent},
        {"text content of a frame", Ref(FirstChild(text)), 0, 0, 1, true, none},
        {"group", Ref(group), 0, 0, 0, true, none},
        {"frame in a group", Ref(member), 0, 1, 0, true, IFrameContentType::kUnassignedContent},
        {"spread", Spread(), 0, 0, 0, true, none},
        {"no such object", Ref(UID(99999)), 0, 0, 0, false, none},
        {"invalid reference", UIDRef(), 0, 0, 0, false, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(IsGraphicFrame(c.ref), c.graphicFrame);
        EXPECT_EQ(IsSplineItem(c.ref), c.splineItem);
        EXPECT_EQ(IsFrameContent(c.ref), c.frameContent);
        EXPECT_EQ(PageItemExists(c.ref), c.exists);
        EXPECT_EQ(FrameContentTypeOf(c.ref), c.content);
    }
    // A reference kept across a delete must not find the item.
    const UID deleted = Frame(Spread());
    // Checked before the delete, so that the later false can only come from the deletion.
    ASSERT_TRUE(PageItemExists(Ref(deleted)));
    ASSERT_EQ(DeletePageItem(Ref(deleted)), 0);
    EXPECT_FALSE(PageItemExists(Ref(deleted)));
}

TEST_F(PageItemTests, RuleTestsLookForTheirActionsInTheItemsRuleTag) {
    UID frames[6];
    for (UID& frame : frames)
        frame = Frame(Spread());
    for (UID frame : frames) {
        // These questions must come before the fake is created below, which would answer them.
        EXPECT_EQ(ItemRuleMovesToLayer(Ref(frame)), 0) << "no rules plug-in";
        EXPECT_EQ(ItemRuleChangesAppearance(Ref(frame)), 0);
    }

    // The rules plug-in answers the rule tag of each frame with its action types; the last frame's
    // read fails although it lists an action.
    std::map<uint32, RuleActionTypeList> actions{
        {frames[0].Get(), {29}}, {frames[1].Get(), {3, 14}},
        {frames[2].Get(), {18}}, {frames[3].Get(), {13, 19, 28, 30}},
        {frames[4].Get(), {}},   {frames[5].Get(), {29, 15}},
    };
    ScopedFakeModule<0> rules(kRulesPlugInIID, [&](ModuleCallBlock* block) {
        ASSERT_EQ(block->selector, kRulesSelGetFrameTag);
        const auto* args = static_cast<ModuleArgRecord*>(block->args);
        // The caller's list is in slot 1 of the call's data; the fake fills it in place.
        auto* types = static_cast<RuleActionTypeList*>(
            GetModuleSlot(static_cast<ModuleDataBlock*>(block->data)->slots, 1));
        *types = actions[args->item.GetUID().Get()];
        // frames[5] gets its list {29, 15} together with an error status. Its expected row is {0,
        // 0}, so the status has to be looked at before the list.
        block->status = args->item.GetUID() == frames[5] ? kRulesNoFrameTag : 0;
    });
    // Type 29 alone means a move to a layer, and 18 alone a change of appearance. The list 13, 19,
    // 28, 30 holds their neighbours and must match neither, which catches a range test used in
    // place of single values.
    const struct {
        int16 movesToLayer, changesAppearance;
    } expected[] = {{1, 0}, {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ItemRuleMovesToLayer(Ref(frames[i])), expected[i].movesToLayer);
        EXPECT_EQ(ItemRuleChangesAppearance(Ref(frames[i])), expected[i].changesAppearance);
    }
    // Six frames with two questions each make 12 calls: an answer is not kept from one question to
    // the next, and the questions asked before the fake existed are not counted.
    EXPECT_EQ(rules.Calls(), 12);
}
} // namespace
