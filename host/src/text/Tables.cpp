// Tables: rows, columns and merged regions, the story threads of their cells, table-level and cell
// attributes, and the utility that finds the table of a text position.
#include "ITableModel.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "Composition.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IPMStream.h"
#include "ITableCellAttributes.h"
#include "ITableCommands.h"
#include "ITableUtils.h"
#include "ITextStoryThread.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentFields.h"
#include "TextAttributes.h"
#include "TextRegistration.h"
#include "TextStory.h"

#include <algorithm>

namespace host {
namespace {
// A region's identity is its anchor cell's place: regions only ever merge, never move.
GridID IDOf(const GridAddress& at) {
    // The 1 added keeps the top left cell's ID above 0, which GetGridAddress refuses. Row 2,
    // column 3 gives 2 * 65536 + 3 + 1 = 131076. Columns must stay below 65536, or two cells would
    // share an ID.
    return at.row * 65536 + at.col + 1;
}

// Holds the table's grid: its size, merged areas, header and footer rows and attributes. The text
// of the cells is not here but in threads of the story fStory, matched by this object's UID and
// the row and column of a region's anchor, so grid and story must change together. Every method
// that changes a field calls PreDirty first, and a new one must do the same.
class TableModelImpl : public CPMUnknown<ITableModel> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetTotalRows() const override { return fRows; }
    int32 GetTotalCols() const override { return fColumns; }
    bool16 IsValidRow(int32 row) const override { return row >= 0 && row < fRows ? kTrue : kFalse; }
    bool16 IsValidColumn(int32 column) const override {
        return column >= 0 && column < fColumns ? kTrue : kFalse;
    }
    // Any cell of a merged region gives the ID of the region's top left cell; a place outside the
    // table gives kInvalidGridID.
    GridID GetGridID(const GridAddress& at) const override {
        const GridArea area = GetCellArea(at);
        return area.IsEmpty() ? kInvalidGridID : IDOf(GridAddress(area.topRow, area.leftCol));
    }
    GridAddress GetGridAddress(GridID id) const override {
        if (id <= 0)
            return GridAddress(-1, -1);
        // Undoes IDOf: 131076 less 1 is 131075, which gives row 2 and remainder 3. An ID taken
        // before a merge fails the anchor test below once its cell is covered by another region,
        // and then yields (-1, -1).
        const GridAddress at((id - 1) / 65536, (id - 1) % 65536);
        return IsAnchor(at) ? at : GridAddress(-1, -1);
    }
    // Areas are half-open: the plain cell at row 1, column 2 is the area (1, 2, 2, 3). The first
    // merged area that contains the cell is the answer, which relies on merged areas not
    // overlapping.
    GridArea GetCellArea(const GridAddress& at) const override {
        if (!IsValidRow(at.row) || !IsValidColumn(at.col))
            return GridArea();
        for (const GridArea& merged : fMerged)
            if (merged.Contains(at))
                return merged;
        return GridArea(at.row, at.col, at.row + 1, at.col + 1);
    }
    bool16 IsAnchor(const GridAddress& at) const override {
        const GridArea area = GetCellArea(at);
        return !area.IsEmpty() && area.topRow == at.row && area.leftCol == at.col ? kTrue : kFalse;
    }
    // A stale or covered ID resolves to row -1 and gives null before the story is searched. Thread
    // 0 is not accepted as a cell's thread, hence the test for n above 0.
    ITextStoryThread* QueryTextStoryThread(GridID id) const override {
        const GridAddress at = GetGridAddress(id);
        const TextStory* story = Story();
        const int32 n = story && at.row >= 0 ? story->FindCellThread(GetUID(this), at.row, at.col) : -1;
        return n > 0 ? QueryThreadView(*story, n) : nullptr;
    }
    UID GetStoryUID() const override { return fStory; }
    // The table's place in the text is not stored here: it is found by searching the story's owned
    // items for this object's UID, so it stays right as text moves. Gives -1 without a story or an
    // entry.
    TextIndex GetAnchorIndex() const override {
        if (const TextStory* story = Story())
            for (const OwnedItemData& item : story->OwnedItems())
                if (item.uid == GetUID(this))
                    return item.at;
        return -1;
    }
    int32 CountRegions() const override {
        // Each merged area counts as one region instead of its cells: a 3 by 3 table with a 2 by 2
        // merge has 9 - (4 - 1) = 6.
        int32 cells = fRows * fColumns;
        for (const GridArea& merged : fMerged)
            cells -= (merged.bottomRow - merged.topRow) * (merged.rightCol - merged.leftCol) - 1;
        return cells;
    }
    void SetUp(UID story, int32 rows, int32 columns) override {
        PreDirty();
        fStory = story;
        fRows = rows;
        fColumns = columns;
        // Merged areas and header and footer counts describe the former grid, so they do not
        // outlive it.
        fMerged.clear();
        fHeaderRows = 0;
        fFooterRows = 0;
    }
    int32 HeaderRows() const { return fHeaderRows; }
    int32 FooterRows() const { return fFooterRows; }
    // Header and footer may together fill the table but not exceed it, and neither edge may run
    // through a merged region. With 5 rows and a footer of 2 the edge is 3, so an area over rows 2
    // and 3 (top 2, bottom 4) makes the call fail with nothing changed.
    bool16 SetHeaderFooterRows(int32 header, int32 footer) {
        if (header < 0 || footer < 0 || header + footer > fRows || CutsRows(header) ||
            CutsRows(fRows - footer))
            return kFalse;
        PreDirty();
        fHeaderRows = header;
        fFooterRows = footer;
        return kTrue;
    }
    // Whether a merged area holds rows on both sides of the edge above row `edge`.
    bool CutsRows(int32 edge) const {
        // Both comparisons are strict, so an area that starts or ends at the edge is not cut, and
        // the table's own top and bottom edges cut nothing.
        for (const GridArea& merged : fMerged)
            if (merged.topRow < edge && edge < merged.bottomRow)
                return true;
        return false;
    }
    // The model's part of a row deletion; the caller has checked the rows and removes their threads.
    void RemoveRows(int32 first, int32 count) {
        PreDirty();
        const int32 end = first + count;
        std::vector<GridArea> kept;
        for (GridArea area : fMerged) {
            // The caller has made sure that no area straddles either edge of the deleted rows, so
            // an area lies wholly inside them and goes, wholly below and moves up, or wholly above
            // and stays as it is.
            if (area.topRow >= first && area.bottomRow <= end)
                continue;
            if (area.topRow >= end) {
                area.topRow -= count;
                area.bottomRow -= count;
            }
            kept.push_back(area);
        }
        fMerged = std::move(kept);
        std::vector<CellAttributes> cells;
        for (CellAttributes& cell : fCells) {
            // Cell attributes follow their anchors by the same rule. Moving all later rows by the
            // same amount keeps the list in row and column order.
            if (cell.at.row >= first && cell.at.row < end)
                continue;
            if (cell.at.row >= end)
                cell.at.row -= count;
            cells.push_back(std::move(cell));
        }
        fCells = std::move(cells);
        // Counts the rows that [from, to) shares with the deleted rows, 0 when they are apart. In
        // a table of 6 rows with a header of 2 and a footer of 1, deleting rows 1 and 2 takes
        // min(3, 2) - max(1, 0) = 1 from the header and nothing from the footer.
        const auto overlap = [first, end](int32 from, int32 to) {
            return std::max(0, std::min(end, to) - std::max(first, from));
        };
        const int32 header = fHeaderRows - overlap(0, fHeaderRows);
        // Reckoned before fRows shrinks, since the footer's first row is counted from the old
        // total.
        const int32 footer = fFooterRows - overlap(fRows - fFooterRows, fRows);
        fRows -= count;
        fHeaderRows = header;
        fFooterRows = footer;
    }
    // Joins the cells of `area` into one region, or returns kFalse with nothing changed when it is
    // empty, leaves the table or cuts through an existing merged region. Only the grid changes
    // here; the story's threads are not touched.
    bool16 MergeCells(const GridArea& area) override {
        if (area.IsEmpty() || area.topRow < 0 || area.leftCol < 0 || area.bottomRow > fRows ||
            area.rightCol > fColumns)
            return kFalse;
        // The area must hold whole regions only.
        for (const GridArea& merged : fMerged) {
            // Half-open areas overlap only if each starts before the other ends, so neighbours
            // that share an edge do not count.
            const bool overlaps = merged.topRow < area.bottomRow && area.topRow < merged.bottomRow &&
                                  merged.leftCol < area.rightCol && area.leftCol < merged.rightCol;
            const bool inside = merged.topRow >= area.topRow && merged.bottomRow <= area.bottomRow &&
                                merged.leftCol >= area.leftCol && merged.rightCol <= area.rightCol;
            if (overlaps && !inside)
                return kFalse;
        }
        PreDirty();
        // Regions inside the new one are absorbed by it. Left in the list they would overlap it,
        // and GetCellArea could answer with the old, smaller area.
        fMerged.erase(std::remove_if(fMerged.begin(), fMerged.end(),
                                     [&area](const GridArea& merged) {
                                         return merged.topRow >= area.topRow &&
                                                merged.bottomRow <= area.bottomRow &&
                                                merged.leftCol >= area.leftCol &&
                                                merged.rightCol <= area.rightCol;
                                     }),
                      fMerged.end());
        // A single cell is already a region by itself and is not listed; asking to merge just one
        // plain cell succeeds without adding an area.
        if (area.bottomRow - area.topRow > 1 || area.rightCol - area.leftCol > 1)
            fMerged.push_back(area);
        // The merged region keeps the attributes of its top left cell only.
        fCells.erase(std::remove_if(fCells.begin(), fCells.end(),
                                    [&area](const CellAttributes& cell) {
                                        // Lists of covered cells must go: they no longer sit at an
                                        // anchor, and XferCells refuses such an entry when the
                                        // table is read back.
                                        return area.Contains(cell.at) &&
                                               (cell.at.row != area.topRow || cell.at.col != area.leftCol);
                                    }),
                     fCells.end());
        return kTrue;
    }

    // Table-level attributes.
    const AttributeBossList& Attributes() const { return fAttributes; }
    // The way for other classes here to change the table's own attributes: PreDirty comes before
    // the callback gets the list, so callers need not think of it.
    void ChangeAttributes(const std::function<void(AttributeBossList&)>& change) {
        PreDirty();
        change(fAttributes);
    }
    const std::vector<GridArea>& Merged() const { return fMerged; }

    // Cell attributes: a list for each region that has any, kept by the region's anchor in row and
    // column order.
    struct CellAttributes {
        GridAddress at;
        AttributeBossList list;
    };
    // The list of the region that covers `at`; null when it has none or `at` lies outside the table.
    const AttributeBossList* CellList(const GridAddress& at) const {
        // Lists are stored under anchors only, so a covered cell is first turned into its region's
        // anchor.
        const GridArea area = GetCellArea(at);
        if (area.IsEmpty())
            return nullptr;
        for (const CellAttributes& cell : fCells)
            if (cell.at.row == area.topRow && cell.at.col == area.leftCol)
                return &cell.list;
        return nullptr;
    }
    // Changes the list of the region that covers `at`; false outside the table. A list left empty is
    // dropped.
    bool ChangeCellAttributes(const GridAddress& at, const std::function<void(AttributeBossList&)>& change) {
        const GridArea area = GetCellArea(at);
        if (area.IsEmpty())
            return false;
        const GridAddress anchor(area.topRow, area.leftCol);
        PreDirty();
        // Finds the first entry at or after the anchor in row and column order. It is either the
        // region's own entry or the spot where a new one belongs.
        auto place = std::find_if(fCells.begin(), fCells.end(), [&anchor](const CellAttributes& cell) {
            return cell.at.row > anchor.row || (cell.at.row == anchor.row && cell.at.col >= anchor.col);
        });
        // Inserting at that spot keeps the order that XferCells demands on reading; appending
        // would make a saved table unreadable.
        if (place == fCells.end() || place->at.row != anchor.row || place->at.col != anchor.col)
            place = fCells.insert(place, CellAttributes{anchor, AttributeBossList()});
        change(place->list);
        // An entry without attributes would be refused on reading. This also covers a clear on a
        // region that had no list: the empty entry inserted above is taken out again.
        if (place->list.CountBosses() == 0)
            fCells.erase(place);
        return true;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](UID& story, int32& rows, int32& columns, std::vector<GridArea>& merged,
                     AttributeBossList& attributes, int32& header, int32& footer,
                     std::vector<CellAttributes>& cells) {
                // The shape goes first because the cell entries are checked against its rows,
                // columns and merged areas.
                XferShape(stream, story, rows, columns, merged, attributes, header, footer);
                XferCells(stream, rows, columns, merged, cells);
            },
            fStory, fRows, fColumns, fMerged, fAttributes, fHeaderRows, fFooterRows, fCells);
    }

private:
    // The table's story, size, merged areas, attributes and header and footer rows.
    static void XferShape(IPMStream* stream, UID& story, int32& rows, int32& columns,
                          std::vector<GridArea>& merged, AttributeBossList& attributes, int32& header,
                          int32& footer) {
        // Reading and writing share this sequence of calls, so the order here is the saved format.
        XferUID(stream, story);
        stream->XferInt32(rows);
        stream->XferInt32(columns);
        int32 count = static_cast<int32>(merged.size());
        stream->XferInt32(count);
        // A negative count marks the stream as failed rather than passing for an empty list.
        if (stream->IsReading()) {
            merged.clear();
            if (count < 0)
                stream->SetStreamState(IPMStream::kStreamEnd);
        }
        // Testing the stream on every turn ends the loop at the first failed read, whatever count
        // was stored.
        for (int32 i = 0; i < count && stream->IsGood(); ++i) {
            GridArea area = stream->IsWriting() ? merged[static_cast<size_t>(i)] : GridArea();
            stream->XferInt32(area.topRow);
            stream->XferInt32(area.leftCol);
            stream->XferInt32(area.bottomRow);
            stream->XferInt32(area.rightCol);
            if (stream->IsReading())
                merged.push_back(area);
        }
        AttributeListStreams::Xfer(stream, attributes);
        stream->XferInt32(header);
        stream->XferInt32(footer);
        // The footer is compared with rows - header instead of adding the two, as a sum of large
        // stored values could overflow. The earlier tests have already put header between 0 and
        // rows, so the subtraction cannot.
        if (stream->IsReading() && (header < 0 || footer < 0 || header > rows || footer > rows - header))
            stream->SetStreamState(IPMStream::kStreamEnd);
    }

    // The attributes of the cell regions, against the shape read before them.
    static void XferCells(IPMStream* stream, int32 rows, int32 columns, const std::vector<GridArea>& merged,
                          std::vector<CellAttributes>& cells) {
        int32 cellCount = static_cast<int32>(cells.size());
        stream->XferInt32(cellCount);
        if (stream->IsReading()) {
            cells.clear();
            if (cellCount < 0)
                stream->SetStreamState(IPMStream::kStreamEnd);
        }
        for (int32 i = 0; i < cellCount && stream->IsGood(); ++i) {
            CellAttributes cell = stream->IsWriting() ? cells[static_cast<size_t>(i)] : CellAttributes();
            stream->XferInt32(cell.at.row);
            stream->XferInt32(cell.at.col);
            AttributeListStreams::Xfer(stream, cell.list);
            // The checks below are for stored data only; writing just passes the entries on.
            if (!stream->IsReading())
                continue;
            // Each region once, at its anchor, in order, with a list; the table's shape is read above.
            const bool ordered = cells.empty() || cells.back().at.row < cell.at.row ||
                                 (cells.back().at.row == cell.at.row && cells.back().at.col < cell.at.col);
            // Strictly rising places rule out duplicates as well as disorder: after an entry at
            // (1, 2), another at (1, 2) or one at (0, 5) fails the read, while (1, 3) or (2, 0) is
            // accepted.
            if (!ordered || cell.at.row < 0 || cell.at.row >= rows || cell.at.col < 0 ||
                cell.at.col >= columns || cell.list.CountBosses() == 0 ||
                std::any_of(merged.begin(), merged.end(), [&cell](const GridArea& area) {
                    // A place inside a merged area is accepted only if it is the top left cell.
                    return area.Contains(cell.at) &&
                           (cell.at.row != area.topRow || cell.at.col != area.leftCol);
                }))
                stream->SetStreamState(IPMStream::kStreamEnd);
            else
                cells.push_back(std::move(cell));
        }
    }

    // Looks the story up afresh on each call and gives null if its UID is no longer valid. The
    // model's count ends with this method, so the returned pointer carries none of its own.
    const TextStory* Story() const {
        IDataBase* database = GetDataBase(this);
        if (!database || !fStory.IsValid() || !database->IsValidUID(fStory))
            return nullptr;
        InterfacePtr<ITextModel> model(
            static_cast<ITextModel*>(database->Instantiate(fStory, IID_ITEXTMODEL)));
        return GetTextStory(model.get());
    }

    UID fStory;
    int32 fRows = 0;
    int32 fColumns = 0;
    int32 fHeaderRows = 0;
    int32 fFooterRows = 0;
    // In the order of merging, not of place. MergeCells keeps these apart from one another and
    // lists no single cells.
    std::vector<GridArea> fMerged;
    AttributeBossList fAttributes;
    std::vector<CellAttributes> fCells;
};

// Gets from any interface of the table object to the model class, for the methods that ITableModel
// does not offer. The count taken here is released on return, so the pointer is good only while
// the caller's own interface keeps the object alive. Null if the object has no model of this
// class.
TableModelImpl* TableOf(const IPMUnknown* face) {
    InterfacePtr<ITableModel> table(face, UseDefaultIID());
    return dynamic_cast<TableModelImpl*>(table.get());
}

class TableTextContainerImpl : public CPMUnknown<ITableTextContainer> {
public:
    using CPMUnknown::CPMUnknown;
    // The result is counted and the caller must release it; null when the table has no valid
    // story.
    ITextModel* QueryTextModel() const override {
        InterfacePtr<ITableModel> table(this, UseDefaultIID());
        IDataBase* database = GetDataBase(this);
        const UID story = table ? table->GetStoryUID() : kInvalidUID;
        return database && story.IsValid() && database->IsValidUID(story)
                   ? static_cast<ITextModel*>(database->Instantiate(story, IID_ITEXTMODEL))
                   : nullptr;
    }
};

// Reads the table-level attributes. It holds no state: each call finds the model on the same
// object, and without one the answers are null, 0 and kInvalidClass.
class TableAttrAccessorImpl : public CPMUnknown<ITableAttrAccessor> {
public:
    using CPMUnknown::CPMUnknown;
    IPMUnknown* QueryAttribute(ClassID cls, PMIID iid) const override {
        const TableModelImpl* table = TableOf(this);
        return table ? table->Attributes().QueryByClassID(cls, iid) : nullptr;
    }
    int32 CountAttributes() const override {
        const TableModelImpl* table = TableOf(this);
        return table ? table->Attributes().CountBosses() : 0;
    }
    ClassID GetNthAttributeClass(int32 n) const override {
        const TableModelImpl* table = TableOf(this);
        return table ? table->Attributes().GetClassN(n) : kInvalidClass;
    }
};

class TableAttrModifierImpl : public CPMUnknown<ITableAttrModifier> {
public:
    using CPMUnknown::CPMUnknown;
    // A table object outside a database cannot be changed, even if it has a model.
    bool16 CanModify() const override { return GetDataBase(this) && TableOf(this) ? kTrue : kFalse; }
    ErrorCode ApplyOverrides(const AttributeBossList* attributes) override {
        TableModelImpl* table = TableOf(this);
        if (!attributes || !table || !CanModify())
            return kFailure;
        // The copy is made before the table's list is touched, and the copy rather than the
        // caller's list is applied.
        const AttributeBossList copies = AttributeListStreams::Copy(*attributes);
        table->ChangeAttributes([&copies](AttributeBossList& list) { list.ApplyAttributes(copies); });
        return kSuccess;
    }
    ErrorCode ClearOverride(ClassID cls) override {
        TableModelImpl* table = TableOf(this);
        if (!table || !CanModify())
            return kFailure;
        // Clearing an override that is not there succeeds without dirtying the table.
        if (table->Attributes().ContainsClass(cls))
            table->ChangeAttributes([cls](AttributeBossList& list) { list.ClearOverride(cls); });
        return kSuccess;
    }
};

// Attributes of single regions, addressed by any cell they cover. Reads go through List and treat
// a missing list like an empty one; both changes go through Change, which does the checking and
// the undo grouping.
class TableCellAttributesImpl : public CPMUnknown<ITableCellAttributes> {
public:
    using CPMUnknown::CPMUnknown;
    IPMUnknown* QueryCellAttribute(const GridAddress& cell, ClassID cls, PMIID iid) const override {
        const AttributeBossList* list = List(cell);
        return list ? list->QueryByClassID(cls, iid) : nullptr;
    }
    int32 CountCellAttributes(const GridAddress& cell) const override {
        const AttributeBossList* list = List(cell);
        return list ? list->CountBosses() : 0;
    }
    ClassID GetNthCellAttributeClass(const GridAddress& cell, int32 n) const override {
        const AttributeBossList* list = List(cell);
        // The range is tested here, so an index past the end gives kInvalidClass.
        return list && n >= 0 && n < list->CountBosses() ? list->GetClassN(n) : kInvalidClass;
    }
    ErrorCode ApplyCellOverrides(const GridAddress& cell, const AttributeBossList* attributes) override {
        if (!attributes)
            return kFailure;
        const AttributeBossList copies = AttributeListStreams::Copy(*attributes);
        return Change(cell, [&copies](AttributeBossList& list) { list.ApplyAttributes(copies); });
    }
    ErrorCode ClearCellOverride(const GridAddress& cell, ClassID cls) override {
        return Change(cell, [cls](AttributeBossList& list) { list.ClearOverride(cls); });
    }

private:
    const AttributeBossList* List(const GridAddress& cell) const {
        const TableModelImpl* table = TableOf(this);
        return table ? table->CellList(cell) : nullptr;
    }
    ErrorCode Change(const GridAddress& cell, const std::function<void(AttributeBossList&)>& change) {
        TableModelImpl* table = TableOf(this);
        // Everything that can be refused is tested before the sequence opens, so a bad cell leaves
        // no empty sequence behind.
        if (!table || !GetDataBase(this) || table->GetCellArea(cell).IsEmpty())
            return kFailure;
        PMString name("Set Cell Attributes", PMString::kNoTranslate);
        // The change is made directly on the model, not by a command, so the sequence encloses it.
        // It stays open until `sequence` leaves scope, after the change is done.
        CmdUtils::SequenceContext sequence(&name);
        if (!sequence.GetSequence())
            return kFailure;
        return table->ChangeCellAttributes(cell, change) ? kSuccess : kFailure;
    }
};

// The table must not be null. Like TableModelImpl::Story, but gives the commands a story they can
// change.
TextStory* StoryOfTable(const ITableModel* table) {
    IDataBase* database = GetDataBase(table);
    const UID uid = table->GetStoryUID();
    if (!database || !uid.IsValid() || !database->IsValidUID(uid))
        return nullptr;
    InterfacePtr<ITextModel> model(static_cast<ITextModel*>(database->Instantiate(uid, IID_ITEXTMODEL)));
    return GetTextStory(model.get());
}

// The first of the table's cell threads in its story and how many follow it: they are contiguous.
int32 TableThreads(const TextStory& story, UID table, int32* count) {
    int32 first = -1;
    *count = 0;
    // Starts at 1 because thread 0 is not a cell. The count includes the first thread: cells in
    // threads 3, 4 and 5 give 3 with a count of 3, and a table without threads gives -1 with 0.
    for (int32 n = 1; n < story.GetStoryThreadCount(); ++n)
        if (story.Threads()[static_cast<size_t>(n)].table == table) {
            if (first < 0)
                first = n;
            ++*count;
        }
    return first;
}

// The one table a table command's item list names, or null.
ITableModel* QueryTable(const UIDList& items) {
    // More or fewer than one item gives null, so a command never picks one table out of several.
    // The caller owns the count on the result.
    IDataBase* database = items.GetDataBase();
    return database && items.Length() == 1
               ? static_cast<ITableModel*>(database->Instantiate(items.At(0), IID_ITABLEMODEL))
               : nullptr;
}

// Deletes rows from story and grid in one step. Set must be called before the command is
// processed: with the default count of 0, Do fails.
class DeleteTableRowsCmd : public Command {
public:
    using Command::Command;
    void Set(int32 first, int32 count) {
        fFirst = first;
        fCount = count;
    }

protected:
    void Do() override {
        InterfacePtr<ITableModel> model(QueryTable(GetItemList()));
        TableModelImpl* table = dynamic_cast<TableModelImpl*>(model.get());
        TextStory* story = model ? StoryOfTable(model.get()) : nullptr;
        const int32 end = fFirst + fCount;
        // Removing every row is refused, since that would leave a table without cells;
        // DeleteTableCmd takes away a whole table. Both edges are tested against merged regions
        // because RemoveRows relies on none being cut.
        if (!table || !story || fFirst < 0 || fCount < 1 || end > table->GetTotalRows() ||
            fCount == table->GetTotalRows() || table->CutsRows(fFirst) || table->CutsRows(end)) {
            SetError(kFailure);
            return;
        }
        const UID uid = GetUID(model.get());
        int32 count = 0;
        const int32 first = TableThreads(*story, uid, &count);
        // The rows' threads lie together: the table's threads go row by row.
        int32 from = -1;
        int32 gone = 0;
        // Does not run when the table has no threads, as first is then -1. With 3 rows of 2 cells
        // in threads 1 to 6, deleting row 1 finds from = 3 and gone = 2.
        for (int32 n = first; n >= 0 && n < first + count; ++n) {
            const int32 row = story->Threads()[static_cast<size_t>(n)].row;
            if (row >= fFirst && row < end) {
                if (from < 0)
                    from = n;
                ++gone;
            }
        }
        if (from >= 0)
            story->RemoveThreads(from, gone);
        // Must follow the removal: the rows below take over the numbers of the deleted ones, and
        // for a moment two rows would share them. When row 1 of 3 goes, the threads of row 2
        // become row 1, matching what RemoveRows does to the grid.
        story->ShiftTableRows(uid, end, -fCount);
        table->RemoveRows(fFirst, fCount);
    }
    PMString CreateName() override { return PMString("Delete Rows", PMString::kNoTranslate); }

private:
    int32 fFirst = 0;
    int32 fCount = 0;
};

// Removes a table altogether: its cell threads, then its anchor character, then the object itself.
// All it needs from the model, the UID and the anchor index, is read before anything is removed.
class DeleteTableCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        InterfacePtr<ITableModel> model(QueryTable(GetItemList()));
        TextStory* story = model ? StoryOfTable(model.get()) : nullptr;
        const TextIndex anchor = model ? model->GetAnchorIndex() : -1;
        if (!story || anchor < 0) {
            SetError(kFailure);
            return;
        }
        const UID uid = GetUID(model.get());
        int32 count = 0;
        const int32 first = TableThreads(*story, uid, &count);
        // TableThreads gives -1 for a table without threads, and there is then nothing to remove.
        if (first > 0)
            story->RemoveThreads(first, count);
        // The anchor character takes the table's place in the owned items along.
        story->Splice(anchor, 1, TextSlice());
        // The command's own hold on the table is let go before the object behind it is deleted;
        // from here on only the saved uid may be used.
        model.reset();
        database->DeleteUID(uid);
    }
    PMString CreateName() override { return PMString("Delete Table", PMString::kNoTranslate); }
};

// The table's editing interface. Deletions run as commands with this table as their only item,
// while header and footer rows are set straight on the model.
class TableCommandsImpl : public CPMUnknown<ITableCommands> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetHeaderRowCount() const override {
        const TableModelImpl* table = TableOf(this);
        return table ? table->HeaderRows() : 0;
    }
    int32 GetFooterRowCount() const override {
        const TableModelImpl* table = TableOf(this);
        return table ? table->FooterRows() : 0;
    }
    bool16 SetHeaderFooterRows(int32 header, int32 footer) override {
        TableModelImpl* table = TableOf(this);
        return table ? table->SetHeaderFooterRows(header, footer) : kFalse;
    }
    ErrorCode DeleteRows(int32 first, int32 count) override {
        InterfacePtr<ICommand> command(CreateObject2<ICommand>(kDeleteTableRowsCmdBoss));
        // Set belongs to the command class, not to ICommand. The cast gives null for a missing
        // command too, so one test covers both failures.
        auto* rows = dynamic_cast<DeleteTableRowsCmd*>(command.get());
        if (!rows)
            return kFailure;
        rows->Set(first, count);
        return Run(command.get());
    }
    ErrorCode DeleteTable() override {
        // On success the table object that this interface belongs to has been deleted, so callers
        // should not go on using it.
        InterfacePtr<ICommand> command(CreateObject2<ICommand>(kDeleteTableCmdBoss));
        return command ? Run(command.get()) : kFailure;
    }

private:
    ErrorCode Run(ICommand* command) {
        if (!GetDataBase(this))
            return kFailure;
        // The item list is how the commands learn their table; QueryTable expects exactly this one
        // item.
        command->SetItemList(UIDList(::GetUIDRef(this)));
        return CmdUtils::ProcessCommand(command);
    }
};

class TableUtilsImpl : public CPMUnknown<ITableUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Finds the table by the story thread that holds the position. Text in thread 0 belongs to no
    // cell and gives null, and that includes the anchor character of a table placed there. In a
    // table nested in a cell, the inner table is the one found.
    ITableModel* QueryTableModel(const ITextModel* model, TextIndex at) const override {
        const TextStory* story = GetTextStory(model);
        IDataBase* database = model ? GetDataBase(model) : nullptr;
        UID table;
        const int32 n = story ? story->FindStoryThread(at, nullptr, nullptr) : -1;
        if (!database || n < 1 || !story->GetStoryThreadCell(n, &table, nullptr, nullptr) ||
            !database->IsValidUID(table))
            return nullptr;
        return static_cast<ITableModel*>(database->Instantiate(table, IID_ITABLEMODEL));
    }
    bool16 GetCellAtPoint(const ITableModel* table, const PMPoint& spreadPoint,
                          GridAddress* cell) const override {
        IDataBase* database = table ? GetDataBase(table) : nullptr;
        if (!database || !cell)
            return kFalse;
        // The boxes are in the inner coordinates of the frame that shows the cell, so the point is
        // converted for each one. A frame without geometry or with a matrix that cannot be
        // inverted is skipped.
        for (const ShownCell& shown : ShownTableCells(database, ::GetUID(table))) {
            InterfacePtr<IGeometry> geometry(database, shown.frame, UseDefaultIID());
            PMMatrix spreadToInner;
            if (!geometry || !geometry->GetInnerToSpreadMatrix().Invert(&spreadToInner))
                continue;
            const PMPoint inner = spreadToInner.Transform(spreadPoint);
            // Left and top belong to the box, right and bottom do not: where one cell ends and the
            // next begins at x = 100, a point at 100 hits only the second.
            if (inner.x >= shown.box.left && inner.x < shown.box.right && inner.y >= shown.box.top &&
                inner.y < shown.box.bottom) {
                *cell = GridAddress(shown.row, shown.column);
                return kTrue;
            }
        }
        // `cell` is left as the caller had it when nothing is hit.
        return kFalse;
    }
};
} // namespace

void RegisterTableImplementations() {
    // Only the model is registered as persistent, as it alone has fields to save; the other
    // interfaces reach their data through it, and the row range in DeleteTableRowsCmd lasts no
    // longer than the command.
    RegisterPersistentHostImplementation<TableModelImpl>(kTableModelImpl);
    RegisterHostImplementation<TableTextContainerImpl>(kTableTextContainerImpl);
    RegisterHostImplementation<TableAttrAccessorImpl>(kTableAttrAccessorImpl);
    RegisterHostImplementation<TableAttrModifierImpl>(kTableAttrModifierImpl);
    RegisterHostImplementation<TableCellAttributesImpl>(kTableCellAttributesImpl);
    RegisterHostImplementation<TableUtilsImpl>(kTableUtilsImpl);
    RegisterHostImplementation<TableCommandsImpl>(kTableCommandsImpl);
    RegisterHostImplementation<DeleteTableRowsCmd>(kDeleteTableRowsCmdImpl);
    RegisterHostImplementation<DeleteTableCmd>(kDeleteTableCmdImpl);
}
} // namespace host
