// The document resource check lists what would go wrong in the content a merge keeps as it is: overset
// stories without links, missing placed files of frames without links, fonts of placed PDF pages the
// session lacks, page-number markers; and the relinking of moved placed files.
#include "LinkDocumentFixture.h"

#include "HostFixture.h"
#include "HostPlacedContent.h"
#include "HostText.h"
#include "IDFile.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeHelpers.h"
#include "merge/MergeLists.h"
#include "walkers/callbacks/reports/LVTRResourceCheckCallbacks.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/layout/LVTRUpdateLinkedFilesCallback.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {
using namespace link_documents;

// One page whose resources name three fonts no font folder has (one named in UTF-8, one in Latin-1) and
// one the host's fonts include. Its content draws no text and its fonts
// count as embedded: the PDF reader then looks for no stand-ins on the machine.
const char kPDFWithFonts[] =
    "%PDF-1.4\n"
    "1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
    "2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n"
    "3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 200 100]"
    "/Resources<</Font<</F1 5 0 R/F2 6 0 R/F3 7 0 R/F4 8 0 R>>>>/Contents 4 0 R>> endobj\n"
    "4 0 obj <</Length 16>> stream\n"
    "10 10 50 50 re f\n"
    "endstream endobj\n"
    "5 0 obj <</Type/Font/Subtype/TrueType/BaseFont/NoSuchFont-Bold/FontDescriptor 9 0 R>> endobj\n"
    "6 0 obj <</Type/Font/Subtype/TrueType/BaseFont/Liberation#20Sans/FontDescriptor 9 0 R>> endobj\n"
    "7 0 obj <</Type/Font/Subtype/TrueType/BaseFont/Od#C3#A9Font/FontDescriptor 9 0 R>> endobj\n"
    "8 0 obj <</Type/Font/Subtype/TrueType/BaseFont/Lat#E9n/FontDescriptor 9 0 R>> endobj\n"
    "9 0 obj <</Type/FontDescriptor/FontName/Any/Flags 32/FontFile2 10 0 R>> endobj\n"
    "10 0 obj <</Length 0>> stream\n\nendstream endobj\n"
    "trailer <</Root 1 0 R>>\n%%EOF\n";

// The checker and the relinking work on process-wide state: the three issue lists, the marker flag
// and the merge preferences. The fixture therefore empties the lists before and after a test, and
// builds real files in a folder under the test's own roaming path. A test places text, pictures or
// a PDF on the spread, moves some files away, may link a frame or tag a story, and then runs the
// check or the relinking callback. Results are read back from the global lists or from the frame's
// own file link.
class ResourceCheck : public LinkDocument {
protected:
    // The base set-up runs first because it prepares the document and the roaming folder that
    // Folder() is built on. The lists are cleared before any content exists, so whatever a test
    // finds in them comes from its own check.
    void SetUp() override {
        LinkDocument::SetUp();
        ClearLinkIssueList();
        ClearPlacedPictureIssueList();
        ClearTextFrameIssueList();
        std::filesystem::create_directories(Folder());
        std::filesystem::copy_file(FixturePath("host/placed/red-40x30.png"), Folder() + "/red.png");
        std::ofstream(Folder() + "/fonts.pdf", std::ios::binary) << kPDFWithFonts;
    }
    // The relinking test writes a search path into the global preferences. Zeroing the whole array
    // here keeps later tests from searching a folder that belonged to this one. The base is torn
    // down last, after the state layered on it.
    void TearDown() override {
        ClearLinkIssueList();
        ClearPlacedPictureIssueList();
        ClearTextFrameIssueList();
        std::memset(gMergePrefs.globalSearchPaths, 0, sizeof gMergePrefs.globalSearchPaths);
        LinkDocument::TearDown();
    }
    std::string Folder() const { return fRoaming.Path() + "/placed"; }
    // A failed placement is reported with the host's own message but does not stop the helper, so
    // the caller still gets a frame, then without the wanted content.
    UIDRef PlacedFrame(const std::string& file, const PMRect& bounds) {
        const UIDRef frame(fDataBase, host::AddPageItem(Spread(), kSplineItemBoss, bounds));
        UID placed;
        std::string problem;
        EXPECT_EQ(host::PlaceFileInFrame(frame, IDFile(file), 1, &placed, &problem), kSuccess) << problem;
        return frame;
    }
    // A copy of the picture placed into a new frame, then moved away from where it was placed.
    UIDRef FrameWithMovedFile(const std::string& name, const PMRect& bounds) {
        // Each name can be used once per test, since copy_file throws when the target already
        // exists. The rename keeps the file name and changes just the folder: the path stored in
        // the frame no longer leads anywhere, yet a search of the moved folder can find the file
        // by name.
        const std::string placedAt = Folder() + "/" + name;
        std::filesystem::copy_file(Folder() + "/red.png", placedAt);
        const UIDRef frame = PlacedFrame(placedAt, bounds);
        std::filesystem::create_directories(Folder() + "/moved");
        std::filesystem::rename(placedAt, Folder() + "/moved/" + name);
        return frame;
    }
    InterfacePtr<ITextModel> TextFrame(const std::string& text, const PMRect& bounds) {
        const UID frame = host::AddTextFrame(Spread(), bounds);
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        int16 overset = 0;
        IsStoryOverset(story.get(), 1, &overset);
        return story;
    }
    // The walk's own status is dropped; callers get the check's result, 0 on success. A textFlag
    // of 1 asks for page-number markers too, and 0 leaves them out.
    int32 Check(uint8 textFlag) {
        int16 walkStatus = 0;
        const UIDRef document(fDataBase, fDataBase->GetRootUID());
        return CheckDocumentResources(document, 0, textFlag, 0, &walkStatus);
    }
    // Picks the issues of one kind by their value and flattens each to name, text and flag joined
    // by bars, so that a whole list can be compared at once. The tests read missing files under
    // value 0 and missing fonts under value 2.
    static std::vector<std::string> Names(const std::vector<MergeIssue>& list, int32 value) {
        std::vector<std::string> names;
        for (const MergeIssue& issue : list)
            if (issue.value == value)
                names.push_back(issue.name.GetUTF8String() + "|" + issue.text.GetUTF8String() + "|" +
                                std::to_string(issue.flag));
        return names;
    }
};

const char kLongText[] = "A paragraph long enough to run over more lines than a small frame holds, and on.";

// Every problem comes with a counterpart that must stay off the lists: an overset story with a
// link tag, a moved picture whose frame has a link, and a font the host does have. The lists are
// compared by exact size or content, so a counterpart that slipped in would fail the test.
TEST_F(ResourceCheck, ListsTheContentAMergeKeepsAsItIs) {
    TextFrame(kLongText, PMRect{10, 300, 60, 320});
    InterfacePtr<ITextModel> linkedOverset = TextFrame(kLongText, PMRect{100, 300, 150, 320});
    // One tagged character is enough to make the whole story a linked one, although the rest of
    // its text is plain.
    ASSERT_EQ(Tag(linkedOverset.get(), 0, 1, "Tessaro", 3, LinkBlob("1", "Name")), kSuccess);
    TextFrame("Page \x18 of \x19", PMRect{200, 300, 400, 400});
    TextFrame("Again \x18", PMRect{200, 420, 400, 500});
    FrameWithMovedFile("gone.png", PMRect{10, 10, 110, 110});
    const UIDRef linked = FrameWithMovedFile("linked.png", PMRect{120, 10, 220, 110});
    SetFrameLink(linked, {"1", "Group"});
    PlacedFrame(Folder() + "/fonts.pdf", PMRect{300, 10, 500, 110});

    EXPECT_EQ(Check(1), 0);
    EXPECT_EQ(gTextFrameIssueList.size(), 1u) << "the linked overset story is not listed";
    EXPECT_EQ(gTextFrameIssueList.at(0).text.GetUTF8String(), "1");
    // Two stories hold marker characters and the value is still 1, so it works as a yes or no and
    // not as a tally.
    EXPECT_EQ(pageNumberMarkersFound, 1);
    EXPECT_EQ(Names(gPlacedPictureIssueList, 0),
              (std::vector<std::string>{Folder() + "/gone.png|1|" + std::to_string(kFrameLinkMissing)}));
    // Sorting makes the comparison independent of the order in which the fonts are reported.
    // Liberation Sans is absent because the host has it.
    std::vector<std::string> fonts = Names(gLinkIssueList, 2);
    std::sort(fonts.begin(), fonts.end());
    // Both accented names are expected in UTF-8, though the PDF spells one of them with the single
    // byte E9. The last name is split into two literals because F is a hex digit and would
    // otherwise be read as part of the escape before it.
    const std::vector<std::string> missing = {"Lat\xC3\xA9n||1", "NoSuchFont-Bold||1",
                                              "Od\xC3\xA9"
                                              "Font||1"};
    EXPECT_EQ(fonts, missing);

    ClearTextFrameIssueList();
    // The first check left the marker value at 1, so reading 0 now shows that the old answer does
    // not linger.
    EXPECT_EQ(Check(0), 0);
    EXPECT_EQ(pageNumberMarkersFound, 0) << "markers are looked for only when asked";
}

// Both pictures lie in the searched folder and both stored paths are dead, so the frame link alone
// decides which one is relinked.
TEST_F(ResourceCheck, UpdateLinkedFilesRelinksAMovedFileOfAFrameWithoutALink) {
    const UIDRef unlinked = FrameWithMovedFile("moved.png", PMRect{10, 10, 110, 110});
    const UIDRef linked = FrameWithMovedFile("kept.png", PMRect{120, 10, 220, 110});
    SetFrameLink(linked, {"1", "Group"});
    const std::string searched = Folder() + "/moved";
    // Copying one byte less than the array holds leaves its last byte untouched, and strncpy fills
    // the rest with zeros after a shorter path.
    std::strncpy(gMergePrefs.globalSearchPaths[0], searched.c_str(),
                 sizeof gMergePrefs.globalSearchPaths[0] - 1);

    LVTRUpdtLnkdFilesFrameCallback update(0, 0, PMString("Updating"), 0);
    ASSERT_EQ(update.GetStatus(), 0);
    EXPECT_EQ(Walk(&update, nullptr), 0);

    std::string path;
    int32 status = -1;
    ASSERT_TRUE(GetFrameContentLinkPath(unlinked, &path));
    EXPECT_EQ(path, searched + "/moved.png");
    GetFrameContentLinkStatus(unlinked, &status, nullptr);
    EXPECT_EQ(status, kFrameLinkInOrder);
    ASSERT_TRUE(GetFrameContentLinkPath(linked, &path));
    EXPECT_EQ(path, Folder() + "/kept.png") << "a frame with a link is left to the merge";
}

} // namespace
