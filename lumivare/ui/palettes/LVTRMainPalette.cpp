/*
 * Gives one panel two faces. LayoutPaletteForMode hides the widget group of the face being left,
 * shows the other, places and titles its widgets from constant tables, then sets the palette's
 * title and size and presses a trigger control that starts the refresh. Widgets are looked up by
 * ID at each use, and one that is not found is skipped. The idle routine does the first layout
 * once the palette is visible, with gPaletteLaidOut as its guard; the preferences and the
 * interface language choose among the frames.
 */
#include "ui/palettes/LVTRMainPalette.h"

#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IPaletteUtils.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "widgets/TLWWidgetHelpers.h"

namespace {
constexpr TLWPaletteHolder kMainPalette{kLVTRMainPaletteWidgetID};
constexpr WidgetID kRefreshTrigger{0x1B9BE4};

constexpr PMReal kCatalogWidth = 362;
constexpr PMReal kCatalogHeight = 294;
constexpr PMReal kEnglishVdpWidth = 362;
constexpr PMReal kOtherVdpWidth = 461;
constexpr int16 kCollapsedHeight = 142;
constexpr int16 kExpandedHeight = 308;
// Below this a size is taken as none.
constexpr double kSmallestSize = 1e-8;

struct WidgetFrame {
    uint32 widget;
    int16 left, top, right, bottom;
};

// The VDP face's frames: English first, then those of a wider, translated interface; the lower rows
// sit kVdpRowShift below the price-style row.
struct VdpFrame {
    uint32 widget;
    int16 left[2];
    int16 top;
    int16 right[2];
    int16 bottom;
};

constexpr int16 kVdpRowShift = 22;
// Short form for the table below: a row written d + 50 has its top at 22 + 50 = 72.
constexpr int16 d = kVdpRowShift;

// A widget without a row here keeps the frame it last had, so one that both faces place
// differently needs a row in this table and in a Catalog table.
constexpr VdpFrame kVdpFrames[] = {
    {0x1B9B01, {249, 338}, 9, {301, 390}, 21},
    {0x1B9B02, {303, 395}, 6, {354, 447}, 23},
    {0x1B9B1B, {8, 8}, 10, {20, 20}, 19},
    {0x1B9B03, {23, 23}, 9, {48, 63}, 20},
    {0x1B9B04, {51, 70}, 6, {237, 312}, 24},
    {0x1B9BE9, {8, 8}, 32, {20, 20}, 41},
    {0x1B9BEA, {23, 23}, 31, {48, 63}, 42},
    {0x1B9BEB, {51, 70}, 28, {237, 312}, 46},
    {0x1B9B1D, {8, 8}, 52, {20, 20}, 65},
    {0x1B9B08, {51, 70}, 50, {237, 312}, 68},
    {0x1B9C19, {8, 8}, d + 50, {354, 447}, d + 51},
    {0x1B9E96, {9, 9}, d + 52, {353, 446}, d + 53},
    {0x1B9B0F, {14, 14}, d + 60, {78, 104}, d + 80},
    {0x1B9B0E, {84, 114}, d + 60, {148, 204}, d + 80},
    {0x1B9B0C, {156, 214}, d + 60, {188, 246}, d + 80},
    {0x1B9B0D, {196, 256}, d + 60, {228, 288}, d + 80},
    {0x1B9BE8, {236, 298}, d + 60, {300, 412}, d + 80},
    {0x1B9B09, {325, 422}, d + 63, {341, 438}, d + 79},
    {0x1B9B0A, {341, 438}, d + 65, {354, 451}, d + 78},
    {0x1B9E97, {9, 9}, d + 87, {353, 446}, d + 88},
    {0x1B9C1A, {8, 8}, d + 89, {354, 447}, d + 90},
    {0x1B9B1E, {8, 8}, d + 101, {20, 20}, d + 110},
    {0x1B9B10, {23, 23}, d + 99, {53, 53}, d + 112},
    {0x1B9B11, {55, 55}, d + 99, {302, 395}, d + 112},
    {0x1B9E8F, {312, 405}, d + 95, {329, 422}, d + 115},
    {0x1B9B1A, {334, 427}, d + 95, {354, 447}, d + 115},
    {0x1B9C1C, {8, 8}, d + 120, {176, 224}, d + 121},
    {0x1B9CA1, {182, 234}, d + 120, {354, 447}, d + 121},
    {0x1B9E90, {11, 11}, d + 125, {61, 61}, d + 137},
    {0x1B9E92, {8, 8}, d + 140, {176, 224}, d + 236},
    {0x1B9E91, {185, 237}, d + 125, {235, 287}, d + 137},
    {0x1B9E95, {182, 234}, d + 140, {350, 450}, d + 236},
};

constexpr WidgetFrame kCatalogFrames[] = {
    {0x1B9B01, 25, 18, 120, 30},   {0x1B9B1B, 8, 55, 20, 68},      {0x1B9B03, 25, 55, 105, 66},
    {0x1B9BE9, 8, 79, 20, 90},     {0x1B9BEA, 25, 79, 48, 90},     {0x1B9B1D, 8, 131, 20, 144},
    {0x1B9C19, 8, 152, 352, 153},  {0x1B9E96, 9, 155, 351, 156},   {0x1B9E97, 9, 191, 351, 192},
    {0x1B9C1A, 8, 194, 352, 195},  {0x1B9B1E, 8, 199, 20, 212},    {0x1B9B10, 25, 199, 55, 211},
    {0x1B9B11, 57, 199, 279, 211}, {0x1B9B1A, 331, 266, 347, 286}, {0x1B9B02, 95, 16, 326, 33},
    {0x1B9B04, 95, 52, 346, 70},   {0x1B9BEB, 95, 77, 346, 95},    {0x1B9B08, 95, 129, 346, 147},
};

// The button row between the two colour samples: right-aligned while the preference byte is set.
struct ButtonRowFrame {
    uint32 widget;
    // The widget field inside these two frames is 0 and is not read; the outer field names the
    // control.
    WidgetFrame right, left;
};

constexpr ButtonRowFrame kButtonRowFrames[] = {
    {0x1B9B0F, {0, 288, 163, 352, 183}, {0, 8, 163, 72, 183}},
    {0x1B9B0E, {0, 216, 163, 280, 183}, {0, 80, 163, 144, 183}},
    {0x1B9B0C, {0, 176, 163, 208, 183}, {0, 152, 163, 184, 183}},
    {0x1B9B0D, {0, 136, 163, 168, 183}, {0, 192, 163, 224, 183}},
    {0x1B9B0B, {0, 44, 163, 128, 183}, {0, 232, 163, 316, 183}},
    {0x1B9B0A, {0, 20, 167, 36, 177}, {0, 336, 167, 352, 177}},
    {0x1B9B09, {0, 8, 165, 24, 181}, {0, 324, 165, 338, 181}},
};

constexpr uint32 kCatalogGroup[] = {0x1B9B1F, 0x1B9BE5, 0x1B9CA0, 0x1B9B1C, 0x1B9B05, 0x1B9B06,
                                    0x1B9B1D, 0x1B9B07, 0x1B9B08, 0x1B9B0B, 0x1B9C1B, 0x1B9B12,
                                    0x1B9B13, 0x1B9BE6, 0x1B9BE7, 0x1B9B14};
// The sequence and match-value controls only the Catalog palette's own logic shows.
constexpr uint32 kCatalogOnlyControls[] = {0x1B9B20, 0x1B9B21, 0x1B9B22, 0x1B9B23, 0x1B9B24,
                                           0x1B9B25, 0x1B9B26, 0x1B9B19, 0x1B9B15, 0x1B9B28,
                                           0x1B9B16, 0x1B9B17, 0x1B9B29, 0x1B9B18};
constexpr uint32 kVdpGroup[] = {0x1B9E8F, 0x1B9BE8, 0x1B9E90, 0x1B9E92,
                                0x1B9C1C, 0x1B9E91, 0x1B9E95, 0x1B9CA1};

IControlView* Find(uint32 widget) {
    return TLWFindPanelWidget(&kMainPalette, WidgetID(widget));
}

// Sets both states outright, so the result does not depend on what the other face left behind.
void ShowWidget(uint32 widget, bool show, bool enable) {
    IControlView* view = Find(widget);
    if (!view)
        return;
    if (show)
        view->Show();
    else
        view->Hide();
    if (enable)
        view->Enable();
    else
        view->Disable();
}

// Changes visibility only; the widget stays enabled or disabled as it was.
void ShowOnly(uint32 widget, bool show) {
    if (IControlView* view = Find(widget)) {
        if (show)
            view->Show();
        else
            view->Hide();
    }
}

void SetFrame(uint32 widget, int16 left, int16 top, int16 right, int16 bottom) {
    if (IControlView* view = Find(widget))
        view->SetFrame(PMRect{PMReal(left), PMReal(top), PMReal(right), PMReal(bottom)});
}

void SetTitle(uint32 widget, const PMString& title) {
    // The pointer stays null when the widget is missing or has no text data, and the title is then
    // skipped.
    InterfacePtr<ITextControlData> text(Find(widget), UseDefaultIID());
    if (text)
        text->SetString(title);
}

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

// Starts the refresh through a control of the palette instead of calling refresh code directly;
// nothing happens when that control is not found.
void PressRefreshTrigger() {
    InterfacePtr<IBooleanControlData> button(TLWFindPanelWidget(&kMainPalette, kRefreshTrigger),
                                             UseDefaultIID());
    if (button)
        button->Press();
}

// Hiding leaves frames and titles alone, because the VDP face sets its own when it is shown.
void ShowCatalogPaletteGroup(bool show) {
    for (uint32 widget : kCatalogGroup)
        ShowWidget(widget, show, show);
    if (show) {
        SetTitle(0x1B9B01, Translated("0x1B9B00kLVVarLinkSearchKeyTitleText"));
        SetTitle(0x1B9B03, Translated("0x1B9B00kLVVarLinkErPopupTitleText"));
        for (const WidgetFrame& frame : kCatalogFrames)
            SetFrame(frame.widget, frame.left, frame.top, frame.right, frame.bottom);
        // The button row has no rows in kCatalogFrames, since its place depends on a preference.
        LayoutPaletteButtonRow();
        // Clears the "1" that the VDP face writes into this widget.
        SetTitle(0x1B9B02, PMString());
    } else {
        for (uint32 widget : kCatalogOnlyControls)
            ShowOnly(widget, false);
    }
    // Runs in both directions: this control stays hidden and disabled when the Catalog face
    // appears as well as when it goes.
    ShowWidget(0x1B9B19, false, false);
}

void ShowVdpPaletteGroup(bool show) {
    for (uint32 widget : kVdpGroup)
        ShowWidget(widget, show, show);
    ShowWidget(0x1B9B1D, show, show);
    ShowOnly(0x1B9B2C, show);
    ShowOnly(0x1B9B08, show);
    // Hiding is complete here; titles and frames matter only for a face that is shown.
    if (!show)
        return;
    ShowOnly(0x1B9B01, true);
    ShowOnly(0x1B9B02, true);
    SetTitle(0x1B9B01, Translated("0x1B9B00kTRVarLinkSearchKeyTitleText"));
    SetTitle(0x1B9B03, Translated("0x1B9B00kTRVarLinkErPopupTitleText"));
    // Picks the column of the frame table: 0x1B9B04 spans 51 to 237 in an English interface and 70
    // to 312 in any other.
    const int column = gEnglishInterface ? 0 : 1;
    for (const VdpFrame& frame : kVdpFrames)
        SetFrame(frame.widget, frame.left[column], frame.top, frame.right[column], frame.bottom);
    SetTitle(0x1B9B02, PMString("1", PMString::kNoTranslate));
}
} // namespace

int16 gPaletteCollapsedHeight = kCollapsedHeight;
int16 gPaletteMinExpandedHeight = kExpandedHeight;
int16 gPaletteCurrentHeight = kExpandedHeight;

bool16 IsMainPaletteVisible() {
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), UseDefaultIID());
    return panels && panels->IsPanelWithWidgetIDShown(kLVTRMainPaletteWidgetID) ? kTrue : kFalse;
}

void ShowMainPalette(int16 show) {
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), UseDefaultIID());
    if (!panels)
        return;
    if (show)
        panels->ShowPanelByWidgetID(kLVTRMainPaletteWidgetID);
    else if (panels->IsPanelWithWidgetIDShown(kLVTRMainPaletteWidgetID))
        panels->HidePanelByWidgetID(kLVTRMainPaletteWidgetID);
}

int16 ResizeMainPalette(PMReal width, PMReal height) {
    InterfacePtr<IPanelMgr> panels(GetExecutionContextSession(), UseDefaultIID());
    IControlView* panel = panels ? panels->GetPanelFromWidgetID(kLVTRMainPaletteWidgetID) : nullptr;
    if (!panel)
        return 1;
    const PMRect frame = panel->GetFrame();
    // SetFrame takes edges, not a size, so right and bottom are derived from the current corner: a
    // panel with its left edge at 10 and a width of 362 ends at 372.
    panel->SetFrame(PMRect{frame.left, frame.top, frame.left + width, frame.top + height});
    return 0;
}

int16 SetMainPaletteTitle(const PMString& title) {
    InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
    // The conditional covers the whole && expression, so missing palette utilities give 1 just as
    // a refused title does.
    return palettes && palettes->SetPaletteTitle(kLVTRMainPaletteWidgetID, title) ? 0 : 1;
}

void LayoutPaletteButtonRow() {
    const bool right = gMergePrefs.paletteButtonRow != 0;
    for (const ButtonRowFrame& row : kButtonRowFrames) {
        // The choice moves the whole row: 0x1B9B0F sits at 288 to 352 when right-aligned and at 8
        // to 72 otherwise.
        const WidgetFrame& frame = right ? row.right : row.left;
        SetFrame(row.widget, frame.left, frame.top, frame.right, frame.bottom);
    }
}

void LayoutPaletteForMode(int16 mode) {
    if (mode == kOperatingModeVDP) {
        // The old face must be hidden before the new one is shown: both group functions handle
        // 0x1B9B1D and 0x1B9B08, so the reverse order would hide these two on the new face. The
        // other branch keeps the same order for the same reason.
        ShowCatalogPaletteGroup(false);
        ShowVdpPaletteGroup(true);
        TLWShowPanel(kLVTRMainPaletteWidgetID, gMergePrefs.paletteExpanded);
    } else {
        // Every mode other than VDP gets the Catalog face and title, but only the exact Catalog
        // value gets a size below.
        ShowVdpPaletteGroup(false);
        ShowCatalogPaletteGroup(true);
        TLWShowPanel(kLVTRMainPaletteWidgetID, 0);
    }

    PMString title("0x1B9D00kLVTRTessaroDialogTitleKey");
    title.Translate();
    title.Append(mode == kOperatingModeVDP ? " VDP" : " Catalog");
    SetMainPaletteTitle(title);

    // Zero stands for "no size known"; a mode that sets neither value leaves the palette's size as
    // it is.
    PMReal width = 0;
    PMReal height = 0;
    if (mode == kOperatingModeCatalog) {
        width = kCatalogWidth;
        height = kCatalogHeight;
    } else if (mode == kOperatingModeVDP) {
        width = gEnglishInterface ? kEnglishVdpWidth : kOtherVdpWidth;
        gPaletteCollapsedHeight = kCollapsedHeight;
        gPaletteMinExpandedHeight = kExpandedHeight;
        // Expanding resets the current height to 308. The collapsed case gives the panel 142 but
        // leaves gPaletteCurrentHeight untouched.
        if (gMergePrefs.paletteExpanded) {
            gPaletteCurrentHeight = kExpandedHeight;
            height = kExpandedHeight;
        } else {
            height = kCollapsedHeight;
        }
    }
    // An expanded English VDP face becomes 362 by 308, a collapsed translated one 461 by 142, and
    // the Catalog face 362 by 294.
    if (width > kSmallestSize && height > kSmallestSize)
        ResizeMainPalette(width, height);

    // Set before the press, so that whatever the trigger starts already finds the definitions
    // marked as changed.
    gDefinitionsChanged = 1;
    PressRefreshTrigger();
}

void IdleRefreshPaletteAndPreview() {
    // While the palette is hidden the flag stays 0, so the layout waits for a later idle run.
    // Setting the flag back to 0 makes the next run with a visible palette lay it out again.
    if (gPaletteLaidOut == 0 && IsMainPaletteVisible()) {
        LayoutPaletteForMode(gOperatingMode);
        gPaletteLaidOut = 1;
    }
    // Pressed on every run, also right after a layout that has pressed it already.
    PressRefreshTrigger();
}
