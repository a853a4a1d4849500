// The one way dialogs and palettes fill and read a host list box: rows are the list box's cells, a
// column is addressed by the widget ID of its text widget inside the cell. The helper is made for
// one handler (or one dialog) and looks the list box up again on every call, so a missing owner,
// list box, row or widget makes a call do nothing and answer its "none" value.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class IControlView;
class IPMUnknown;

class TLXListBoxHelper {
public:
    // `owner` is the panel (dialog, palette panel, tab) holding the list box; it is not counted.
    TLXListBoxHelper(IPMUnknown* owner, PluginID plugin, WidgetID listBox);
    virtual ~TLXListBoxHelper();
    TLXListBoxHelper(const TLXListBoxHelper&) = delete;
    TLXListBoxHelper& operator=(const TLXListBoxHelper&) = delete;

    // A new row from the list box's cell view with `text` in column `column`; an index below 0 or
    // not below the row count appends.
    void AddListItem(const PMString& text, WidgetID column, int32 index);
    void RemoveListItem(int32 row);
    // Also forgets every row's data.
    void RemoveAllListItems();
    int32 GetListItemCount() const;
    PMString GetListItemText(WidgetID column, int32 row) const;
    // 0 done; -1 no owner; -2 no such row or column; -3 `unique` and another row shows the same text.
    int16 SetListItemText(const PMString& text, WidgetID column, int32 row, bool16 unique);
    // Exact, case-sensitive; -1 when no row shows the text.
    int32 FindListItemByText(WidgetID column, const PMString& text) const;
    void SelectListItem(int32 row, bool16 notify);
    // Adds every row showing the text to the selection; the last one selected, or -1.
    int32 SelectListItemsByText(WidgetID column, const PMString& text, bool16 notify);
    void DeselectAllListItems(bool16 notify);
    int32 GetSelectedListIndex() const;
    void SetListRedrawSuspended(int16 suspended);
    // The helper keeps the pointers, never what they point to.
    void SetListItemData(void* data, int32 row);
    void* GetListItemData(int32 row) const;
    void SetListItemIcon(int32 resourceID, WidgetID widget, int32 row);
    // Case-insensitive; not stable. The selection stays at the same position.
    void SortListByColumn(WidgetID column, int16 ascending);
    // With `finish` the move is a whole user step: selection cleared first, the moved row selected.
    void MoveListItem(int32 from, int32 to, int16 finish);

private:
    IControlView* FindListBoxView() const;
    IControlView* FindListItemWidget(WidgetID widget, int32 row) const;
    void RefreshListBox() const;
    void AppendData(void* data);

    IPMUnknown* fOwner;
    PluginID fPlugin;
    WidgetID fListBox;
    uint32 fDataCapacity = 4;
    uint32 fDataCount = 0;
    void* fInline[4] = {};
    void** fData = fInline;
};
