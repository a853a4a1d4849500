// Damaged document files: each is refused, before anything walks it, with its path and the place of the
// fault, both when opened and when dumped; a document out of UIDs makes nothing rather than wrap; walks
// over a layout end whatever it holds; and the example file of docs/document-format.md stays a valid
// document.
#include "HostFixture.h"

#include "DocumentStates.h"

#include "CmdUtils.h"
#include "DocumentSaveChecks.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IHierarchy.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Lines = std::vector<std::string>;

bool Contains(const Lines& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? std::string("not found: ") + from : text.replace(at, from.size(), to);
}

class DamagedDocuments : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
    }

    std::string PathOf(const std::string& name) const { return fRoaming.Path() + "/" + name; }
    std::string Written(const std::string& name, const std::string& text) const {
        WriteWholeFile(PathOf(name), text);
        return PathOf(name);
    }

    static int32 OpenCount() {
        InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
        return list->GetDocCount();
    }
};

// The valid document the damaged fixtures are made from: a spread with its page, the pages layer and
// "Layer 1", and frame 9 on it.
std::string GoodText() {
    return ReadWholeFile(FixturePath("host/document.dtpdoc"));
}

// A group nested `depth` levels below spread layer 7 of the good document: groups 10, 11, … each in the
// one before.
std::string NestedGroups(int depth) {
    std::string text = GoodText();
    const uint32 last = 9 + static_cast<uint32>(depth);
    std::string groups;
    for (uint32 uid = 10; uid <= last; ++uid)
        groups += ",\n{\"uid\":" + std::to_string(uid) + ",\"class\":\"0x401\",\"hierarchy\":{\"parent\":" +
                  std::to_string(uid == 10 ? 7 : uid - 1) + ",\"children\":[" +
                  (uid == last ? std::string() : std::to_string(uid + 1)) + "]}}";
    text = Replace(text, "\"children\":[9]", "\"children\":[9,10]");
    text = Replace(text, "\"nextUID\": 10", "\"nextUID\": " + std::to_string(last + 1));
    return Replace(text, "\n]}", groups + "\n]}");
}

struct Damage {
    const char* name;
    // The damaged file's path, made by the case.
    std::function<std::string()> file;
    const char* reason;
};

TEST_F(DamagedDocuments, EachIsRefusedWithThePlaceOfItsFaultWhenOpenedOrDumped) {
    const auto fixture = [](const char* name) {
        return [name] { return FixturePath(std::string("host/") + name); };
    };
    const auto made = [this](const char* name, std::function<std::string()> text) {
        return [this, name, text] { return Written(name, text()); };
    };
    // The fixture with its next UID far past its objects, whose UIDs then lie too far apart for the
    // check's lists by UID: it keeps them in hash tables instead, and must find the same faults.
    const auto farApart = [this](const char* name, const char* nextUID) {
        return [this, name, nextUID] {
            const std::string text = ReadWholeFile(FixturePath(std::string("host/") + name));
            return Written(std::string("far-") + name,
                           Replace(text, std::string("\"nextUID\": ") + nextUID, "\"nextUID\": 5000000"));
        };
    };
    const Damage cases[] = {
        {"two groups inside each other", fixture("hierarchy-loop.dtpdoc"),
         "object 10: \"hierarchy\".parent: the object lies inside itself: its parents lead back to it"},
        {"two groups inside each other, UIDs far apart", farApart("hierarchy-loop.dtpdoc", "12"),
         "object 10: \"hierarchy\".parent: the object lies inside itself: its parents lead back to it"},
        {"an item listed as its own child", fixture("own-child.dtpdoc"),
         "object 9: \"hierarchy\".children: object 9 is a child of object 7 already"},
        {"an item listed as its own child, UIDs far apart", farApart("own-child.dtpdoc", "10"),
         "object 9: \"hierarchy\".children: object 9 is a child of object 7 already"},
        {"the root as a child", fixture("child-is-root.dtpdoc"),
         "object 7: \"hierarchy\".children: object 1 has no place in the layout hierarchy"},
        {"the root as a parent", fixture("parent-is-root.dtpdoc"),
         "object 9: \"hierarchy\".parent: object 1 has no place in the layout hierarchy"},
        {"a child naming another parent", fixture("wrong-parent.dtpdoc"),
         "object 7: \"hierarchy\".children: object 9 names object 6 as its parent"},
        {"an item on the spread itself", fixture("item-on-spread.dtpdoc"),
         "object 9: \"hierarchy\".parent: a page item lies in a spread layer, not on the spread itself"},
        {"a child that is no object", fixture("missing-child.dtpdoc"),
         "object 7: \"hierarchy\".children: UID 99 points to no object"},
        {"a page on two spreads", fixture("page-in-two-spreads.dtpdoc"),
         "object 10: \"spread\".pages: page 8 lies on spread 5 already"},
        {"a page on two spreads, UIDs far apart", farApart("page-in-two-spreads.dtpdoc", "13"),
         "object 10: \"spread\".pages: page 8 lies on spread 5 already"},
        {"a child naming another parent, UIDs far apart", farApart("wrong-parent.dtpdoc", "10"),
         "object 7: \"hierarchy\".children: object 9 names object 6 as its parent"},
        {"a page on no spread a spread lists", fixture("page-without-spread.dtpdoc"),
         "object 8: \"page\".spread: the page lies on spread 5, not 0"},
        {"a layer in the spread list", fixture("layer-as-spread.dtpdoc"),
         "object 1: \"spreadList\".spreads: object 4 is no spread"},
        {"a spread layer of no layer", fixture("spread-layer-of-no-layer.dtpdoc"),
         "object 7: \"spreadLayer\".documentLayer: object 5 is no layer of the document's layer list"},
        {"a spread applied as a master", fixture("spread-as-master.dtpdoc"),
         "object 8: \"page\".master: object 5 is no master spread"},
        {"a master based on itself", fixture("master-based-on-itself.dtpdoc"),
         "object 10: \"masterSpread\".basedOn: the master spreads it is based on lead back to master spread "
         "10"},
        {"a UID not below nextUID", fixture("next-uid-in-use.dtpdoc"),
         "object 9: its UID is not below \"nextUID\" 9"},
        {"a UID past the last one",
         made("last-uid.dtpdoc",
              [] {
                  return Replace(Replace(GoodText(), "\"nextUID\": 10", "\"nextUID\": 4294967295"),
                                 "{\"uid\":2,", "{\"uid\":4294967295,");
              }),
         "object 4294967295: its UID is not below \"nextUID\" 4294967295"},
        {"a group stored twice",
         made("group-twice.dtpdoc",
              [] {
                  return Replace(
                      GoodText(), "\"spreadLayer\":{\"documentLayer\":4}",
                      "\"spreadLayer\":{\"documentLayer\":4},\"spreadLayer\":{\"documentLayer\":3}");
              }),
         "object 7: \"spreadLayer\" is stored twice"},
        {"items nested deeper than the host walks",
         made("deep-groups.dtpdoc", [] { return NestedGroups(999); }),
         "object 1008: lies 1000 levels deep in the layout hierarchy; the host reads no more than 999"},
        {"400 KB of brackets", made("brackets.dtpdoc", [] { return std::string(400 * 1024, '['); }),
         "not valid JSON at offset 200: arrays and objects nested deeper than 200 levels"},
        {"a sparse file of 2 TiB",
         [this] {
             const std::string path = Written("huge.dtpdoc", "");
             truncate(path.c_str(), off_t(2) << 40);
             return path;
         },
         "too large (2199023255552 bytes; this host reads files of at most 1073741824 bytes, 1 GiB)"},
        {"a folder",
         [this] {
             mkdir(PathOf("folder.dtpdoc").c_str(), 0700);
             return PathOf("folder.dtpdoc");
         },
         "not a regular file (a folder)"},
        {"a device that never ends", [] { return std::string("/dev/zero"); },
         "not a regular file (a device, pipe or socket)"},
        {"a pipe nobody writes to",
         [this] {
             mkfifo(PathOf("pipe.dtpdoc").c_str(), 0600);
             return PathOf("pipe.dtpdoc");
         },
         "not a regular file (a device, pipe or socket)"},
    };
    // What every case is made from opens, its UIDs close together or far apart.
    std::string problem;
    for (const std::string& path :
         {FixturePath("host/document.dtpdoc"), farApart("document.dtpdoc", "10")()}) {
        IDocument* good = host::DocumentFile::Open(IDFile(path), false, &problem);
        ASSERT_NE(good, nullptr) << path << ": " << problem;
        host::DocumentFile::Close(good);
    }

    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        const std::string path = damage.file();
        const std::string expected = "document file " + path + ": " + damage.reason;
        problem.clear();
        EXPECT_EQ(host::DocumentFile::Open(IDFile(path), true, &problem), nullptr);
        EXPECT_EQ(problem, expected);
        EXPECT_EQ(OpenCount(), 0);
        Lines lines;
        problem.clear();
        EXPECT_FALSE(host::DocumentFile::DumpFile(IDFile(path), &lines, &problem));
        EXPECT_EQ(problem, expected);
        EXPECT_TRUE(lines.empty());
    }
}

TEST_F(DamagedDocuments, ItemsNestAsDeepAsTheHostReadsAndNoDeeper) {
    // Nested as deep as a file may hold them, the document reads; its items list, dump and go.
    std::string problem;
    IDocument* document =
        host::DocumentFile::Open(IDFile(Written("deepest.dtpdoc", NestedGroups(998))), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    const Lines dump = host::DocumentFile::Dump(document);
    EXPECT_TRUE(Contains(dump, "item 1007 class 0x401 parent 1006")) << "the deepest group is dumped";

    // The host makes no item deeper: what it saves, it reads.
    IDataBase* database = GetDataBase(document);
    EXPECT_FALSE(host::AddPageItem(UIDRef(database, UID(1007)), kSplineItemBoss).IsValid());
    const UID frame = host::AddPageItem(UIDRef(database, UID(1006)), kSplineItemBoss);
    ASSERT_TRUE(frame.IsValid());
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("saved.dtpdoc")), &problem), kSuccess);
    host::DocumentFile::Close(document);
    document = host::DocumentFile::Open(IDFile(PathOf("saved.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    // Removing the layer deletes the whole deep tree.
    ASSERT_TRUE(host::RemoveLayer(document, host::FindLayer(document, PMString(host::kDefaultLayerName))));
    EXPECT_FALSE(GetDataBase(document)->IsValidUID(UID(1007)));
    EXPECT_FALSE(GetDataBase(document)->IsValidUID(frame));
    host::DocumentFile::Close(document);
}

// A loop made in memory (the layout calls do not refuse one) must not take the walks with it.
TEST_F(DamagedDocuments, WalksOverTheLayoutEndOnALoopMadeInMemory) {
    std::string problem;
    IDocument* document =
        host::DocumentFile::Open(IDFile(FixturePath("host/document.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    IDataBase* database = GetDataBase(document);
    const UID spread = InterfacePtr<ISpreadList>(document, UseDefaultIID())->GetNthSpreadUID(0);
    const UID group = host::AddPageItem(UIDRef(database, spread), kGroupItemBoss);
    const UID member = host::AddPageItem(UIDRef(database, group), kSplineItemBoss);
    InterfacePtr<IHierarchy>(static_cast<IHierarchy*>(database->Instantiate(member, IID_IHIERARCHY)))
        ->AddChild(group, -1);

    const Lines dump = host::DocumentFile::Dump(document);
    EXPECT_TRUE(Contains(dump, "item " + std::to_string(group.Get()) + " class 0x401 parent 7"));
    EXPECT_TRUE(Contains(dump, "item " + std::to_string(member.Get()) + " class 0x6201 parent " +
                                   std::to_string(group.Get())));
    EXPECT_FALSE(Contains(dump, "item " + std::to_string(group.Get()) + " class 0x401 parent " +
                                    std::to_string(member.Get())))
        << "an item met again is not shown again";
    // No file keeps the loop, whether the whole document is checked or not (as a release build saves):
    // the save is refused, naming it, and nothing is written. So it is for a loop whose parents and
    // children agree, which the group makes once the layer lets go of it.
    const std::string disagreeing = "object 7: \"hierarchy\".children: object " +
                                    std::to_string(group.Get()) + " names object " +
                                    std::to_string(member.Get()) + " as its parent";
    const std::string agreeing =
        "\"hierarchy\".parent: the object lies inside itself: its parents lead back to it";
    const bool checks = host::DocumentFile::SaveChecks();
    InterfacePtr<IHierarchy> layer(static_cast<IHierarchy*>(database->Instantiate(UID(7), IID_IHIERARCHY)));
    for (const std::string& loop : {disagreeing, agreeing}) {
        if (loop == agreeing) {
            layer->RemoveChild(group);
            InterfacePtr<IHierarchy>(static_cast<IHierarchy*>(database->Instantiate(group, IID_IHIERARCHY)))
                ->SetParentUID(member);
        }
        for (bool whole : {true, false}) {
            SCOPED_TRACE(loop + (whole ? ", whole check" : ", layout check only"));
            host::DocumentFile::SetSaveChecks(whole);
            problem.clear();
            EXPECT_EQ(host::DocumentFile::SaveACopy(document, IDFile(PathOf("loop.dtpdoc")), &problem),
                      kFailure);
            EXPECT_EQ(problem.rfind("document file " + PathOf("loop.dtpdoc") +
                                        ": not written, the document is damaged: ",
                                    0),
                      0u)
                << problem;
            EXPECT_NE(problem.find(loop), std::string::npos) << problem;
            struct stat about {};
            EXPECT_NE(stat(PathOf("loop.dtpdoc").c_str(), &about), 0);
        }
    }
    host::DocumentFile::SetSaveChecks(checks);
    layer->AddChild(group, -1);
    layer.reset();

    ASSERT_TRUE(host::RemoveLayer(document, host::FindLayer(document, PMString(host::kDefaultLayerName))));
    EXPECT_FALSE(database->IsValidUID(group));
    EXPECT_FALSE(database->IsValidUID(member));
    host::DocumentFile::Close(document);
}

TEST_F(DamagedDocuments, ADocumentOutOfUIDsMakesNothingAndStaysReadable) {
    // One UID left: the first new item takes it; after that nothing is made.
    std::string problem;
    const std::string path =
        Written("last.dtpdoc", Replace(GoodText(), "\"nextUID\": 10", "\"nextUID\": 4294967294"));
    IDocument* document = host::DocumentFile::Open(IDFile(path), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    IDataBase* database = GetDataBase(document);
    const UID spread = InterfacePtr<ISpreadList>(document, UseDefaultIID())->GetNthSpreadUID(0);
    EXPECT_EQ(host::AddPageItem(UIDRef(database, spread), kSplineItemBoss), UID(4294967294u));
    // An object far beyond the others is found as theirs are, and listed after them.
    EXPECT_TRUE(database->IsValidUID(UID(4294967294u)));
    const Lines full = host::DocumentFile::Dump(document);
    EXPECT_TRUE(Contains(full, "next-uid 4294967295"));

    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_FALSE(host::AddPageItem(UIDRef(database, spread), kSplineItemBoss).IsValid());
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), host::kNoUIDLeftError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_FALSE(host::AddSpread(document, 2, kInvalidUID).IsValid());
    EXPECT_FALSE(host::AddMasterSpread(document, PMString("B-Master"), 1).IsValid());
    EXPECT_FALSE(host::AddLayer(document, PMString("Notes")).IsValid());
    EXPECT_FALSE(database->NewUID(kSplineItemBoss).IsValid());
    EXPECT_EQ(host::DocumentFile::Dump(document), full) << "nothing was made in part";

    // A sequence that tries ends in an abort with the code.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    host::AddPageItem(UIDRef(database, spread), kSplineItemBoss);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), host::kNoUIDLeftError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    // What is saved opens again as it was, named after its file now.
    const Lines unnamed = DumpWithoutName(document);
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf("full.dtpdoc")), &problem), kSuccess);
    host::DocumentFile::Close(document);
    document = host::DocumentFile::Open(IDFile(PathOf("full.dtpdoc")), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_EQ(DumpWithoutName(document), unnamed);
    host::DocumentFile::Close(document);
}

// A file may list its objects in any order. Here the frame's UID lies far past the others and comes
// first, when the database has too few objects to keep a table reaching that far; the objects after it
// grow the table past the frame's UID, and the frame must still be found there.
TEST_F(DamagedDocuments, AnObjectListedFirstUnderAUIDFarPastTheOthersIsKept) {
    constexpr uint32 kFrame = 80000;
    constexpr uint32 kWorkspaces = 70000;
    std::string text = GoodText();
    const std::string frame = "{\"uid\":9,\"class\":\"0x6201\"";
    const size_t at = text.find(frame);
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    text.erase(at - 2, end - at + 2); // with the ",\n" before it
    line.replace(0, frame.size(), "{\"uid\":" + std::to_string(kFrame) + ",\"class\":\"0x6201\"");
    text = Replace(text, "\"children\":[9]", "\"children\":[" + std::to_string(kFrame) + "]");
    text = Replace(text, "\"nextUID\": 10", "\"nextUID\": " + std::to_string(kFrame + 1));
    // The frame right after the root, then workspaces enough to stretch the table past it.
    const size_t afterRoot = text.find("\n{\"uid\":2,");
    ASSERT_NE(afterRoot, std::string::npos);
    std::string more = "\n" + line + ",";
    for (uint32 uid = 10; uid < 10 + kWorkspaces; ++uid)
        more += "\n{\"uid\":" + std::to_string(uid) + ",\"class\":\"0xFE0202\"},";
    text.insert(afterRoot, more);

    std::string problem;
    IDocument* document = host::DocumentFile::Open(IDFile(Written("far-frame.dtpdoc", text)), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    EXPECT_TRUE(Contains(host::DocumentFile::Dump(document), "item 80000 class 0x6201 parent 7 bounds 10 10 20 20 owner page 8"));
    host::DocumentFile::Close(document);
}

// The example of docs/document-format.md: the first JSON block of its "The file" section.
std::string DocumentedExample() {
    const std::string doc = ReadWholeFile(FixturePath("../../docs/document-format.md"));
    const size_t section = doc.find("## The file");
    const size_t start = doc.find("```json\n", section);
    const size_t end = doc.find("\n```", start + 8);
    if (section == std::string::npos || start == std::string::npos || end == std::string::npos)
        return std::string();
    return doc.substr(start + 8, end - start - 8);
}

TEST_F(DamagedDocuments, TheDocumentedExampleIsAValidDocument) {
    const std::string example = DocumentedExample();
    ASSERT_FALSE(example.empty()) << "docs/document-format.md has no example under \"## The file\"";
    std::string problem;
    IDocument* document =
        host::DocumentFile::Open(IDFile(Written("example.dtpdoc", example)), true, &problem);
    ASSERT_NE(document, nullptr) << problem;
    const Lines dump = host::DocumentFile::Dump(document);
    for (const char* line : {"document \"Kept\"", "layer 4 \"Layer 1\" visible unlocked", "spread 5 pages 8",
                             "page 8 \"1\" spread 5 master none bounds 0 0 612 792",
                             "item 9 class 0x6201 parent 7 bounds 10.5 20 110 70 owner page 8",
                             "field 9 pageItemTagData.blob \"0001FE\"", "root 1 next-uid 10"})
        EXPECT_TRUE(Contains(dump, line)) << line;
    host::DocumentFile::Close(document);
}
} // namespace
