// The table suite on the table selection: the text suite's work done cell by cell over the selected area
// of one table. The cells are visited row by row, each merged region once through its anchor cell, and
// empty cells are passed over.
#include "CPMUnknown.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ITableModel.h"
#include "ITableTarget.h"
#include "ITextStoryThread.h"
#include "UtilsBoss.h"
#include "WideString.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "links/LVTRAttributeRecords.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/LVTRSequences.h"
#include "links/LVTRTableChanged.h"
#include "links/LVTRTextRangeHelpers.h"
#include "links/suites/ILVTRSuiteTable.h"
#include "merge/suites/LVTRSuiteIDs.h"
#include "merge/suites/LVTRSuiteRanges.h"
#include "merge/suites/LVTRSuiteSupport.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"

#include <algorithm>

using namespace link_suites;

namespace {
constexpr char kTableTitleKey[] = "0x1B9B00kLVTRProcessingTableSelectionMessageStringKey";
// Progress shows for more characters than this over all cells, whatever the preference.
constexpr int32 kProgressAboveCharacters = 1023;

// Where a visit sends the walk: to the next column, past the rest of this row, or out of the walk
// altogether.
enum class Next { kCell, kRow, kStop };

// The text of one cell: [start, start + length) of the story, less the cell's closing character.
struct CellText {
    // Borrowed: WalkCells holds the reference, so the pointer is good only during the visit.
    ITextModel* model;
    int32 start;
    int32 length;
};

// Visits the non-empty cells of the area (cut to the table); `visit` answers where to go on.
template <class Visit> void WalkCells(ITableModel* table, const GridArea& area, Visit visit) {
    // Bottom and right are exclusive. Rows 2 to 10 of a table with 6 rows are cut to 2 to 6, which
    // visits rows 2, 3, 4 and 5. The limits are taken once, before the first visit.
    const int32 top = std::max(area.topRow, 0);
    const int32 bottom = std::min(area.bottomRow, table->GetTotalRows());
    const int32 left = std::max(area.leftCol, 0);
    const int32 right = std::min(area.rightCol, table->GetTotalCols());
    for (int32 row = top; row < bottom; ++row) {
        if (!table->IsValidRow(row))
            continue;
        for (int32 column = left; column < right; ++column) {
            const GridAddress at(row, column);
            // Within a merged region only the anchor holds the text; visiting the other addresses
            // would process it again.
            if (!table->IsValidColumn(column) || !table->IsAnchor(at))
                continue;
            const GridID id = table->GetGridID(at);
            // Gives up this row only; the walk goes on with the next one.
            if (id == kInvalidGridID)
                break;
            InterfacePtr<ITextStoryThread> cell(table->QueryTextStoryThread(id));
            InterfacePtr<ITextModel> model(cell ? cell->QueryTextModel() : nullptr);
            if (!model)
                break;
            int32 span = 0;
            // Read when the cell's turn comes and not collected beforehand, because a visit may
            // change the length of the text and so move the cells behind it.
            const int32 start = cell->GetTextStart(&span);
            // The span counts the closing character: a span of 1 is an empty cell, and a span of 6
            // gives a length of 5.
            if (span <= 1)
                continue;
            const Next next = visit(CellText{model.get(), start, span - 1});
            if (next == Next::kStop)
                return;
            if (next == Next::kRow)
                break;
        }
    }
}

// Works through the active selection and not through the suite, and does nothing when `flag` is 0
// or no selection is active.
void SelectCellArea(ITableModel* table, int16 flag, const GridArea& area) {
    if (flag == 0 || !table)
        return;
    InterfacePtr<ISelectionUtils> utilities(UtilsBoss::QueryUtils<ISelectionUtils>());
    ISelectionManager* selection = utilities ? utilities->GetActiveSelection() : nullptr;
    if (selection)
        selection->SelectCells(::GetUIDRef(table), area);
}
} // namespace

// Keeps no fields; each call looks up its table or text again through its own boss. Methods that
// take a `status` return a nonzero one at once, before touching the document.
class LVTRSuiteTableCSB : public CPMUnknown<ILVTRSuiteTable> {
public:
    using CPMUnknown::CPMUnknown;

    int16 CanProcess() const override { return 1; }

    int32 GetCellArea(GridArea& area) override {
        InterfacePtr<ITableTarget> target(this, UseDefaultIID());
        if (target)
            area = target->GetRange();
        return 0;
    }

    // Puts the same link on the text of each visited cell, then reports the range of the first
    // cell handled. Only a failed encoding becomes the method's answer; a missing link or table
    // gives 0.
    int16 InsertLink(GridArea area, int16 select, const dbLinkRec* link, int32& linkStart, int32& linkLength,
                     int16 status) override {
        if (status != 0)
            return status;
        if (!link)
            return 0;
        InterfacePtr<ITableModel> table = Table(true);
        if (!table)
            return 0;
        // No story position is negative, so -1 stands for no cell handled yet.
        int32 firstStart = -1;
        int32 firstLength = -1;
        OSErr result = noErr;
        WalkCells(table.get(), area, [&](CellText cell) {
            if (gMergePrefs.trimTextSelections) {
                WideString characters;
                CopyTextRange(nullptr, cell.model, cell.start, cell.start + cell.length, &characters);
                int32 from = 0;
                int32 count = characters.CharCount();
                TrimTextRangeWhiteSpace(characters, &from, &count, 1);
                // `from` counts inside the cell's text, so it is added to the story position: a
                // cell at 100 with from 2 and count 3 becomes start 102, length 3.
                cell.start += from;
                cell.length = count;
            }
            // Trimming can leave nothing of a cell; such a cell gets no link and the walk goes on.
            if (cell.length <= 0)
                return Next::kCell;
            InterfacePtr<ILVTRDataTagManager> manager = TagManager();
            if (!manager)
                return Next::kRow;
            ModeIdentity identity;
            Ptr blob = nullptr;
            // The tag data is encoded anew for each cell. An error ends the walk, and cells linked
            // before it stay linked.
            result = EncodeLinkTag(link, &blob, result);
            if (result != noErr)
                return Next::kStop;
            // A refused replacement is told but does not enter `result`, and the remaining cells
            // still get their turn.
            if (manager->ReplaceDataTag(cell.model, identity.Get(), blob, cell.start, cell.length) != 0)
                ShowErrorAlert(kApplyFailedKey);
            if (firstStart < 0) {
                firstStart = cell.start;
                firstLength = cell.length;
            }
            return Next::kCell;
        });
        SelectCellArea(table.get(), select, area);
        // Without a handled cell the caller's values stay untouched.
        if (firstStart >= 0) {
            linkStart = firstStart;
            linkLength = firstLength;
        }
        return result;
    }

    // Works on the area as a grid instead of cell by cell: the grid is built from the table, the
    // sequence is applied to the table's text, and the grid is freed before the area is selected
    // again.
    int16 ApplyLinkSequence(GridArea area, int16 select, const dbLinkRec* link, int32 kind, int32 option1,
                            int32 option2, int16 status) override {
        if (status != 0)
            return status;
        if (!link)
            return 0;
        InterfacePtr<ITableModel> table = Table(true);
        if (!table)
            return 0;
        // Options count from the left edge of the area, and -1 means its last column. With columns
        // 2 to 6, the right edge exclusive, option 1 gives column 3 and -1 gives 2 + (6 - 2 - 1) =
        // 5.
        const auto column = [&area](int32 option) {
            return area.leftCol + (option == -1 ? area.rightCol - area.leftCol - 1 : option);
        };
        // Tested before the grid is built, so this return has nothing to free.
        if (!table->IsValidColumn(column(option1)) || !table->IsValidColumn(column(option2)))
            return 0;
        SequenceGrid* grid = nullptr;
        OSErr result = BuildTableSequenceGrid(table.get(), area, &grid, noErr);
        InterfacePtr<ITableTextContainer> container(table.get(), UseDefaultIID());
        InterfacePtr<ITextModel> model(container ? container->QueryTextModel() : nullptr);
        if (!model) {
            // The grid belongs to this method, so this early way out has to free it as well.
            FreeSequenceGrid(grid);
            ShowErrorAlert(kInsertFailedKey);
            return result;
        }
        // The result of building the grid goes in as the status and is replaced by what the
        // sequence answers.
        result = ApplySequence(model.get(), grid, link, kind, option1, option2, result);
        FreeSequenceGrid(grid);
        SelectCellArea(table.get(), select, area);
        return result;
    }

    // Stops at the first cell whose tag belongs to the current mode. Callers read `link->status`
    // for success; the return value is 0 also when no link was found.
    int16 GetLinkInCells(GridArea area, int16, dbLinkRec* link, int32& linkStart, int32& linkLength,
                         int16 status) override {
        if (status != 0)
            return status;
        if (!link)
            return 0;
        // Set before the table is looked up, so that a missing table reads as no link too.
        link->status = -1;
        InterfacePtr<ITableModel> table = Table(true);
        if (!table)
            return 0;
        OSErr result = noErr;
        WalkCells(table.get(), area, [&](CellText cell) {
            InterfacePtr<ILVTRDataTagManager> manager = TagManager();
            if (!manager)
                return Next::kRow;
            ModeIdentity identity;
            Ptr blob = nullptr;
            // The manager gets the addresses of the visit's own copy of the range, so what it
            // writes there does not disturb the walk.
            manager->GetDataTagAt(cell.model, identity.Get(), &cell.start, &cell.length, &blob, &linkStart,
                                  &linkLength);
            // Data that came with another owner's tag is of no use here and has to be disposed of
            // before the next cell.
            if (!identity.IsOurs() || !blob) {
                if (blob)
                    TLWDisposePtr(blob);
                return Next::kCell;
            }
            // Decoded into a copy, so that a failure leaves the caller's record as it was, with
            // status -1.
            dbLinkRec decoded = *link;
            result = DecodeLinkTag(blob, 1, &decoded, noErr);
            if (result == noErr) {
                *link = decoded;
                link->status = 0;
            }
            // Ends the walk even when decoding failed; the error is then the answer, and later
            // cells are not tried.
            return Next::kStop;
        });
        return result;
    }

    // Both directions share FindDataTag and differ only in the manager method whose pointer they
    // pass.
    int32 FindNextDataTag(tagDataRec& identity, int32 start, int32 length, int16 select, uint8** data,
                          int32& tagStart, int32& tagLength) override {
        return FindDataTag(&ILVTRDataTagManager::GetNextDataTag, identity, start, length, select, data,
                           tagStart, tagLength);
    }
    int32 FindPreviousDataTag(tagDataRec& identity, int32 start, int32 length, int16 select, uint8** data,
                              int32& tagStart, int32& tagLength) override {
        return FindDataTag(&ILVTRDataTagManager::GetPreviousDataTag, identity, start, length, select, data,
                           tagStart, tagLength);
    }

    // Hands the full text range of each cell to the manager, without the trimming that InsertLink
    // may do. What the manager answers is not passed on: the result is 0 once the status was 0.
    int16 RemoveLinks(GridArea area, int16 select, int16 status) override {
        if (status != 0)
            return status;
        InterfacePtr<ITableModel> table = Table(true);
        if (!table)
            return 0;
        WalkCells(table.get(), area, [&](CellText cell) {
            InterfacePtr<ILVTRDataTagManager> manager = TagManager();
            if (!manager)
                return Next::kRow;
            ModeIdentity identity;
            manager->RemoveDataTag(cell.model, identity.Get(), &cell.start, &cell.length);
            return Next::kCell;
        });
        SelectCellArea(table.get(), select, area);
        return 0;
    }

    // The price, the change of keys and the proof share RunOnCells. Only the change of keys has a
    // new key; the others pass null.
    int16 PriceCells(GridArea area, int16 select, int16 status) override {
        return RunOnCells(kRangePrice, area, select, nullptr, status);
    }
    int16 ChangeKeys(GridArea area, int16 select, ConstStringPtr newKey, int16 status) override {
        return RunOnCells(kRangeChangeKeys, area, select, newKey, status);
    }
    int16 ProofCells(GridArea area, int16 select, int16 status) override {
        return RunOnCells(kRangeProof, area, select, nullptr, status);
    }

    // The record belongs to the table as a whole, so the area plays no part. A missing record or
    // table gives 0, without an alert.
    int16 SetVarTableAttributes(GridArea, int16, VarTableAttrRec* record, int16 status) override {
        if (status != 0)
            return status;
        if (!record)
            return 0;
        InterfacePtr<ITableModel> table = Table(false);
        return table ? VarTableResult(WriteVarTableAttrToTable(table.get(), record), kVarTableWriteErr) : 0;
    }
    int16 GetVarTableAttributes(GridArea, int16, VarTableAttrRec* record, int16 status) override {
        if (status != 0)
            return status;
        if (!record)
            return 0;
        InterfacePtr<ITableModel> table = Table(false);
        return table ? VarTableResult(ReadVarTableAttrFromTable(table.get(), record), kVarTableReadErr) : 0;
    }
    int16 RemoveVarTableAttributes(GridArea, int16, int16 status) override {
        if (status != 0)
            return status;
        InterfacePtr<ITableModel> table = Table(false);
        return table ? VarTableResult(RemoveVarTableAttrFromTable(table.get()), kVarTableRemoveErr) : 0;
    }

    // Needs a text selection on this boss, not a cell selection; without a text target it answers
    // 0 and shows nothing.
    int32 InsertDataTag(tagDataRec& identity, uint8* data) override {
        return InsertDataTagIntoSelection(this, identity, data);
    }
    int32 GetPanelSupport(IPanelControlData*) override { return 2; }

private:
    // The table of the selection; with `alerts`, a table target without a table is told.
    InterfacePtr<ITableModel> Table(bool alerts) const {
        // Without a table target the answer is a null table and no alert, whatever `alerts` says,
        // so callers have to test the result.
        InterfacePtr<ITableTarget> target(this, UseDefaultIID());
        if (!target)
            return InterfacePtr<ITableModel>();
        InterfacePtr<ITableModel> table(target->GetModel(), UseDefaultIID());
        if (!table && alerts)
            ShowErrorAlert(kInsertFailedKey);
        return table;
    }

    using TagFinder = int32 (ILVTRDataTagManager::*)(ITextModel*, tagDataRec*, int32*, int32*, Ptr*, int32*,
                                                     int32*);
    // Searches the story of the text selection from the given range with the manager method passed
    // in. The answer is 0 whether or not a tag was found; only a find writes `tagStart` and
    // `tagLength`.
    int32 FindDataTag(TagFinder find, tagDataRec& identity, int32 start, int32 length, int16 select,
                      uint8** data, int32& tagStart, int32& tagLength) {
        // Cleared ahead of the early returns, so that the caller never reads a stale pointer.
        if (data)
            *data = nullptr;
        SelectedText text;
        if (!GetSelectedText(this, &text, true))
            return 0;
        InterfacePtr<ILVTRDataTagManager> manager = TagManager();
        if (!manager)
            return 0;
        Ptr blob = nullptr;
        int32 foundStart = -1;
        int32 foundLength = -1;
        ((*manager).*find)(text.model.get(), &identity, &start, &length, &blob, &foundStart, &foundLength);
        // Still -1 when the manager found nothing; data it may have handed back is then freed
        // here.
        if (foundStart < 0) {
            if (blob)
                TLWDisposePtr(blob);
            return 0;
        }
        // With `data` given the caller takes over the blob and must dispose of it; otherwise it is
        // freed here.
        if (data)
            *data = reinterpret_cast<uint8*>(blob);
        else if (blob)
            TLWDisposePtr(blob);
        tagStart = foundStart;
        tagLength = foundLength;
        SelectTextRange(text.target.get(), select, tagStart, tagLength);
        return 0;
    }

    // Walks the area twice: first to count the characters for the progress, then to do the work.
    // One processor serves all cells, so its total matches the whole area and not a single cell.
    int16 RunOnCells(RangeOperation operation, const GridArea& area, int16 select, ConstStringPtr newKey,
                     int16 status) {
        if (status != 0)
            return status;
        InterfacePtr<ITableModel> table = Table(true);
        if (!table)
            return 0;
        // Reset before the work, so that the test after the walk tells of this price only.
        if (operation == kRangePrice)
            SetTableChanged(0);
        int32 total = 0;
        WalkCells(table.get(), area, [&total](CellText cell) {
            total += cell.length;
            return Next::kCell;
        });
        // Cells of 600 and 500 characters make 1100 and show progress; exactly 1023 does not.
        const int16 progress = total > kProgressAboveCharacters ? 1 : 0;
        std::unique_ptr<IStoryCallback> processor =
            MakeRangeProcessor(operation, progress, total, kTableTitleKey, newKey);
        // The processor is tested before the second walk, so a failure here leaves the cells
        // untouched.
        if (processor->GetStatus() != 0)
            return LastStatus;
        // Drops a wish left over from an earlier pull; it has to happen before the walk, which may
        // raise a new one.
        if (operation == kRangePrice)
            gMergeState.recomposeWanted = 0;
        const char* sequenceKey = RangeSequenceKey(operation, true);
        WalkCells(table.get(), area, [&](CellText cell) {
            InterfacePtr<ILVTRDataTagManager> manager = TagManager();
            if (!manager)
                return Next::kRow;
            // A price needs the repeated passes, with a first-on tracker made anew for each cell.
            // The other operations are done in a single run through the manager.
            if (operation == kRangePrice) {
                RunPricePasses(manager.get(), cell.model, processor.get(), sequenceKey, &cell.start,
                               &cell.length);
            } else {
                ModeIdentity identity;
                manager->ProcessTaggedRange(cell.model, identity.Get(), processor.get(), sequenceKey,
                                            &cell.start, &cell.length);
            }
            return Next::kCell;
        });
        // After a price that changed the table, the old area may no longer name the same cells, so
        // it is not selected again.
        if (operation != kRangePrice || !GetTableChanged())
            SelectCellArea(table.get(), select, area);
        // Done once after the last cell, so that many cells asking for it cost a single recompose.
        if (operation == kRangePrice)
            RecomposeWhenWanted(::GetDataBase(table.get()));
        return 0;
    }
};

REGISTER_IMPLEMENTATION(LVTRSuiteTableCSB, kLVTRSuiteTableCSBImpl);
