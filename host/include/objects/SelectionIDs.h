// Identifiers of the host's selection: the abstract selection that callers talk to, the concrete
// selections of text, table cells and page items, and their targets. Numbers that the plug-ins name
// are theirs as given; the host's own lie in 0xFE0C00..0xFE0CFF.
#pragma once

#include "PMTypes.h"

// Interfaces the plug-ins name
constexpr PMIID IID_ILAYOUTTARGET{0x17F};
constexpr PMIID IID_ISELECTIONMANAGER{0x182};
constexpr PMIID IID_IINTEGRATORTARGET{0x19E};
constexpr PMIID IID_ITEXTTARGET{0x27E};
constexpr PMIID IID_ITABLETARGET{0xB617};
constexpr PMIID IID_ISELECTIONUTILS{0x16103};
constexpr PMIID IID_ITEXTSELECTIONSUITE{0x1D30F};
// Interfaces of the host's own
constexpr PMIID IID_ITEXTFOCUS{0xFE0C01};
constexpr PMIID IID_IACTIVESELECTION{0xFE0C02}; // on the session: the session's abstract selection

// Bosses of the host's own. Plug-ins add the halves of their selection suites to them: the abstract
// half to kAbstractSelectionBoss, the concrete halves to the concrete selection bosses.
constexpr ClassID kAbstractSelectionBoss{0xFE0C01};
constexpr ClassID kTextSelectionBoss{0xFE0C02};
constexpr ClassID kTableSelectionBoss{0xFE0C03};
constexpr ClassID kLayoutSelectionBoss{0xFE0C04};

// Implementations
constexpr ImplementationID kSelectionManagerImpl{0xFE0C01};
constexpr ImplementationID kIntegratorTargetImpl{0xFE0C02};
constexpr ImplementationID kSelectionObserverImpl{0xFE0C03};
constexpr ImplementationID kTextTargetImpl{0xFE0C04};
constexpr ImplementationID kTextFocusImpl{0xFE0C05};
constexpr ImplementationID kTextSelectionSuiteImpl{0xFE0C06};
constexpr ImplementationID kTableTargetImpl{0xFE0C07};
constexpr ImplementationID kLayoutTargetImpl{0xFE0C08};
constexpr ImplementationID kSelectionUtilsImpl{0xFE0C09};
constexpr ImplementationID kActiveSelectionImpl{0xFE0C0A};
