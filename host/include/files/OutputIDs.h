// Identifiers of the host's page export and page making, in the host kit's block 0xFE0D80..0xFE0DBF
// (beside the spread commands of HostIDs.h).
#pragma once

#include "PMTypes.h"

// Page export and page making, in the same range. The EPS export command (0xFE0D84, IEPSExportCmdData
// 0xFE0D83: document, file, page range, user-interface flag) writes pages as EPS with the settings of
// the session workspace's IEPSExportPrefs (0xFE0D84); around an export the session's IOutputSession
// (0xFE0D85) holds its setting and facility. The new-page command (0xFE0D85, its item list: one
// spread) adds a page after the spread's last page.
constexpr PMIID IID_IEPSEXPORTCMDDATA{0xFE0D83};
constexpr PMIID IID_IEPSEXPORTPREFS{0xFE0D84};
constexpr PMIID IID_IOUTPUTSESSION{0xFE0D85};
constexpr ClassID kEPSExportCmdBoss{0xFE0D84};
constexpr ClassID kNewPageCmdBoss{0xFE0D85};
constexpr ImplementationID kEPSExportCmdImpl{0xFE0D83};
constexpr ImplementationID kEPSExportCmdDataImpl{0xFE0D84};
constexpr ImplementationID kEPSExportPrefsImpl{0xFE0D85};
constexpr ImplementationID kOutputSessionImpl{0xFE0D86};
constexpr ImplementationID kNewPageCmdImpl{0xFE0D87};
