// What the variable-link palette's two halves (display and actions) share: its widgets and small
// helpers. Private to the palette's files.
#pragma once

#include "IDialogController.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "foundation/prefs/LVTROperatingMode.h"

namespace varlinkpalette {
// Gives the palette's widgets one set of IDs, and gives its code a test for catalog mode and a way
// from the dialog controller to its panel data. The drag source, for instance, compares its list's
// ID with kFieldList and hands Panel's result to its list box helper. The panel observer's
// kControls table repeats many of these IDs as bare numbers, so an ID changed here has to change
// there too, or the observer listens to the wrong widget.
constexpr WidgetID kKeyLabel{0x1B9B01}, kKeyField{0x1B9B02}, kFieldLabel{0x1B9B03}, kFieldPopup{0x1B9B04};
constexpr WidgetID kCriteriaLabel{0x1B9B05}, kCriteriaPopup{0x1B9B06}, kCatalogLabel07{0x1B9B07};
constexpr WidgetID kStylePopup{0x1B9B08}, kLockBox{0x1B9B09}, kLockPicture{0x1B9B0A};
constexpr WidgetID kMergeIntoButton{0x1B9B0B}, kPreviousButton{0x1B9B0C}, kNextButton{0x1B9B0D};
constexpr WidgetID kRemoveButton{0x1B9B0E}, kAssignButton{0x1B9B0F}, kDefinitionTitle{0x1B9B11};
constexpr WidgetID kCatalogLabel12{0x1B9B12}, kAuxEntryPopup{0x1B9B13}, kMatch1{0x1B9B14};
constexpr WidgetID kMatch2Label{0x1B9B15}, kMatch2{0x1B9B16}, kMatch3Label{0x1B9B17}, kMatch3{0x1B9B18};
constexpr WidgetID kAuxKeys{0x1B9B19};
// These IDs do not run on: 0x1B9B1A is followed by 0x1B9B2A, so reach them by index, not by adding
// to the first.
constexpr WidgetID kSizePictures[3] = {WidgetID(0x1B9B1A), WidgetID(0x1B9B2A), WidgetID(0x1B9B2B)};
// The same four IDs as kLinksDialogButton, kCriteriaButton, kStyleButton and kDefinitionsButton
// below, in that order: index 2 is kStyleButton, 0x1B9B1D. Change both spellings together.
constexpr WidgetID kDialogButtons[4] = {WidgetID(0x1B9B1B), WidgetID(0x1B9B1C), WidgetID(0x1B9B1D),
                                        WidgetID(0x1B9B1E)};
constexpr WidgetID kModeButton{0x1B9B1F};
constexpr WidgetID kFirstColumnLabel{0x1B9B20}, kFirstColumnPopup{0x1B9B21};
constexpr WidgetID kLastColumnLabel{0x1B9B22}, kLastColumnPopup{0x1B9B23};
constexpr WidgetID kLayoutLabel{0x1B9B24}, kLayoutPopup{0x1B9B25}, kTablePrefsButton{0x1B9B26};
constexpr WidgetID kAssociateBox{0x1B9B27}, kPasteMatch2{0x1B9B28}, kPasteMatch3{0x1B9B29};
constexpr WidgetID kVdpControl2C{0x1B9B2C};
constexpr WidgetID kPasteKey{0x1B9BE5}, kPasteMatch1{0x1B9BE6}, kPasteAuxKeys{0x1B9BE7};
constexpr WidgetID kStartMergeButton{0x1B9BE8}, kRuleButton{0x1B9BE9}, kRuleLabel{0x1B9BEA};
constexpr WidgetID kRulePopup{0x1B9BEB}, kExpandButton{0x1B9E8F};
constexpr WidgetID kVdpControl90{0x1B9E90}, kVdpControl91{0x1B9E91};
constexpr WidgetID kFieldList{0x1B9E92}, kFieldListText{0x1B9E94}, kFieldListIcon{0x1B9E8E};
constexpr WidgetID kRuleList{0x1B9E95}, kRuleListText{0x1B9E99};
constexpr WidgetID kRefreshTrigger{0x1B9BE4};
constexpr WidgetID kLinksDialogButton{0x1B9B1B}, kCriteriaButton{0x1B9B1C}, kStyleButton{0x1B9B1D};
constexpr WidgetID kDefinitionsButton{0x1B9B1E};
constexpr WidgetID kSamples[2] = {WidgetID(0x1B9E96), WidgetID(0x1B9E97)};

// The rules module answers this when it is absent.
constexpr int16 kRulesModuleAbsent = -1018;

// Reads the global at each call, so the answer follows a change of mode; do not cache it across
// one.
inline bool Catalog() {
    return gOperatingMode == kOperatingModeCatalog;
}

// The palette's panel data (uncounted): the palette holds it as long as its controller.
inline IPanelControlData* Panel(IDialogController* palette) {
    // This pointer gives its reference back on return, so callers must not release the result or
    // keep it longer than the palette.
    InterfacePtr<IPanelControlData> panel(palette, UseDefaultIID());
    return panel.get();
}
} // namespace varlinkpalette
