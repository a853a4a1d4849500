// The session's selection as tests and host-script steps read it, and its registration.
#pragma once

#include "ISelectionManager.h"
#include "RangeData.h"
#include "TableTypes.h"
#include "UIDRef.h"

#include <vector>

namespace host {
struct SelectionFacts {
    ISelectionManager::SelectionKind kind = ISelectionManager::kNothingSelected;
    IDataBase* database = nullptr;
    UID selected;    // the story (text) or the table (cells)
    RangeData range; // text
    GridArea area;   // cells
    UIDList items;   // page items
    // The interfaces modules add to the current concrete selection boss, last added first: the concrete
    // suites it offers.
    std::vector<PMIID> suites;
};
SelectionFacts GetSelectionFacts();

void RegisterSelectionImplementations();
} // namespace host
