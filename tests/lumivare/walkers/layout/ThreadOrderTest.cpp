// The thread order of a template: chains numbered by spread, page and item order, a chain starting on
// the pasteboard and single frames left out, records of an earlier merge replaced; then frames carrying
// the records on built pages threaded again in recorded order, with gaps, duplicates, a damaged record
// and a missing chain start.
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/document/LVTRTextFrameThreads.h"
#include "walkers/layout/LVTRThreadOrder.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// The record's bytes: two int32 in the machine's (little-endian) order.
std::string Order(int32 chain, int32 position) {
    std::string bytes(8, '\0');
    for (int32 i = 0; i < 4; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32>(chain) >> (8 * i)) & 0xFF);
        bytes[static_cast<size_t>(4 + i)] =
            static_cast<char>((static_cast<uint32>(position) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Four pages, two to a spread: page 1 spans x 0..612 and page 2 612..1224 of each spread.
class ThreadOrder : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        host::NewDocumentSettings settings;
        settings.pages = 4;
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        ASSERT_EQ(spreads->GetSpreadCount(), 2);
        fSpreads = {spreads->GetNthSpreadUID(0), spreads->GetNthSpreadUID(1)};
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UID Text(UID spread, PMReal left, PMReal top, const std::string& text = std::string()) {
        const UID frame = host::AddTextFrame(Ref(spread), PMRect{left, top, left + 100, top + 100});
        if (!text.empty()) {
            InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
            EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        }
        return frame;
    }
    void Thread(const std::vector<UID>& frames) {
        for (size_t i = 1; i < frames.size(); ++i)
            ASSERT_EQ(host::ThreadTextFrames(Ref(frames[i - 1]), frames[i]), kSuccess);
    }
    void Store(UID frame, const std::string& bytes) {
        Ptr data = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(data, bytes.data(), bytes.size());
        ASSERT_EQ(WriteSlugRecord(Ref(frame), kSlugOnPageItem, kSlugThreadOrder, data,
                                  static_cast<uint32>(bytes.size()), 0),
                  1);
    }
    // The record's bytes; "none" without one.
    std::string Stored(UID frame) const {
        Ptr data = nullptr;
        uint32 size = 0;
        if (!ReadSlugRecord(Ref(frame), kSlugOnPageItem, kSlugThreadOrder, &data, &size, 0))
            return "none";
        std::string bytes(data, size);
        TLWDisposePtr(data);
        return bytes;
    }
    UID Next(UID frame) const { return NextThreadedFrame(Ref(frame)).GetUID(); }
    UID Previous(UID frame) const { return PreviousThreadedFrame(Ref(frame)).GetUID(); }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    std::vector<UID> fSpreads;
};

TEST_F(ThreadOrder, ChainsAreNumberedInPageOrderAndEveryFrameGetsItsPosition) {
    // Made first, but on page 2: its chain comes second.
    const UID b1 = Text(fSpreads[0], 700, 10);
    const UID b2 = Text(fSpreads[0], 700, 200);
    Thread({b1, b2});
    const UID a1 = Text(fSpreads[0], 10, 10);
    const UID a2 = Text(fSpreads[0], 10, 200);
    const UID a3 = Text(fSpreads[0], 700, 400);
    Thread({a1, a2, a3});
    const UID c1 = Text(fSpreads[1], 10, 10);
    const UID c2 = Text(fSpreads[1], 10, 200);
    Thread({c1, c2});
    const UID onPasteboard = Text(fSpreads[0], -300, 10);
    const UID fromPasteboard = Text(fSpreads[0], 10, 500);
    Thread({onPasteboard, fromPasteboard});
    const UID single = Text(fSpreads[0], 300, 10);
    Store(single, Order(9, 9));     // left from an earlier merge
    Store(a2, Order(7, 3) + "xyz"); // and a damaged one

    RecordThreadOrder(fDocument);

    const struct {
        const char* name;
        UID frame;
        std::string record;
    } cases[] = {
        {"a1", a1, Order(0, 0)},
        {"a2", a2, Order(0, 1)},
        {"a3 on page 2", a3, Order(0, 2)},
        {"b1", b1, Order(1, 0)},
        {"b2", b2, Order(1, 1)},
        {"c1 on spread 2", c1, Order(2, 0)},
        {"c2", c2, Order(2, 1)},
        {"chain from the pasteboard", onPasteboard, "none"},
        {"its second frame", fromPasteboard, "none"},
        {"single frame", single, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Stored(c.frame), c.record);
    }
}

TEST_F(ThreadOrder, RecordedFramesOnBuiltPagesAreThreadedAgainInRecordedOrder) {
    // The copies of the template's frames on pages 3 and 4, made in another order than recorded.
    const UID x2 = Text(fSpreads[1], 700, 10, "C");
    const UID x0 = Text(fSpreads[1], 10, 10, "A");
    const UID x1 = Text(fSpreads[1], 10, 300, "B");
    Store(x0, Order(0, 0));
    Store(x1, Order(0, 1));
    Store(x2, Order(0, 2));
    // Chain 1 lost its position 1: its later frame stays alone.
    const UID y0 = Text(fSpreads[1], 200, 10);
    const UID y2 = Text(fSpreads[1], 200, 300);
    Store(y0, Order(1, 0));
    Store(y2, Order(1, 2));
    // Chain 2 holds position 1 twice and a damaged record: each frame is threaded once at most.
    const UID z0 = Text(fSpreads[1], 400, 10);
    const UID z1 = Text(fSpreads[1], 400, 200);
    const UID z1again = Text(fSpreads[1], 400, 400);
    const UID damaged = Text(fSpreads[1], 900, 400);
    Store(z0, Order(2, 0));
    Store(z1, Order(2, 1));
    Store(z1again, Order(2, 1));
    Store(damaged, Order(2, 2).substr(0, 7));
    // A frame on the template's pages is not among the built pages.
    const UID template2 = Text(fSpreads[0], 10, 10);
    Store(template2, Order(0, 3));

    ReapplyThreadOrder(fDocument, 3, 4);

    EXPECT_EQ(Next(x0), x1);
    EXPECT_EQ(Next(x1), x2);
    EXPECT_EQ(Previous(x2), x1);
    EXPECT_FALSE(Next(x2).IsValid());
    InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, x0));
    WideString text;
    story->CopyText(0, story->TotalLength(), &text);
    const std::string joined = text.GetUTF8String();
    EXPECT_LT(joined.find('A'), joined.find('B'));
    EXPECT_LT(joined.find('B'), joined.find('C'));

    EXPECT_FALSE(Next(y0).IsValid());
    EXPECT_FALSE(Previous(y2).IsValid());
    // One of the two frames at position 1 follows z0 (the first the walk met); the other stays alone.
    const UID second = Next(z0);
    ASSERT_TRUE(second == z1 || second == z1again);
    const UID alone = second == z1 ? z1again : z1;
    EXPECT_FALSE(Next(second).IsValid());
    EXPECT_FALSE(Previous(alone).IsValid());
    EXPECT_FALSE(Next(alone).IsValid());
    EXPECT_FALSE(Previous(damaged).IsValid());
    EXPECT_FALSE(Previous(template2).IsValid());
}

TEST_F(ThreadOrder, AChainWithoutItsFirstFrameEndsTheRethreading) {
    const UID later0 = Text(fSpreads[1], 10, 10);
    const UID later1 = Text(fSpreads[1], 10, 300);
    const UID orphan = Text(fSpreads[1], 700, 10);
    Store(orphan, Order(0, 1));
    Store(later0, Order(1, 0));
    Store(later1, Order(1, 1));

    ReapplyThreadOrder(fDocument, 3, 4);

    EXPECT_FALSE(Next(later0).IsValid());
    EXPECT_FALSE(Previous(orphan).IsValid());
}
} // namespace
