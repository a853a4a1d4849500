// The fonts of a document as files for output modules: font resources cut out of a PostScript file
// (across the scan buffer's seams, names ending in CR LF, a resource without its end, names that are no
// file names), the folder copy, and the font box over the host's EPS export.
#include "merge/output/OutputFonts.h"

#include "MergeFixture.h"

#include "AttributeBossList.h"
#include "CreateObject.h"
#include "IDocFontList.h"
#include "IFontFamily.h"
#include "IPageList.h"
#include "ITextAttrFont.h"
#include "UIScript.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
namespace fs = boost::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Pascal(const uint8* text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

struct Entry {
    int32 state;
    std::string name;
    std::string file;
    bool operator==(const Entry& o) const { return state == o.state && name == o.name && file == o.file; }
};

// The list's entries, freed.
std::vector<Entry> TakeEntries(ExtractedFontEntry** list) {
    std::vector<Entry> entries;
    for (ExtractedFontEntry* entry = *list; entry;) {
        entries.push_back({entry->state, Pascal(entry->fontName), Pascal(entry->fileName)});
        ExtractedFontEntry* next = entry->next;
        TLWDisposePtr(reinterpret_cast<Ptr>(entry));
        entry = next;
    }
    *list = nullptr;
    return entries;
}

class OutputFonts : public MergeFixture {
protected:
    std::string Folder(const std::string& name) {
        const std::string path = data.Path() + "/" + name;
        fs::create_directories(path);
        return path;
    }
};

TEST_F(OutputFonts, ResourcesAreCutOutAcrossTheScanBuffersSeams) {
    const std::string first = "%%BeginResource: font Alpha\r\n0A0B0C\n";
    const std::string second = "%%BeginResource: font Beta\nDEADBEEF\n";
    // Beta's start lies across the first seam of a 300-byte buffer.
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n" + first + "%%EndResource\n";
    eps += std::string(290 - eps.size(), '%') + "\n" + second + "%%EndResource\n";
    eps += "%%BeginResource: font ../Gamma\nFF\n%%EndResource\n%%BeginResource: font Open\n00\n%%EOF\n";
    const std::string folder = Folder("fonts");
    const std::string path = data.Path() + "/fonts.eps";
    WriteFile(path, eps);

    ExtractedFontEntry* list = nullptr;
    int32 count = 5;
    EXPECT_EQ(ExtractFontsFromFile(path.c_str(), folder.c_str(), nullptr, &list, 0, &count, 300), 0);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(TakeEntries(&list), (std::vector<Entry>{{kFontWritten, "Alpha", "Alpha.pfa"},
                                                      {kFontWritten, "Beta", "Beta.pfa"},
                                                      {kFontWritten, "../Gamma", "_.._Gamma.pfa"},
                                                      {kFontFailed, "Open", "Open.pfa"}}));
    EXPECT_EQ(ReadFile(folder + "/Alpha.pfa"), first);
    EXPECT_EQ(ReadFile(folder + "/Beta.pfa"), second);
    EXPECT_TRUE(fs::exists(folder + "/_.._Gamma.pfa"));
    EXPECT_FALSE(fs::exists(data.Path() + "/Gamma.pfa")) << "a name never leaves the folder";
    EXPECT_FALSE(fs::exists(folder + "/Open.pfa"));
    EXPECT_TRUE(fs::exists(path));

    // Without a destination the file's own folder takes them; the file goes when asked.
    count = 0;
    EXPECT_EQ(ExtractFontsFromFile(path.c_str(), nullptr, nullptr, &list, 1, &count, 4096), 0);
    EXPECT_EQ(count, 4);
    TakeEntries(&list);
    EXPECT_EQ(ReadFile(data.Path() + "/Beta.pfa"), second);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ExtractFontsFromFile(path.c_str(), nullptr, nullptr, &list, 0, &count, 4096), 0) << "no file";
    EXPECT_EQ(list, nullptr);
}

TEST_F(OutputFonts, AFolderTreeIsCopiedWithoutDotFilesOrLinkedFolders) {
    const std::string source = Folder("Document fonts");
    Folder("Document fonts/.sub");
    WriteFile(source + "/A.otf", "a");
    WriteFile(source + "/.hidden", "h");
    WriteFile(source + "/.sub/B.otf", "b");
    fs::create_directory_symlink(source, source + "/loop");
    const std::string target = data.Path() + "/copy";
    PMString error;
    ASSERT_EQ(CopyFolderTree(IDFile(source), IDFile(target), 1, error), 0) << error.GetUTF8String();
    EXPECT_EQ(ReadFile(target + "/A.otf"), "a");
    EXPECT_EQ(ReadFile(target + "/.sub/B.otf"), "b");
    EXPECT_FALSE(fs::exists(target + "/.hidden"));
    EXPECT_FALSE(fs::exists(target + "/loop"));

    // A file already there ends the copy with the file system's message.
    EXPECT_EQ(CopyFolderTree(IDFile(source), IDFile(target), 1, error), 1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(CopyFolderTree(IDFile(data.Path() + "/none"), IDFile(target), 1, error), 1);
}

TEST_F(OutputFonts, TheFontBoxGivesEachFaceOnceAndLeavesThePagesAsTheyWere) {
    InterfacePtr<ITextModel> story = FrameStory(TextFrame("Regular Bold"));
    ASSERT_TRUE(story);
    const UIDRef workspace = document->GetDocWorkSpace();
    InterfacePtr<IDocFontList> fonts(
        static_cast<IDocFontList*>(database->Instantiate(workspace.GetUID(), IID_IDOCFONTLIST)));
    InterfacePtr<ITextAttrFontUID> family(CreateObject2<ITextAttrFontUID>(kTextAttrFontUIDBoss));
    const UID sansFamily =
        fonts->GetFamilyUID(PMString("Liberation Sans", PMString::kNoTranslate), IDocFontList::kAddIfMissing);
    family->SetFontUID(sansFamily);
    // The document's font list knows the styles its text uses.
    InterfacePtr<IFontFamily> known(fonts->QueryFamily(sansFamily));
    ASSERT_TRUE(known);
    if (known->FindStyle(PMString("Bold", PMString::kNoTranslate)) < 0)
        known->AddStyle(PMString("Bold", PMString::kNoTranslate));
    AttributeBossList sans;
    sans.ApplyAttribute(family.get());
    ASSERT_EQ(ApplyList(story.get(), 0, 12, sans), kSuccess);
    InterfacePtr<ITextAttrFontStyle> bold(CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss));
    bold->SetStyleName(PMString("Bold", PMString::kNoTranslate));
    AttributeBossList bolder;
    bolder.ApplyAttribute(bold.get());
    ASSERT_EQ(ApplyList(story.get(), 8, 4, bolder), kSuccess);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    const int32 pageCount = pages->GetPageCount();

    const std::string folder = Folder("pfa");
    ExtractedFontEntry* list = nullptr;
    int32 count = 0;
    EXPECT_EQ(ExtractDocumentFonts(::GetUIDRef(document), folder.c_str(), &list, &count, 0, 0), 0);
    std::vector<std::string> files;
    for (ExtractedFontEntry* entry = list; entry; entry = entry->next) {
        EXPECT_EQ(entry->state, kFontWritten);
        files.push_back(Pascal(entry->fileName));
    }
    // The document's font list may hold its default face too; each face gives one file.
    for (const char* sans : {"LiberationSans-Bold.pfa", "LiberationSans.pfa"})
        EXPECT_EQ(std::count(files.begin(), files.end(), sans), 1)
            << sans << " among " << ::testing::PrintToString(files);
    const int32 faces = static_cast<int32>(files.size());
    EXPECT_EQ(count, faces);
    for (const std::string& file : files)
        EXPECT_EQ(ReadFile(folder + "/" + file).rfind("%%BeginResource: font ", 0), 0u) << file;
    EXPECT_EQ(pages->GetPageCount(), pageCount) << "the font box page goes again";

    // The job's second call finds every font boxed: no page, nothing exported, the count as it was.
    EXPECT_EQ(ExtractDocumentFonts(::GetUIDRef(document), folder.c_str(), &list, &count, 0, 0), 0);
    EXPECT_EQ(count, faces);
    EXPECT_EQ(pages->GetPageCount(), pageCount);
    EXPECT_EQ(static_cast<int32>(TakeEntries(&list).size()), faces);

    // The layer the box was made on stays, and a new job uses it again.
    UIDRef layer;
    EXPECT_EQ(FindOrCreateLayer(document, PMString(kFontLayerName, PMString::kNoTranslate), &layer), 1);
    EXPECT_FALSE(layer.GetUID().IsValid());
    count = 0;
    EXPECT_EQ(ExtractDocumentFonts(::GetUIDRef(document), folder.c_str(), &list, &count, 0, 0), 0);
    EXPECT_EQ(count, faces);
    TakeEntries(&list);
    EXPECT_EQ(pages->GetPageCount(), pageCount);
}
} // namespace
