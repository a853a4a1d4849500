// The selection of the session: what the user has selected in the front document (a range of text, an
// area of table cells, or page items). It sits on the abstract selection boss, where plug-ins put the
// abstract halves of their selection suites; asked for a suite, it answers only while the current
// selection offers a concrete suite of that interface, so that a caller that gets one knows there is
// something of its kind to act on.
#pragma once

#include "IPMUnknown.h"
#include "RangeData.h"
#include "SelectionIDs.h"
#include "TableTypes.h"
#include "UIDRef.h"

class ISelectionManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTIONMANAGER;

    enum SelectionKind { kNothingSelected = 0, kTextSelected = 1, kCellsSelected = 2, kItemsSelected = 3 };

    virtual void DeselectAll() = 0;
    // Selects `range` of the story, cut to the story's text (its closing character is never selected).
    // Text of a table cell is selected like any text of its story. kFalse for no such story.
    virtual bool16 SelectText(const UIDRef& story, const RangeData& range) = 0;
    // Selects the cells of `area`, cut to the table. kFalse for no such table or an area outside it.
    virtual bool16 SelectCells(const UIDRef& table, const GridArea& area) = 0;
    // Selects exactly these page items; kFalse (nothing changed) when one is no page item of the list's
    // database, or the list is empty.
    virtual bool16 SelectPageItems(const UIDList& items) = 0;

    // What is selected now. The selection follows its document: edits move a text range, and deleted
    // stories, tables and items, like closed documents, leave it.
    virtual SelectionKind GetSelectionKind() const = 0;
    // The document the selection lies in; null when nothing is selected.
    virtual IDataBase* GetDataBase() const = 0;
    // The concrete selection boss of the current selection, as interface `iid` (counted); null when
    // nothing is selected.
    virtual IPMUnknown* QueryConcreteSelection(PMIID iid) const = 0;
};
