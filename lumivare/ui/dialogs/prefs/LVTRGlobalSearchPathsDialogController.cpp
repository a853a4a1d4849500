/*
 * Edits the global search folders and their four switches. Opening fills the list box from a
 * working copy of the preference record; adding and removing folders then changes only the list's
 * rows, which serve as the edited state until OK. OK rewrites the slots from the rows, stores the
 * copy over the live preferences and passes the same fields to the opener's record, if there is
 * one. The button states are refreshed separately, after each change to the list or its selection.
 */
#include "ui/dialogs/prefs/LVTRGlobalSearchPathsDialogController.h"

#include "IControlView.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRGlobalSearchPathsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/prefs/LVTRSearchPathSupport.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cstring>
#include <string>

// Borrowed from the caller of RunGlobalSearchPathsDialog and valid only during that call; null
// when there is no opener to update.
MergePrefsRecord* gGlobalSearchPathsOpenerPrefs = nullptr;

namespace {
// Includes the terminating zero, so a path can hold at most kSlotSize - 1 bytes of UTF-8.
constexpr size_t kSlotSize = sizeof gMergePrefs.globalSearchPaths[0];

TLXListBoxHelper PathList(IPMUnknown* owner) {
    return TLXListBoxHelper(owner, kLVTRPluginID, kLVTRGlobalSearchPathsListWidgetID);
}

ITriStateControlData::TriState StateOf(uint8 flag) {
    return flag ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected;
}
} // namespace

int32 CountGlobalSearchPaths(const MergePrefsRecord& prefs) {
    int32 count = 0;
    // Runs through all the slots without stopping at a gap: with slots 0 and 2 filled the result
    // is 3, and the empty slot 1 counts as used.
    for (int32 slot = 0; slot < kLVTRGlobalSearchPathSlots; ++slot)
        if (prefs.globalSearchPaths[slot][0] != 0)
            count = slot + 1;
    return count;
}

void LVTRGlobalSearchPathsDialogController::InitializeDialogFields() {
    fWork.TakeLive();
    const MergePrefsRecord& prefs = fWork.Shown();
    TLXListBoxHelper list = PathList(this);
    list.RemoveAllListItems();
    const int32 used = CountGlobalSearchPaths(prefs);
    for (int32 slot = 0; slot < used; ++slot) {
        const char* path = prefs.globalSearchPaths[slot];
        // The length is bounded by the slot size, so a slot without a terminating zero is not read
        // past its end. Paths are kept as UTF-8 and marked as not to be translated.
        list.AddListItem(
            PMString::FromUTF8(std::string(path, strnlen(path, kSlotSize)), PMString::kNoTranslate),
            kLVTRGlobalSearchPathCellWidgetID, -1);
    }
    list.SelectListItem(0, kTrue);
    SetTriStateControlData(kLVTRGlobalSearchPathsDataFolderWidgetID, StateOf(prefs.searchDataFileFolder));
    SetTriStateControlData(kLVTRGlobalSearchPathsDocumentFolderWidgetID, StateOf(prefs.searchDocumentFolder));
    SetTriStateControlData(kLVTRGlobalSearchPathsExtraWidgetID, StateOf(prefs.searchExtraSwitch));
    SetTriStateControlData(kLVTRGlobalSearchPathsSubfoldersWidgetID, StateOf(prefs.searchSubfolders));
    UpdateButtonStates();
}

// Takes the rows in list order, so row n goes to slot n. The opener's pointer is dropped on both
// ways out.
void LVTRGlobalSearchPathsDialogController::ApplyDialogFields(WidgetID) {
    if (!fWork.Get()) {
        TLWSysBeep();
        gGlobalSearchPathsOpenerPrefs = nullptr;
        return;
    }
    MergePrefsRecord& prefs = *fWork.Get();
    // Clears the slots first: slots beyond the last row must end up empty, and a shorter path must
    // not keep the tail of the longer one before it.
    for (auto& slot : prefs.globalSearchPaths)
        std::memset(slot, 0, kSlotSize);
    TLXListBoxHelper list = PathList(this);
    const int32 rows = std::min<int32>(list.GetListItemCount(), kLVTRGlobalSearchPathSlots);
    for (int32 row = 0; row < rows; ++row) {
        // Rows come from the chooser, which refuses a path that does not fit.
        const std::string path = list.GetListItemText(kLVTRGlobalSearchPathCellWidgetID, row).GetUTF8String();
        // Copies at most kSlotSize - 1 bytes. The slot was zeroed above, so the last byte stays
        // zero and ends the string.
        std::memcpy(prefs.globalSearchPaths[row], path.data(), std::min(path.size(), kSlotSize - 1));
    }
    const auto selected = [this](WidgetID id) -> uint8 {
        return GetTriStateControlData(id) == ITriStateControlData::kSelected ? 1 : 0;
    };
    prefs.searchDataFileFolder = selected(kLVTRGlobalSearchPathsDataFolderWidgetID);
    prefs.searchDocumentFolder = selected(kLVTRGlobalSearchPathsDocumentFolderWidgetID);
    prefs.searchExtraSwitch = selected(kLVTRGlobalSearchPathsExtraWidgetID);
    prefs.searchSubfolders = selected(kLVTRGlobalSearchPathsSubfoldersWidgetID);
    fWork.StoreToLive();
    // The preferences dialog later writes its own whole record on OK, which would undo these
    // changes if its copy were not updated as well. Only the paths and the four switches are
    // copied, so its other pending edits survive.
    if (MergePrefsRecord* opener = gGlobalSearchPathsOpenerPrefs) {
        std::memcpy(opener->globalSearchPaths, prefs.globalSearchPaths, sizeof prefs.globalSearchPaths);
        opener->searchDataFileFolder = prefs.searchDataFileFolder;
        opener->searchDocumentFolder = prefs.searchDocumentFolder;
        opener->searchExtraSwitch = prefs.searchExtraSwitch;
        opener->searchSubfolders = prefs.searchSubfolders;
    }
    gGlobalSearchPathsOpenerPrefs = nullptr;
}

// Changes the list alone; the record is written in ApplyDialogFields. A full list or a failed
// choice leaves the rows and the selection as they were.
void LVTRGlobalSearchPathsDialogController::AddFolder() {
    TLXListBoxHelper list = PathList(this);
    if (list.GetListItemCount() >= kLVTRGlobalSearchPathSlots)
        return;
    std::string path;
    if (!ChooseSearchFolder("0x1B9D00kLVTRGlobalSearchPathsPathChangePathDialogTitleKey", path, kSlotSize))
        return;
    // Clears the old selection so that the new row is the one selected, and RemoveFolder, which
    // takes a single index, then acts on it.
    list.DeselectAllListItems(kTrue);
    list.AddListItem(PMString::FromUTF8(path, PMString::kNoTranslate), kLVTRGlobalSearchPathCellWidgetID, -1);
    list.SelectListItem(list.GetListItemCount() - 1, kTrue);
}

void LVTRGlobalSearchPathsDialogController::RemoveFolder() {
    TLXListBoxHelper list = PathList(this);
    const int32 at = list.GetSelectedListIndex();
    if (at < 0)
        return;
    list.RemoveListItem(at);
    const int32 rows = list.GetListItemCount();
    // Selects the row that moved into the gap, or the last one if the end was removed. Of three
    // rows, removing row 1 selects row 1 again, and removing row 2 also selects row 1. An emptied
    // list has nothing to select.
    if (rows > 0)
        list.SelectListItem(at < rows ? at : rows - 1, kTrue);
}

// Adding stops at the number of slots, since further rows would have no place in the record.
// Removing needs a selected row.
void LVTRGlobalSearchPathsDialogController::UpdateButtonStates() {
    TLXListBoxHelper list = PathList(this);
    TLWEnableWidget(this, kLVTRGlobalSearchPathsAddWidgetID,
                    list.GetListItemCount() < kLVTRGlobalSearchPathSlots ? 1 : 0);
    TLWEnableWidget(this, kLVTRGlobalSearchPathsRemoveWidgetID, list.GetSelectedListIndex() >= 0 ? 1 : 0);
}

REGISTER_IMPLEMENTATION(LVTRGlobalSearchPathsDialogController,
                        kLVTRGlobalSearchPathsDialogControllerImpl.Get());

bool16 RunGlobalSearchPathsDialog(MergePrefsRecord* openerPrefs) {
    gGlobalSearchPathsOpenerPrefs = openerPrefs;
    const bool16 ran = RunDialogById(kLVTRGlobalSearchPathsDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    // Cancel does not pass through ApplyDialogFields, so the pointer has to be cleared here too.
    gGlobalSearchPathsOpenerPrefs = nullptr;
    return ran;
}
