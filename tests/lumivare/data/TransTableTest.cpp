// Character translation tables: the line parser, loading (line ends, syntax errors and the table kept
// in use, the cache by name and date), translation, the standard template and where table files lie.
#include "data/delimited/TransTable.h"

#include "InProgramLumivare.h"
#include "PascalString.h"
#include "StringTable.h"
#include "UIScript.h"
#include "foundation/messages/LVTRFolders.h"
#include "portability/TLWFileLayer.h"

#include <boost/filesystem.hpp>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utime.h>

#include <string>
#include <vector>

namespace {
// While it lives this process can open no further file: an open that fails even for root, which no
// permission stops.
class NoFileCanBeOpened {
public:
    NoFileCanBeOpened() {
        ::getrlimit(RLIMIT_NOFILE, &fSaved);
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        ::close(lowestFree);
        rlimit limited = fSaved;
        limited.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &limited);
    }
    ~NoFileCanBeOpened() { ::setrlimit(RLIMIT_NOFILE, &fSaved); }
    NoFileCanBeOpened(const NoFileCanBeOpened&) = delete;
    NoFileCanBeOpened& operator=(const NoFileCanBeOpened&) = delete;

private:
    rlimit fSaved{};
};

struct LineCase {
    std::string line;
    int16 result;
    uint8 from, to, hasTo;
};

TEST(TransTableLines, ParseAllThreeFormsAndRefuseTheRest) {
    const LineCase cases[] = {
        {"65\t97", 0, 65, 97, 1},
        {"$41\t$61", 0, 65, 97, 1},
        {"<A>\t<a>", 0, 65, 97, 1},
        {"$4f\t$4F", 0, 79, 79, 1},
        {"007\t0", 0, 7, 0, 1},
        {"<A>ignored\t<b>too", 0, 65, 98, 1},
        {"13", 0, 13, 0, 0},
        {"13\t", 0, 13, 0, 0},
        // The split is at the last tab, so a tab between angle brackets can be mapped.
        {"<\t>\t32", 0, 9, 32, 1},
        {"< >\t<_>", 0, 32, 95, 1},
        // The no-break space is a blank; the byte 202 is not.
        {"\xA0"
         "65\t97\xA0",
         0, 65, 97, 1},
        {" \xA0\t65\t97 \xA0\r", 0, 65, 97, 1},
        {"256\t1", -1, 0, 0, 0},
        {"1\t256", -1, 0, 0, 1},
        {"0065\t1", -1, 0, 0, 0},
        {"65 97", -1, 0, 0, 0},
        {"65\t 97", -1, 0, 0, 1},
        {"65\t\t97", -1, 0, 0, 0},
        {"\xCA"
         "65\t97",
         -1, 0, 0, 0},
        {"65\t97\xCA", -1, 0, 0, 1},
        {" \t \xA0", -1, 0, 0, 0},
        {"", -1, 0, 0, 0},
        {"$4G\t1", -1, 0, 0, 0},
        {"$411", -1, 0, 0, 0},
        {"$4", -1, 0, 0, 0},
        {"<A", -1, 0, 0, 0},
        {"-1", -1, 0, 0, 0},
        {"x\t1", -1, 0, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.line));
        uint8 from = 99, to = 99, hasTo = 99;
        ASSERT_EQ(ParseTransTableLine(PStr(c.line), &from, &to, &hasTo), c.result);
        if (c.result != 0)
            continue;
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
        EXPECT_EQ(hasTo, c.hasTo);
    }
    uint8 from = 1, to = 1, hasTo = 1;
    EXPECT_EQ(ParseTransTableLine(PStr("$zz"), &from, &to, &hasTo), -1);
    EXPECT_EQ(from + to + hasTo, 0) << "every result is cleared first";
}

TEST(TransTableLines, ParseHexByte) {
    struct Case {
        std::string text;
        int16 result;
        uint8 value;
    };
    for (const Case& c :
         {Case{"$41", 0, 65}, Case{"$ff", 0, 255}, Case{"$Ff", 0, 255}, Case{"$00", 0, 0}, Case{"41", -1, 0},
          Case{"#41", -1, 0}, Case{"$4", -1, 0}, Case{"$4g", -1, 0}, Case{"$411", -1, 0}}) {
        uint8 value = 7;
        EXPECT_EQ(ParseHexByte(PStr(c.text), &value), c.result) << c.text;
        EXPECT_EQ(value, c.result == 0 ? c.value : 7) << c.text;
    }
}

class TransTables : public InProgramLumivare {
protected:
    void SetUp() override {
        gSharedConfigFolder = 0;
        ResetTransTable();
        ResetExportTransTable();
        StartWithLumivare();
    }
    void TearDown() override {
        ResetTransTable();
        ResetExportTransTable();
        InProgramLumivare::TearDown();
    }

    std::string Folder() const { return fRoaming.Path() + "/Talvern/Lumivare/TransTable"; }
    // Writes a table file and gives it the modification date `date` (seconds since 1970).
    void WriteTable(const std::string& name, const std::string& text, time_t date = 1700000000) {
        boost::filesystem::create_directories(Folder());
        const std::string path = Folder() + "/" + name;
        WriteWholeFile(path, text);
        const utimbuf times{date, date};
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }
    static std::string Import(const std::string& bytes) { return Translate(bytes, ApplyTransTable); }
    static std::string Export(const std::string& bytes) { return Translate(bytes, ApplyExportTransTable); }
    static std::string Translate(std::string bytes, void (*apply)(uint8*, int32*)) {
        int32 length = static_cast<int32>(bytes.size());
        apply(reinterpret_cast<uint8*>(&bytes[0]), &length);
        return bytes.substr(0, static_cast<size_t>(length));
    }
    static void ExpectSyntaxAlert(const std::string& name, int32 line) {
        host::UIScript::ExpectAlert("Error in line " + std::to_string(line) + " of the translation table \"" +
                                        name + "\". The table was not loaded.",
                                    "OK");
    }
};

TEST_F(TransTables, ImportAndExportTablesMapAndDeleteBytesIndependently) {
    WriteTable("Lower A", "65\t97\r\n13\r\n10\t\r\n");
    WriteTable("Upper b", "$62\t$42\r\n");
    EXPECT_EQ(LoadTransTable(PStr("Lower A")), 0);
    EXPECT_EQ(LoadExportTransTable(PStr("Upper b")), 0);
    EXPECT_EQ(Import("AAb\r\nA\xFF"), "aab"
                                      "a\xFF");
    EXPECT_EQ(Export("AAb\r\n"), "AAB\r\n");

    // No name: no table, whatever was loaded before; the value passes unchanged.
    EXPECT_EQ(LoadTransTable(PStr("")), 0);
    EXPECT_EQ(Import("AAb\r\n"), "AAb\r\n");
    EXPECT_EQ(LoadExportTransTable(nullptr), 0);
    EXPECT_EQ(Export("AAb\r\n"), "AAb\r\n");

    EXPECT_EQ(LoadTransTable(PStr("Lower A")), 0);
    ResetTransTable();
    EXPECT_EQ(Import("A"), "A");
    EXPECT_TRUE(host::UIScript::Events().empty());
}

TEST_F(TransTables, LinesEndAtCROrLFOrBothAndTheLastNeedsNoEnd) {
    const std::string longComment = ";" + std::string(400, 'c');
    WriteTable("Mixed", "65\t97\r66\t98\n67\t99\r\n\r\n\n" + longComment + "\r\n68\t100\r\n65\t$41\r\n" +
                            std::string(249, ' ') + "70\t102\r\n69");
    EXPECT_EQ(LoadTransTable(PStr("Mixed")), 0);
    EXPECT_EQ(Import("ABCDEF"), "Abcdf") << "later lines win, and E on the last line is deleted";
}

TEST_F(TransTables, ASyntaxErrorNamesItsLineAndKeepsTheTableInUse) {
    WriteTable("Good", "65\t97\r\n");
    ASSERT_EQ(LoadTransTable(PStr("Good")), 0);
    struct Case {
        std::string text;
        int32 line;
    };
    // Lines are counted as the user sees them: CR LF ends one line, empty lines and comments count.
    const Case cases[] = {
        {"66\t98\r\n\r\n; comment\r\n256\t1\r\n", 4},
        {"66\t98\r\r\n66 98", 3},
        {"   \r\n", 1},
        {"66\t98\n" + std::string(256, '6') + "\n", 2},
        {"66\t98\n" + std::string(255, ' ') + "66\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteTable("Broken", c.text);
        ExpectSyntaxAlert("Broken", c.line);
        EXPECT_EQ(LoadTransTable(PStr("Broken")), 0);
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        EXPECT_EQ(Import("AB"), "aB") << "the table loaded before stays in use, B is not half-mapped";
    }
    // The broken file was never taken for loaded: the same file, same date, is read and refused again.
    ExpectSyntaxAlert("Broken", 2);
    EXPECT_EQ(LoadTransTable(PStr("Broken")), 0);
    // Mended, it loads.
    WriteTable("Broken", "66\t98\r\n", 1700000100);
    EXPECT_EQ(LoadTransTable(PStr("Broken")), 0);
    EXPECT_EQ(Import("AB"), "Ab");

    // Without a table before, a broken one leaves none.
    ResetTransTable();
    WriteTable("Broken", "66\t98\r\n66 98\r\n", 1700000200);
    ExpectSyntaxAlert("Broken", 2);
    EXPECT_EQ(LoadTransTable(PStr("Broken")), 0);
    EXPECT_EQ(Import("AB"), "AB");
}

TEST_F(TransTables, AFileIsReadOnceUntilItsDateChanges) {
    WriteTable("Cached", "65\t97\r\n", 1700000000);
    EXPECT_EQ(LoadTransTable(PStr("Cached")), 0);
    EXPECT_EQ(Import("A"), "a");
    // New content under the old date is not seen: the file was not read again.
    WriteTable("Cached", "65\t98\r\n", 1700000000);
    EXPECT_EQ(LoadTransTable(PStr("Cached")), 0);
    EXPECT_EQ(Import("A"), "a");
    WriteTable("Cached", "65\t98\r\n", 1700000001);
    EXPECT_EQ(LoadTransTable(PStr("Cached")), 0);
    EXPECT_EQ(Import("A"), "b");
    // Names are compared byte for byte.
    WriteTable("cached", "65\t99\r\n", 1700000001);
    EXPECT_EQ(LoadTransTable(PStr("cached")), 0);
    EXPECT_EQ(Import("A"), "c");
    // The two tables have a cache each.
    EXPECT_EQ(LoadExportTransTable(PStr("Cached")), 0);
    EXPECT_EQ(Export("A"), "b");
    EXPECT_EQ(Import("A"), "c");
}

TEST_F(TransTables, AMissingFileLoadsNoTableAndAnUnopenedOneKeepsTheTableInUse) {
    WriteTable("Good", "65\t97\r\n");
    ASSERT_EQ(LoadTransTable(PStr("Good")), 0);
    EXPECT_EQ(LoadTransTable(PStr("Missing")), kTransTableMissing);
    EXPECT_EQ(Import("A"), "A");
    EXPECT_EQ(LoadTransTable(PStr("Missing")), kTransTableMissing);
    // It appears later: its date is new, so it is read.
    WriteTable("Missing", "65\t98\r\n");
    EXPECT_EQ(LoadTransTable(PStr("Missing")), 0);
    EXPECT_EQ(Import("A"), "b");

    // A file that is there but cannot be opened leaves the table in use, and is tried again next time.
    ASSERT_EQ(LoadTransTable(PStr("Good")), 0);
    WriteTable("Unopened", "65\t98\r\n");
    int16 result = 0;
    {
        NoFileCanBeOpened guard;
        result = LoadTransTable(PStr("Unopened"));
    }
    EXPECT_EQ(result, kTransTableFailed);
    EXPECT_EQ(Import("A"), "a");
    EXPECT_EQ(LoadTransTable(PStr("Unopened")), 0);
    EXPECT_EQ(Import("A"), "b");
}

TEST_F(TransTables, ATableNameNeverLeavesTheFolder) {
    boost::filesystem::create_directories(Folder());
    // A table file of the same name in the folders above must not be taken.
    WriteWholeFile(fRoaming.Path() + "/Talvern/Lumivare/x", "65\t97\r\n");
    char path[kTransTablePathSize];
    EXPECT_EQ(GetTransTableFolder(PStr("../x"), path, nullptr), kTransTableMissing);
    EXPECT_EQ(std::string(path), Folder() + "/..%2Fx");
    EXPECT_EQ(LoadTransTable(PStr("../x")), kTransTableMissing);
    EXPECT_EQ(LoadTransTable(PStr("..")), kTransTableMissing);
    EXPECT_EQ(Import("A"), "A");

    // The file the name stands for loads. Names are platform text: "é" is the byte 0xE9.
    WriteTable("..%2Fx", "65\t97\r\n");
    WriteTable("Caf\xC3\xA9", "65\t98\r\n");
    EXPECT_EQ(LoadTransTable(PStr("../x")), 0);
    EXPECT_EQ(Import("A"), "a");
    EXPECT_EQ(LoadTransTable(PStr("Caf\xE9")), 0);
    EXPECT_EQ(Import("A"), "b");

    char* found = nullptr;
    EXPECT_EQ(GetTransTablePathString(PStr("Caf\xE9"), &found, noErr), noErr);
    EXPECT_EQ(std::string(found), Folder() + "/Caf\xE9") << "in the platform encoding";
    TLWFreeCString(&found);
    EXPECT_EQ(GetTransTablePathString(PStr("Missing"), &found, noErr), noErr);
    EXPECT_EQ(std::string(found), "");
    TLWFreeCString(&found);
    EXPECT_EQ(GetTransTablePathString(PStr("../x"), &found, 5), 5);
    EXPECT_EQ(found, nullptr);

    uint8 created = 9;
    EXPECT_EQ(GetTransTableFolder(PStr(""), path, &created), kTransTableFound);
    EXPECT_EQ(std::string(path), Folder());
    EXPECT_EQ(created, 0);
}

TEST_F(TransTables, TheTemplateIsWrittenOnlyIntoANewFolder) {
    const std::string templatePath = Folder() + "/Standard Template.txt";
    // A start-up that failed earlier leaves the folder for a later one to find new.
    EXPECT_EQ(WriteStandardTransTableTemplate(110), 110);
    EXPECT_FALSE(boost::filesystem::exists(Folder()));

    EXPECT_EQ(WriteStandardTransTableTemplate(noErr), noErr);
    const std::string text = ReadWholeFile(templatePath);
    EXPECT_EQ(text.size(), 2930u);
    EXPECT_EQ(text.substr(0, 21), "; Standard Template\r\n");
    EXPECT_EQ(text.substr(843, 13), ";\r\n0\t0\r\n1\t1\r\n") << "24 comment lines of 846 bytes first";
    EXPECT_EQ(text.substr(text.size() - 18), "254\t254\r\n255\t255\r\n");
    size_t lines = 0, comments = 0;
    for (size_t at = 0, end = 0; at < text.size(); at = end + 2) {
        end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "every line ends in CR LF";
            break;
        }
        ++lines;
        comments += text[at] == ';';
    }
    EXPECT_EQ(lines, 280u);
    EXPECT_EQ(comments, 24u);
    std::vector<std::string> entries;
    for (const auto& entry : boost::filesystem::directory_iterator(Folder()))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"Standard Template.txt"}) << "no temporary file is left";

    // The template is a table itself: the identity.
    EXPECT_EQ(LoadTransTable(PStr("Standard Template.txt")), 0);
    EXPECT_EQ(Import("A\r\n\xFF"), "A\r\n\xFF");

    // The folder exists now: nothing is written again.
    boost::filesystem::remove(templatePath);
    EXPECT_EQ(WriteStandardTransTableTemplate(noErr), noErr);
    EXPECT_FALSE(boost::filesystem::exists(templatePath));
}

TEST_F(TransTables, TheTemplateTextPassesThroughTheStringTables) {
    ASSERT_EQ(WriteStandardTransTableTemplate(noErr), noErr);
    const std::string english = ReadWholeFile(Folder() + "/Standard Template.txt");
    boost::filesystem::remove_all(Folder());
    host::StringTable::Add(english, "; Vorlage \xC3\xA4\r\n0\t0\r\n");
    EXPECT_EQ(WriteStandardTransTableTemplate(noErr), noErr);
    EXPECT_EQ(ReadWholeFile(Folder() + "/Standard Template.txt"), "; Vorlage \xE4\r\n0\t0\r\n")
        << "written in the platform encoding";
}

TEST_F(TransTables, ATemplateThatCannotBeWrittenLeavesNoFile) {
    OSErr status = noErr;
    {
        NoFileCanBeOpened guard;
        status = WriteStandardTransTableTemplate(noErr);
    }
    EXPECT_EQ(status, kTLWCreateErr);
    EXPECT_TRUE(boost::filesystem::is_empty(Folder()));
}
} // namespace
