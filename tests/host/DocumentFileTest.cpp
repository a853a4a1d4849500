// Document files: everything a document holds survives save, close and open; bad files are refused
// with their reason and change nothing; a refused or interrupted save leaves the old file; the
// document signals arrive in order.
#include "HostFixture.h"

#include "HostDocumentFiles.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentTagData.h"
#include "IHierarchy.h"
#include "IPageBuildPreparation.h"
#include "IPageItemTagData.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITestNote.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Lines = std::vector<std::string>;

class DocumentFiles : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
    }

    std::string PathOf(const std::string& name) const { return fRoaming.Path() + "/" + name; }

    Lines Signals() const {
        Lines lines;
        std::ifstream log(PathOf("signals.log"));
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }
    void ClearSignals() const { std::remove(PathOf("signals.log").c_str()); }
    void Refuse(int service) const { std::ofstream(PathOf("refuse-" + std::to_string(service))) << "\n"; }

    static int32 OpenCount() {
        InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
        return list->GetDocCount();
    }

    static IDocument* NewDocument(const char* name) {
        host::NewDocumentSettings settings;
        settings.name = PMString(name, PMString::kNoTranslate);
        return host::DocumentFile::New(settings);
    }

    IDocument* SavedDocument(const char* name, const std::string& file) {
        IDocument* document = NewDocument(name);
        std::string problem;
        EXPECT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf(file)), &problem), kSuccess) << problem;
        return document;
    }

    template <class T> static InterfacePtr<T> At(IDocument* document, UID uid) {
        return InterfacePtr<T>(static_cast<T*>(GetDataBase(document)->Instantiate(uid, T::kDefaultIID)));
    }
};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Contains(const Lines& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// One kind of data the document model holds: how a test document gets it, and a dump line that shows
// it is there. Each kind the model gains joins this table, and the round trip covers it.
struct DataKind {
    const char* name;
    std::function<void(IDocument*)> add;
    const char* shownBy;
};

UID FirstSpread(IDocument* document) {
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    return spreads->GetNthSpreadUID(0);
}

const std::vector<DataKind>& DataKinds() {
    static const std::vector<DataKind> kinds = {
        {"spreads with pages",
         [](IDocument* d) { host::AddSpread(d, 3, host::FindMasterSpread(d, PMString("A-Master"))); },
         "pages"},
        {"master based on a master",
         [](IDocument* d) {
             host::AddMasterSpread(d, PMString("B-Master", PMString::kNoTranslate), 2,
                                   host::FindMasterSpread(d, PMString("A-Master")));
         },
         "\"B-Master\" based-on"},
        {"page items, nested, on spreads and masters",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID group = host::AddPageItem(UIDRef(database, FirstSpread(d)), kGroupItemBoss);
             host::AddPageItem(UIDRef(database, group), kSplineItemBoss);
             host::AddPageItem(UIDRef(database, host::FindMasterSpread(d, PMString("A-Master"))),
                               kSplineItemBoss);
         },
         "item"},
        {"plug-in data on the document",
         [](IDocument* d) { InterfacePtr<ITestNote>(d, UseDefaultIID())->SetNote("document note"); },
         "data 1 0x7F0303 0000000D"},
        {"plug-in data on a page item",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss);
             InterfacePtr<ITestNote>(
                 static_cast<ITestNote*>(database->Instantiate(frame, ITestNote::kDefaultIID)))
                 ->SetNote("item note");
         },
         "0x7F0303 00000009"},
        {"tag data kept by the host on a page item",
         [](IDocument* d) {
             IDataBase* database = GetDataBase(d);
             const UID frame = host::AddPageItem(UIDRef(database, FirstSpread(d)), kSplineItemBoss);
             InterfacePtr<IPageItemTagData> tag(
                 static_cast<IPageItemTagData*>(database->Instantiate(frame, IID_IPAGEITEMTAGDATA)));
             const uint8 blob[] = {0, 1, 0xFE};
             tag->SetOwnerName(PMString("owner \"quoted\"", PMString::kNoTranslate));
             tag->SetTagName(PMString("Name", PMString::kNoTranslate));
             tag->SetBlob(blob, sizeof blob);
         },
         "pageItemTagData.blob \"0001FE\""},
        {"document tag data in the document workspace",
         [](IDocument* d) {
             InterfacePtr<IDocumentTagData> tag(
                 static_cast<IDocumentTagData*>(QueryPreferences(IID_IDOCUMENTTAGDATA, d)));
             tag->SetTagsDisplayed(1);
             tag->SetChartTagsDisplayed(-2);
         },
         "documentTagData.chartTagsDisplayed -2"},
        {"page build preparation",
         [](IDocument* d) {
             InterfacePtr<IPageBuildPreparation>(d, UseDefaultIID())->MarkPrepared(7, kTrue);
         },
         "pageBuildPreparation.lastOption 7"},
        {"a deleted object's UID stays used",
         [](IDocument* d) { GetDataBase(d)->DeleteUID(GetDataBase(d)->NewUID(kSplineItemBoss)); },
         "next-uid"},
    };
    return kinds;
}

TEST_F(DocumentFiles, EverythingTheModelHoldsSurvivesSaveCloseAndOpen) {
    IDocument* document = NewDocument("Round trip");
    for (const DataKind& kind : DataKinds())
        kind.add(document);
    const Lines before = host::DocumentFile::Dump(document);
    for (const DataKind& kind : DataKinds())
        EXPECT_TRUE(Contains(before, kind.shownBy)) << kind.name;
    // Host data are named fields; only plug-in implementations are streams.
    for (const std::string& line : before)
        EXPECT_EQ(line.rfind("data ", 0) == 0 && line.find(" 0xFE") != std::string::npos, false) << line;
    for (const host::HostFieldGroup& group : host::GetHostFieldGroups())
        if (group.id != kPDFPlacePrefsImpl && group.id != kDocumentTagDataArchiveImpl &&
            group.id != kCatalogDocumentTagDataArchiveImpl && group.id != kCatalogPageItemTagDataImpl) {
            EXPECT_TRUE(Contains(before, std::string(" ") + group.name + ".")) << group.name;
        }

    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("round.dtpdoc")), &problem), kSuccess)
        << problem;
    EXPECT_FALSE(GetDataBase(document)->IsModified());
    ASSERT_EQ(host::DocumentFile::Close(document), kSuccess);
    IDocument* reopened = host::DocumentFile::Open(IDFile(PathOf("round.dtpdoc")), true, &problem);
    ASSERT_NE(reopened, nullptr) << problem;
    EXPECT_EQ(host::DocumentFile::Dump(reopened), before);
    EXPECT_FALSE(GetDataBase(reopened)->IsModified());

    // New objects do not take the UIDs of saved ones, deleted ones included.
    const UID fresh = GetDataBase(reopened)->NewUID(kSplineItemBoss);
    EXPECT_TRUE(Contains(before, "next-uid " + std::to_string(fresh.Get())));

    // Saving what was opened writes the same file again.
    const std::string saved = FileText(PathOf("round.dtpdoc"));
    GetDataBase(reopened)->DeleteUID(fresh);
    ASSERT_EQ(host::DocumentFile::SaveAs(reopened, IDFile(PathOf("again.dtpdoc")), &problem), kSuccess);
    std::string again = FileText(PathOf("again.dtpdoc"));
    const std::string nextBefore = "\"nextUID\": " + std::to_string(fresh.Get());
    const std::string nextAfter = "\"nextUID\": " + std::to_string(fresh.Get() + 1);
    ASSERT_NE(again.find(nextAfter), std::string::npos);
    again.replace(again.find(nextAfter), nextAfter.size(), nextBefore);
    EXPECT_EQ(again, saved);
    host::DocumentFile::Close(reopened);
}

TEST_F(DocumentFiles, DumpFileGivesTheSameLinesAsTheOpenDocument) {
    IDocument* document = SavedDocument("Dumped", "dumped.dtpdoc");
    Lines fromFile;
    std::string problem;
    ASSERT_TRUE(host::DocumentFile::DumpFile(IDFile(PathOf("dumped.dtpdoc")), &fromFile, &problem))
        << problem;
    EXPECT_EQ(fromFile, host::DocumentFile::Dump(document));
    EXPECT_EQ(fromFile.front(), "document \"Dumped\"");
    host::DocumentFile::Close(document);
}

TEST_F(DocumentFiles, StreamsOfModulesNotLoadedAreKeptUnchanged) {
    IDocument* document = SavedDocument("Carried", "carried.dtpdoc");
    host::DocumentFile::Close(document);
    // A stream of an implementation nobody registers, as a module missing in this run would leave.
    std::string text = FileText(PathOf("carried.dtpdoc"));
    const std::string anchor = "\"class\": \"0xFE0201\",";
    text.insert(text.find(anchor) + anchor.size(),
                "\n      \"implementations\": { \"0x7A0001\": \"CAFE\" },");
    std::ofstream(PathOf("carried.dtpdoc"), std::ios::trunc) << text;

    std::string problem;
    document = host::DocumentFile::Open(IDFile(PathOf("carried.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_TRUE(Contains(host::DocumentFile::Dump(document), "data 1 0x7A0001 CAFE"));
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("kept.dtpdoc")), &problem), kSuccess);
    EXPECT_NE(FileText(PathOf("kept.dtpdoc")).find("\"0x7A0001\": \"CAFE\""), std::string::npos);
    host::DocumentFile::Close(document);
}

struct BadFile {
    const char* name;
    std::string (*damage)(std::string text);
    const char* reason;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? std::string("not found: ") + from : text.replace(at, from.size(), to);
}

TEST_F(DocumentFiles, BadFilesAreRefusedWithTheirReasonAndChangeNothing) {
    IDocument* source = NewDocument("Source");
    InterfacePtr<ITestNote>(source, UseDefaultIID())->SetNote("note");
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(source, IDFile(PathOf("good.dtpdoc")), &problem), kSuccess);
    host::DocumentFile::Close(source);
    const std::string good = FileText(PathOf("good.dtpdoc"));

    const BadFile cases[] = {
        {"another version", [](std::string t) { return Replace(t, "\"version\": 1", "\"version\": 2"); },
         "version 2 is not the version 1 this host reads"},
        {"an unknown field at the top",
         [](std::string t) { return Replace(t, "\"version\": 1", "\"version\": 1, \"extra\": 0"); },
         "unknown field \"extra\""},
        {"an unknown field in an object",
         [](std::string t) {
             return Replace(t, "\"class\": \"0xFE0201\"", "\"class\": \"0xFE0201\", \"colour\": 1");
         },
         "object 1: unknown field \"colour\""},
        {"an unknown host field",
         [](std::string t) { return Replace(t, "\"workspace\"", "\"workspace\": 2, \"size\""); },
         "object 1: \"document\": unknown field \"size\""},
        {"broken JSON", [](std::string t) { return t.substr(0, t.size() / 2); }, "not valid JSON at offset"},
        {"a truncated hex stream",
         [](std::string t) { return Replace(t, "\"000000046E6F7465\"", "\"000000046E6F\""); },
         "object 1, implementation 0x7F0303: the stream is truncated or damaged"},
        {"an odd hex stream",
         [](std::string t) { return Replace(t, "\"000000046E6F7465\"", "\"000000046E6F746\""); },
         "object 1, implementation 0x7F0303: expected its stream as a string of hexadecimal byte pairs"},
        {"a wrong field type",
         [](std::string t) { return Replace(t, "\"name\": \"Source\"", "\"name\": 5"); },
         "\"document\".name: expected a string"},
        {"a class nobody defines", [](std::string t) { return Replace(t, "\"0xFE0201\"", "\"0x7A7A7A\""); },
         "object 1: class 0x7A7A7A is not defined"},
    };
    ClearSignals();
    for (const BadFile& bad : cases) {
        const std::string path = PathOf(std::string("bad.dtpdoc"));
        std::ofstream(path, std::ios::trunc) << bad.damage(good);
        problem.clear();
        EXPECT_EQ(host::DocumentFile::Open(IDFile(path), true, &problem), nullptr) << bad.name;
        EXPECT_NE(problem.find(bad.reason), std::string::npos) << bad.name << ": " << problem;
        EXPECT_NE(problem.find(path), std::string::npos) << bad.name << ": " << problem;
        EXPECT_EQ(OpenCount(), 0) << bad.name;
        EXPECT_EQ(FileText(path), bad.damage(good)) << bad.name;
    }
    EXPECT_TRUE(Signals().empty());
}

TEST_F(DocumentFiles, RefusedSaveOrRevertLeavesFileAndDocumentAsTheyWere) {
    IDocument* document = SavedDocument("Guarded", "guarded.dtpdoc");
    const std::string saved = FileText(PathOf("guarded.dtpdoc"));
    InterfacePtr<ITestNote>(document, UseDefaultIID())->SetNote("unsaved");
    Refuse(3600);
    Refuse(3602);
    Refuse(3607);
    ClearSignals();

    std::string problem;
    EXPECT_EQ(host::DocumentFile::Save(document, &problem), host::kDocumentSignalRefusedError);
    EXPECT_NE(problem.find("refused"), std::string::npos);
    EXPECT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("guarded.dtpdoc")), &problem),
              host::kDocumentSignalRefusedError);
    EXPECT_EQ(host::DocumentFile::Revert(document, &problem), nullptr);
    EXPECT_EQ(FileText(PathOf("guarded.dtpdoc")), saved);
    EXPECT_TRUE(GetDataBase(document)->IsModified());
    EXPECT_EQ(InterfacePtr<ITestNote>(document, UseDefaultIID())->GetNote(), "unsaved");
    EXPECT_EQ(Signals(), (Lines{"3600 Guarded guarded.dtpdoc", "3602 Guarded guarded.dtpdoc",
                                "3607 Guarded guarded.dtpdoc"}));
    host::DocumentFile::Close(document);
}

TEST_F(DocumentFiles, RevertPutsBackWhatTheFileHolds) {
    IDocument* document = SavedDocument("Reverted", "reverted.dtpdoc");
    const Lines saved = host::DocumentFile::Dump(document);
    InterfacePtr<ITestNote>(document, UseDefaultIID())->SetNote("changed");
    host::AddSpread(document, 2, kInvalidUID);
    std::string problem;
    IDocument* reverted = host::DocumentFile::Revert(document, &problem);
    ASSERT_NE(reverted, nullptr) << problem;
    EXPECT_EQ(host::DocumentFile::Dump(reverted), saved);
    EXPECT_FALSE(GetDataBase(reverted)->IsModified());
    EXPECT_EQ(OpenCount(), 1);
    host::DocumentFile::Close(reverted);
}

TEST_F(DocumentFiles, ASaveInterruptedBeforeTheRenameLeavesTheOldFileReadable) {
    IDocument* document = SavedDocument("Interrupted", "interrupted.dtpdoc");
    const std::string saved = FileText(PathOf("interrupted.dtpdoc"));
    host::DocumentFile::Close(document);
    const pid_t child = fork();
    if (child == 0) {
        // The writer has its temporary file full, and the process dies before it renames it.
        IPMStream* stream = StreamUtil::CreateFileStreamWrite(
            IDFile(PathOf("interrupted.dtpdoc")), StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename);
        std::string text = "{\"format\": \"dtphost document\", \"version\": 1";
        stream->XferByte(reinterpret_cast<uchar*>(&text[0]), static_cast<int32>(text.size()));
        _exit(stream ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FileText(PathOf("interrupted.dtpdoc")), saved);
    std::string problem;
    document = host::DocumentFile::Open(IDFile(PathOf("interrupted.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    host::DocumentFile::Close(document);
}

TEST_F(DocumentFiles, SignalsArriveInOrderForEveryOperation) {
    std::string problem;
    IDocument* document = NewDocument("Signalled");
    EXPECT_EQ(Signals(), (Lines{"3594 - -", "3595 Signalled -", "3596 Signalled -"}));

    ClearSignals();
    host::DocumentFile::SaveAs(document, IDFile(PathOf("one.dtpdoc")), &problem);
    EXPECT_EQ(Signals(), (Lines{"3602 Signalled one.dtpdoc", "3603 Signalled one.dtpdoc"}));

    ClearSignals();
    host::DocumentFile::Save(document, &problem);
    EXPECT_EQ(Signals(), (Lines{"3600 Signalled one.dtpdoc", "3601 Signalled one.dtpdoc"}));

    ClearSignals();
    host::DocumentFile::SaveACopy(document, IDFile(PathOf("copy.dtpdoc")), &problem);
    EXPECT_EQ(Signals(), (Lines{"3604 Signalled copy.dtpdoc", "3605 Signalled copy.dtpdoc",
                                "3606 Signalled copy.dtpdoc"}));

    ClearSignals();
    document = host::DocumentFile::Revert(document, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_EQ(Signals(), (Lines{"3607 Signalled one.dtpdoc", "3608 Signalled one.dtpdoc"}));

    ClearSignals();
    host::DocumentFile::Close(document);
    EXPECT_EQ(Signals(), (Lines{"3609 Signalled one.dtpdoc", "3610 - one.dtpdoc"}));

    ClearSignals();
    document = host::DocumentFile::Open(IDFile(PathOf("one.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_EQ(Signals(),
              (Lines{"3597 - one.dtpdoc", "3598 Signalled one.dtpdoc", "3599 Signalled one.dtpdoc"}));

    // A file already open answers its document and sends nothing.
    ClearSignals();
    EXPECT_EQ(host::DocumentFile::Open(IDFile(PathOf("one.dtpdoc")), true, &problem), document);
    EXPECT_TRUE(Signals().empty());
    host::DocumentFile::Close(document);
}

TEST_F(DocumentFiles, SaveNeedsAFileAndRevertNeedsASavedDocument) {
    IDocument* document = NewDocument("Unsaved");
    std::string problem;
    EXPECT_EQ(host::DocumentFile::Save(document, &problem), kFailure);
    EXPECT_EQ(problem, "the document has no file yet");
    EXPECT_EQ(host::DocumentFile::Revert(document, &problem), nullptr);
    EXPECT_EQ(problem, "the document was never saved: there is nothing to revert to");
    EXPECT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("no/such/folder/x.dtpdoc")), &problem),
              kFailure);
    EXPECT_NE(problem.find("could not be written"), std::string::npos);
    EXPECT_TRUE(GetDataBase(document)->IsModified() == kFalse);
    IDFile file;
    EXPECT_FALSE(document->GetFile(&file));
    host::DocumentFile::Close(document);
}
} // namespace
