/*
 * Edits a batch list held as a plain vector, which the caller owns and passes in. Scanning and
 * importing append to it, sorting and moving reorder it in place, and exporting writes only the
 * paths, so an item's status does not survive a round trip. A drag takes two steps:
 * BatchListDropTarget turns the drop row into an index, which MoveBatchListItem then accepts.
 */
#include "merge/batch/BatchListEditor.h"

#include "FileUtils.h"
#include "merge/batch/BatchListFile.h"

#include <boost/filesystem.hpp>

#include <utility>

namespace fs = boost::filesystem;

bool BatchListContainsFile(const std::vector<BatchItem>& list, const IDFile& file) {
    for (const BatchItem& item : list)
        if (item.file.IsSameFile(file))
            return true;
    return false;
}

namespace {
// Has its own error code, so an entry that cannot be read is passed over without ending the
// caller's walk.
void Consider(std::vector<BatchItem>* list, const fs::directory_entry& entry, bool skipDuplicates) {
    boost::system::error_code error;
    const fs::file_status status = entry.status(error);
    if (error || fs::is_directory(status) || entry.path().filename().empty())
        return;
    const IDFile file =
        FileUtils::PMStringToIDFile(PMString::FromUTF8(entry.path().string(), PMString::kNoTranslate));
    if (FileUtils::GetOpenFileType(file) != 1)
        return;
    // The list grows during the scan, so this also catches a file met twice in the same scan. It
    // comes last because it compares against the whole list.
    if (skipDuplicates && BatchListContainsFile(*list, file))
        return;
    list->push_back(BatchItem{0, file});
}

// The iterators report a folder they cannot open through `error`, never by throwing; a subfolder that
// cannot be read counts as empty, and what was appended before a failure stays.
template <class Iterator>
void Walk(std::vector<BatchItem>* list, const fs::path& folder, bool skipDuplicates) {
    boost::system::error_code error;
    Iterator it(folder, fs::directory_options::skip_permission_denied, error);
    const Iterator end;
    while (!error && it != end) {
        Consider(list, *it, skipDuplicates);
        // The ++ operator would throw on a failure; this form reports it to the loop condition.
        it.increment(error);
    }
}
} // namespace

void ScanFolderIntoBatchList(std::vector<BatchItem>* list, const IDFile& folder, bool subfolders,
                             bool skipDuplicates) {
    // The whole path, however long: a cut one would name another folder.
    const fs::path path(folder.GetPath());
    if (subfolders)
        Walk<fs::recursive_directory_iterator>(list, path, skipDuplicates);
    else
        Walk<fs::directory_iterator>(list, path, skipDuplicates);
}

void SortBatchList(std::vector<BatchItem>* list) {
    if (list->empty())
        return;
    // Adjacent swaps only, so equal names keep their order.
    bool swapped = true;
    // Ends after a pass without a swap. Only a strictly greater name is swapped, otherwise two
    // equal names would trade places forever.
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < list->size(); ++i) {
            const PMString a = PMString::FromUTF8((*list)[i].file.GetName(), PMString::kNoTranslate);
            const PMString b = PMString::FromUTF8((*list)[i + 1].file.GetName(), PMString::kNoTranslate);
            if (a.Compare(b, kFalse) > 0) {
                std::swap((*list)[i], (*list)[i + 1]);
                swapped = true;
            }
        }
    }
}

bool MoveBatchListItem(std::vector<BatchItem>* list, int32 from, int32 to) {
    const int32 count = static_cast<int32>(list->size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    // Copied out first, since erase destroys the element. Here `to` is the final index: moving 0
    // to 2 in A B C D leaves B C D, then B C A D. The last index is then the end of the shortened
    // list, where insert is still valid.
    BatchItem item = (*list)[from];
    list->erase(list->begin() + from);
    list->insert(list->begin() + to, item);
    return true;
}

bool ImportBatchList(std::vector<BatchItem>* list, const std::string& path) {
    // The reader clears the vector it fills, so it gets one of its own and the caller's list is
    // only appended to.
    std::vector<std::string> paths;
    if (!ReadBatchListFile(path, &paths))
        return false;
    for (const std::string& line : paths)
        list->push_back(
            BatchItem{0, FileUtils::PMStringToIDFile(PMString::FromUTF8(line, PMString::kNoTranslate))});
    return true;
}

bool ExportBatchList(const std::vector<BatchItem>& list, const std::string& path) {
    std::vector<std::string> paths;
    paths.reserve(list.size());
    for (const BatchItem& item : list)
        paths.push_back(FileUtils::IDFileToPMString(item.file).GetUTF8String());
    return WriteBatchListFile(path, paths);
}

int32 BatchListDropTarget(int32 from, int32 dropRow, int32 rows) {
    if (from < 0 || from >= rows || dropRow < 0 || dropRow > rows)
        return -1;
    // Taking out the dragged row shifts the rows below it up by one. Dragging row 1 of 4 to before
    // row 3 gives 2, and to the very end, dropRow 4, gives 3. Dropping it before row 1 or row 2
    // gives 1, its own place.
    return from < dropRow ? dropRow - 1 : dropRow;
}
