// The text commands on stories of a document: the story's last character never replaced nor linked,
// replacement text that keeps its link, ranges outside the story refused, the refused one-character
// delete, the line finder, styles by name, text imported through the providers and read from files, and
// the removal of stories that no frame shows.
#include "DialogActions.h"
#include "DocumentText.h"
#include "InProgramLumivare.h"
#include "RefuseFirstCommand.h"
#include "TempFolder.h"
#include "TextBuilding.h"

#include "ErrorUtils.h"
#include "HostStyles.h"
#include "IAttributeStrand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDocWorkspaceFlag.h"
#include "IImportFlags.h"
#include "IStoryList.h"
#include "IStyleGroupManager.h"
#include "StyleIDs.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRDocumentWorkspaceFlag.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/tags/LVTRTextImport.h"
#include "walkers/assets/LVTRAssetKinds.h"
#include "walkers/document/LVTRLinkedTextFile.h"

#include <climits>
#include <string>
#include <vector>

namespace {
using namespace text_building;
using Lines = std::vector<std::string>;

// Runs the text commands on stories built for each test and compares the story's whole content
// before and after, so that side effects outside the range show too. FramedStory and LooseStory
// make the stories, TextOf and the strand helpers read back text, links and styles. Positions
// count UTF-16 units, and a story's length includes its closing return. The commands answer 0 for
// success; where one is meant to fail, the test sets the host's global error code back so that
// later commands do not start with an error pending. Dialogs and alerts have to be scripted before
// the call that opens them.
constexpr int32 kModalAlertView = 306;
constexpr WidgetID kContinueButton{0x1B9CC0};
constexpr WidgetID kAbortButton{0x1B9CC1};
constexpr WidgetID kNoPromptButton{0x1B9CC2};
constexpr WidgetID kChooseFileButton{0x1B9D16};

class TextCommands : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        fProcessor = InterfacePtr<ICommandProcessor>(static_cast<ICommandProcessor*>(
            GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    }
    // The processor is released before the program shuts down. gModuleMode is a global that one
    // test sets to 1, and left on it would silence the prompts that later tests expect.
    void TearDown() override {
        fProcessor = InterfacePtr<ICommandProcessor>();
        gModuleMode = 0;
        InProgramLumivare::TearDown();
    }

    // A story in a text frame holding `text`.
    InterfacePtr<ITextModel> FramedStory(const std::string& text) {
        const UID frame =
            host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 200, 200});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        Insert(story.get(), 0, text);
        return story;
    }
    // A story that no frame shows.
    InterfacePtr<ITextModel> LooseStory(const std::string& text) {
        return Story(fDocument, host::NewStory(fDocument, WideString::FromUTF8(text)));
    }

    // Copies the full length, closing return included, and so the text of table cells as well.
    static std::u16string TextOf(ITextModel* story) {
        WideString text;
        story->CopyText(0, story->TotalLength(), &text);
        return text.GetUTF16();
    }
    // Asks for an override at this one position, so null means that the character itself carries
    // no tag.
    static bool HasLink(ITextModel* story, int32 at) {
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        InterfacePtr<IPMUnknown> tag(runs->QueryOverride(at, kDataTagAttrBoss, IID_IDATATAGATTR, nullptr));
        return tag != nullptr;
    }
    static bool HasPointSize(ITextModel* story, int32 at) {
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        InterfacePtr<IPMUnknown> size(
            runs->QueryOverride(at, kTextAttrPointSizeBoss, IID_ITEXTATTRREALNUMBER, nullptr));
        return size != nullptr;
    }
    // The strand decides whether the character or the paragraph style is read. Text that no style
    // was applied to gives kInvalidUID.
    static UID StyleAt(ITextModel* story, int32 at, ClassID strand) {
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(story->QueryStrand(strand, IID_IATTRIBUTESTRAND)));
        return runs->GetStyleUID(at, nullptr);
    }
    int32 StoryCount() const {
        InterfacePtr<IStoryList> stories(fDocument, UseDefaultIID());
        return stories->GetUserAccessibleStoryCount();
    }
    static InterfacePtr<IDataTagAttr> LinkAttribute() {
        return NewTag<IDataTagAttr>(kDataTagAttrBoss, "Tessaro", 3, "link");
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    InterfacePtr<ICommandProcessor> fProcessor;
};

TEST_F(TextCommands, ReplacingAndLinkingUpToTheStoryEndKeepTheEndCharacter) {
    InterfacePtr<ITextModel> story = FramedStory("Hello world");
    int32 start = 6;
    // "Hello world" and its return are 12 characters, so the length is 6 and the range takes in
    // the closing return. The command has to leave that one out, or the story would lose its end.
    EXPECT_EQ(ReplaceTextRange(story.get(), &start, story->TotalLength() - 6, PMString("there"), 1, 0), 0);
    EXPECT_EQ(TextOf(story.get()), u"Hello there\r");
    EXPECT_EQ(start, 6);

    start = 0;
    InterfacePtr<IDataTagAttr> link = LinkAttribute();
    EXPECT_EQ(ApplyLinkAttribute(story.get(), &start, story->TotalLength(), link.get()), 0);
    EXPECT_TRUE(HasLink(story.get(), 0));
    // Position 10 is the last letter of "there" and 11 the closing return, though the range passed
    // covers both.
    EXPECT_TRUE(HasLink(story.get(), 10));
    EXPECT_FALSE(HasLink(story.get(), 11)) << "the story's end character carries no link";

    EXPECT_EQ(ClearLinkAttribute(story.get(), &start, story->TotalLength(), kDataTagAttrBoss), 0);
    EXPECT_FALSE(HasLink(story.get(), 0));
}

TEST_F(TextCommands, ApplyingTheLinkAttributeAnswersTheCommandsError) {
    InterfacePtr<ITextModel> story = FramedStory("Before");
    ASSERT_TRUE(host::AddTable(story.get(), 6, 1, 2).IsValid());
    const Lines before = host::DescribeStory(story.get());
    int32 start = 2;
    InterfacePtr<IDataTagAttr> link = LinkAttribute();
    // From the story's own text into the first cell's thread.
    EXPECT_EQ(ApplyLinkAttribute(story.get(), &start, 7, link.get()), kTextRangeCrossesThreadError);
    EXPECT_EQ(host::DescribeStory(story.get()), before);
    // The refused command leaves the global error code set; it is cleared so that the failure does
    // not reach what runs next.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(TextCommands, ALinksNewTextKeepsItsFirstCharactersAttributesAndTheLink) {
    InterfacePtr<ITextModel> story = FramedStory("Dear NAME, hi");
    ASSERT_EQ(Tag(story.get(), 5, 4, "Tessaro", 7, "link"), kSuccess);
    // Only the N of "NAME" gets the point size. Finding it on the whole new text shows that the
    // first character's attributes are the ones carried over.
    ASSERT_EQ(ApplyPointSize(story.get(), 5, 1, 14), kSuccess);
    // Turned on beforehand, to see that the replacement puts back the flag it suspends.
    ASSERT_EQ(SetDocumentWorkspaceFlag(fDocument, 1), kSuccess);

    // The sequence makes the replacement and the commands around it a single undo step, which the
    // undo at the end relies on.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    int32 start = 5;
    EXPECT_EQ(ReplaceTextRange(story.get(), &start, 4, PMString("Alexandra"), 1, 1), 0);
    CmdUtils::EndCommandSequence(sequence);

    EXPECT_EQ(TextOf(story.get()), u"Dear Alexandra, hi\r");
    // "Alexandra" has nine characters and fills positions 5 to 13; the comma at 14 and the space
    // at 4 must have gained nothing.
    for (int32 at = 5; at < 14; ++at) {
        SCOPED_TRACE(at);
        EXPECT_TRUE(HasLink(story.get(), at));
        EXPECT_TRUE(HasPointSize(story.get(), at));
    }
    EXPECT_FALSE(HasLink(story.get(), 14));
    EXPECT_FALSE(HasPointSize(story.get(), 4));
    InterfacePtr<IDocWorkspaceFlag> flag(
        static_cast<IDocWorkspaceFlag*>(QueryPreferences(IID_IDOCWORKSPACEFLAG, fDocument)));
    EXPECT_TRUE(flag->GetFlag()) << "the flag suspended for the replacement is on again";

    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(TextOf(story.get()), u"Dear NAME, hi\r");
}

TEST_F(TextCommands, RangesOutsideTheStoryChangeNothing) {
    InterfacePtr<ITextModel> story = FramedStory("Hello");
    const Lines before = host::DescribeStory(story.get());
    // The story has 6 characters. {2, 5} would end at 7, one too far, and {6, 0} is refused
    // although it is empty, because a range has to start on a character. With INT_MAX the sum of
    // start and length overflows an int32, so a check that simply adds the two could let the range
    // through.
    const struct {
        int32 start, length;
    } ranges[] = {{-1, 1}, {0, -1}, {6, 0}, {2, 5}, {INT_MAX, 1}, {1, INT_MAX}, {INT_MIN, 0}};
    InterfacePtr<IDataTagAttr> link = LinkAttribute();
    for (const auto& range : ranges) {
        SCOPED_TRACE(std::to_string(range.start) + ", " + std::to_string(range.length));
        int32 start = range.start;
        int16 done = 9;
        EXPECT_EQ(ReplaceTextRange(story.get(), &start, range.length, PMString("x"), 1, 1),
                  kTextRangeOutsideStoryError);
        EXPECT_EQ(DeleteTextRange(story.get(), &start, range.length), kTextRangeOutsideStoryError);
        EXPECT_EQ(ApplyLinkAttribute(story.get(), &start, range.length, link.get()),
                  kTextRangeOutsideStoryError);
        EXPECT_EQ(ClearLinkAttribute(story.get(), &start, range.length, kDataTagAttrBoss),
                  kTextRangeOutsideStoryError);
        EXPECT_EQ(InsertTextWithAttributes(story.get(), &start, range.length, PMString("x"), 0, 0, &done,
                                           nullptr, kTextKindPlain, nullptr),
                  kTextRangeOutsideStoryError);
        // `done` starts at 9, so the 0 shows that it is written even when the range is refused,
        // while `start` is left as passed.
        EXPECT_EQ(done, 0);
        EXPECT_EQ(start, range.start);
    }
    EXPECT_EQ(host::DescribeStory(story.get()), before);
}

// When the host refuses to delete a single character, the command tries again with a space added
// beside it. The interceptor refuses only the first "Delete Text", so the second attempt goes
// through and "abc" becomes "ac" with no space left.
TEST_F(TextCommands, DeletingOneCharacterTheHostRefusesTakesASpaceAlong) {
    InterfacePtr<ITextModel> story = FramedStory("abc");
    RefuseFirst refuse("Delete Text");
    fProcessor->InstallInterceptor(&refuse);
    // An error code still set when the caller's sequence ends would undo the whole sequence, so
    // the first refusal has to be cleared inside the command.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    int32 start = 1;
    EXPECT_EQ(DeleteTextRange(story.get(), &start, 1), 0);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << "the caller's sequence is not aborted";
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    // The interceptor is a local object and must be taken out before the test ends.
    fProcessor->RemoveInterceptor(&refuse);
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_EQ(TextOf(story.get()), u"ac\r");
    EXPECT_EQ(start, 1);
}

TEST_F(TextCommands, DeletingWhatStaysLeavesTheStoryAsItWas) {
    InterfacePtr<ITextModel> story = FramedStory("ab");
    ASSERT_TRUE(host::AddTable(story.get(), 1, 1, 1).IsValid()); // "a", the table's anchor, "b"
    const Lines before = host::DescribeStory(story.get());
    // Position 1 is the table's anchor. It cannot be deleted as text, so the attempt fails and the
    // space tried on the way must be gone again.
    int32 start = 1;
    EXPECT_EQ(DeleteTextRange(story.get(), &start, 1), kTextRangeHoldsObjectError);
    EXPECT_EQ(host::DescribeStory(story.get()), before) << "no space is left behind";
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    // The primary thread is "a", the anchor, "b" and the return, so this is position 3. Unlike the
    // anchor, the closing return is skipped with a result of 0.
    start = story->GetPrimaryStoryThreadSpan() - 1; // the thread's closing return
    EXPECT_EQ(DeleteTextRange(story.get(), &start, 1), 0);
    EXPECT_EQ(host::DescribeStory(story.get()), before);

    start = 0;
    EXPECT_EQ(DeleteTextRange(story.get(), &start, 1), 0);
    // The literal is split because a hex escape takes in as many hex digits as follow: "\x16b"
    // would be read as one character. Only the first three characters are compared, as the cell's
    // text comes after them.
    EXPECT_EQ(TextOf(story.get()).substr(0, 3), u"\x16"
                                                u"b\r");
}

TEST_F(TextCommands, FindLineAtPosition) {
    // Paragraphs "A<LF>B", "Cd", "" and "X<U+1F600>Y<LF>Z" closing the story.
    InterfacePtr<ITextModel> story = FramedStory("A\nB\rCd\r\rX\xF0\x9F\x98\x80Y\nZ");
    // The emoji takes two units, at positions 9 and 10. With the closing return at 14 the length
    // is 15.
    ASSERT_EQ(story->TotalLength(), 15);
    // Line feeds split a paragraph into lines and returns end it. For position 9 the line is X,
    // the two halves of the pair, Y and the line feed, 5 units from 8; its paragraph runs on over
    // Z and the return, 7 units.
    const struct {
        int32 position;
        int32 result, lineStart, lineLength, paragraphStart, paragraphLength;
    } cases[] = {
        {0, 0, 0, 2, 0, 4},     // a line ending in a line feed includes it
        {1, 0, 0, 2, 0, 4},     //
        {2, 0, 2, 1, 0, 4},     // the paragraph's return is no part of its line
        {3, 0, 2, 1, 0, 4},     //
        {5, 0, 4, 2, 4, 3},     //
        {7, 0, 7, 0, 7, 1},     // an empty paragraph
        {9, 0, 8, 5, 8, 7},     // a surrogate pair is one character
        {10, 0, 8, 5, 8, 7},    // its second half too
        {13, 0, 13, 1, 8, 7},   //
        {14, 0, 13, 1, 8, 7},   // the story's end
        {15, 1, -1, 0, -9, -9}, // outside
        {-1, 1, -1, 0, -9, -9}, //
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // The starting value -9 is expected back for positions outside the story: there the line
        // outputs become -1 and 0, but the paragraph outputs are not written.
        int32 start = -9, length = -9, paragraphStart = -9, paragraphLength = -9;
        EXPECT_EQ(
            FindLineAtPosition(story.get(), c.position, &start, &length, &paragraphStart, &paragraphLength),
            c.result);
        EXPECT_EQ(start, c.lineStart);
        EXPECT_EQ(length, c.lineLength);
        EXPECT_EQ(paragraphStart, c.paragraphStart);
        EXPECT_EQ(paragraphLength, c.paragraphLength);
    }
}

TEST_F(TextCommands, StylesByName) {
    InterfacePtr<ITextModel> story = FramedStory("Title\rBody");
    const UID strong =
        host::AddStyle(fDocument, host::StyleGroup::kCharacter, PMString("Strong", PMString::kNoTranslate));
    const UID head =
        host::AddStyle(fDocument, host::StyleGroup::kParagraph, PMString("Head", PMString::kNoTranslate));
    InterfacePtr<IStyleGroupManager> characterStyles(
        static_cast<IStyleGroupManager*>(QueryPreferences(IID_ICHARSTYLEGROUPMANAGER, fDocument)));
    InterfacePtr<IStyleGroupManager> paragraphStyles(
        static_cast<IStyleGroupManager*>(QueryPreferences(IID_IPARASTYLEGROUPMANAGER, fDocument)));
    // Names are Pascal strings whose first byte is the length, so "\x06Strong" has to change with
    // its text. A name starting with a letter from A to F would be swallowed by the hex escape and
    // needs a split literal. A name that is not found gives 1 yet still applies the root style,
    // while a null name asks for the root and gives 0.
    const struct {
        const char* what;
        bool paragraph;
        const unsigned char* name;
        int32 result;
        UID style;
    } cases[] = {
        {"a character style", false, reinterpret_cast<const unsigned char*>("\x06Strong"), 0, strong},
        {"a missing character style", false, reinterpret_cast<const unsigned char*>("\x07Missing"), 1,
         characterStyles->GetRootStyleUID()},
        {"a name in another case", false, reinterpret_cast<const unsigned char*>("\x06strong"), 1,
         characterStyles->GetRootStyleUID()},
        {"no name: the root", false, nullptr, 0, characterStyles->GetRootStyleUID()},
        {"a paragraph style", true, reinterpret_cast<const unsigned char*>("\x04Head"), 0, head},
        {"a missing paragraph style", true, reinterpret_cast<const unsigned char*>("\x04Tail"), 1,
         paragraphStyles->GetRootStyleUID()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the styles applied: a failed lookup must still leave the root.
        ASSERT_EQ(
            ApplyCharacterStyleByName(story.get(), 1, 2, reinterpret_cast<ConstStringPtr>("\x06Strong")), 0);
        ASSERT_EQ(ApplyParagraphStyleByName(story.get(), 1, 2, reinterpret_cast<ConstStringPtr>("\x04Head")),
                  0);
        const int32 result = c.paragraph ? ApplyParagraphStyleByName(story.get(), 1, 2, c.name)
                                         : ApplyCharacterStyleByName(story.get(), 1, 2, c.name);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(StyleAt(story.get(), 1, c.paragraph ? kParaAttrStrandBoss : kCharAttrStrandBoss), c.style);
    }
    // The styled range is positions 1 and 2 of "Title". Position 0 is the character just before
    // it, and 7 lies in "Body", the second paragraph, which starts at 6.
    EXPECT_EQ(StyleAt(story.get(), 0, kCharAttrStrandBoss), kInvalidUID) << "only the range is styled";
    EXPECT_EQ(StyleAt(story.get(), 7, kParaAttrStrandBoss), kInvalidUID) << "the next paragraph is not";
}

TEST_F(TextCommands, ImportedTextReplacesTheRange) {
    InterfacePtr<IImportFlags> flags(static_cast<IImportFlags*>(QueryPreferences(IID_IIMPORTFLAGS, nullptr)));
    // Switched on so that an import which changes the flag and does not restore it is noticed.
    flags->SetSecondFlag(kTrue);
    const struct {
        const char* what;
        int32 kind;
        std::u16string text;
        int32 result;
        int16 done;
        std::u16string story;
        int32 inserted, importedKind;
    } cases[] = {
        {"plain text, every character kept", kTextKindPlain, u"Grüße Ω\nzwei", 0, 1, u"[Grüße Ω\rzwei]\r", 12,
         kTextKindPlain},
        {"an unknown kind is plain text", 9, u"x", 0, 1, u"[x]\r", 1, 9},
        {"RTF", kTextKindRTF, u"{\\rtf1 One\\par {\\b Two}}", 0, 1, u"[One\rTwo]\r", 7, kTextKindRTF},
        {"no RTF", kTextKindRTF, u"One", 1, 0, u"[old]\r", -5, kTextKindRTF},
        {"broken RTF", kTextKindRTF, u"{\\rtf1 " + std::u16string(1500, u'{'), 1, 0, u"[old]\r", -5,
         kTextKindRTF},
        {"plain text with a NUL", kTextKindPlain, std::u16string(u"a\0b", 3), 1, 0, u"[old]\r", -5,
         kTextKindPlain},
        {"any format: plain text", kTextKindAnyFormat, u"a\tb", 0, 1, u"[a\tb]\r", 3,
         kImportedByOtherProvider},
        {"any format: RTF", kTextKindAnyFormat, u"{\\rtf1 R\\u8364?}", 0, 1, u"[R€]\r", 2, kTextKindRTF},
        {"any format nobody takes", kTextKindAnyFormat, std::u16string(u"\0x", 2), 1, 0, u"[old]\r", -5,
         kTextKindAnyFormat},
        {"nothing", kTextKindPlain, u"", 0, 1, u"[]\r", 0, kTextKindPlain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<ITextModel> story = FramedStory("[old]");
        // Counted after this row's own story was made, so a difference at the end can only be a
        // story the import left behind.
        const int32 stories = StoryCount();
        int32 start = 1;
        int16 done = -5;
        int32 inserted = -5;
        // The outputs behave differently on failure: `done` becomes 0 and importedKind repeats the
        // kind asked for, but `inserted` keeps its -5.
        int32 importedKind = -5;
        EXPECT_EQ(InsertTextWithAttributes(story.get(), &start, 3, PMString(c.text, PMString::kNoTranslate),
                                           0, 0, &done, &inserted, c.kind, &importedKind),
                  c.result);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(inserted, c.inserted);
        EXPECT_EQ(importedKind, c.importedKind);
        EXPECT_EQ(TextOf(story.get()), c.story);
        EXPECT_EQ(StoryCount(), stories) << "no scratch story is left";
        EXPECT_TRUE(flags->GetSecondFlag()) << "the import flags are put back";
        // Some rows fail on purpose, and the next one must not start with their error.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
}

TEST_F(TextCommands, AnImportIsUndoneWithTheCallersSequence) {
    InterfacePtr<ITextModel> story = FramedStory("[old]");
    // Takes in the document and its stories, so a leftover scratch story or a changed neighbour
    // would show as well as the text.
    const auto describe = [this] {
        Lines lines{DescribeDocument(fDocument)};
        host::AppendStoryLines(fDocument, &lines);
        return lines;
    };
    const Lines before = describe();
    for (int32 kind : {kTextKindPlain, kTextKindRTF, kTextKindAnyFormat}) {
        SCOPED_TRACE(kind);
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        int32 start = 1;
        int16 done = 0;
        EXPECT_EQ(InsertTextWithAttributes(story.get(), &start, 3,
                                           PMString("{\\rtf1 new}", PMString::kNoTranslate), 0, 0, &done,
                                           nullptr, kind, nullptr),
                  0);
        EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
        EXPECT_EQ(done, 1);
        EXPECT_NE(describe(), before);
        // One undo takes back the whole import and also returns the story to "[old]" for the next
        // kind.
        EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
        EXPECT_EQ(describe(), before);
    }
}

TEST_F(TextCommands, ReadingTextFilesThroughTheImportFilters) {
    TempFolder folder("text-files");
    const auto write = [&folder](const std::string& name, const std::string& bytes) {
        const std::string path = folder.Path() + "/" + name;
        WriteWholeFile(path, bytes);
        return IDFile(path);
    };
    // A carriage return with a line feed becomes a single return. The byte E9 alone is not valid
    // UTF-8, so that file is read as Windows-1252. The text comes back without a closing return,
    // and an empty file is a success that empties the string.
    const struct {
        const char* what;
        IDFile file;
        int32 result;
        std::u16string text;
    } cases[] = {
        {"plain UTF-8", write("plain.txt", "Line one\r\nLine \xC3\xBC"), 0, u"Line one\rLine ü"},
        {"Windows-1252", write("old.txt", "caf\xE9"), 0, u"café"},
        {"RTF, read for its text", write("letter.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Dear\\par Sir}"),
         0, u"Dear\rSir"},
        {"an empty file", write("empty.txt", ""), 0, u""},
        {"a missing file", IDFile(folder.Path() + "/missing.txt"), 1, u"(untouched)"},
        {"a folder", IDFile(folder.Path()), 1, u"(untouched)"},
    };
    const int32 stories = StoryCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Distinguishes an empty file, which clears the string, from a failed read, which leaves
        // it alone.
        PMString text(u"(untouched)", PMString::kNoTranslate);
        EXPECT_EQ(ReadTextFileThroughImportFilter(c.file, fDataBase, &text), c.result);
        EXPECT_EQ(text.GetUTF16(), c.text);
    }
    EXPECT_EQ(StoryCount(), stories);
    PMString text;
    // The file is readable, so the 1 here comes from the missing database alone.
    EXPECT_EQ(ReadTextFileThroughImportFilter(cases[0].file, nullptr, &text), 1);
}

TEST_F(TextCommands, ReadingTheFileALinkNames) {
    TempFolder folder("linked");
    const std::string path = folder.Path() + "/note.txt";
    WriteWholeFile(path, "Noted");
    const std::string missing = folder.Path() + "/gone.txt";
    // A Pascal string: the first byte is the length of "Note".
    const unsigned char linkName[] = "\x04Note";
    gMergePrefs.promptMissingFiles = 1;

    struct Case {
        const char* what;
        std::string value;
        std::vector<host::DialogAction> prompt; // none: no prompt expected
        std::string chosen;
        int16 resolveOnly, keepPromptingBefore;
        int32 result;
        std::u16string text;
        int16 abort, keepPrompting;
    };
    // No Prompt is the one answer that turns keepPrompting from 1 to 0, and Abort the one that
    // sets `abort`. Choosing a file reads that file and gives 0 as if it had been found at once.
    // Resolving only also gives 0 but leaves the text as it was.
    const Case cases[] = {
        {"found", path, {}, "", 0, 1, 0, u"Noted", 0, 1},
        {"found, only resolved", path, {}, "", 1, 1, 0, u"-", 0, 1},
        {"missing, Continue",
         missing,
         {Act(host::DialogAction::kPress, kContinueButton)},
         "",
         0,
         1,
         1,
         u"-",
         0,
         1},
        {"missing, Abort", missing, {Act(host::DialogAction::kPress, kAbortButton)}, "", 0, 1, 1, u"-", 1, 1},
        {"missing, No Prompt",
         missing,
         {Act(host::DialogAction::kPress, kNoPromptButton)},
         "",
         0,
         1,
         1,
         u"-",
         0,
         0},
        {"missing, a file chosen",
         missing,
         {Act(host::DialogAction::kPress, kChooseFileButton)},
         path,
         0,
         1,
         0,
         u"Noted",
         0,
         1},
        {"missing, prompts switched off", missing, {}, "", 0, 0, 1, u"-", 0, 0},
        // Cut to the resolver's size it would name the file; it names none.
        {"a value too long for a path",
         path + "/" + std::string(1100, 'x'),
         {Act(host::DialogAction::kPress, kContinueButton)},
         "",
         0,
         1,
         1,
         u"-",
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row without actions scripts no dialog, which is how the found files and the
        // switched-off prompts state that nobody is asked.
        if (!c.prompt.empty())
            host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView, c.prompt);
        if (!c.chosen.empty())
            host::ExpectFileOpen(c.chosen);
        int16 keepPrompting = c.keepPromptingBefore;
        int16 abort = 0;
        PMString text(u"-", PMString::kNoTranslate);
        EXPECT_EQ(ReadLinkedTextFile(PMString::FromUTF8(c.value, PMString::kNoTranslate), fDataBase, 1,
                                     c.resolveOnly, nullptr, linkName, &keepPrompting, nullptr, nullptr,
                                     &abort, &text),
                  c.result);
        EXPECT_EQ(text.GetUTF16(), c.text);
        EXPECT_EQ(abort, c.abort);
        EXPECT_EQ(keepPrompting, c.keepPrompting);
        // Called in each round, so that a mismatch is reported with this row's trace.
        CheckUIScriptRecord();
    }

    // While another module drives the plug-in, nobody is asked.
    gModuleMode = 1;
    PMString text;
    EXPECT_EQ(ReadLinkedTextFile(PMString::FromUTF8(missing, PMString::kNoTranslate), fDataBase, 1, 0,
                                 nullptr, linkName, nullptr, nullptr, nullptr, nullptr, &text),
              1);
}

TEST_F(TextCommands, TheMissingFilePromptNamesTheFetchOutcome) {
    gMergePrefs.promptMissingFiles = 1;
    // The fetch outcome's message is what appears in square brackets at the end of the prompt.
    AssetFetchInfo fetch;
    fetch.code = 404;
    fetch.message = PMString("HTTP STATUS: Error 404", PMString::kNoTranslate);
    host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView,
                                 {Act(host::DialogAction::kPress, kContinueButton)});
    PMString text;
    const unsigned char linkName[] = "\x04Note";
    EXPECT_EQ(ReadLinkedTextFile(PMString("/no/such/file.txt", PMString::kNoTranslate), fDataBase, 0, 0,
                                 nullptr, linkName, nullptr, &fetch, nullptr, nullptr, &text),
              1);
    // The dialog's fields keep their message after it has closed, so the whole text can be
    // compared here, with the path and the link's name filled in.
    EXPECT_EQ(
        PromptDialogFields.message.GetUTF8String(),
        "The file \"/no/such/file.txt\" of the variable link \"Note\" could not be found [HTTP STATUS: Error "
        "404]. Choose File to point to it, Continue to go on without it, or Abort to stop.");
}

TEST_F(TextCommands, CountingTheFrontDocumentsCharacters) {
    FramedStory("Hello"); // 6 with its end
    LooseStory("abc");    // 4
    // Starts at -1, so both the 10 and the later 0 must have been written. The 10 is 6 and 4:
    // stories without a frame count too.
    int32 total = -1;
    EXPECT_EQ(CountDocumentCharacters(&total), 0);
    EXPECT_EQ(total, 10);
    host::CloseDocument(fDocument);
    // The pointer is cleared because the document no longer exists. With no document open the
    // count is 0 and not an error.
    fDocument = nullptr;
    EXPECT_EQ(CountDocumentCharacters(&total), 0);
    EXPECT_EQ(total, 0);
}

TEST_F(TextCommands, DeletingOrphanedStories) {
    InterfacePtr<ITextModel> kept = FramedStory("kept");
    LooseStory("one");
    InterfacePtr<ITextModel> second = LooseStory("two");
    // A table gives the orphan a cell with text of its own, so the deletion has to cope with more
    // than plain text.
    ASSERT_TRUE(host::AddTable(second.get(), 0, 1, 1).IsValid());
    ASSERT_EQ(StoryCount(), 3);

    // Answering No must leave the three stories as they are.
    host::UIScript::ExpectAlert("2 stories of the document are shown in no frame", "No");
    DeleteOrphanedStories(fDocument);
    EXPECT_EQ(StoryCount(), 3);

    // Two alerts follow each other here, the question and then the report, and are scripted in
    // that order.
    host::UIScript::ExpectAlert("2 stories of the document are shown in no frame", "Yes");
    host::UIScript::ExpectAlert("2 stories without a frame were deleted");
    DeleteOrphanedStories(fDocument);
    EXPECT_EQ(StoryCount(), 1);
    // The most recent undo step carries this one name although two stories were deleted.
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0).GetUTF8String(), "DeleteOrphanedStories");

    // Only the framed story is left, so there is no question, just a notice.
    host::UIScript::ExpectAlert("there is no story to delete");
    DeleteOrphanedStories(fDocument);
    EXPECT_EQ(StoryCount(), 1);
    EXPECT_EQ(TextOf(kept.get()), u"kept\r");
}

// Stories are deleted from the last to the first, so the refused command is the one for "two".
// "one" still goes, which shows that a refusal does not stop the rest, and the user is told that
// some remain.
TEST_F(TextCommands, AnOrphanThatCouldNotBeDeletedIsReported) {
    LooseStory("one");
    LooseStory("two");
    RefuseFirst refuse("Delete Story"); // the last story's, deleted first
    fProcessor->InstallInterceptor(&refuse);
    host::UIScript::ExpectAlert("2 stories", "Yes");
    host::UIScript::ExpectAlert("could not all be deleted");
    DeleteOrphanedStories(fDocument);
    fProcessor->RemoveInterceptor(&refuse);
    EXPECT_EQ(StoryCount(), 1);
    // The temporary story list lives until the end of this statement, long enough for the query;
    // `left` then holds the story on its own.
    InterfacePtr<ITextModel> left(
        InterfacePtr<IStoryList>(fDocument, UseDefaultIID())->QueryNthUserAccessibleStory(0));
    EXPECT_EQ(TextOf(left.get()), u"two\r");
}
} // namespace
