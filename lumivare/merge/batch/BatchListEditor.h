// The operations on a batch list that its editor (ui/dialogs/merge/LVTRBatchListEditorDialog.h) runs on
// the working copy the user puts together: adding, scanning folders, sorting, moving, import and export.
#pragma once

#include "PMString.h"
#include "merge/batch/LVTRBatchProcessor.h"

#include <string>
#include <vector>

bool BatchListContainsFile(const std::vector<BatchItem>& list, const IDFile& file);
// Appends the documents of `folder` (with its subfolders at any depth when `subfolders`), in the order
// the system lists them; with `skipDuplicates` files already listed are left out. Folders, files that are
// not documents and entries that cannot be read are skipped; the walk goes on past them.
void ScanFolderIntoBatchList(std::vector<BatchItem>* list, const IDFile& folder, bool subfolders,
                             bool skipDuplicates);
// By file name without regard to case; equal names keep their order.
void SortBatchList(std::vector<BatchItem>* list);
// Removes the item at `from` and inserts it at `to`; false, nothing moved, for an index outside the list.
bool MoveBatchListItem(std::vector<BatchItem>* list, int32 from, int32 to);
// The paths of the list file at `path` appended in file order, with status 0; false when it cannot be
// read (nothing appended).
bool ImportBatchList(std::vector<BatchItem>* list, const std::string& path);
// The list written to `path` as a list file, replacing the old file only once written whole; false, the
// old file left as it was, when it cannot be written.
bool ExportBatchList(const std::vector<BatchItem>& list, const std::string& path);
// Where a drop before row `dropRow` puts the dragged row `from`; -1 when the drop is outside the list of
// `rows` rows.
int32 BatchListDropTarget(int32 from, int32 dropRow, int32 rows);
