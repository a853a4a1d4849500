// Identifiers of the host's drag and drop of list-box rows.
#pragma once

#include "PMTypes.h"

constexpr PMIID IID_IDRAGDROPSOURCE{0xFE0130};
constexpr PMIID IID_IDRAGDROPTARGET{0xFE0131};
constexpr PMIID IID_IDATAEXCHANGEHANDLER{0xFE0132};
constexpr PMIID IID_ILISTBOXDRAGDROP{0xFE0133};

constexpr ImplementationID kListBoxDragDropImpl{0xFE0130};
