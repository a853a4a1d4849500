// The batch list editor: its operations on a list (import of any line ends, export and its round trip,
// sort, folder scan, moves and drops) and the dialog as a user works it, where OK stores the working
// list and Cancel keeps the batch list as it was.
#include "InProgramLumivare.h"

#include "DialogActions.h"
#include "TempFolder.h"
#include "foundation/LVTRID.h"
#include "merge/batch/BatchListEditor.h"
#include "merge/batch/ILVTRBatchProcessor.h"
#include "ui/dialogs/merge/LVTRBatchListEditorDialog.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

// These two keys are enough for a file to count as a document: the scan test expects files holding
// just this text to be listed, and a JSON file with another "format" value to be left out.
constexpr char kDocumentHead[] = "{\n  \"format\": \"dtphost document\",\n  \"version\": 2\n}\n";

// Full paths are compared where the folder matters or is fixed by the test; Names serves where
// only the order of the files is of interest.
std::vector<std::string> Paths(const std::vector<BatchItem>& list) {
    std::vector<std::string> paths;
    for (const BatchItem& item : list)
        paths.push_back(item.file.GetPath());
    return paths;
}

std::vector<std::string> Names(const std::vector<BatchItem>& list) {
    std::vector<std::string> names;
    for (const BatchItem& item : list)
        names.push_back(item.file.GetName());
    return names;
}

// Items start with status 0, so a test that wants to see whether the status travels with its item
// or gets lost sets it afterwards.
std::vector<BatchItem> ListOf(const std::vector<std::string>& paths) {
    std::vector<BatchItem> list;
    for (const std::string& path : paths)
        list.push_back(BatchItem{0, IDFile(path)});
    return list;
}

TEST(BatchListOperations, ImportTakesEveryLineEndAndExportRoundTripsByteForByte) {
    TempFolder folder("lumivare-batchlist");
    const std::string mixed = folder.Path() + "/mixed.txt";
    // One text with a CRLF, an LF, an empty line, a lone CR and a last line without any end. The
    // four names in it must come out as four entries.
    WriteWholeFile(mixed, "A\r\nB\n\nC\rD");
    // The list starts with an entry of its own to show that an import appends and does not
    // replace: one old entry and four read ones make five.
    std::vector<BatchItem> list = ListOf({"/first"});
    ASSERT_TRUE(ImportBatchList(&list, mixed));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/first", "A", "B", "C", "D"}));
    // No bytes at all and nothing but line ends are both a successful import of nothing; only a
    // file that cannot be read returns false.
    for (const std::string& nothing : {std::string(), std::string("\r\n\n\r")}) {
        WriteWholeFile(mixed, nothing);
        std::vector<BatchItem> empty;
        EXPECT_TRUE(ImportBatchList(&empty, mixed));
        EXPECT_TRUE(empty.empty());
    }
    // A failed import must leave the list as it was, here with its five entries.
    EXPECT_FALSE(ImportBatchList(&list, folder.Path() + "/missing.txt"));
    EXPECT_EQ(list.size(), 5u);

    // A space in a name, a two-byte UTF-8 character and a dot in a folder name are bytes that an
    // export or import could mangle.
    std::vector<BatchItem> three = ListOf({"/Jobs/Cat 1.doc", "/Jobs/K\xC3\xA4se.doc", "/A.B/Doc"});
    // The status is not part of the file. Setting it here makes the check below worthwhile, where
    // the items read back all have 0.
    three[1].status = 1;
    const std::string exported = folder.Path() + "/list.txt";
    // The old text has 50 bytes and the export writes 41, so writing over it without cutting the
    // file would leave a tail that the comparison shows.
    WriteWholeFile(exported, "an older and longer list that the export replaces\n");
    ASSERT_TRUE(ExportBatchList(three, exported));
    EXPECT_EQ(ReadWholeFile(exported), "/Jobs/Cat 1.doc\n/Jobs/K\xC3\xA4se.doc\n/A.B/Doc\n");
    std::vector<BatchItem> back;
    ASSERT_TRUE(ImportBatchList(&back, exported));
    EXPECT_EQ(Paths(back), Paths(three));
    for (const BatchItem& item : back)
        EXPECT_EQ(item.status, 0);
    // Exporting the imported list again must give the same bytes, so repeated trips do not change
    // a list.
    ASSERT_TRUE(ExportBatchList(back, exported));
    EXPECT_EQ(ReadWholeFile(exported), "/Jobs/Cat 1.doc\n/Jobs/K\xC3\xA4se.doc\n/A.B/Doc\n");
    // A file that cannot be written is refused; the old one stays.
    EXPECT_FALSE(ExportBatchList(three, folder.Path() + "/no/such/folder/list.txt"));
    EXPECT_EQ(ReadWholeFile(exported), "/Jobs/Cat 1.doc\n/Jobs/K\xC3\xA4se.doc\n/A.B/Doc\n");
}

TEST(BatchListOperations, SortIgnoresCaseAndKeepsEqualNamesInOrder) {
    std::vector<BatchItem> list = ListOf({"/x/b.indd", "/y/A.indd", "/z/a.indd"});
    // The marked item is b.indd, which the sort takes from row 0 to row 2; its status must arrive
    // there with it.
    list[0].status = 1;
    SortBatchList(&list);
    // A.indd and a.indd are equal once case is ignored, so they keep the order they came in, /y
    // before /z.
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/y/A.indd", "/z/a.indd", "/x/b.indd"}));
    EXPECT_EQ(list[2].status, 1);
    std::vector<BatchItem> empty;
    SortBatchList(&empty);
    EXPECT_TRUE(empty.empty());
}

TEST(BatchListOperations, MovesAndDropsStayWithinTheList) {
    struct Drop {
        // "before" is a row of the list as it stands before the move, "to" the row once the
        // dragged item is taken out, and -1 means no move. Dragging 1 before 4 gives 3, since the
        // rows below move up by one. "before" may equal the row count, 4, but not 5; "from" must
        // be an existing row, 0 to 3.
        int32 from, before, to;
    };
    // Four rows: before 3 from 0 lands at 2, before 0 from 3 at 0; below the last row is the end.
    for (const Drop d : {Drop{0, 3, 2}, Drop{3, 0, 0}, Drop{1, 4, 3}, Drop{2, 2, 2}, Drop{2, -1, -1},
                         Drop{0, 5, -1}, Drop{4, 0, -1}, Drop{-1, 0, -1}})
        EXPECT_EQ(BatchListDropTarget(d.from, d.before, 4), d.to) << d.from << " before " << d.before;
    std::vector<BatchItem> list = ListOf({"/a", "/b", "/c", "/d"});
    // The target is the row in the finished list: without a there is b c d, and putting a at 2
    // gives b c a d.
    ASSERT_TRUE(MoveBatchListItem(&list, 0, 2));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "c", "a", "d"}));
    ASSERT_TRUE(MoveBatchListItem(&list, 3, 0));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"d", "b", "c", "a"}));
    // Here 4 is refused as a target too, although a drop accepts it as "before": a target must be
    // an existing row. The refused moves leave the order alone.
    EXPECT_FALSE(MoveBatchListItem(&list, 4, 0));
    EXPECT_FALSE(MoveBatchListItem(&list, 0, 4));
    EXPECT_FALSE(MoveBatchListItem(&list, -1, 0));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST(BatchListOperations, ScanAddsOnlyDocumentsAndSubfoldersOnRequest) {
    TempFolder folder("lumivare-batchscan");
    // A folder path well past 1024 bytes is walked whole.
    std::string deep = folder.Path();
    // Each round adds 151 bytes, a slash and a 150-byte name, so the whole path gets long while
    // each single name stays below the 255 bytes that common file systems allow.
    while (deep.size() < 1100)
        deep += "/" + std::string(150, 'd');
    boost::filesystem::create_directories(deep + "/sub");
    WriteWholeFile(deep + "/Doc1", kDocumentHead);
    // Valid JSON with the right key but a different value must not pass for a document.
    WriteWholeFile(deep + "/notes.txt", "{ \"format\": \"something else\" }");
    WriteWholeFile(deep + "/sub/Doc2", kDocumentHead);
    // One byte is less than the head a document starts with, so the check has to cope with a read
    // that comes up short.
    WriteWholeFile(deep + "/short", "{");
    std::vector<BatchItem> list;
    // The first flag asks for subfolders, the second leaves out files that are already listed.
    // With subfolders off, sub/Doc2 is not found.
    ScanFolderIntoBatchList(&list, IDFile(deep), false, true);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{deep + "/Doc1"}));
    // Now sub is walked as well: Doc2 is added, while Doc1 is listed already and is not added a
    // second time.
    ScanFolderIntoBatchList(&list, IDFile(deep), true, true);
    std::vector<std::string> names = Names(list);
    // Sorted first, so that the check does not depend on the order in which the folders are read.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Doc1", "Doc2"}));
    // With the second flag off, Doc1 goes in again and the two entries become three.
    ScanFolderIntoBatchList(&list, IDFile(deep), false, false);
    EXPECT_EQ(list.size(), 3u);
    // A folder that does not exist adds nothing.
    ScanFolderIntoBatchList(&list, IDFile(folder.Path() + "/gone"), true, false);
    EXPECT_EQ(list.size(), 3u);
}

class BatchListEditorDialog : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // The processor's list is global and outlives the fixture, so each test empties it before
        // and after.
        gBatchProcessor.items.clear();
        host::UIScript::Reset();
    }
    void TearDown() override {
        gBatchProcessor.items.clear();
        InProgramLumivare::TearDown();
    }
    // The dialog answered with `actions`, the choosers it opens with `choosers` (queued after it).
    static void Edit(std::vector<DialogAction> actions, const std::function<void()>& choosers = nullptr) {
        // The answers have to be queued before EditList opens the dialog, which then takes them
        // from the queue.
        host::UIScript::ExpectDialog(kLVTRPluginID, kBatchListEditorRsrcID, std::move(actions));
        if (choosers)
            choosers();
        InterfacePtr<ITLXBatchProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        // GoogleTest allows a fatal assertion only in a function returning void; a failure here
        // leaves Edit but not the test that called it.
        ASSERT_TRUE(processor);
        // The result is 0 whether the script ends with OK or Cancel; the tests tell the two apart
        // by the list itself.
        EXPECT_EQ(processor->EditList(0x1B9B00), 0);
        // The message is built only when the check fails, so front() is not called on an empty
        // list of failures.
        EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
        // Anything still queued means that the dialog did not open a chooser the test counted on.
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    }
    static DialogAction Press(uint32 widget) { return Act(DialogAction::kPress, WidgetID(widget)); }
    // The row and the row to drop before mean the same as in BatchListDropTarget, so beforeRow may
    // be the row count to drop below the last row.
    static DialogAction Drag(int32 row, int32 before) {
        DialogAction drag = Act(DialogAction::kDrag, WidgetID(0x1B9D77));
        drag.row = row;
        drag.beforeRow = before;
        return drag;
    }
    std::string File(const std::string& name) {
        const std::string path = fFolder.Path() + "/" + name;
        WriteWholeFile(path, kDocumentHead);
        return path;
    }

    TempFolder fFolder{"lumivare-batcheditor"};
};

TEST_F(BatchListEditorDialog, OKStoresWhatTheUserPutTogether) {
    const std::string a = File("A"), b = File("B"), c = File("C"), d = File("D");
    const std::string list = fFolder.Path() + "/list.txt";
    // The list to import again mixes the line ends, with an empty line between B and C.
    WriteWholeFile(list, a + "\r\n" + b + "\n\n" + c + "\r");
    // 0x1B9D74 imports, 0x1B9D6F adds documents, 0x1B9D76 moves the selected row down and 0x1B9D71
    // removes it. After the add there are four rows, so Drag(0, 4) drops below the last. Row 0 is
    // then B and, after the move down, row 3 is A. kShow comes before OK so that the dialog's
    // final state is recorded while it is still open.
    Edit({Press(0x1B9D74), Press(0x1B9D6F), Drag(0, 4), Act(DialogAction::kSelect, WidgetID(0x1B9D77), "0"),
          Press(0x1B9D76), Act(DialogAction::kSelect, WidgetID(0x1B9D77), "3"), Press(0x1B9D71),
          Act(DialogAction::kShow), Press(kOKButtonWidgetID.Get())},
         [&] {
             // The choosers are answered in the order the presses open them, the import first. Of
             // the two files offered to the second one only D is new.
             host::ExpectFileOpen(list, "Import Batch List");
             // Added files skip what is listed while the box is on.
             host::ExpectFilesOpen({d, a}, "Add Documents");
         });
    // Import A B C, add D; A dragged below the last: B C D A; B moved down: C B D A; A removed.
    EXPECT_EQ(Names(gBatchProcessor.items), (std::vector<std::string>{"C", "B", "D"}));
    // The recorded events hold the text of widget 0x1B9D79, which must have followed the edits
    // down to the three rows C, B and D.
    bool counted = false;
    for (const std::string& event : host::UIScript::Events())
        counted = counted || event.find("0x1B9D79 static-text \"3\"") != std::string::npos;
    EXPECT_TRUE(counted);
}

TEST_F(BatchListEditorDialog, CancelKeepsTheBatchListAndExportWritesTheWorkingOne) {
    // The order is deliberately unsorted, so that a sort in the dialog would show if it reached
    // the batch list.
    gBatchProcessor.items = ListOf({File("b.doc"), File("A.doc")});
    gBatchProcessor.items[0].status = 1;
    const std::string exported = fFolder.Path() + "/out.txt";
    Edit({Press(0x1B9D80), Press(0x1B9D73), Press(0x1B9D72), Press(kCancelButton_WidgetID.Get())},
         [&] { host::ExpectFileSave(exported, "Export Batch List"); });
    EXPECT_EQ(Names(gBatchProcessor.items), (std::vector<std::string>{"b.doc", "A.doc"}));
    EXPECT_EQ(gBatchProcessor.items[0].status, 1);
    // The file has A.doc first while the batch list still has b.doc first: the export wrote the
    // sorted working list, and Cancel then dropped that list.
    EXPECT_EQ(ReadWholeFile(exported), fFolder.Path() + "/A.doc\n" + fFolder.Path() + "/b.doc\n");

    // Move up is not offered on the first row: the user cannot press it.
    host::UIScript::Reset();
    // Queued by hand and not through Edit, because Edit expects a script without failures and this
    // one has to fail at its second action.
    host::UIScript::ExpectDialog(kLVTRPluginID, kBatchListEditorRsrcID,
                                 {Act(DialogAction::kSelect, WidgetID(0x1B9D77), "0"), Press(0x1B9D75)});
    InterfacePtr<ITLXBatchProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    processor->EditList(0x1B9B00);
    EXPECT_FALSE(host::UIScript::Failures().empty());
    // The failure was wanted, so it is cleared and not left for a later check of the script.
    host::UIScript::Reset();
    EXPECT_EQ(Names(gBatchProcessor.items), (std::vector<std::string>{"b.doc", "A.doc"}));
}
} // namespace
