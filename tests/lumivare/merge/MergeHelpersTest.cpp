// The merge helpers: the names of merge types, the host crop value, output file names, the work folders
// and the links of items anchored in a text frame's story.
#include "merge/MergeHelpers.h"
#include "foundation/messages/LVTRFolders.h"

#include "HostDocumentFiles.h"
#include "InProgramLumivare.h"
#include "TextBuilding.h"

#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkTagCodec.h"
#include "merge/MergeLists.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <string>

namespace {
using namespace text_building;

// The length goes into a single byte, so the text may hold at most 255 bytes; 256 would wrap to a
// length of 0. The longest text passed here is 249 bytes. An empty text gives one zero byte, which
// is a valid empty Pascal string.
std::string Pascal(const std::string& text) {
    std::string pascal(1, static_cast<char>(text.size()));
    return pascal + text;
}

std::string FromPascal(const uint8* pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// Clearing the whole field first leaves no bytes of an earlier, longer text behind the new one.
// The caller must keep the text at least one byte shorter than the field, since the length byte
// takes the first place: ".late" uses 6 of its 8 bytes.
void SetPascalField(uint8* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    field[0] = static_cast<uint8>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

std::string Repeat(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i)
        all += text;
    return all;
}

// The preferences and the shared-folder switch are globals that outlast a test, so they are copied
// once the plug-in has started and put back before the host goes down. The switch is set to 0 so
// that work folders are expected below the roaming folder, until a test turns it on.
class MergeHelpers : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fSavedPrefs = gMergePrefs;
        fSavedShared = gSharedConfigFolder;
        gSharedConfigFolder = 0;
    }
    void TearDown() override {
        gMergePrefs = fSavedPrefs;
        gSharedConfigFolder = fSavedShared;
        LastStatus = noErr;
        InProgramLumivare::TearDown();
    }

    MergePrefsRecord fSavedPrefs{};
    int16 fSavedShared = 0;
};

// The popup text and the sequence name are separate mappings and do not cover the same types. The
// link, preflight and overset reports have a popup text but no name, while the print preview has a
// name but no popup text. The last row is a value outside the named types, which must give two
// empty texts.
TEST_F(MergeHelpers, EveryMergeTypeHasItsPopupTextAndSequenceName) {
    const std::string prefix = "0x1B9D00kLVTRTessaroMergeResults";
    const struct {
        MergeType type;
        const char* popup; // after the prefix; "" for none
        const char* name;
    } cases[] = {
        {kMergePrintStream, "", ""},
        {kMergeBuildDocument, "FileBuildDocKey", "FileBuildDocKey"},
        {kMergeCurrentDocument, "MergeCurrentDocumentKey", "MergeCurrentDocumentKey"},
        {kMergePrintStreamSingle, "", ""},
        {kMergePreview, "PreviewPopupItemKey", "PreviewPopupItemKey"},
        {kMergeProofLinks, "ProofLinksKey", "ProofLinksKey"},
        {kMergeLinkReport, "LinkReportKey", ""},
        {kMergeShortestLineTest, "ShortestLineTestKey", "ShortestLineTestKey"},
        {kMergeLongestLineTest, "LongestLineTestKey", "LongestLineTestKey"},
        {kMergePreflight, "PreflightReportKey", ""},
        {kMergePrintPreview, "", "TestPopupItem8Key"},
        {kMergeOversetReport, "OversetTextReportKey", ""},
        {0x20008, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Both strings start filled, so a type without a text passes only if the function empties
        // its output instead of leaving it alone.
        PMString popup("stale"), name("stale");
        MergeResultsPopupText(c.type, popup);
        MergeTypeName(c.type, name);
        EXPECT_EQ(popup.GetUTF8String(), *c.popup ? prefix + c.popup : "");
        EXPECT_EQ(name.GetUTF8String(), *c.name ? prefix + c.name : "");
        // The way back is checked only for types that have a popup text. An empty text reads as
        // kMergePrintStream, so kMergePrintPreview, for one, could not be recovered from its own.
        if (*c.popup) {
            EXPECT_TRUE(popup.IsTranslatable()) << "a key, for the popup to translate";
            EXPECT_EQ(MergeTypeFromResultsText(popup), c.type);
            // Translating changes the string in place, so the lookup by key has to come before
            // this line and the lookup by shown text after it.
            popup.Translate();
            EXPECT_EQ(MergeTypeFromResultsText(popup), c.type) << "the shown text names the type too";
        }
    }
    EXPECT_EQ(MergeTypeFromResultsText(PMString("Overset Text Report", PMString::kNoTranslate)),
              kMergeOversetReport);
    EXPECT_EQ(MergeTypeFromResultsText(PMString("PDF/VT Output", PMString::kNoTranslate)), kMergePrintStream);
    EXPECT_EQ(MergeTypeFromResultsText(PMString("", PMString::kNoTranslate)), kMergePrintStream);
}

TEST_F(MergeHelpers, ThePdfCropOptionGivesTheHostsCropValue) {
    // Options 3 to 7 map to one less than themselves, so 5 gives 4. Option 2 breaks the row with
    // 7, and 0, 1 and values outside the range, such as 8 and -1, give 0.
    const int32 expected[][2] = {{0, 0}, {1, 0}, {2, 7}, {3, 2}, {4, 3},
                                 {5, 4}, {6, 5}, {7, 6}, {8, 0}, {-1, 0}};
    for (const auto& c : expected) {
        gMergePrefs.pdfCropTo = c[0];
        EXPECT_EQ(PdfCropHostValue(), c[1]) << c[0];
    }
}

TEST_F(MergeHelpers, OutputFileNamesTakeTheNamingTextPartsAndExtension) {
    SetPascalField(gMergePrefs.outputFileKinds[0].extension, 8, ".pdf");
    gMergePrefs.outputFileKinds[0].kind = 3;
    SetPascalField(gMergePrefs.outputFileKinds[1].extension, 8, ".ps");
    gMergePrefs.outputFileKinds[1].kind = 4;
    // Kind 0 ends the table, so the search for type 9 stops here and never reaches the entry
    // below; the result is 1 and the name gets no extension. Asking for type 0 is no failure: it
    // returns 0, also without an extension.
    gMergePrefs.outputFileKinds[2].kind = 0;
    SetPascalField(gMergePrefs.outputFileKinds[3].extension, 8, ".late");
    gMergePrefs.outputFileKinds[3].kind = 9; // after the end of the table
    // This text stands between the parts and the base name. Position 1 puts the parts first, "A-B"
    // + "X" + "doc", position 2 puts them last, "doc" + "X" + "A-B", and position 0 drops both the
    // parts and this text. The hyphen appears only when both parts have text.
    SetPascalField(gMergePrefs.namingText, sizeof gMergePrefs.namingText, "X");

    // A Pascal string holds 255 bytes. The euros and the "X" take 250, which leaves 5 for the
    // base: two accents of 2 bytes each reach 254, and a third would need 256. The one byte left
    // cannot take ".pdf", so the name ends without an extension, yet the result is still 0.
    const std::string euros = Repeat("\xE2\x82\xAC", 83); // 249 bytes
    const std::string accents = Repeat("\xC3\xA9", 60);   // 120 bytes
    const struct {
        const char* label;
        int16 position;
        int32 type;
        std::string part1, part2, base;
        int16 result;
        std::string name;
    } cases[] = {
        {"before", 1, 3, "A", "B", "doc", 0, "A-BXdoc.pdf"},
        {"after", 2, 3, "A", "B", "doc", 0, "docXA-B.pdf"},
        {"neither", 0, 3, "A", "B", "doc", 0, "doc.pdf"},
        {"second part alone", 2, 4, "", "B", "doc", 0, "docXB.ps"},
        {"first part alone", 1, 0, "A", "", "doc", 0, "AXdoc"},
        {"no parts", 2, 0, "", "", "doc", 0, "docX"},
        {"a kind not in the table", 2, 5, "A", "", "doc", 1, "docXA"},
        {"a kind after the table's end", 0, 9, "", "", "doc", 1, "doc"},
        {"cut before a character that does not fit", 1, 3, euros, "", accents, 0,
         euros + "X" + Repeat("\xC3\xA9", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        gMergePrefs.namingTextPosition = c.position;
        // The base name is both input and output, so each case needs a fresh buffer, with room for
        // the length byte and 255 bytes of text.
        uint8 base[256] = {};
        std::memcpy(base, Pascal(c.base).data(), c.base.size() + 1);
        EXPECT_EQ(BuildOutputFileName(c.type, reinterpret_cast<const uint8*>(Pascal(c.part1).c_str()),
                                      reinterpret_cast<const uint8*>(Pascal(c.part2).c_str()), base),
                  c.result);
        EXPECT_EQ(FromPascal(base), c.name);
    }
    uint8 base[256] = {3, 'd', 'o', 'c'};
    gMergePrefs.namingTextPosition = 1;
    // Null parts count as empty ones: only the naming text is put before the base.
    EXPECT_EQ(BuildOutputFileName(0, nullptr, nullptr, base), 0);
    EXPECT_EQ(FromPascal(base), "Xdoc");
    // The buffer is not reset here. It still holds "Xdoc" from the call above, which is why the
    // expected name is "YZW" followed by "Xdoc".
    SetPascalField(gMergePrefs.namingText, sizeof gMergePrefs.namingText, "YZW");
    gMergePrefs.namingText[0] = 200; // a length past the field reads only the field
    EXPECT_EQ(BuildOutputFileName(0, nullptr, nullptr, base), 0);
    EXPECT_EQ(FromPascal(base), "YZWXdoc");
}

TEST_F(MergeHelpers, WorkFoldersAreMadeBelowTheRootAndEmptiedButKept) {
    namespace fs = boost::filesystem;
    const std::string root = fRoaming.Path() + "/Talvern/Lumivare/";
    for (const char* name : {kTempFilesFolderName, kIndexFilesFolderName, kDocumentFontsFolderName}) {
        SCOPED_TRACE(name);
        IDFile folder;
        EXPECT_EQ(GetWorkFolder(folder, name), 0);
        EXPECT_EQ(folder.GetPath(), root + name);
        EXPECT_TRUE(fs::is_directory(root + name));
        // The path is handed over as an allocated block, which the caller must free with
        // TLWDisposePtr.
        char* path = nullptr;
        EXPECT_EQ(GetWorkFolderPath(name, &path), 0);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::string(path), root + name);
        TLWDisposePtr(path);
    }
    WriteWholeFile(root + "TempFiles/copy.dtpdoc", "x");
    // A nested folder with a file in it shows that emptying goes through all levels, not just the
    // files at the top.
    fs::create_directories(root + "TempFiles/fonts/deeper");
    WriteWholeFile(root + "TempFiles/fonts/deeper/a.ttf", "x");
    EXPECT_EQ(EmptyWorkFolder(kTempFilesFolderName), 0);
    EXPECT_TRUE(fs::is_directory(root + "TempFiles"));
    EXPECT_TRUE(fs::is_empty(root + "TempFiles"));

    // Only the known folder names are accepted, compared as a whole, so a name that contains one
    // of them next to a path step is refused like an unknown or null one. Each refusal returns 1
    // and clears the output. The outputs start non-empty to make that visible, and the made-up
    // pointer value must never be read through.
    for (const char* name :
         {"Other", "../TempFiles", "TempFiles/..", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "null");
        IDFile folder(std::string("stale"));
        EXPECT_EQ(GetWorkFolder(folder, name), 1);
        EXPECT_TRUE(folder.empty());
        char* path = reinterpret_cast<char*>(1);
        EXPECT_EQ(GetWorkFolderPath(name, &path), 1);
        EXPECT_EQ(path, nullptr);
        EXPECT_EQ(EmptyWorkFolder(name), 1);
    }
    EXPECT_FALSE(fs::exists(root + "Other"));

    // With the switch on, the same folder name resolves below the plug-in's install folder instead
    // of the roaming one. TearDown puts the switch back.
    gSharedConfigFolder = 1;
    IDFile shared;
    EXPECT_EQ(GetWorkFolder(shared, kDocumentFontsFolderName), 0);
    EXPECT_EQ(shared.GetPath(), fInstall.Path() + "/Plug-Ins/Talvern/Lumivare/Document fonts");
    EXPECT_TRUE(fs::is_directory(shared.GetPath()));
}

// Builds a new document for each test and places frames on its first spread, with or without a
// stored link, so that the link checks can be run against known items.
class AnchoredLinks : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::DocumentFile::New(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UIDRef Spread() const { return Ref(FirstSpread(fDocument)); }
    void StoreFrameLink(UID item) {
        dbLinkRec record{};
        // The key is a Pascal string: length 1, then the character "4".
        record.key[0] = 1;
        record.key[1] = '4';
        Ptr blob = nullptr;
        ASSERT_EQ(EncodeLinkTag(&record, &blob, 0), 0);
        // Success is 1 here, unlike the encoding call above, which returns 0.
        ASSERT_EQ(WriteSlugRecord(Ref(item), kSlugOnPageItem, kSlugFrameLink, blob, TLWGetPtrSize(blob), 0),
                  1);
    }
    // A text frame whose story holds `text`, with a frame anchored at index 2 when asked.
    UID TextFrame(PMReal top, const std::string& text, bool anchor, bool linkAnchored) {
        // Frames are 100 high, so the tops of 0, 150 and 300 used below keep them from
        // overlapping.
        const UID frame = host::AddTextFrame(Spread(), PMRect{0, top, 300, top + 100});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        if (anchor) {
            const UID anchored = host::AnchorNewFrame(story.get(), 2, PMRect{0, 0, 20, 20});
            EXPECT_TRUE(anchored.IsValid());
            if (linkAnchored)
                StoreFrameLink(anchored);
        }
        return frame;
    }
    int8 Has(UID item) {
        // Starting at -1 tells an answer that was never written from a real 0 or 1.
        int8 has = -1;
        EXPECT_EQ(FrameStoryItemsHaveLinks(Ref(item), &has), 0);
        return has;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(AnchoredLinks, OnlyItemsAnchoredInTheStoryCount) {
    const UID linked = TextFrame(0, "Anchor here", true, true);
    const UID plainAnchored = TextFrame(150, "Anchor here", true, false);
    const UID none = TextFrame(300, "No anchors", false, false);
    const UID linkedFrame = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{400, 0, 450, 50});
    StoreFrameLink(linkedFrame);
    EXPECT_EQ(Has(linked), 1);
    EXPECT_EQ(Has(plainAnchored), 0);
    EXPECT_EQ(Has(none), 0);
    EXPECT_EQ(Has(linkedFrame), 0) << "no text frame: its own link does not count";
    // A null result pointer is accepted, both with an invalid reference and with a frame that does
    // have a linked item; the status stays 0.
    EXPECT_EQ(FrameStoryItemsHaveLinks(UIDRef(), nullptr), 0);
    EXPECT_EQ(FrameStoryItemsHaveLinks(Ref(linked), nullptr), 0);
}

TEST_F(AnchoredLinks, TheResourceCheckListsTheDocumentsFontsAndCountsItsItemsWithLinks) {
    TextFrame(0, "Text in the document's font", false, false);
    const UID linkedFrame = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{400, 0, 450, 50});
    StoreFrameLink(linkedFrame);
    host::AddPageItem(Spread(), kSplineItemBoss, PMRect{400, 100, 450, 150});
    // The issue list and the counters are global, so what an earlier check left would spoil the
    // empty-list checks and the counts below.
    ClearLinkIssueList();
    ClearResourceCheckCounters();

    EXPECT_EQ(CheckDocumentResources(Ref(fDataBase->GetRootUID()), 0, 0, 7, nullptr), 7)
        << "an earlier status is handed back, nothing done";
    EXPECT_TRUE(gLinkIssueList.empty());
    EXPECT_EQ(CheckDocumentResources(UIDRef(), 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(gLinkIssueList.empty());

    int16 walkStatus = 0;
    EXPECT_EQ(CheckDocumentResources(Ref(fDataBase->GetRootUID()), 1, 0, 0, &walkStatus), 0);
    EXPECT_EQ(walkStatus, 0);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(gLinkIssueList.empty());
    for (const MergeIssue& font : gLinkIssueList) {
        EXPECT_FALSE(font.name.empty());
        EXPECT_EQ(font.value, 0);
        EXPECT_EQ(font.flag, 1);
    }
    int32 listed = 0, withLinks = 0;
    GetResourceCheckCounts(&listed, &withLinks);
    // Three page items were placed: the text frame, the linked frame and the plain one. Only the
    // second carries a link, hence 3 and 1.
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(withLinks, 1);
    ClearLinkIssueList();
}
} // namespace
