// Sections name the pages: the create-section command, the names that follow from the sections in
// page order, undo, saving, and the file check of sections.
#include "DocumentStates.h"
#include "HostFixture.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IMasterSpreadList.h"
#include "IPageList.h"
#include "ISection.h"
#include "ISession.h"
#include "ISpread.h"
#include "InterfacePtr.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Checks how pages get their names, first by formatting single numbers and then on a six-page
// document whose sections are made by command. The fixture's helpers run that command and read
// every page's name back in page order, so a test compares whole lists of names. Refused commands
// are checked against a dump of the document, which must not change. The last test takes sections
// through undo, redo, saving and reopening, then damages the saved text and expects each damage to
// be refused with its reason.
TEST(SectionPageNames, FollowTheNumberStyleAndThePrefix) {
    const struct {
        int32 number;
        int32 style;
        bool16 includePrefix;
        const char* name;
    } cases[] = {
        {7, kArabicNumbers, kFalse, "7"},
        {12, kArabicNumbers, kTrue, "A-12"},
        {1994, kUpperRomanNumbers, kFalse, "MCMXCIV"},
        {4, kLowerRomanNumbers, kTrue, "A-iv"},
        {4000, kUpperRomanNumbers, kFalse, "4000"}, // past what roman digits write
        {1, kUpperLetterNumbers, kFalse, "A"},
        {26, kUpperLetterNumbers, kFalse, "Z"},
        {27, kLowerLetterNumbers, kFalse, "aa"},
        {703, kUpperLetterNumbers, kFalse, "AAA"},
    };
    // Letters run on like column names: 26 names of one letter and 676 of two make 702, so 703 is
    // AAA. Every row is given the prefix A-, but it shows up only where includePrefix is set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatSectionPageName(c.number, c.style, PMString("A-"), c.includePrefix).GetUTF8String(),
                  c.name);
    }
}

// Holds a document of six pages, two to a spread, and its database. Both pointers must be set
// again when a test closes the document and opens another.
class Sections : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Sections", PMString::kNoTranslate);
        settings.pages = 6;
        settings.pagesPerSpread = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
    }

    // The index is looked up anew on each call, so after pages are added in front the same index
    // gives a different page.
    UID Page(int32 index) const {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return pages->GetNthPageUID(index);
    }
    std::vector<std::string> Names() const {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        std::vector<std::string> names;
        for (int32 i = 0; i < pages->GetPageCount(); ++i) {
            PMString name;
            pages->GetPageString(pages->GetNthPageUID(i), &name);
            names.push_back(name.GetUTF8String());
        }
        return names;
    }
    // Runs the command on one page and hands back its error, so that a test can expect failure as
    // well as success. The marker is the same fixed text in each section.
    ErrorCode NewSection(UID page, const char* prefix, int32 start, int32 style, bool16 includePrefix,
                         bool16 continued, UID* section = nullptr) const {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSectionCmdBoss));
        InterfacePtr<INewSectionCmdData> data(command.get(), UseDefaultIID());
        EXPECT_TRUE(data);
        data->Set(UIDRef(fDataBase, page), PMString(prefix), PMString("Part"), start, style, includePrefix,
                  continued);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        // After the command has run, its item list holds the section at index 0, whether that
        // section is new or was changed.
        if (section)
            *section = command->GetItemList().At(0);
        return error;
    }
    std::vector<std::string> Dump() const { return DumpWithoutRoot(fDocument); }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(Sections, PagesAreNamedByTheSectionThatHoldsThem) {
    EXPECT_EQ(Names(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    // Made out of page order: the names follow the pages' order, not the sections'.
    ASSERT_EQ(NewSection(Page(4), "", 1, kLowerRomanNumbers, kFalse, kTrue), kSuccess);
    UID first;
    ASSERT_EQ(NewSection(Page(1), "A-", 10, kArabicNumbers, kTrue, kFalse, &first), kSuccess);
    // The section at index 4 was made with start 1 but also as continued, so the start is ignored:
    // pages 1 to 3 count 10, 11, 12 and it goes on with 13 and 14, written xiii and xiv.
    EXPECT_EQ(Names(), (std::vector<std::string>{"1", "A-10", "A-11", "A-12", "xiii", "xiv"}));
    InterfacePtr<ISectionList> sections(fDocument, UseDefaultIID());
    ASSERT_EQ(sections->GetSectionCount(), 2);
    // The list is in page order too: the section made second comes first because its page is
    // earlier.
    EXPECT_EQ(sections->GetNthSectionUID(0), first);
    EXPECT_EQ(sections->GetSectionOfPage(Page(3)), first);
    // The first page comes before any section, so it belongs to none and is numbered from 1.
    EXPECT_EQ(sections->GetSectionOfPage(Page(0)), kInvalidUID);
    // The number comes without prefix or style: the page named A-12 answers 12.
    EXPECT_EQ(sections->GetPageNumber(Page(3)), 12);

    // A new section at a page that starts one changes that section.
    UID again;
    ASSERT_EQ(NewSection(Page(1), "B-", 1, kUpperLetterNumbers, kTrue, kFalse, &again), kSuccess);
    EXPECT_EQ(again, first);
    // Restarting the first section at 1 also moves the continued one behind it: A, B, C are 1 to
    // 3, so the next pages are iv and v.
    EXPECT_EQ(Names(), (std::vector<std::string>{"1", "B-A", "B-B", "B-C", "iv", "v"}));

    // A spread put in front renumbers what follows, at no cost to the names' correctness.
    host::AddSpread(fDocument, 1, kInvalidUID, 0);
    // Sections hold on to their pages and not to positions. The new front page is 1, the old first
    // page becomes 2, and B-A still stands on the page where the section starts.
    EXPECT_EQ(Names(), (std::vector<std::string>{"1", "2", "B-A", "B-B", "B-C", "iv", "v"}));
}

TEST_F(Sections, TheCommandRefusesWhatNoSectionCanBe) {
    InterfacePtr<IMasterSpreadList> masters(fDocument, UseDefaultIID());
    // A master spread supplies two of the bad pages: a page that is not among the document's own,
    // and the spread's own UID, which is no page at all.
    InterfacePtr<ISpread> master(
        static_cast<ISpread*>(fDataBase->Instantiate(masters->GetNthMasterSpreadUID(0), IID_ISPREAD)));
    const struct {
        const char* label;
        UID page;
        int32 start;
        int32 style;
    } cases[] = {
        {"a master page", master->GetNthPageUID(0), 1, kArabicNumbers},
        {"no page", kInvalidUID, 1, kArabicNumbers},
        {"a spread", GetUID(master.get()), 1, kArabicNumbers},
        {"start number 0", Page(1), 0, kArabicNumbers},
        {"start number past 999999", Page(1), 1000000, kArabicNumbers},
        {"an unknown style", Page(1), 1, 9},
    };
    // Taken once before the loop, so a change left behind by one refused row would also fail the
    // rows after it.
    const std::vector<std::string> before = Dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NE(NewSection(c.page, "", c.start, c.style, kFalse, kFalse), kSuccess);
        EXPECT_EQ(Dump(), before);
    }
}

TEST_F(Sections, SectionsAreUndoneAndSaved) {
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(NewSection(Page(2), "A-", 1, kArabicNumbers, kTrue, kFalse), kSuccess);
    const std::vector<std::string> one = Names();
    ASSERT_EQ(NewSection(Page(2), "C-", 5, kArabicNumbers, kTrue, kFalse), kSuccess);
    ASSERT_EQ(NewSection(Page(4), "", 1, kArabicNumbers, kFalse, kTrue), kSuccess);
    const std::vector<std::string> three = Names();
    // The second command hit the same page and changed its section to C- from 5, giving C-5 and
    // C-6. The third continues without a prefix, hence 7 and 8.
    EXPECT_EQ(three, (std::vector<std::string>{"1", "2", "C-5", "C-6", "7", "8"}));
    // The first undo removes the section at index 4, the second gives the changed section its A-
    // prefix and start 1 back.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Names(), one);
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(Names(), three);

    // The numbers 34 and 18 in the expected line are the UIDs of the section and its first page.
    // They depend on what was created before, so changing SetUp or the commands above can shift
    // them, and the texts searched for further down with them.
    const std::vector<std::string> dump = Dump();
    EXPECT_NE(
        std::find(dump.begin(), dump.end(),
                  "section 34 page 18 prefix \"C-\" marker \"Part\" start 5 style arabic include-prefix"),
        dump.end());
    std::string problem;
    const std::string path = fRoaming.Path() + "/sections.dtpdoc";
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    host::DocumentFile::Close(fDocument);
    fDocument = host::DocumentFile::Open(IDFile(path), false, &problem);
    ASSERT_NE(fDocument, nullptr) << problem;
    // The old database went with the closed document, so the pointer has to follow before Names
    // and Dump are used again.
    fDataBase = GetDataBase(fDocument);
    EXPECT_EQ(Names(), three);
    EXPECT_EQ(Dump(), dump);

    // A file whose section starts at no page of the document, or where two start at one page, is refused.
    const std::string text = ReadWholeFile(path);
    std::string masterPage;
    {
        // The UID must be read while the document is open, and the block lets go of the interface
        // pointers before the document is closed.
        InterfacePtr<IMasterSpreadList> masters(fDocument, UseDefaultIID());
        InterfacePtr<ISpread> master(
            static_cast<ISpread*>(fDataBase->Instantiate(masters->GetNthMasterSpreadUID(0), IID_ISPREAD)));
        masterPage = std::to_string(master->GetNthPageUID(0).Get());
    }
    host::DocumentFile::Close(fDocument);
    // Changes the first match in a copy of the saved text, so each row carries one damage. If the
    // text is not found the check fails, which keeps a row from quietly testing an undamaged file.
    const auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string copy = text;
        const size_t at = copy.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? copy : copy.replace(at, from.size(), to);
    };
    const struct {
        const char* label;
        std::string text;
        std::string reason;
    } damaged[] = {
        {"a section on a master page", replaced("\"startPage\":18", "\"startPage\":" + masterPage),
         "object 34: \"section\".startPage: object " + masterPage + " is no page of the document"},
        {"two sections at one page", replaced("\"startPage\":23", "\"startPage\":18"),
         "object 35: \"section\".startPage: another section starts at page 18 already"},
        {"a style the host does not write", replaced("\"style\":0", "\"style\":7"),
         "object 34: \"section\".style: no number style 7"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.label);
        // The row's index comes from its address within the array, so c must stay a reference. The
        // files are damaged-0 to damaged-2.
        const std::string bad = fRoaming.Path() + "/damaged-" + std::to_string(&c - damaged) + ".dtpdoc";
        WriteWholeFile(bad, c.text);
        EXPECT_EQ(host::DocumentFile::Open(IDFile(bad), false, &problem), nullptr);
        // The reason names the object at fault: with two sections on page 18, the blame falls on
        // 35, the one read second.
        EXPECT_EQ(problem, "document file " + bad + ": " + c.reason);
    }
}
} // namespace
