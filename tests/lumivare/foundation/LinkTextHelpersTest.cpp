// The link helpers: the icons of link types, the link attribute cleared from a frame's story or
// narrowed past tabs and line ends, and the frame-tagger module's tag block read without leaving it.
#include "FakeModule.h"
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "IAttributeStrand.h"
#include "MemoryServiceControl.h"
#include "foundation/text/LVTRLinkTextHelpers.h"
#include "portability/TLWMemory.h"

#include <climits>
#include <cstring>
#include <string>

namespace {
using namespace text_building;

// Checks three groups of helpers: the icon number for a link type, the link attribute cleared or
// trimmed on story text, and the reading of a tag block returned by a module. LinkText puts text
// frames into a document and turns the attribute into a string of ones and zeros, so each check
// shows which characters are linked. FrameTaggerTags answers the request with a fake module and a
// block built by Int32, Header and Entry, well formed or damaged on purpose. It then compares the
// resulting handle with a row of Pascal strings.
constexpr PMIID kFrameTaggerIID{0x182900};

// Only type 0 has a second icon, 20737 in place of 20730; types 1 to 4 give the same number with
// and without the alternate. Types beyond either end, such as -1, 5 and INT_MAX, answer 0.
TEST(LinkTypeIcons, EachTypeHasItsIconAndOnlyTextAnAlternate) {
    const struct {
        int32 type;
        bool16 alternate;
        int32 icon;
    } cases[] = {
        {0, kFalse, 20730}, {0, kTrue, 20737},  {1, kFalse, 20729}, {1, kTrue, 20729},   {2, kFalse, 20731},
        {2, kTrue, 20731},  {3, kFalse, 20732}, {3, kTrue, 20732},  {4, kFalse, 20736},  {4, kTrue, 20736},
        {5, kFalse, 0},     {5, kTrue, 0},      {-1, kFalse, 0},    {INT_MAX, kTrue, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLinkTypeIconID(c.type, c.alternate), c.icon) << c.type << " " << c.alternate;
}

class LinkText : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }

    // The story is one character longer than the text, because it ends with a closing return:
    // "Dear NAME" has nine characters and Links gives ten marks for it.
    UID TextFrame(const std::string& text) {
        const UID frame =
            host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 200, 200});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        return frame;
    }
    InterfacePtr<ITextModel> StoryOf(UID frame) {
        return Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
    }
    // Which characters carry a link, one '1' or '0' each.
    static std::string Links(ITextModel* story) {
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        std::string marks;
        // Asks at every position up to TotalLength, so the string has one mark per character and
        // the closing return shows up as the last one.
        for (int32 at = 0; at < story->TotalLength(); ++at) {
            InterfacePtr<IPMUnknown> tag(
                runs->QueryOverride(at, kDataTagAttrBoss, IID_IDATATAGATTR, nullptr));
            marks += tag ? '1' : '0';
        }
        return marks;
    }
    static InterfacePtr<IDataTagAttr> LinkAttribute() {
        return NewTag<IDataTagAttr>(kDataTagAttrBoss, "Tessaro", 3, "link");
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(LinkText, ClearingAFramesStoryKeepsTheFinalCharacter) {
    const UID frame = TextFrame("Dear NAME");
    InterfacePtr<ITextModel> story = StoryOf(frame);
    // Straight through the attribute commands, so that the closing return carries the link too.
    ASSERT_EQ(Tag(story.get(), 0, story->TotalLength(), "Tessaro", 3, "link"), kSuccess);
    ASSERT_EQ(Links(story.get()), "1111111111");

    ClearStoryLinkAttributes(UIDRef(fDataBase, frame));
    EXPECT_EQ(Links(story.get()), "0000000001");

    const UID other = TextFrame("Other");
    InterfacePtr<ITextModel> otherStory = StoryOf(other);
    ASSERT_EQ(Tag(otherStory.get(), 0, 5, "Tessaro", 4, "link"), kSuccess);
    // Neither a spline frame without text nor a null reference has a story to clear, and the
    // linked story next to them must keep its five marks.
    ClearStoryLinkAttributes(
        UIDRef(fDataBase, host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)), kSplineItemBoss)));
    ClearStoryLinkAttributes(UIDRef());
    EXPECT_EQ(Links(otherStory.get()), "111110") << "only a text frame's story loses its links";
}

// The helper moves start and length inwards, returns how many characters it left out and links
// what remains. In "x\tabc\ry" the range 1, 5 covers the tab, "abc" and the return: two are left
// out, the range becomes 2, 3 and the marks read 00111000. Spaces are not trimmed, and a range of
// nothing but tabs and line ends shrinks to length 0 at its old end.
TEST_F(LinkText, TrimmingALinkNarrowsItPastTabsAndLineEnds) {
    const struct {
        const char* name;
        std::string text;
        int32 start, length, atThreadEnd;
        int32 excluded, newStart, newLength;
        const char* narrowed;
        std::string links; // after, the story's closing return included
    } cases[] = {
        {"tab and return around the text", "x\tabc\ry", 1, 5, 0, 2, 2, 3, "abc", "00111000"},
        {"only tabs and line ends", "A\t\n\r\tB", 1, 4, 0, 4, 5, 0, "", "0000000"},
        {"nothing to trim", "x abc y", 1, 5, 0, 0, 1, 5, " abc ", "01111100"},
        {"trailing before the thread's end", "ab\t\n", 0, 5, 1, 2, 0, 3, "ab", "11000"},
        {"leading up to the thread's end", "\tab", 0, 4, 1, 1, 1, 3, "ab", "0110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> story = StoryOf(TextFrame(c.text));
        // With atThreadEnd 1 the length counts one position beyond the linked text, so one
        // character less is tagged. "ab\t\n" goes in with length 5 for four characters; after two
        // are left out, the length is 3, for "ab" and that extra position.
        ASSERT_EQ(Tag(story.get(), c.start, c.length - c.atThreadEnd, "Tessaro", 3, "old"), kSuccess);
        int32 start = c.start;
        int32 length = c.length;
        // Begins with other text, so the case in which nothing remains shows that the string is
        // emptied and not just left alone.
        WideString narrowed(u"stale");
        InterfacePtr<IDataTagAttr> link = LinkAttribute();
        EXPECT_EQ(TrimLinkTextRange(story.get(), &start, &length, c.atThreadEnd, &narrowed, link.get()),
                  c.excluded);
        EXPECT_EQ(start, c.newStart);
        EXPECT_EQ(length, c.newLength);
        EXPECT_EQ(narrowed.GetUTF8String(), c.narrowed);
        EXPECT_EQ(Links(story.get()), c.links);
    }
}

TEST_F(LinkText, ALinkOutsideItsStoryIsLeftAlone) {
    InterfacePtr<ITextModel> story = StoryOf(TextFrame("\tab\t"));
    ASSERT_EQ(Tag(story.get(), 0, 4, "Tessaro", 3, "old"), kSuccess);
    InterfacePtr<IDataTagAttr> link = LinkAttribute();
    // The story has five characters with its closing return. The ranges start before it, run past
    // its end (0 + 6 and 3 + 3), hold only the thread's end, or are empty. The last two use limits
    // of the type: INT_MAX + 2 does not fit in 32 bits, so a plain sum could not be compared with
    // the story's length.
    const struct {
        int32 start, length, atThreadEnd;
    } cases[] = {{-1, 3, 0}, {0, 6, 0}, {3, 3, 0}, {0, 1, 1}, {0, 0, 0}, {INT_MAX, 2, 0}, {0, INT_MIN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ", " + std::to_string(c.length));
        int32 start = c.start;
        int32 length = c.length;
        WideString narrowed(u"stale");
        // A refused range answers 0 and keeps start and length as passed, but the narrowed text is
        // still emptied.
        EXPECT_EQ(TrimLinkTextRange(story.get(), &start, &length, c.atThreadEnd, &narrowed, link.get()), 0);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(length, c.length);
        EXPECT_TRUE(narrowed.empty());
    }
    EXPECT_EQ(Links(story.get()), "11110");
    int32 start = 0, length = 4;
    // A missing story is refused as well, and start and length must still be 0 and 4 afterwards,
    // because the next call uses them.
    EXPECT_EQ(TrimLinkTextRange(nullptr, &start, &length, 0, nullptr, link.get()), 0);
    // Without an attribute to apply again the link only loses its ends.
    EXPECT_EQ(TrimLinkTextRange(story.get(), &start, &length, 0, nullptr, nullptr), 2);
    // The two characters in the middle have lost their mark too: the old attribute goes from the
    // whole range, and without one to apply nothing is put back.
    EXPECT_EQ(Links(story.get()), "00000");
}

// The tagger's block, byte for byte: header {format, entry count, 8 reserved}, then entries.
std::string Int32(int32 value) {
    std::string bytes(4, '\0');
    // Low byte first, whatever the machine's own order: 20 becomes 14 00 00 00. The cast to
    // unsigned lets negative values be shifted as bit patterns, so -8 becomes F8 FF FF FF.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32>(value) >> (8 * i)) & 0xFF);
    return bytes;
}
// Sixteen bytes in all; the case "shorter than the header" cuts this to twelve.
std::string Header(int32 format, int32 count) {
    return Int32(format) + Int32(count) + std::string(8, '\0');
}
// The size counts its own four bytes and both terminators: for "Name" and "Alice" it is 4 + 5 + 6
// = 15.
std::string Entry(const std::string& name, const std::string& value) {
    const std::string strings = name + '\0' + value + '\0';
    return Int32(static_cast<int32>(4 + strings.size())) + strings;
}
// The length sits in a single byte, so the text may have at most 255 characters; the case with
// over-long strings cuts them to that before calling this.
std::string PString(const std::string& text) {
    return std::string(1, static_cast<char>(text.size())) + text;
}

class FrameTaggerTags : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }

    // Collects with the module answering `block` (none when null) and status; the handle's contents.
    std::string Collect(const std::string* block, int16 moduleStatus = 0, int16* status = nullptr,
                        const std::string& before = std::string()) {
        // The fake module is registered for the length of this call only. It reads the index from
        // slot 2 and answers with a pointer in slot 3 and a size in slot 4; without a block, slots
        // 3 and 4 stay as they came.
        ScopedFakeModule<0> tagger(kFrameTaggerIID, [&](ModuleCallBlock* call) {
            auto& data = *static_cast<ModuleDataBlock*>(call->data);
            EXPECT_EQ(call->selector, 1353);
            fIndex = *static_cast<int16*>(GetModuleSlot(data.slots, 2));
            if (block) {
                // Allocated here but not freed here: the code under test takes the block over and
                // has to dispose of it, also when it rejects the contents.
                Ptr bytes = TLWNewPtr(static_cast<uint32>(block->size()));
                std::memcpy(bytes, block->data(), block->size());
                *static_cast<Ptr*>(GetModuleSlot(data.slots, 3)) = bytes;
                *static_cast<int32*>(GetModuleSlot(data.slots, 4)) = static_cast<int32>(block->size());
            }
            call->status = moduleStatus;
        });
        // Counted before the handle is made and again after it is disposed of, so a block of the
        // module that was not freed would show as a difference.
        const int32 liveBefore = host::MemoryServiceControl::LiveBlocks();
        Handle tags = nullptr;
        if (!before.empty()) {
            tags = TLWNewHandle(static_cast<uint32>(before.size()));
            std::memcpy(*tags, before.data(), before.size());
        }
        // The last argument is the status so far: 0 lets the request go out, while the 12 in the
        // last test stops it.
        const int16 answer = CollectFrameTaggerTags(3, UIDRef(), &tags, 0);
        if (status)
            *status = answer;
        // Keeps three outcomes apart: no handle, a handle of size zero, and a handle with
        // contents.
        std::string contents = tags ? std::string(*tags, TLWGetHandleSize(tags)) : "(none)";
        if (tags && contents.empty())
            contents = "(empty)";
        TLWDisposeHandle(tags);
        EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), liveBefore) << "the module's block is freed";
        return contents;
    }

    int16 fIndex = -1;
};

TEST_F(FrameTaggerTags, EachEntryGivesItsValueThenItsName) {
    // Two entries are counted, so the text after them must not be read as a third. The empty value
    // of "City" still gives a string, a single zero byte.
    const std::string block = Header(1, 2) + Entry("Name", "Alice") + Entry("City", "") + "trailing";
    int16 status = -1;
    EXPECT_EQ(Collect(&block, 0, &status),
              PString("Alice") + PString("Name") + PString("") + PString("City"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fIndex, 3) << "the page index goes with the request";
    EXPECT_EQ(Collect(&block, 0, nullptr, "\x02ok"),
              "\x02ok" + PString("Alice") + PString("Name") + PString("") + PString("City"))
        << "appended to what the handle held";
}

// Most blocks begin with one good entry, so the results show that entries read before the damage
// are kept while the damaged one is dropped. Blocks whose header is refused, or that count no
// entries, leave no handle at all.
TEST_F(FrameTaggerTags, TheWalkKeepsInsideTheBlock) {
    const std::string first = Entry("Name", "Alice");
    const std::string good = PString("Alice") + PString("Name");
    const std::string longName(300, 'n');
    const std::string longValue(400, 'v');
    // An entry whose size reaches past its second terminator keeps what lies between as padding.
    const std::string padded = Int32(4 + 8 + 3) + std::string("a\0b\0", 4) + "pad" + std::string(4, '\0');
    // In padded the size is 15: four bytes for itself, four for "a" and "b" with their terminators
    // and seven of padding, so the walk must step by the size and not by the end of the second
    // string. Size 5 leaves one byte for two terminators. Sizes 7 and 8 end just before a
    // terminator, which lies outside the entry and must not be counted.
    const struct {
        const char* name;
        std::string block;
        std::string tags;
    } cases[] = {
        {"cut inside the second entry", Header(1, 3) + first + Entry("City", "Paris").substr(0, 9), good},
        {"cut inside the second size", Header(1, 2) + first + Int32(20).substr(0, 2), good},
        {"a size past the block", Header(1, 2) + first + Int32(1000) + std::string("x\0y\0", 4), good},
        {"a size too small for two terminators", Header(1, 2) + first + Int32(5) + std::string("\0\0", 2),
         good},
        {"a negative size", Header(1, 2) + first + Int32(-8) + std::string("x\0y\0", 4), good},
        {"no terminator inside the entry", Header(1, 2) + first + Int32(7) + "abc" + std::string("\0", 1),
         good},
        {"one terminator inside the entry", Header(1, 2) + first + Int32(8) + std::string("ab\0c\0", 5),
         good},
        {"more entries counted than held", Header(1, 5) + first, good},
        {"padding inside an entry", Header(1, 2) + padded + first, PString("b") + PString("a") + good},
        {"over-long strings are cut", Header(1, 1) + Entry(longName, longValue),
         PString(longValue.substr(0, 255)) + PString(longName.substr(0, 255))},
        {"another format", Header(2, 1) + first, "(none)"},
        {"no entries", Header(1, 0) + first, "(none)"},
        {"a negative count", Header(1, -1) + first, "(none)"},
        {"shorter than the header", Header(1, 1).substr(0, 12), "(none)"},
        {"empty", "", "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int16 status = -1;
        EXPECT_EQ(Collect(&c.block, 0, &status), c.tags);
        // Damage in a block is not reported as a failure: the status is 0 in each case.
        EXPECT_EQ(status, 0);
    }
}

TEST_F(FrameTaggerTags, StatusesPassThrough) {
    int16 status = 0;
    EXPECT_EQ(Collect(nullptr, 0, &status), "(none)") << "no block";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Collect(nullptr, 7, &status), "(none)");
    EXPECT_EQ(status, 7);

    // From here the calls are made directly. The fake modules of the Collect calls are gone, so
    // the first request finds no module and must leave the handle null.
    Handle tags = nullptr;
    EXPECT_EQ(CollectFrameTaggerTags(0, UIDRef(), &tags, 0), kModuleAbsentErr);
    EXPECT_EQ(tags, nullptr);
    // No module is registered at this point either, yet the answer is nilHandleErr, so the missing
    // handle is noticed before the missing module.
    EXPECT_EQ(CollectFrameTaggerTags(0, UIDRef(), nullptr, 0), nilHandleErr);
    ScopedFakeModule<0> tagger(kFrameTaggerIID, [](ModuleCallBlock* call) { call->status = 0; });
    EXPECT_EQ(CollectFrameTaggerTags(0, UIDRef(), &tags, 12), 12) << "an earlier failure stops the chain";
    // The module is registered and would answer 0; no calls counted means the earlier 12 came back
    // without asking it.
    EXPECT_EQ(tagger.Calls(), 0);
    EXPECT_EQ(tags, nullptr);
}
} // namespace
