// The operating mode: "VDP" (variable-data merge) or "Catalog" (price formatting). The mode decides
// which text attribute and owner name mark the plug-in's data tags, which menus and palette face are
// shown, and which four preference options are active: each mode keeps its own four in the preference
// record, and the switch exchanges them.
#pragma once

#include "PMTypes.h"
#include "portability/TLWTypes.h"

constexpr int16 kOperatingModeVDP = 0;
constexpr int16 kOperatingModeCatalog = 1;

// The text attribute classes of the data tags of each mode.
constexpr ClassID kVDPLinkAttributeClass{0xC3906};
constexpr ClassID kCatalogLinkAttributeClass{0xACE06};

// The owner names of the data tags of each mode.
constexpr char kVDPModuleName[] = "Tessaro";
constexpr char kCatalogModuleName[] = "Valorin";

// SwitchModuleMode was asked for a mode that does not exist.
constexpr int16 kUnknownOperatingModeErr = -50;

// Makes `mode` current: its four options become the active ones (those of the mode left are kept
// for it), the preference file is saved, the menus and the main palette follow, and the rules plug-in
// is told to refresh. With `onlyIfChanged` set, a switch to the current mode does nothing at all.
// 0, or kUnknownOperatingModeErr for a mode other than 0 and 1, which changes nothing.
int16 SwitchModuleMode(int16 mode, int16 onlyIfChanged);

// The class of the data-tag text attribute of the current mode.
ClassID GetLinkAttributeClassID();
// The owner name of the data tags of the current mode (a static C string).
const char* GetActiveModuleName();

// Asks, for a module that is about to go on with a document that has problems, whether it should: the
// message lists the problems the flags name, 235 only for the module 'ZidD' and 234 only for 'AQMf'
// and 'AQMh'. Shown even while another module drives the plug-in. 0 for Yes, 1 for No.
int16 ConfirmModuleOperation(uint32 moduleCode, int32 flag213, int32 flag214, int32 flag215, int32 flag235,
                             int32 flag234);

// The operating mode: 0 "VDP", 1 "Catalog".
extern int16 gOperatingMode;
