// EPS export of a page: each face that shows text on it once as a font resource, the font's file as
// the workspace's preferences say (whole, in hex), the page range "+N", and the new-page command.
#include "HostFixture.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "HostDocumentFiles.h"
#include "HostText.h"
#include "IDocFontList.h"
#include "IEPSExportCmdData.h"
#include "IEPSExportPrefs.h"
#include "IGeometry.h"
#include "IOutputSession.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "ITextAttrFont.h"
#include "IWorkspace.h"
#include "OutputIDs.h"
#include "OutputSessionControl.h"
#include "TextBuilding.h"

#include <boost/filesystem.hpp>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {
using namespace text_building;

// Binary mode keeps the font's bytes and line ends as they are. A file that cannot be opened gives
// an empty string and no error, so a count of 0 in it proves nothing unless the export was
// asserted first.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Writes 32 bytes, or 64 digits, to a line. The break comes before bytes 32, 64 and so on, so a
// length that is a multiple of 32 leaves no blank line before the closing newline. The tests
// compare this layout literally with the exported resource.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 32 == 0)
            out += '\n';
        // The cast matters where char is signed: a byte such as 0xAB would be negative and index
        // outside the digits. As an unsigned value it gives 10 and 11, hence "AB".
        out += kDigits[static_cast<uint8>(bytes[i]) >> 4];
        out += kDigits[static_cast<uint8>(bytes[i]) & 15];
    }
    return out + "\n";
}

// Each test starts with one new document, made from default settings apart from its name, and an
// output folder of its own. The helpers put text into it, set the preferences and run the export
// command, and the tests then read the written file back as a string.
class EpsExport : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Fonts", PMString::kNoTranslate);
        fDocument = host::DocumentFile::New(settings);
        fDataBase = GetDataBase(fDocument);
    }

    // The preferences belong to the session's workspace, not to the document, so they hold for
    // each export that follows, whatever it exports.
    InterfacePtr<IEPSExportPrefs> Prefs() {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return InterfacePtr<IEPSExportPrefs>(workspace.get(), UseDefaultIID());
    }
    // Sets the embedding, the data format, the PostScript level and the size limit together. A
    // test that wants a smaller limit must set it after this call, which would otherwise overwrite
    // it.
    void EmbedEverything() {
        InterfacePtr<IEPSExportPrefs> prefs = Prefs();
        ASSERT_TRUE(prefs);
        ASSERT_TRUE(prefs->SetPreference(IEPSExportPrefs::kFontEmbedding, IEPSExportPrefs::kEmbedComplete));
        ASSERT_TRUE(prefs->SetPreference(IEPSExportPrefs::kDataFormat, IEPSExportPrefs::kASCIIData));
        ASSERT_TRUE(prefs->SetPreference(IEPSExportPrefs::kPostScriptLevel, IEPSExportPrefs::kLevel3));
        prefs->SetLargestEmbeddedFont(999999);
    }
    // A frame on the first page: "Hello " in Liberation Sans Regular, "World" in its Bold, twice each.
    void AddSansText() {
        // The text has 23 characters, and "World" starts at 6 and at 18. The ranges below rest on
        // these numbers and must change with the string.
        InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "Hello World Hello World");
        ASSERT_TRUE(story);
        const UIDRef workspace = fDocument->GetDocWorkSpace();
        InterfacePtr<IDocFontList> fonts(
            static_cast<IDocFontList*>(fDataBase->Instantiate(workspace.GetUID(), IID_IDOCFONTLIST)));
        // The attribute holds a UID and not a name, so the family must first have an entry in the
        // document's own font list; kAddIfMissing makes one if there is none.
        InterfacePtr<ITextAttrFontUID> family(CreateObject2<ITextAttrFontUID>(kTextAttrFontUIDBoss));
        family->SetFontUID(fonts->GetFamilyUID(PMString("Liberation Sans", PMString::kNoTranslate),
                                               IDocFontList::kAddIfMissing));
        AttributeBossList sans;
        sans.ApplyAttribute(family.get());
        ASSERT_EQ(ApplyList(story.get(), 0, 23, sans), kSuccess);
        // Only the style name is overridden here. The family applied to the whole text before
        // stays in force, so the two words end up in the bold face of the same family.
        InterfacePtr<ITextAttrFontStyle> bold(CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss));
        bold->SetStyleName(PMString("Bold", PMString::kNoTranslate));
        AttributeBossList bolder;
        bolder.ApplyAttribute(bold.get());
        ASSERT_EQ(ApplyList(story.get(), 6, 5, bolder), kSuccess);
        ASSERT_EQ(ApplyList(story.get(), 18, 5, bolder), kSuccess);
    }
    // Takes the page range as text, just as the command does, so that tests can pass malformed
    // ranges. The result is the command's own, or kFailure if it has no export data interface.
    ErrorCode Export(const std::string& pages, const std::string& path) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kEPSExportCmdBoss));
        InterfacePtr<IEPSExportCmdData> data(command.get(), UseDefaultIID());
        if (!data)
            return kFailure;
        data->Set(::GetUIDRef(fDocument), IDFile(path), PMString(pages.c_str(), PMString::kNoTranslate),
                  kFalse);
        return CmdUtils::ProcessCommand(command.get());
    }
    int32 PageCount() {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return pages->GetPageCount();
    }

    // Both are set in SetUp once the host is running, and the database pointer is taken from the
    // document.
    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    TempFolder fOut{"eps-export"};
};

TEST_F(EpsExport, EachFaceOnThePageIsEmbeddedOnceAsItsFileInHex) {
    AddSansText();
    EmbedEverything();
    const std::string path = fOut.Path() + "/page.eps";
    ASSERT_EQ(Export("+1", path), kSuccess);
    const std::string eps = ReadFile(path);
    // With a start position of 0, rfind can only match at the very beginning, so the header must
    // be the first thing in the file.
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    // The text changes face four times over, Regular, Bold, Regular, Bold, but each face may
    // appear only once.
    EXPECT_EQ(Occurrences(eps, "%%BeginResource: font "), 2u) << eps.substr(0, 400);
    EXPECT_EQ(Occurrences(eps, "%%EndResource\n"), 2u);
    for (const char* style : {"Regular", "Bold"}) {
        SCOPED_TRACE(style);
        const std::string face =
            std::string("/usr/share/fonts/truetype/liberation2/LiberationSans-") + style + ".ttf";
        ASSERT_TRUE(IDFile(face).Exists());
        // The regular face has no style suffix in its font name, although its file name ends in
        // "-Regular".
        const std::string name =
            std::string("LiberationSans") + (std::string(style) == "Bold" ? "-Bold" : "");
        // The whole resource is built as one string, so a single search checks the name, every
        // byte of the font, the line breaks and the end marker together.
        const std::string resource =
            "%%BeginResource: font " + name + "\n" + Hex(ReadFile(face)) + "%%EndResource\n";
        EXPECT_EQ(Occurrences(eps, resource), 1u);
    }
    EXPECT_EQ(Occurrences(eps, "(World) show"), 2u);
    EXPECT_EQ(PageCount(), 1) << "the export leaves the document as it was";
}

TEST_F(EpsExport, WithoutEmbeddingTheFontsAreNamedAsNeeded) {
    AddSansText();
    InterfacePtr<IEPSExportPrefs> prefs = Prefs();
    // A refused value changes nothing: the next line still reads kEmbedNone.
    EXPECT_FALSE(prefs->SetPreference(IEPSExportPrefs::kFontEmbedding, 3)) << "not a value it takes";
    EXPECT_EQ(prefs->GetPreference(IEPSExportPrefs::kFontEmbedding), IEPSExportPrefs::kEmbedNone);
    // A preference that does not exist reads as -1.
    EXPECT_EQ(prefs->GetPreference(static_cast<IEPSExportPrefs::Preference>(9)), -1);
    const std::string path = fOut.Path() + "/plain.eps";
    ASSERT_EQ(Export("+1", path), kSuccess);
    const std::string eps = ReadFile(path);
    // The newline ends the name, so that "LiberationSans-Bold" is not counted as a match.
    EXPECT_EQ(Occurrences(eps, "%%BeginResource: font LiberationSans\n"), 0u);
    EXPECT_EQ(Occurrences(eps, "%%IncludeResource: font "), 2u);

    // A font larger than the limit is not embedded either.
    EmbedEverything();
    // This must follow EmbedEverything, which sets the limit to 999999. Embedding is now asked
    // for, and only the limit keeps the fonts out.
    prefs->SetLargestEmbeddedFont(1);
    ASSERT_EQ(Export("+1", path), kSuccess);
    EXPECT_EQ(Occurrences(ReadFile(path), "%%BeginResource"), 0u);
}

// The face's file is read to be embedded only as far as the preferences allow, and only when it is a
// regular file: a pipe put in its place (nobody ever writes to it) made the export wait for ever.
class EpsExportOfChangedFonts : public EpsExport {
protected:
    // The font folder is filled and the variable set before EpsExport::SetUp, because that call
    // starts the host. The tests can then replace a face in the copy without touching the system's
    // fonts.
    void SetUp() override {
        fFonts.emplace("eps-fonts");
        fFace = fFonts->Path() + "/LiberationSans-Regular.ttf";
        boost::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                     fFace);
        // The bold face has to be there too, since AddSansText sets both occurrences of "World" in
        // it.
        for (const char* other : {"LiberationSans-Bold.ttf", "LiberationSerif-Regular.ttf"})
            boost::filesystem::copy_file(std::string("/usr/share/fonts/truetype/liberation2/") + other,
                                         fFonts->Path() + "/" + other);
        setenv("DTPHOST_SYSTEM_FONTS_DIR", fFonts->Path().c_str(), 1);
        EpsExport::SetUp();
    }
    // The variable belongs to the whole process. Left set, it would point the tests that follow to
    // a temporary folder made for this one.
    void TearDown() override {
        EpsExport::TearDown();
        unsetenv("DTPHOST_SYSTEM_FONTS_DIR");
    }
    // Empty until SetUp makes the folder. It is a member so that the folder's object outlives the
    // test body and TearDown.
    std::optional<TempFolder> fFonts;
    std::string fFace;
};

TEST_F(EpsExportOfChangedFonts, AFontFileThatBecameAPipeOrGrewPastTheLimitIsNamedNotRead) {
    AddSansText();
    EmbedEverything();
    const std::string path = fOut.Path() + "/page.eps";
    // This first export shows that the face is found and embedded while it is an ordinary file, so
    // its absence later can only come from the change to the file.
    ASSERT_EQ(Export("+1", path), kSuccess) << "the face is composed with, and embedded, while it is a file";
    ASSERT_EQ(Occurrences(ReadFile(path), "%%BeginResource: font LiberationSans\n"), 1u);

    boost::filesystem::remove(fFace);
    // Opening a pipe for reading blocks until someone opens it for writing. An export that simply
    // opened the path would hang here, so the kind of file has to be known first.
    ASSERT_EQ(mkfifo(fFace.c_str(), 0600), 0);
    ASSERT_EQ(Export("+1", path), kSuccess);
    std::string eps = ReadFile(path);
    EXPECT_EQ(Occurrences(eps, "%%BeginResource: font LiberationSans\n"), 0u);
    // The export still succeeds, and the font is named as needed instead of being embedded.
    EXPECT_EQ(Occurrences(eps, "%%IncludeResource: font LiberationSans\n"), 1u);

    // The pipe must go before the path is written again: opening it for writing would wait for a
    // reader that never comes.
    boost::filesystem::remove(fFace);
    // The file is regular again but 2097152 bytes long, against a limit set to 1024 on the next
    // line, so now the size alone has to keep it out.
    WriteWholeFile(fFace, std::string(2 * 1024 * 1024, 'x'));
    Prefs()->SetLargestEmbeddedFont(1024);
    ASSERT_EQ(Export("+1", path), kSuccess);
    eps = ReadFile(path);
    EXPECT_EQ(Occurrences(eps, "%%BeginResource: font LiberationSans\n"), 0u);
    EXPECT_EQ(Occurrences(eps, "%%IncludeResource: font LiberationSans\n"), 1u);
}

TEST_F(EpsExport, APageRangeOtherThanOneAbsolutePageFailsAndWritesNothing) {
    AddSansText();
    // In order: a page past the only one, a page before the first, a number without the plus sign,
    // a span of pages, nothing at all, and a number too large for an int32.
    for (const char* range : {"+2", "+0", "1", "+1-2", "", "+99999999999"}) {
        SCOPED_TRACE(range);
        const std::string path = fOut.Path() + "/none.eps";
        EXPECT_NE(Export(range, path), kSuccess);
        // The path is the same for each range, so a file left behind by one of them would be
        // noticed.
        EXPECT_FALSE(IDFile(path).Exists());
    }
}

TEST_F(EpsExport, ANewPageFollowsTheSpreadsLastPage) {
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    const UIDRef spread(fDataBase, spreads->GetNthSpreadUID(0));
    // This is a live view of the spread and not a snapshot. After the command it already counts
    // the new page, which the check for the last page below relies on.
    InterfacePtr<ISpread> before(spread, UseDefaultIID());
    const UID last = before->GetNthPageUID(before->GetNumPages() - 1);
    InterfacePtr<IGeometry> lastBounds(fDataBase, last, UseDefaultIID());

    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageCmdBoss));
    // The item list works both ways: it carries the spread in, and after the command it holds the
    // one new page.
    command->SetItemList(UIDList(spread));
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    ASSERT_EQ(command->GetItemList().Length(), 1);
    const UID page = command->GetItemList().At(0);
    EXPECT_EQ(PageCount(), 2);
    EXPECT_EQ(before->GetNthPageUID(before->GetNumPages() - 1), page);
    InterfacePtr<IGeometry> bounds(fDataBase, page, UseDefaultIID());
    // The new page starts exactly where the old last page ends, with no gap or overlap, and takes
    // over its width and height.
    EXPECT_EQ(bounds->GetSpreadBounds().left, lastBounds->GetSpreadBounds().right);
    EXPECT_EQ(bounds->GetSpreadBounds().Width(), lastBounds->GetSpreadBounds().Width());
    EXPECT_EQ(bounds->GetSpreadBounds().Height(), lastBounds->GetSpreadBounds().Height());

    InterfacePtr<ICommand> notSpread(CmdUtils::CreateCommand(kNewPageCmdBoss));
    // The list now holds a page where the command needs a spread. It must fail and leave the page
    // count at 2.
    notSpread->SetItemList(UIDList(UIDRef(fDataBase, page)));
    EXPECT_NE(CmdUtils::ProcessCommand(notSpread.get()), kSuccess);
    EXPECT_EQ(PageCount(), 2);
}

TEST_F(EpsExport, TheOutputSessionKeepsWhatOutputCodeSetsAroundAnExport) {
    // Calls recorded earlier are dropped first, since the comparison at the end expects exactly
    // the four made here.
    host::ClearOutputSessionCalls();
    InterfacePtr<IOutputSession> session(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(session);
    session->SetQuietOutput(1);
    session->SetFontDownloadCache(1, 0);
    EXPECT_TRUE(session->IsFontDownloadCacheOn());
    session->SetFontDownloadCache(0);
    session->SetQuietOutput(0);
    EXPECT_FALSE(session->IsFontDownloadCacheOn());
    // The calls are kept in order with the arguments as given, so the call that switches the cache
    // off shows one number and the one that switches it on shows two. Asking whether the cache is
    // on leaves no entry.
    EXPECT_EQ(host::OutputSessionCalls(),
              (std::vector<std::string>{"quiet 1", "font cache 1 0", "font cache 0", "quiet 0"}));
}
} // namespace
