// The smart-tags processor and the link-run test it uses: keys counted and the highest found, links
// narrowed past tabs and line breaks, and the runs that are no link (a thread's closing character, a
// run holding an inline graphic, another module's tag).
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TextBuilding.h"

#include "IAttributeStrand.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/callbacks/counting/LVTRSmartTagsCallback.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// Feeds hand-made links to the smart-tags processor and reads back its count and highest key. A
// key is packed as a Pascal string, length byte first, into a zeroed record, encoded to a blob and
// attached to a stretch of a framed story; the processor then decodes the tags it meets. It can be
// constructed only while the current definition name matches a known record definition, which the
// fixture arranges beforehand. Failures also land in the global LastStatus, so tests that provoke
// one set it back to 0.
std::string LinkBlob(const std::string& key) {
    dbLinkRec record{};
    record.key[0] = static_cast<uint8>(key.size());
    std::memcpy(record.key + 1, key.data(), key.size());
    Ptr blob = nullptr;
    EXPECT_EQ(EncodeLinkTag(&record, &blob, 0), 0);
    std::string bytes(blob, TLWGetPtrSize(blob));
    TLWDisposePtr(blob);
    return bytes;
}

class SmartTags : public InProgramLumivare {
protected:
    // The definition ring is made and published in the global, and the current name is set to the
    // same "People" that was just created. A callback built without that match reports status 1,
    // so this has to be complete before a test constructs one.
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &fRing, &fSet, noErr), noErr);
        gDefinitionSets = fRing;
        DefinitionNode* node = nullptr;
        ASSERT_EQ(
            CreateRecordDefinition(fSet, PStr("People"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
            noErr);
        TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("People"), 256);
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    // The global is cleared before the ring is disposed, so it never points at freed definitions.
    // The empty name then leaves no definition in effect for the next test.
    void TearDown() override {
        gDefinitionSets = nullptr;
        DisposeDefinitionRing(&fRing);
        GetCurrentDefinitionName()[0] = 0;
        InProgramLumivare::TearDown();
    }
    InterfacePtr<ITextModel> FramedStory(const std::string& text) {
        const UID frame =
            host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 200, 200});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        Insert(story.get(), 0, text);
        return story;
    }
    // Runs the processor over the story as the walker hands it: all but the final character.
    void Run(ITextModel* story, int32* count, int32* highest) {
        LVTRSmartTagsCallback callback(0, count, highest, PMString());
        ASSERT_EQ(callback.GetStatus(), 0);
        // Start and length are passed by address, so they have to be variables. ProcessStory
        // returning 0 is not taken as enough: LastStatus must be clean as well.
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_EQ(callback.ProcessStory(story, &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(LastStatus, 0);
    }
    // Gives one character per text position, the story's own where a data tag is applied and a dot
    // where none is, with the closing character included. The owner of the tag is not looked at. A
    // result can thus be compared position by position with the story.
    static std::string LinkedText(ITextModel* story) {
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        std::string linked;
        for (int32 i = 0; i < story->TotalLength(); ++i) {
            InterfacePtr<IPMUnknown> tag(runs->QueryOverride(i, kDataTagAttrBoss, IID_IDATATAGATTR, nullptr));
            linked += tag ? static_cast<char>(story->GetChar(i)) : '.';
        }
        return linked;
    }

    RecordDefinitionSet* fRing = nullptr;
    RecordDefinitionSet* fSet = nullptr;
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

// The keys are compared as numbers: as text, both "7x" and "abc" would sort above "12". Keys that
// are not plain numbers still count as links, which gives 3 links and a highest key of 12.
TEST_F(SmartTags, CountsLinksAndFindsTheHighestKey) {
    InterfacePtr<ITextModel> story = FramedStory("12 7x abc end");
    Tag(story.get(), 0, 2, "Tessaro", 1, LinkBlob("12"));
    Tag(story.get(), 3, 2, "Tessaro", 2, LinkBlob("7x"));
    Tag(story.get(), 6, 3, "Tessaro", 3, LinkBlob("abc"));
    int32 count = 0;
    int32 highest = 0;
    Run(story.get(), &count, &highest);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(highest, 12);
}

// The tag covers positions 1 to 6, the tab, "Name" and the line break. After the run just
// positions 2 to 5 still carry it, and the final dot in the expected text is the story's closing
// character. The null pointer shows that the highest key need not be asked for.
TEST_F(SmartTags, NarrowsLinksPastTabsAndLineBreaks) {
    InterfacePtr<ITextModel> story = FramedStory("x\tName\ry");
    Tag(story.get(), 1, 6, "Tessaro", 1, LinkBlob("5"));
    int32 count = 0;
    Run(story.get(), &count, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(LinkedText(story.get()), "..Name...");
}

// All cases carry the same decodable key, 9, so a run wrongly taken for a link would show up as a
// count of 1 and a highest key of 9.
TEST_F(SmartTags, RunsThatAreNoLinkAreNotCounted) {
    struct Case {
        const char* label;
        const char* owner;
        bool inlineGraphic;
        int32 start;
        int32 length;
    };
    // "Hello world" and its closing character, 12 units; with an inline graphic at 3, 13.
    const Case cases[] = {
        {"the story's final paragraph mark", "Tessaro", false, 11, 1},
        {"a run holding an inline graphic", "Tessaro", true, 2, 3},
        {"another module's tag", "Valorin", false, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InterfacePtr<ITextModel> story = FramedStory("Hello world");
        if (c.inlineGraphic) {
            // The graphic goes in before the tag because it takes up a text position itself: the
            // tag on positions 2 to 4 then has the anchor at 3 in its middle.
            ASSERT_TRUE(host::AnchorNewFrame(story.get(), 3, {0, 0, 10, 10}).IsValid());
        }
        ASSERT_EQ(Tag(story.get(), c.start, c.length, c.owner, 1, LinkBlob("9")), kSuccess);
        int32 count = 0;
        int32 highest = 0;
        LVTRSmartTagsCallback callback(0, &count, &highest, PMString());
        int32 start = 0;
        // The full length is passed here, unlike in Run, because the first case tags position 11,
        // the closing character, which a range one shorter would leave out.
        int32 length = story->TotalLength();
        EXPECT_EQ(callback.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(highest, 0);
    }
}

// The second tag is well formed and inside the range. A count of 0 therefore shows that the scan
// stopped at the first one and did not merely skip it.
TEST_F(SmartTags, UndecodableTagStopsTheScan) {
    InterfacePtr<ITextModel> story = FramedStory("ab cd");
    Tag(story.get(), 0, 2, "Tessaro", 1, "not a blob");
    Tag(story.get(), 3, 2, "Tessaro", 2, LinkBlob("4"));
    int32 count = 0;
    LVTRSmartTagsCallback callback(0, &count, nullptr, PMString());
    int32 start = 0;
    int32 length = 5;
    EXPECT_NE(callback.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
    EXPECT_NE(LastStatus, 0);
    EXPECT_EQ(count, 0);
    // The error was expected, and LastStatus is global, so it is put back before other code can
    // see it.
    LastStatus = 0;
}

TEST_F(SmartTags, WithoutTheDefinitionInEffectConstructionFails) {
    // No definition in the ring is called "Nobody", so the lookup by name has nothing to find.
    GetCurrentDefinitionName()[0] = 0;
    TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Nobody"), 256);
    LVTRSmartTagsCallback callback(0, nullptr, nullptr, PMString());
    EXPECT_EQ(callback.GetStatus(), 1);
    LastStatus = 0;
}

} // namespace
