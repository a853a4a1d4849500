/*
 * Fills, searches, reorders and sorts a list box whose rows are views built from a plug-in
 * resource. The list is looked up through the owner's panel when needed and not cached. Data
 * pointers sit in an array owned by the helper, and a row's view stores only an index into it, so
 * the data is reachable only through the helper that set it. Sorting is a series of moves, and a
 * move takes the row's view out, puts the same view back and attaches its data again.
 */
#include "widgets/TLXListBoxHelper.h"

#include "IControlView.h"
#include "IIntData.h"
#include "IListBoxController.h"
#include "ILocaleSetting.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "RsrcSpec.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
// `start` begins as the row's position before sorting and is then kept equal to its current
// position while SortListByColumn moves rows.
struct ListSortEntry {
    PMString text;
    int32 start;
};
} // namespace

TLXListBoxHelper::TLXListBoxHelper(IPMUnknown* owner, PluginID plugin, WidgetID listBox)
    : fOwner(owner), fPlugin(plugin), fListBox(listBox) {}

TLXListBoxHelper::~TLXListBoxHelper() {
    // Only an array grown by AppendData came from malloc; the inline one must not be freed. The
    // data the entries point to is left to the callers.
    if (fData != fInline)
        std::free(fData);
}

IControlView* TLXListBoxHelper::FindListBoxView() const {
    InterfacePtr<IPanelControlData> panel(fOwner, UseDefaultIID());
    return panel ? panel->FindWidget(fListBox) : nullptr;
}

IControlView* TLXListBoxHelper::FindListItemWidget(WidgetID widget, int32 row) const {
    if (row < 0)
        return nullptr;
    // The search has two steps, the row by position and then the widget inside that row, because
    // rows built from one resource repeat the same widget IDs.
    InterfacePtr<IPanelControlData> rows(FindListBoxView(), UseDefaultIID());
    if (!rows || row >= rows->Length())
        return nullptr;
    InterfacePtr<IPanelControlData> cell(rows->GetWidget(row), UseDefaultIID());
    return cell ? cell->FindWidget(widget) : nullptr;
}

void TLXListBoxHelper::RefreshListBox() const {
    if (IControlView* list = FindListBoxView())
        list->Invalidate();
}

void TLXListBoxHelper::AddListItem(const PMString& text, WidgetID column, int32 index) {
    IControlView* list = FindListBoxView();
    InterfacePtr<IPanelControlData> rows(list, UseDefaultIID());
    if (!rows)
        return;
    RsrcSpec spec;
    spec.locale = WLocaleSetting::GetLocale();
    spec.plugin = fPlugin;
    // The list box's own resource ID doubles as the number of the view resource its rows are built
    // from.
    spec.number = list->GetRsrcID();
    InterfacePtr<IControlView> cell(CreateViewFromResource(spec));
    if (!cell)
        return;
    InterfacePtr<IPanelControlData> columns(cell.get(), UseDefaultIID());
    InterfacePtr<ITextControlData> data(columns ? columns->FindWidget(column) : nullptr, UseDefaultIID());
    // A row resource without this column still produces a row, only without the text.
    if (data)
        data->SetString(text, kTrue, kTrue);
    // A cell's slot starts at 0, which would hand a new row the data of the list's first row.
    if (InterfacePtr<IIntData> slot{cell.get(), UseDefaultIID()})
        slot->Set(-1);
    // An index equal to the length also appends: with 3 rows, 0 to 2 insert and 3 goes to the end.
    if (index < 0 || index >= rows->Length())
        index = IPanelControlData::kAppend;
    rows->AddWidget(cell.get(), index, kTrue);
    RefreshListBox();
}

void TLXListBoxHelper::RemoveListItem(int32 row) {
    InterfacePtr<IPanelControlData> rows(FindListBoxView(), UseDefaultIID());
    if (!rows || row < 0 || row >= rows->Length())
        return;
    // The row's entry stays in the data array, because closing the gap would shift the indexes
    // other rows hold.
    rows->RemoveWidget(row, kTrue);
    RefreshListBox();
}

void TLXListBoxHelper::RemoveAllListItems() {
    if (InterfacePtr<IPanelControlData> rows{FindListBoxView(), UseDefaultIID()})
        rows->RemoveAll(kTrue);
    RefreshListBox();
    // Only the count is reset; a grown array is kept for reuse. The rows go first, since a
    // surviving slot index would soon point at another row's data.
    fDataCount = 0;
}

int32 TLXListBoxHelper::GetListItemCount() const {
    InterfacePtr<IPanelControlData> rows(FindListBoxView(), UseDefaultIID());
    return rows ? rows->Length() : 0;
}

PMString TLXListBoxHelper::GetListItemText(WidgetID column, int32 row) const {
    InterfacePtr<ITextControlData> text(FindListItemWidget(column, row), UseDefaultIID());
    return text ? text->GetString() : PMString();
}

// Answers 0 when the text is set, -1 without an owner, -2 when the row or column is not found, and
// -3 when `unique` is set and another row already shows the text.
int16 TLXListBoxHelper::SetListItemText(const PMString& text, WidgetID column, int32 row, bool16 unique) {
    if (!fOwner)
        return -1;
    InterfacePtr<ITextControlData> data(FindListItemWidget(column, row), UseDefaultIID());
    if (!data)
        return -2;
    if (unique) {
        const int32 count = GetListItemCount();
        for (int32 other = 0; other < count; ++other)
            if (other != row && GetListItemText(column, other) == text)
                return -3;
    }
    data->SetString(text, kTrue, kTrue);
    RefreshListBox();
    return 0;
}

int32 TLXListBoxHelper::FindListItemByText(WidgetID column, const PMString& text) const {
    const int32 count = GetListItemCount();
    // A row without the column reads as empty text, so searching for an empty text can stop at
    // such a row.
    for (int32 row = 0; row < count; ++row)
        if (GetListItemText(column, row) == text)
            return row;
    return -1;
}

void TLXListBoxHelper::SelectListItem(int32 row, bool16 notify) {
    if (InterfacePtr<IListBoxController> selection{FindListBoxView(), UseDefaultIID()})
        selection->Select(row, kTrue, notify);
}

int32 TLXListBoxHelper::SelectListItemsByText(WidgetID column, const PMString& text, bool16 notify) {
    InterfacePtr<IListBoxController> selection(FindListBoxView(), UseDefaultIID());
    if (!selection)
        return -1;
    int32 last = -1;
    const int32 count = GetListItemCount();
    for (int32 row = 0; row < count; ++row) {
        InterfacePtr<ITextControlData> data(FindListItemWidget(column, row), UseDefaultIID());
        // The first row without the column ends the search, whereas FindListItemByText carries on
        // past it. Matches selected before that point stay selected.
        if (!data)
            break;
        if (data->GetString() == text) {
            selection->Select(row, kTrue, notify);
            last = row;
        }
    }
    return last;
}

void TLXListBoxHelper::DeselectAllListItems(bool16 notify) {
    if (InterfacePtr<IListBoxController> selection{FindListBoxView(), UseDefaultIID()})
        selection->DeselectAll(kTrue, notify);
}

int32 TLXListBoxHelper::GetSelectedListIndex() const {
    InterfacePtr<IListBoxController> selection(FindListBoxView(), UseDefaultIID());
    return selection ? selection->GetSelected() : -1;
}

void TLXListBoxHelper::SetListRedrawSuspended(int16 suspended) {
    if (InterfacePtr<IListBoxController> selection{FindListBoxView(), UseDefaultIID()})
        selection->SetRedrawSuspended(suspended == 1 ? kTrue : kFalse);
}

void TLXListBoxHelper::AppendData(void* data) {
    if (fDataCount == fDataCapacity) {
        // Grows by half: 8 entries become 12, then 18. The capacity must be at least 2, as half of
        // 1 rounds down to 0 and adds no room.
        const uint32 capacity = fDataCapacity + fDataCapacity / 2;
        void** grown = static_cast<void**>(std::malloc(capacity * sizeof(void*)));
        // On failure the array and the count stay as they were, and the unchanged count is how
        // SetListItemData notices.
        if (!grown)
            return;
        std::copy(fData, fData + fDataCount, grown);
        if (fData != fInline)
            std::free(fData);
        fData = grown;
        fDataCapacity = capacity;
    }
    fData[fDataCount++] = data;
}

void TLXListBoxHelper::SetListItemData(void* data, int32 row) {
    InterfacePtr<IPanelControlData> rows(FindListBoxView(), UseDefaultIID());
    if (!rows || row < 0 || row >= rows->Length())
        return;
    InterfacePtr<IIntData> slot(rows->GetWidget(row), UseDefaultIID());
    if (!slot)
        return;
    // The old count is the index the new entry will get. Setting data again for a row adds another
    // entry and points the slot at it; the earlier entry is not reused.
    const uint32 before = fDataCount;
    AppendData(data);
    if (fDataCount != before)
        slot->Set(static_cast<int32>(before));
}

void* TLXListBoxHelper::GetListItemData(int32 row) const {
    InterfacePtr<IPanelControlData> rows(FindListBoxView(), UseDefaultIID());
    if (!rows || row < 0 || row >= rows->Length())
        return nullptr;
    InterfacePtr<IIntData> slot(rows->GetWidget(row), UseDefaultIID());
    if (!slot)
        return nullptr;
    const int32 index = slot->Get();
    // A slot of -1 marks a row without data. The answer is null then, the same as for a row whose
    // stored pointer is null.
    return index >= 0 && static_cast<uint32>(index) < fDataCount ? fData[index] : nullptr;
}

void TLXListBoxHelper::SetListItemIcon(int32 resourceID, WidgetID widget, int32 row) {
    if (IControlView* picture = FindListItemWidget(widget, row)) {
        picture->SetRsrcID(resourceID);
        picture->Invalidate();
    }
}

// `to` is counted after the row has been taken out: moving row 0 of A B C D to 2 gives B C A D.
// With `finish` set the move also handles redraw and selects the row at its new place; without it
// the caller does both.
void TLXListBoxHelper::MoveListItem(int32 from, int32 to, int16 finish) {
    InterfacePtr<IPanelControlData> rows(FindListBoxView(), UseDefaultIID());
    if (!rows || from < 0 || from >= rows->Length())
        return;
    if (finish) {
        DeselectAllListItems(kFalse);
        SetListRedrawSuspended(1);
    }
    // Read before the removal, after which `from` would name the following row.
    void* data = GetListItemData(from);
    IControlView* cell = rows->GetWidget(from);
    // The extra reference keeps the cell alive when the list drops its own; `keep` releases it at
    // the end of the call.
    cell->AddRef();
    InterfacePtr<IControlView> keep(cell);
    rows->RemoveWidget(from, kTrue);
    if (to < 0 || to >= rows->Length())
        to = rows->Length();
    rows->AddWidget(cell, to, kTrue);
    // Attaches the pointer under a new array entry, so the array grows with every move that gets
    // this far.
    SetListItemData(data, to);
    if (finish) {
        SetListRedrawSuspended(0);
        RefreshListBox();
        SelectListItem(to, kTrue);
    }
}

void TLXListBoxHelper::SortListByColumn(WidgetID column, int16 ascending) {
    const int32 count = GetListItemCount();
    std::vector<ListSortEntry> entries;
    entries.reserve(8);
    for (int32 row = 0; row < count; ++row)
        entries.push_back({GetListItemText(column, row), row});
    // Descending order swaps the comparison and does not negate it, so equal texts answer false
    // both ways, as std::sort requires. Rows with equal texts may change their order among
    // themselves.
    std::sort(entries.begin(), entries.end(), [ascending](const ListSortEntry& a, const ListSortEntry& b) {
        const int32 order = a.text.Compare(b.text, kFalse);
        return ascending ? order < 0 : order > 0;
    });
    const int32 selected = GetSelectedListIndex();
    DeselectAllListItems(kFalse);
    // Suspended once around the whole loop, which is why the moves below pass 0 for `finish`. It
    // must be paired with the resume after the loop.
    SetListRedrawSuspended(1);
    for (int32 i = 0; i < count; ++i) {
        const int32 d = entries[i].start;
        if (d == i)
            continue;
        MoveListItem(d, i, 0);
        // Moving a row from d up to i pushes the rows between them down by one, so pending entries
        // below d are corrected. For C A B the sorted starts are 1, 2, 0: moving 1 to 0 gives A C
        // B and C's start becomes 1, then moving 2 to 1 gives A B C and C's start becomes 2,
        // already in place.
        for (int32 j = i + 1; j < count; ++j)
            if (entries[j].start < d)
                ++entries[j].start;
    }
    SetListRedrawSuspended(0);
    RefreshListBox();
    if (selected != -1)
        SelectListItem(selected, kTrue);
}
