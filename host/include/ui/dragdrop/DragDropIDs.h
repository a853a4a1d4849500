// Identifiers of the host's drag and drop: of list-box rows within their list, and of a palette's list
// rows onto the layout (page items and table cells), with the cursor a drop target shows.
#pragma once

#include "PMTypes.h"

constexpr PMIID IID_IDRAGDROPSOURCE{0xFE0130};
constexpr PMIID IID_IDRAGDROPTARGET{0xFE0131};
constexpr PMIID IID_IDATAEXCHANGEHANDLER{0xFE0132};
constexpr PMIID IID_ILISTBOXDRAGDROP{0xFE0133};

constexpr ImplementationID kListBoxDragDropImpl{0xFE0130};

// Drop targets on the layout: a module's flavour helper (IDragDropTargetFlavorHelper, from
// CDragDropTargetFlavorHelper) on a service-provider boss of the page-item or the table service.
constexpr PMIID IID_IDRAGDROPTARGETFLAVORHELPER{0xFE0134};
constexpr ServiceID kPageItemDropTargetService{0xFE0135};
constexpr ImplementationID kPageItemDropTargetServiceImpl{0xFE0135};
constexpr ServiceID kTableDropTargetService{0xFE0136};
constexpr ImplementationID kTableDropTargetServiceImpl{0xFE0136};
// The cursor the application shows (ICursorMgr, on the session).
constexpr PMIID IID_ICURSORMGR{0xFE0137};
constexpr ImplementationID kCursorMgrImpl{0xFE0137};
