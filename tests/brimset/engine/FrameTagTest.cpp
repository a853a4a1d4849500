// Frame tags: the stored record byte for byte, where a story's tag lives, the set-tag command with its
// icon and undo, and the script property 'BRsd' over good and hostile text.
#include "CopyFitDocument.h"

#include "HostDocumentFiles.h"
#include "HostDrawing.h"
#include "LiveObjects.h"
#include "engine/IBrimsetFacade.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
// These tests need a document, and mostly set and read tags as hex text through the script
// property, then check the stored record, the icon or the undo steps. The FrameTagRecord tests
// between them work on the record's bytes alone.
class FrameTags : public CopyFitDocument {};

// Set 1's defaults tagged as set 1, as 'BRsd' gets them.
const char kSetOneTag[] =
    "000600000000000000000000000000000000000000000000000100000003000000010000000000010001000000010000"
    "BFA999999999999A3FA999999999999A3FF00000000000003F847AE147AE147B00010000000000020002000000010000"
    "3FEE6666666666663FF0CCCCCCCCCCCD3FF00000000000003F847AE147AE147B00010000000000030003000000010000"
    "3FF00000000000004062C000000000003FF00000000000003FE000000000000000000000000000040004000000000000"
    "3FF00000000000004062C000000000003FF00000000000003FE000000000000000000000000000050005000000000000"
    "00000000000000004062C000000000003FF00000000000003FE000000000000000000000000000060006000000000000"
    "00000000000000004062C000000000003FF00000000000003FE00000000000000001000000000000";

TEST(FrameTagRecord, SetOneDefaultsReadAsTheWorkedExample) {
    prm settings;
    SetDefaultFitSettings(&settings);
    brimsetslug tag = MakeFrameTag(settings, 1);
    // Swaps the fields in place so that the raw bytes read high byte first: version 6 becomes 0006
    // in the text, not 0600. The text also covers the bytes between the fields, so these have to
    // be zero for the comparison to hold.
    SwapFrameTagBytes(&tag);
    const std::string text = FormatFrameTagHex(reinterpret_cast<const uint8*>(&tag), sizeof tag);
    ASSERT_EQ(text.size(), 656u);
    EXPECT_EQ(text, kSetOneTag);
    EXPECT_EQ(text.substr(0, 4), "0006");
    EXPECT_EQ(text.substr(4, 44), std::string(44, '0'));
    EXPECT_EQ(text.substr(48, 16), "0001000000030000");
    EXPECT_EQ(text.substr(64, 96), "00010000000000010001000000010000"
                                   "BFA999999999999A3FA999999999999A3FF00000000000003F847AE147AE147B");
    // Row 0 was compared in full above, so the loop starts at the second. A row is 96 digits long:
    // row 1 begins at digit 160 and its factor at 160 + 64 = 224.
    for (int row = 1; row < kFitMethodCount; ++row) {
        SCOPED_TRACE(row);
        const std::string rowText = text.substr(64 + row * 96, 32);
        EXPECT_EQ(rowText.substr(8, 8), "0000000" + std::to_string(row + 1)) << "priority";
        EXPECT_EQ(rowText.substr(16, 4), "000" + std::to_string(row + 1)) << "method type";
        EXPECT_EQ(text.substr(64 + row * 96 + 64, 16), "3FF0000000000000") << "factor";
    }
    EXPECT_EQ(text.substr(640, 4), "0001") << "the set number at byte 320";
    EXPECT_EQ(text.substr(644), std::string(12, '0'));
    // The swap is its own inverse, and the fields can't be read as numbers until it has been
    // undone.
    SwapFrameTagBytes(&tag);
    EXPECT_EQ(tag.version, 6);
    EXPECT_EQ(tag.setNumber, 1);
    EXPECT_EQ(std::memcmp(&tag.settings, &settings, sizeof settings), 0) << "swapping twice gives it back";
}

TEST(FrameTagRecord, HexTextTakesPairsBetweenBlanksAndRefusesOtherLetters) {
    struct Case {
        const char* text;
        bool accepted;
        std::vector<uint8> bytes;
    };
    // An odd number of digits is accepted but gives no bytes, the same as empty text. Any
    // character that is neither a digit nor a blank refuses the whole text, even after good pairs,
    // as in the case with the hyphen.
    const Case cases[] = {
        {"00 06\r\n\tab", true, {0x00, 0x06, 0xAB}},
        {"0a0B", true, {0x0A, 0x0B}},
        {"abc", true, {}},
        {"", true, {}},
        {"0Z", false, {}},
        {"00-01", false, {}},
        {"\xC3\xA9", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The vector starts with two bytes in it to show that the parser empties it on refusal
        // too, so a caller never finds old bytes there.
        std::vector<uint8> bytes{1, 2};
        EXPECT_EQ(ParseFrameTagHex(c.text, &bytes), c.accepted);
        EXPECT_EQ(bytes, c.bytes);
    }
    std::vector<uint8> bytes;
    // The length is given because a plain C string would end at the NUL, which also keeps this
    // case out of the table above. The literal is split because \06 in one piece would be read as
    // a single octal character.
    EXPECT_TRUE(ParseFrameTagHex(std::string("0\0"
                                             "6",
                                             3),
                                 &bytes));
    EXPECT_EQ(bytes, std::vector<uint8>{0x06}) << "a NUL between digits is skipped";
}

TEST_F(FrameTags, BRsdSetTagsTheFrameOnceAndUndoBringsBackTheOldRecordAndIcon) {
    const UIDRef frame = Frame("Jonas Weber");
    // Reading an untagged frame is no error; it gives empty text.
    EXPECT_EQ(GetTagText(frame), "") << "untagged";
    const std::string tagText = DefaultTagText();
    EXPECT_EQ(Script(frame, ScriptRequest::kSet, tagText), kSuccess);
    EXPECT_EQ(GetTagText(frame), tagText);
    EXPECT_TRUE(HasTagIcon(frame));
    EXPECT_EQ(LastStepName().GetUTF8String(), "F4BCmdSetTag");
    brimsetslug tag;
    ASSERT_TRUE(ReadFrameTag(frame, &tag));
    EXPECT_EQ(tag.setNumber, 1);
    EXPECT_EQ(tag.settings.strategy, kFitStrategyCumulative);

    // A second tag replaces the first; undo brings the first back, a second undo no tag and no icon.
    std::string second = tagText;
    // Digits 640 to 643 are the set number at byte 320, so the second tag differs from the first
    // in that field alone.
    second.replace(640, 4, "0003");
    EXPECT_EQ(Script(frame, ScriptRequest::kSet, second), kSuccess);
    EXPECT_EQ(GetTagText(frame), second);
    // Each set is one undo step that covers both the record and the icon, so two undos take the
    // frame through the first tag back to none.
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(GetTagText(frame), tagText);
    EXPECT_TRUE(HasTagIcon(frame));
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_EQ(GetTagText(frame), "");
    EXPECT_FALSE(HasTagIcon(frame));
    // With a null record the call only asks whether a tag is stored; it doesn't judge the version.
    EXPECT_FALSE(ReadFrameTag(frame, nullptr));
}

// Asking frames for their tag (a merge asks every linked frame) leaves the document as it was: the
// holders a read makes are not saved until a tag is set.
TEST_F(FrameTags, ReadingTagsLeavesTheSavedDocumentAsItWas) {
    const UIDRef frame = Frame("Anna Berg");
    const UIDRef other = Frame("Oskar Lind", 50, 24, 1);
    const auto tagLines = [this] {
        std::vector<std::string> lines;
        // Picks out the lines of the dump that this test counts as tag data; the comparison of the
        // reads below uses the whole dump instead, so a change anywhere in the document would
        // show.
        for (const std::string& line : host::DocumentFile::Dump(fDocument))
            if (line.find(" 0xF4B02 ") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> before = host::DocumentFile::Dump(fDocument);
    // Three ways to ask, by frame, by story and by script, since each of them has to leave the
    // document unchanged.
    EXPECT_FALSE(ReadFrameTag(frame, nullptr));
    EXPECT_FALSE(ReadStoryFrameTag(StoryOf(other).get(), nullptr));
    EXPECT_EQ(GetTagText(frame), "");
    EXPECT_EQ(host::DocumentFile::Dump(fDocument), before);

    EXPECT_EQ(Script(frame, ScriptRequest::kSet, DefaultTagText()), kSuccess);
    EXPECT_EQ(tagLines().size(), 1u);
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_LE(tagLines().size(), 1u) << "an undone tag may leave its empty holder, never a record";
    EXPECT_FALSE(ReadFrameTag(frame, nullptr));
}

// The holder a read makes goes once only the document holds the frame (a merge asks thousands of
// frames); reading again makes it again, no holder piles up, and a tag set after reads stays.
TEST_F(FrameTags, ReadsLeaveNoHolderBehindAndATagSetAfterThemStays) {
    const UIDRef frame = Frame("Anna Berg");
    EXPECT_FALSE(ReadFrameTag(frame, nullptr));
    // Counted after one read, so anything the first read sets up for good is already included;
    // three more reads must then add nothing.
    const int32 implementations = host::GetLiveObjectCounts().implementations;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ReadFrameTag(frame, nullptr));
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, implementations);

    ASSERT_EQ(Script(frame, ScriptRequest::kSet, DefaultTagText()), kSuccess);
    EXPECT_TRUE(ReadFrameTag(frame, nullptr));
    EXPECT_EQ(GetTagText(frame), DefaultTagText());
    ASSERT_EQ(Undo(), kSuccess);
    EXPECT_FALSE(ReadFrameTag(frame, nullptr));
    EXPECT_EQ(GetTagText(frame), "");
}

TEST_F(FrameTags, BRsdSetRefusesAnythingButAWholeRecordAndChangesNothing) {
    const UIDRef frame = Frame("Anna Berg");
    const std::string tagText = DefaultTagText();
    // The frame is tagged first so that a refused text can be seen to leave the old record in
    // place, not merely an untagged frame.
    ASSERT_EQ(Script(frame, ScriptRequest::kSet, tagText), kSuccess);
    std::string lower = tagText;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(c));
    std::string spaced;
    // Builds the text in lower case with a blank after each pair and a line break after every
    // sixteenth, where i is 30, 62 and so on. It reads back equal to tagText, so the property
    // returns upper case without blanks however the text was given.
    for (size_t i = 0; i < lower.size(); i += 2)
        spaced += lower.substr(i, 2) + (i % 32 == 30 ? "\r\n" : " ");
    struct Case {
        std::string text;
        ErrorCode error;
        bool changes;
    };
    const Case cases[] = {
        {"Z", kFailure, false},
        {tagText.substr(0, 654), kFailure, false}, // 327 bytes
        {tagText + "00", kFailure, false},         // 329 bytes
        {tagText.substr(0, 655), kSuccess, false}, // odd digits: nothing, no error
        {"", kSuccess, false},
        {tagText.substr(0, 640) + "G" + tagText.substr(641), kFailure, false},
        {spaced, kSuccess, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const PMString before = LastStepName();
        EXPECT_EQ(Script(frame, ScriptRequest::kSet, c.text), c.error);
        EXPECT_EQ(GetTagText(frame), tagText);
        if (!c.changes) {
            EXPECT_EQ(LastStepName(), before) << "no step was made";
        }
    }
}

TEST_F(FrameTags, AThreadedStoryHasOneTagOnItsFirstFrame) {
    // The second frame has no text of its own and is threaded to the first, so both belong to one
    // story. The tag is then set through the second frame and must land on the first.
    const UIDRef first = Frame("Jonas Weber lives here and there", 50, 24, 0, 36);
    const UIDRef second = Frame("", 50, 24, 0, 200);
    ASSERT_EQ(host::ThreadTextFrames(first, second.GetUID()), kSuccess);
    EXPECT_EQ(GetTagHost(second), first);
    EXPECT_EQ(GetTagHost(first), first);
    ASSERT_EQ(Script(second, ScriptRequest::kSet, DefaultTagText()), kSuccess);
    EXPECT_TRUE(ReadFrameTag(first, nullptr));
    EXPECT_TRUE(ReadFrameTag(second, nullptr));
    EXPECT_TRUE(HasTagIcon(first));
    EXPECT_FALSE(HasTagIcon(second)) << "the icon is on the tag host alone";
    EXPECT_EQ(GetTagText(second), GetTagText(first));
}

TEST_F(FrameTags, AFrameWithoutTextHasNoTagHost) {
    const UID empty = host::AddPageItem(UIDRef(fDataBase, text_building::FirstSpread(fDocument)),
                                        kSplineItemBoss, PMRect{0, 0, 10, 10});
    EXPECT_FALSE(GetTagHost(UIDRef(fDataBase, empty)).IsValid());
    // The set reports success although there is no host to hold the tag, so a caller can't tell
    // from the result that anything was stored.
    EXPECT_EQ(Script(UIDRef(fDataBase, empty), ScriptRequest::kSet, DefaultTagText()), kSuccess);
    EXPECT_FALSE(ReadFrameTag(UIDRef(fDataBase, empty), nullptr));
    EXPECT_FALSE(HasTagIcon(UIDRef(fDataBase, empty)));
}

TEST_F(FrameTags, ARecordOfTheEarlierLayoutCountsAsNoTag) {
    const UIDRef frame = Frame("Clara Rossi");
    std::string old = DefaultTagText();
    // Only the version digits change. Setting checks the length and the digits, not the version,
    // so the record is stored; the version counts when the record is read into a brimsetslug.
    old.replace(0, 4, "0005");
    ASSERT_EQ(Script(frame, ScriptRequest::kSet, old), kSuccess);
    EXPECT_EQ(GetTagText(frame), old) << "the bytes are kept as they were set";
    EXPECT_TRUE(ReadFrameTag(frame, nullptr)) << "a holder is valid";
    brimsetslug tag;
    EXPECT_FALSE(ReadFrameTag(frame, &tag)) << "but the record of version 5 is none";
}

TEST_F(FrameTags, ClearingAnUntaggedFrameAddsNoIconAndTwoFramesOfOneStoryGetOneIcon) {
    const UIDRef first = Frame("Jonas Weber lives here", 50, 24, 0, 36);
    const UIDRef second = Frame("", 50, 24, 0, 200);
    ASSERT_EQ(host::ThreadTextFrames(first, second.GetUID()), kSuccess);
    InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
    ASSERT_TRUE(facade);
    UIDList both(fDataBase);
    both.Append(first.GetUID());
    both.Append(second.GetUID());
    // A null tag clears. Clearing what isn't there succeeds and must not add an icon on the way.
    EXPECT_EQ(facade->SetTags(both, nullptr), kSuccess);
    EXPECT_FALSE(HasTagIcon(first));
    prm settings;
    SetDefaultFitSettings(&settings);
    const brimsetslug tag = MakeFrameTag(settings, 2);
    // Both frames lead to the same host. Without that being noticed, the icon would be added to
    // the host twice, which the count of one adornment below rules out.
    EXPECT_EQ(facade->SetTags(both, &tag), kSuccess);
    InterfacePtr<IPageItemAdornmentList> adornments(first, UseDefaultIID());
    ASSERT_TRUE(adornments);
    EXPECT_EQ(adornments->GetAdornmentCount(), 1);
    brimsetslug read;
    ASSERT_TRUE(facade->ReadItemTag(second, &read));
    EXPECT_EQ(read.setNumber, 2);
    EXPECT_EQ(facade->SetTags(UIDList(fDataBase), &tag), kFailure) << "an empty list";
}

TEST_F(FrameTags, TheIconDrawsOnScreenButNotInPrint) {
    const UIDRef frame = Frame("Maya Patel", 100, 40);
    ASSERT_EQ(Script(frame, ScriptRequest::kSet, DefaultTagText()), kSuccess);
    host::DrawSettings screen;
    const std::vector<std::string> drawn = host::DrawPageItemAdornments(frame, screen);
    ASSERT_FALSE(drawn.empty());
    // A search backwards that may start only at position 0 is a test for a prefix, so whatever the
    // line says after the icon's numbers doesn't matter.
    EXPECT_NE(
        std::find_if(drawn.begin(), drawn.end(),
                     [](const std::string& line) { return line.rfind("drawicon 0xF4B00 30000", 0) == 0; }),
        drawn.end());
    host::DrawSettings printing;
    printing.flags = 0x200;
    // Other adornments may still draw in print, so each line is searched for the icon and the list
    // isn't required to be empty.
    for (const std::string& line : host::DrawPageItemAdornments(frame, printing))
        EXPECT_EQ(line.find("drawicon"), std::string::npos) << line;
}

TEST_F(FrameTags, APropertyNoProviderServesOnTheObjectIsTheHostsOwnError) {
    const UIDRef frame = Frame("Anna Berg");
    // The request is built by hand because the Script helper is not given a property ID by its
    // callers.
    ScriptRequest other(ScriptRequest::kGet, PMString());
    EXPECT_EQ(host::RunScriptRequest(frame, ScriptID(0x42527365), &other), kScriptNoSuchProperty);
    EXPECT_EQ(Script(StoryRef(frame), ScriptRequest::kGet), kScriptNoSuchProperty) << "a story has no holder";
}
} // namespace
