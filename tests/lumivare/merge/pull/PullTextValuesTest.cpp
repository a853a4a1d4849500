// Values written into text frames by the frame pull: the story's text replaced up to its final
// character, UTF-8 and platform values, an import filter, the price-style attributes, the rules' text
// actions, the delete-placeholder answers, frames converted to text frames, and 2-D barcode frames.
#include "FramePullFixture.h"

#include "ErrorUtils.h"
#include "FakeModule.h"
#include "HostPlacedContent.h"
#include "IFrameContentType.h"
#include "ILockPosition.h"
#include "ITextAttrValues.h"
#include "UtilsBoss.h"
#include "links/LVTRTextAttributeLookup.h"
#include "links/tags/LVTRTextImport.h"
#include "merge/pull/LVTRPriceFormat.h"
#include "merge/pull/LVTRPullTextValues.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using namespace text_building;
// Drives the pull's FillTextFrame against real frames in a fixture document and compares the
// frame's text, attributes, content type or existence afterwards. A test builds a frame, adjusts
// the fields of a TextValuesProbe, and calls Fill, which hands the value bytes over and returns
// the resulting status. Errors that should halt the merge show up in the probe's cancel field, not
// in that status. Tests of rules and barcodes register a fake module first, so the calls the pull
// makes can be recorded. The placeholder and barcode tests also steer the pull through the global
// gMergeState and gMergePrefs.
constexpr PMIID kRulesPluginIID{0xE6306};
constexpr PMIID kTwoDBarcodeIID{0x169B00};

// The slot comes back untyped, and what it points to depends on the selector: slot 6 is a uint8
// answer for selector 1330 but an int64 option for 1334. Callers must cast to match.
void* Slot(ModuleCallBlock* block, int n) {
    return GetModuleSlot(static_cast<ModuleDataBlock*>(block->data)->slots, n);
}

// As a nested class, the probe shares the fixture's access rights, so it can read definition and
// source through the fixture pointer even where those are protected.
class PullTextValues : public FramePullFixture {
protected:
    // The frame pull at the point where its value is settled and goes into a text frame.
    class TextValuesProbe : public LVTRPullFrameCallback {
    public:
        // The body puts the pull in the state where a value does get written: updates on, asset
        // tracking off, a value present. Tests then change single fields from there. Passing 0 for
        // utf8 makes the value bytes count as platform text.
        TextValuesProbe(PullTextValues* fixture, int16 utf8 = 1)
            : LVTRPullFrameCallback(0, 0, PMString(), kPullAllFrames, nullptr, nullptr, nullptr,
                                    fixture->definition, fixture->source, 0, nullptr, utf8) {
            updateValues = 1;
            trackAssets = 0;
            hasValue = 1;
            pullMode = kPullModeMergePages;
            // The pull reports a stop through this pointer, so it must point at the probe's own
            // field, which is 0 for each new probe.
            cancelFlag = &cancel;
        }
        // Only the frame and the value are renewed per call. Other fields, such as cancel, textEnd
        // and the rule list, carry over when one probe fills several frames.
        OSErr Fill(UID item, IDataBase* database, const std::string& bytes, OSErr status = noErr) {
            frame = UIDRef(database, item);
            SetValue(bytes);
            status = FillTextFrame(status);
            FreeValue();
            return status;
        }
        // hasValue is left alone here, which lets a test set it to 0 and still call Fill with
        // bytes.
        void SetValue(const std::string& bytes) {
            FreeValue();
            // An empty value still gets a one-byte block, so the pull sees a real pointer with
            // length 0. No terminator is stored, so valueLength alone marks the end.
            value = TLWNewPtr(static_cast<uint32>(bytes.empty() ? 1 : bytes.size()));
            std::memcpy(value, bytes.data(), bytes.size());
            valueLength = static_cast<int32>(bytes.size());
        }
        using LVTRPullFrameCallback::barcodeResult;
        using LVTRPullFrameCallback::deleteFrame;
        using LVTRPullFrameCallback::extractionRecord;
        using LVTRPullFrameCallback::FillTwoDBarcodeFrame;
        using LVTRPullFrameCallback::frame;
        using LVTRPullFrameCallback::hasValue;
        using LVTRPullFrameCallback::linkRecord;
        using LVTRPullFrameCallback::linkRules;
        using LVTRPullFrameCallback::locked;
        using LVTRPullFrameCallback::pullMode;
        using LVTRPullFrameCallback::recordNumber;
        using LVTRPullFrameCallback::styleRecord;
        using LVTRPullFrameCallback::textEnd;
        using LVTRPullFrameCallback::trackAssets;
        using LVTRPullFrameCallback::updateValues;
        using LVTRPullFrameCallback::valueEncoding;
        int16 cancel = 0;
    };

    IFrameContentType::ContentType TypeOf(UID frame) const {
        InterfacePtr<IFrameContentType> query(UtilsBoss::QueryUtils<IFrameContentType>());
        return query->GetContentType(Ref(frame));
    }
    // A missing attribute also reads as 0, so an expected 0 means "off or not set".
    int16 Int16At(UID frame, int32 at, ClassID cls) {
        InterfacePtr<ITextModel> story = FrameStory(frame);
        InterfacePtr<ITextAttrInt16> attribute(
            static_cast<ITextAttrInt16*>(QueryTextAttributeAt(story.get(), at, cls, IID_ITEXTATTRINT16)));
        return attribute ? attribute->GetInt16() : 0;
    }
};
} // namespace

// Ill-formed input is repaired, not refused: the lead byte C3 has no continuation byte after it,
// so it becomes U+FFFD while the "(" survives, giving two characters. In the platform case, byte
// 80 becomes the euro sign, which is three bytes in UTF-8 but still one character.
TEST_F(PullTextValues, TheValueReplacesTheStoryUpToItsFinalCharacter) {
    struct Case {
        const char* label;
        std::string before;
        int16 utf8;
        std::string value;
        std::string expected;
        int32 textEnd;
    } cases[] = {
        {"three characters", "abc", 1, "Value", "Value", 5},
        {"an empty story", "", 1, "Value", "Value", 5},
        {"one character", "a", 1, "xy", "xy", 2},
        {"outside the basic plane, counted once", "abc", 1,
         "A\xF0\x9F\x98\x80"
         "B",
         "A\xF0\x9F\x98\x80"
         "B",
         3},
        {"ill-formed UTF-8", "abc", 1, "\xC3(", "\xEF\xBF\xBD(", 2},
        {"platform bytes", "abc", 0,
         "\x80"
         "b",
         "\xE2\x82\xAC"
         "b",
         2},
        {"an empty value", "abc", 1, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const UID frame = TextFrame(c.before);
        TextValuesProbe pull(this, c.utf8);
        EXPECT_EQ(pull.Fill(frame, database, c.value), noErr);
        EXPECT_EQ(FrameText(frame), c.expected);
        EXPECT_EQ(pull.textEnd, c.textEnd);
        // The story's final character is outside the replaced range: "Value" leaves a length of 5
        // + 1 = 6, and an empty value leaves 1.
        EXPECT_EQ(FrameStory(frame)->TotalLength(), PMString::FromUTF8(c.expected).CharCount() + 1)
            << "the final character stays";
    }
}

// Each row differs from the writing state in exactly one condition, so each condition must be
// enough by itself to hold the value back. The incoming status must come back unchanged, as 113
// does in the last row.
TEST_F(PullTextValues, NothingIsWrittenUnlessThePassWritesAValue) {
    struct Case {
        const char* label;
        uint8 updateValues, hasValue, trackAssets, locked;
        OSErr status;
    } cases[] = {
        {"a pass that only reports", 0, 1, 0, 0, noErr},
        {"no value", 1, 0, 0, 0, noErr},
        {"a preflight", 1, 1, 1, 0, noErr},
        {"a locked link", 1, 1, 0, 1, noErr},
        {"an earlier failure", 1, 1, 0, 0, 113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const UID frame = TextFrame("old");
        const UID graphic = GraphicFrame();
        TextValuesProbe pull(this);
        pull.updateValues = c.updateValues;
        pull.hasValue = c.hasValue;
        pull.trackAssets = c.trackAssets;
        pull.locked = c.locked;
        EXPECT_EQ(pull.Fill(frame, database, "new", c.status), c.status);
        // The graphic frame is needed because conversion to a text frame is a separate change that
        // the same conditions must prevent.
        EXPECT_EQ(pull.Fill(graphic, database, "new", c.status), c.status);
        EXPECT_EQ(FrameText(frame), "old");
        EXPECT_EQ(TypeOf(graphic), IFrameContentType::kUnassignedContent) << "not converted";
    }
}

TEST_F(PullTextValues, AGraphicFrameWithATextLinkBecomesATextFrameHoldingTheValue) {
    const UID empty = LinkedGraphicFrame("Text", "2");
    const UID placed = LinkedGraphicFrame("Text", "2");
    const std::string png = data.Path() + "/red.png";
    // The image is placed from a copy in the test's own data folder, so the document does not
    // refer to the shared fixture file.
    std::filesystem::copy_file(FixturePath("host/placed/red-40x30.png"), png);
    ASSERT_EQ(host::PlaceFileInFrame(Ref(placed), IDFile(png), 1, nullptr), kSuccess);
    for (UID frame : {empty, placed}) {
        TextValuesProbe pull(this);
        EXPECT_EQ(pull.Fill(frame, database, "Bruno"), noErr);
        EXPECT_EQ(TypeOf(frame), IFrameContentType::kTextContent);
        EXPECT_EQ(FrameText(frame), "Bruno");
        const dbLinkRec link = StoredFrameLink(frame);
        // The key is a Pascal string with its length in byte 0, so "2" is stored as the byte 1
        // followed by the digit.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]), "2")
            << "the frame keeps its link";
    }
}

TEST_F(PullTextValues, AFrameThatCannotBeConvertedStaysAsItWas) {
    const UID frame = GraphicFrame();
    // The position lock is what makes the conversion fail. Fill still returns noErr and leaves
    // cancel at 0, so one such frame does not end the merge.
    InterfacePtr<ILockPosition>(database, frame, UseDefaultIID())->SetLocked(kTrue);
    TextValuesProbe pull(this);
    EXPECT_EQ(pull.Fill(frame, database, "Bruno"), noErr);
    EXPECT_EQ(TypeOf(frame), IFrameContentType::kUnassignedContent);
    // In the InDesign SDK a global error left set makes later commands fail, so the failed
    // conversion must not leave one behind.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << "the merge's sequence goes on";
    EXPECT_EQ(pull.cancel, 0);
}

TEST_F(PullTextValues, ImportFilterOneDropsTheReturnTheImportAdds) {
    const UID frame = TextFrame("old text");
    ExtractionRecord* tagged = AddExtraction("Tagged", "Name");
    // The filter sends the value through the tagged-text import. The ten input characters
    // "<cs:20>Big" leave three in the story, and textEnd counts those three, not the tag.
    tagged->importFilter = kTextKindTaggedText;
    TextValuesProbe pull(this);
    pull.extractionRecord = tagged;
    EXPECT_EQ(pull.Fill(frame, database, "<cs:20>Big"), noErr);
    EXPECT_EQ(FrameText(frame), "Big");
    EXPECT_EQ(pull.textEnd, 3);
    EXPECT_EQ(GetTextRealAttribute(FrameStory(frame).get(), 0, kTextAttrPointSizeBoss, 0), 20);
}

TEST_F(PullTextValues, APriceStyleCarriesTheFirstCharactersSizeShiftAndKerningOver) {
    for (bool priced : {true, false}) {
        SCOPED_TRACE(priced ? "with a price style" : "without one");
        const UID frame = TextFrame("abc");
        {
            InterfacePtr<ITextModel> story = FrameStory(frame);
            // Size, shift and kerning are set on the first character only, while position mode and
            // underline cover all of "abc". Finding 20, 3 and 50 on the last "9" of "12.99"
            // therefore proves they were spread from the first character.
            ApplyRealAttribute(story.get(), 0, 1, kTextAttrPointSizeBoss, 20);
            ApplyRealAttribute(story.get(), 0, 1, kTextAttrBaselineShiftBoss, 3);
            ApplyRealAttribute(story.get(), 0, 1, kTextAttrKerningBoss, 50);
            ApplyInt16Attribute(story.get(), 0, 3, kTextAttrPositionModeBoss, 1);
            ApplyInt16Attribute(story.get(), 0, 3, kTextAttrUnderlineBoss, 1);
        }
        TextValuesProbe pull(this);
        pull.styleRecord = priced ? Style() : nullptr;
        EXPECT_EQ(pull.Fill(frame, database, "12.99"), noErr);
        ASSERT_EQ(FrameText(frame), "12.99");
        InterfacePtr<ITextModel> story = FrameStory(frame);
        for (int32 at = 0; at < 5; ++at) {
            SCOPED_TRACE(at);
            EXPECT_EQ(GetTextRealAttribute(story.get(), at, kTextAttrPointSizeBoss, 0), 20);
            EXPECT_EQ(GetTextRealAttribute(story.get(), at, kTextAttrBaselineShiftBoss, 0), 3);
            EXPECT_EQ(GetTextRealAttribute(story.get(), at, kTextAttrKerningBoss, 0), 50);
            // Size, shift and kerning are expected in both runs. Only position mode and underline
            // tell them apart: a price style resets both to 0, and without one they keep their 1.
            EXPECT_EQ(Int16At(frame, at, kTextAttrPositionModeBoss), priced ? 0 : 1);
            EXPECT_EQ(Int16At(frame, at, kTextAttrUnderlineBoss), priced ? 0 : 1);
        }
    }
}

TEST_F(PullTextValues, TheRulesTextActionsRunOverTheValueAndAFailureStopsTheWalk) {
    struct Call {
        int32 selector, start, end, record;
        std::string text, rule;
    };
    std::vector<Call> calls;
    int32 failing = 0;
    // The lambda copies the arguments into its own strings, so the records stay valid after the
    // call returns. It captures failing by reference, so assigning that variable later changes the
    // module's answer without registering it again.
    ScopedFakeModule<0> rules(kRulesPluginIID, [&](ModuleCallBlock* block) {
        const auto* args = static_cast<ModuleArgRecord*>(block->args);
        calls.push_back({block->selector, args->textStart, args->textEnd, args->index, args->parameterText,
                         std::string(reinterpret_cast<const char*>(args->ruleName + 1), args->ruleName[0])});
        block->status = block->selector == failing ? 1 : 0;
    });
    const UID frame = TextFrame("old");
    TextValuesProbe pull(this);
    SetPString(pull.linkRecord.ruleName, sizeof pull.linkRecord.ruleName, "Look");
    pull.recordNumber = 7;
    RuleActionList& list = *pull.linkRules;
    list.count = 4;
    // Types 10, 11 and 33 lead to the paragraph style, character style and case selectors in list
    // order; type 30 makes no call. Four actions therefore give three calls, each over the range 0
    // to 5 of "Bruno".
    const std::pair<int16, const char*> actions[] = {
        {10, "Heading"}, {11, "Emphasis"}, {30, "2"}, {33, "upper"}};
    for (int i = 0; i < 4; ++i) {
        list.actions[i].type = actions[i].first;
        std::strcpy(list.actions[i].text, actions[i].second);
    }
    EXPECT_EQ(pull.Fill(frame, database, "Bruno"), noErr);
    // This has to be an ASSERT, because the loop below indexes three entries.
    ASSERT_EQ(calls.size(), 3u) << "the PDF page action is passed over";
    const int32 selectors[] = {kRulesSelApplyParaStyle, kRulesSelApplyCharStyle, kRulesSelChangeCase};
    const char* texts[] = {"Heading", "Emphasis", "upper"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].selector, selectors[i]);
        EXPECT_EQ(calls[i].start, 0);
        EXPECT_EQ(calls[i].end, 5);
        EXPECT_EQ(calls[i].record, 7);
        EXPECT_EQ(calls[i].text, texts[i]);
        EXPECT_EQ(calls[i].rule, "Look");
    }
    EXPECT_EQ(pull.cancel, 0);

    calls.clear();
    failing = kRulesSelApplyCharStyle;
    // The list is a reference to the probe's own rules, so the four actions are still in place and
    // only the count is overstated.
    list.count = 1000; // read no further than the list's room
    EXPECT_EQ(pull.Fill(frame, database, "Anna"), noErr);
    // The failure appears as bit 0 of cancel, while Fill still returns noErr. The character style
    // is the second call and three are still expected, so the actions after a failed one are
    // carried out.
    EXPECT_EQ(pull.cancel & 1, 1);
    EXPECT_EQ(FrameText(frame), "Anna") << "the value stays written";
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(PullTextValues, ADeletingNoDataOptionFollowsTheStoredAnswer) {
    gMergeState.singlePage = 1;
    gMergePrefs.askBeforeDeletingPlaceholders = 1;
    // With this flag set, the stored answer is used and no question is asked.
    gMergeState.placeholderDontAsk = 1;
    struct Case {
        int32 answer;
        bool exists;
        // Answer 1 keeps the frame and its text, 2 deletes the frame, and 3 keeps the frame but
        // replaces "old" with a notice.
        std::string text;
    } cases[] = {{1, true, "old"}, {2, false, ""}, {3, true, "<Link deleted>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        gMergeState.placeholderAnswer = c.answer;
        const UID frame = TextFrame("old");
        TextValuesProbe pull(this);
        pull.deleteFrame = 1;
        pull.extractionRecord = Extraction("City2");
        EXPECT_EQ(pull.Fill(frame, database, ""), noErr);
        EXPECT_EQ(database->IsValidUID(frame), c.exists);
        // After answer 2 the UID is no longer valid, so the text may only be read where the frame
        // survived.
        if (c.exists) {
            EXPECT_EQ(FrameText(frame), c.text);
        }
    }
    // placeholderAnswer is still 3 from the last row, yet the frame is deleted, which shows that
    // the stored answer counts only while singlePage is set.
    gMergeState.singlePage = 0;
    const UID frame = TextFrame("old");
    TextValuesProbe pull(this);
    pull.deleteFrame = 1;
    EXPECT_EQ(pull.Fill(frame, database, ""), noErr);
    EXPECT_FALSE(database->IsValidUID(frame)) << "deleted without a question outside a one-page-set merge";
}

TEST_F(PullTextValues, ATwoDBarcodeFrameHasItsModuleRenderTheValue) {
    struct Render {
        std::string data;
        uint8 flag;
        int64 option1, option2;
    };
    std::vector<Render> renders;
    ScopedFakeModule<0> module(kTwoDBarcodeIID, [&](ModuleCallBlock* block) {
        // Status is preset to success so that selectors not handled below also succeed.
        block->status = 0;
        if (block->selector == 1330) {
            *static_cast<uint8*>(Slot(block, 6)) = 1; // every frame is a barcode frame
            return;
        }
        if (block->selector != 1334)
            return;
        const auto* data = static_cast<const char*>(Slot(block, 2));
        const int32 length = *static_cast<int32*>(Slot(block, 3));
        // The data is read by its length, not up to a terminator, and a null pointer is recorded
        // as an empty string.
        renders.push_back({std::string(data ? data : "", data ? static_cast<size_t>(length) : 0),
                           *static_cast<uint8*>(Slot(block, 4)), *static_cast<int64*>(Slot(block, 5)),
                           *static_cast<int64*>(Slot(block, 6))});
    });
    struct Case {
        const char* label;
        MergeType type;
        int64 flag;
    } cases[] = {{"a built document", kMergeBuildDocument, 1}, {"a print stream", kMergePrintStream, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gMergePrefs.mergeType = c.type;
        renders.clear();
        const UID frame = TextFrame("code");
        TextValuesProbe pull(this, 0);
        // The probe was built with utf8 0, so E9 is a platform byte. The module receives five
        // bytes for these four, since é takes two in UTF-8.
        EXPECT_EQ(pull.Fill(frame, database, "caf\xE9"), noErr);
        ASSERT_EQ(renders.size(), 1u);
        EXPECT_EQ(renders[0].data, "caf\xC3\xA9") << "platform text goes to the module as UTF-8";
        EXPECT_EQ(renders[0].flag, 1);
        // The merge type reaches the module here: 1 when a document is built, 0 for a print
        // stream.
        EXPECT_EQ(renders[0].option1, c.flag);
        EXPECT_EQ(renders[0].option2, 1);
        EXPECT_EQ(FrameText(frame), "code") << "the module, not the pull, draws the frame";
    }
}

TEST_F(PullTextValues, WithoutTheBarcodeModuleAFrameKeepsItsText) {
    const UID frame = TextFrame("code");
    TextValuesProbe pull(this);
    // The barcode step is called directly, without Fill, so the frame and value must be set by
    // hand. No fake module is registered, and that absence must count neither as an error nor as a
    // reason to cancel.
    pull.frame = Ref(frame);
    pull.SetValue("DATA");
    InterfacePtr<ITextModel> story = FrameStory(frame);
    EXPECT_EQ(pull.FillTwoDBarcodeFrame(story.get(), noErr), noErr);
    EXPECT_EQ(FrameText(frame), "code");
    EXPECT_EQ(pull.cancel, 0);
}
