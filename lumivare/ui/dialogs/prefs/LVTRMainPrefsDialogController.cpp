/*
 * Runs the main preferences dialog on a private copy of the preference record. Opening fills the
 * copy from the opener's record or the live one and arranges the widgets for the operating mode.
 * OK reads the widgets into the copy, writes it over the live record, the file and the opener's
 * record, and then acts on what differs from the values noted at opening. The sub-dialogs are
 * handed the same copy. File-level pointers carry the opener's record and change flag to the
 * controller, because the dialog is opened by resource number.
 */
#include "ui/dialogs/prefs/LVTRMainPrefsDialogController.h"

#include "CAlert.h"
#include "IDocument.h"
#include "PMRect.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "slugs/LVTRSlugStore.h"
#include "ui/dialogs/prefs/LVTRErrorPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRExportPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRGlobalSearchPathsDialog.h"
#include "ui/dialogs/prefs/LVTRMainPrefsDialog.h"
#include "ui/dialogs/prefs/LVTROutputPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPDFPlacePrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/prefs/LVTRTableTaggerPrefsDialog.h"
#include "widgets/TLWFrontDocument.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstring>

int16 gModeSwitchAllowed = 1;

namespace {
// The opener's record and change flag, both borrowed and both optional. They are set before the
// modal run and cleared when it ends.
MergePrefsRecord* gMainPrefsOpenerCopy = nullptr;
int16* gMainPrefsOpenerFlag = nullptr;

// Layout of the error string sets: a slot is one flag byte followed by 256 bytes of text, and six
// slots make a set of 6 * 257 = 1542 bytes. Two sets from byte 40 on end at byte 3123.
constexpr int32 kErrorSetOffset = 40;
constexpr int32 kErrorSetSize = 1542;
constexpr int32 kErrorSlotSize = 257;
constexpr int32 kErrorSlotTextSize = 256;
constexpr int32 kErrorSetCount = 2;
constexpr int16 kEmptyFirstTextError = 349;

// The notes count and the text frames choice are int16 values with widgets of their own. The
// embedded, prompt, key field and palette bytes also have rows in the option table; they are named
// because other code here refers to them.
constexpr int32 kNotesCountOffset = 3136;
constexpr int32 kOption3148Offset = 3148;
constexpr int32 kFixedEmbeddedOffset = 3129;
constexpr int32 kTextFramesOffset = 19660;
constexpr int32 kPromptMissingOffset = 3124;
constexpr int32 kKeyFieldOffset = 22128;
constexpr int32 kPaletteButtonsOffset = 19625;

enum WidgetMode : uint8 { kBothModes, kCatalogOnly, kVDPOnly };

// One check box bound to one value of the record. ArrangeForMode, ShowValues and ApplyDialogFields
// all walk the table, so a new row is shown, loaded and saved without further code.
struct OptionBox {
    WidgetID widget;
    int32 offset;
    WidgetMode mode;
    // Shown but never enabled: its byte is written back as it was.
    bool fixed;
    // The value takes two bytes instead of one. Reading or writing it with the wrong width would
    // miss half of it or touch the byte next to it.
    bool int16Value;
};

constexpr OptionBox kOptionBoxes[] = {
    {WidgetID(0x1B9B47), 3128, kCatalogOnly, false, false},
    {WidgetID(0x1B9BFE), 3129, kVDPOnly, false, false},
    {WidgetID(0x1B9B3E), 3131, kCatalogOnly, false, false},
    {WidgetID(0x1B9B3F), 3132, kCatalogOnly, true, false},
    {WidgetID(0x1B9B40), 3133, kBothModes, false, false},
    {WidgetID(0x1B9B41), 3140, kBothModes, false, false},
    {WidgetID(0x1B9B4B), 3141, kCatalogOnly, false, false},
    {WidgetID(0x1B9B4C), 3142, kCatalogOnly, false, false},
    {WidgetID(0x1B9B4E), 3144, kCatalogOnly, false, false},
    {WidgetID(0x1B9B4F), 3147, kCatalogOnly, true, false},
    {WidgetID(0x1B9BF4), 3150, kVDPOnly, false, false},
    {WidgetID(0x1B9BFC), 3151, kBothModes, false, false},
    {WidgetID(0x1B9B50), 3152, kBothModes, true, false},
    {WidgetID(0x1B9B51), 3156, kBothModes, false, false},
    {WidgetID(0x1B9B2D), 3158, kCatalogOnly, false, false},
    {WidgetID(0x1B9B8B), 3159, kCatalogOnly, false, false},
    {WidgetID(0x1B9BF8), 8621, kVDPOnly, false, false},
    {WidgetID(0x1B9BF5), 8622, kBothModes, true, false},
    {WidgetID(0x1B9BF3), 8627, kVDPOnly, false, false},
    {WidgetID(0x1B9BFD), 8630, kVDPOnly, false, false},
    {WidgetID(0x1B9BF7), 19044, kBothModes, false, false},
    {WidgetID(0x1B9BF9), 19045, kVDPOnly, false, false},
    {WidgetID(0x1B9BFA), 19068, kBothModes, false, false},
    {WidgetID(0x1B9B8E), 19069, kBothModes, false, false},
    {WidgetID(0x1B9B8F), 19070, kBothModes, false, false},
    {WidgetID(0x1B9B90), 19071, kBothModes, false, false},
    {WidgetID(0x1B9BFF), 19072, kBothModes, false, false},
    {WidgetID(0x1B9C1D), 19073, kVDPOnly, false, false},
    {WidgetID(0x1B9C86), 19614, kBothModes, false, false},
    {WidgetID(0x1B9CFF), 19616, kVDPOnly, false, false},
    {WidgetID(0x1B9D6C), 19625, kCatalogOnly, false, false},
    {WidgetID(0x1B9D45), 19636, kBothModes, false, false},
    {WidgetID(0x1B9D6B), 19639, kBothModes, false, false},
    {WidgetID(0x1B9C9D), 19658, kCatalogOnly, false, true},
    {WidgetID(0x1B9C9A), 19698, kCatalogOnly, false, false},
    {WidgetID(0x1B9B98), 22128, kVDPOnly, false, false},
    {WidgetID(0x1DB437), 26208, kVDPOnly, false, false},
    {kLVTRMainPrefsPromptMissingWidgetID, kPromptMissingOffset, kBothModes, false, false},
};

// Widgets outside the option table that only one mode shows.
struct ModeWidget {
    WidgetID widget;
    WidgetMode mode;
};

// These widgets are shown and enabled together by ArrangeForMode. WidgetModeAllows looks them up
// again when a further rule decides on enabling.
constexpr ModeWidget kModeWidgets[] = {
    {kLVTRMainPrefsSetWidgetID, kCatalogOnly},
    {WidgetID(0x1B9B35), kCatalogOnly},
    {WidgetID(0x1B9B37), kCatalogOnly},
    {WidgetID(0x1B9B39), kCatalogOnly},
    {WidgetID(0x1B9B38), kCatalogOnly},
    {WidgetID(0x1B9B3A), kCatalogOnly},
    {kLVTRMainPrefsEndOfFileTextWidgetID, kVDPOnly},
    {kLVTRMainPrefsStackPadTextWidgetID, kVDPOnly},
    {kLVTRMainPrefsTableTaggerWidgetID, kCatalogOnly},
    {kLVTRMainPrefsExportWidgetID, kCatalogOnly},
    {kLVTRMainPrefsErrorPrefsWidgetID, kVDPOnly},
    {kLVTRMainPrefsOutputPrefsWidgetID, kVDPOnly},
};

// Compares two yes-or-no answers: is the widget for Catalog only, and is Catalog the mode. Equal
// answers mean that it belongs. A mode other than Catalog therefore counts as VDP.
bool InMode(WidgetMode mode, int16 operatingMode) {
    return mode == kBothModes || (mode == kCatalogOnly) == (operatingMode == kOperatingModeCatalog);
}

// Gives the slot's flag byte; its text starts one byte later. Set 1, slot 2 is 40 + 1542 + 514 =
// 2096, with the text at 2097.
int32 SlotOffset(int32 set, int32 slot) {
    return kErrorSetOffset + kErrorSetSize * set + kErrorSlotSize * slot;
}

// Whether the mode's widget is enabled, besides any rule of its own.
bool WidgetModeAllows(WidgetID widget, int16 mode) {
    // A widget without a row in the table is allowed in both modes.
    for (const ModeWidget& entry : kModeWidgets)
        if (entry.widget == widget)
            return InMode(entry.mode, mode);
    return true;
}

// Runs when the fixed embedded option is switched on. It makes the default name the current
// definition, taking the content from the front document's first embedded definition if there is
// one. The document's link name is kept in step on each path.
void AdoptEmbeddedDefinitionAsDefault() {
    Str255 defaultName;
    GetMessageText(defaultName, lvmsg::kFixedEmbeddedName);
    IDocument* document = GetFrontDocument();
    // Without a document there is nothing to link, so the link name is emptied by setting its
    // length byte to 0.
    if (!document) {
        SelectCurrentDefinition(defaultName);
        gDocumentDDFLink.definitionName[0] = 0;
        return;
    }
    Handle copy = nullptr;
    const int16 mode = GetSlugRecordMode(kSlugEmbeddedDefinitions, gOperatingMode);
    // With no embedded definition to read, the default name is both selected and noted as the
    // document's link.
    if (!AccessEmbeddedDdf(document, kSlugRead, &copy, mode) || !copy) {
        SelectCurrentDefinition(defaultName);
        TLWCopyPStringMax(gDocumentDDFLink.definitionName, defaultName,
                          sizeof gDocumentDDFLink.definitionName);
        return;
    }
    Str255 first;
    // A zero length byte makes this a valid empty Pascal string even if the name lookup writes
    // nothing.
    first[0] = 0;
    GetDefinitionNameFromHandle(copy, 0, first, noErr);
    // Set before the adoption, so if that fails the link still names the embedded definition.
    // Success replaces it with the default name below.
    TLWCopyPStringMax(gDocumentDDFLink.definitionName, first, sizeof gDocumentDDFLink.definitionName);
    const OSErr status =
        AdoptDocumentDefinition(first, defaultName, copy, noErr,
                                static_cast<uint8>(TLWComparePStrings(first, defaultName) != 0 ? 1 : 0));
    if (status == noErr) {
        SelectCurrentDefinition(defaultName);
        TLWCopyPStringMax(gDocumentDDFLink.definitionName, defaultName,
                          sizeof gDocumentDDFLink.definitionName);
    } else {
        LastStatus = status;
    }
    // The copy belongs to this function and is released whether or not the adoption worked.
    TLWDisposeHandle(copy);
}
} // namespace

// A failed allocation does not stop the dialog from opening: Shown() then reads another record,
// and ApplyDialogFields and RestoreDefaults refuse to write.
LVTRMainPrefsDialogController::LVTRMainPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {
    fWork = reinterpret_cast<MergePrefsRecord*>(TLWNewPtr(sizeof(MergePrefsRecord)));
    if (!fWork)
        TLWSysBeep();
    fSetIndex = 0;
}

LVTRMainPrefsDialogController::~LVTRMainPrefsDialogController() {
    TLWDisposePtr(reinterpret_cast<Ptr>(fWork));
}

// The record to display from: the working copy or, without one, the record the copy would have
// been filled from. Code that writes has to use fWork and check it for null.
const MergePrefsRecord& LVTRMainPrefsDialogController::Shown() const {
    if (fWork)
        return *fWork;
    return gMainPrefsOpenerCopy ? *gMainPrefsOpenerCopy : gMergePrefs;
}

// The copy is filled first, because everything after it reads through Shown(). The values noted at
// the end are the baseline for RunFollowUps.
void LVTRMainPrefsDialogController::InitializeDialogFields() {
    if (fWork)
        std::memcpy(fWork, gMainPrefsOpenerCopy ? gMainPrefsOpenerCopy : &gMergePrefs, sizeof *fWork);
    // Must come before ShowValues: it enables widgets by mode alone, and ShowValues then narrows
    // that for the slot texts and the prompt box.
    ArrangeForMode(gOperatingMode);
    // A stored value the list lacks shows no item; its byte is never read back.
    ShowDropDownValue(this, kLVTRMainPrefsOption3148WidgetID, PrefsInt16(Shown(), kOption3148Offset));
    ShowDropDownValue(this, kLVTRMainPrefsSetWidgetID, fSetIndex + 1);
    ShowValues();
    // The mode number serves directly as the pop-up entry, and ApplyDialogFields reads it back the
    // same way, so the entries must stay in the order of the mode constants.
    TLWSelectDropDownItem(this, kLVTRMainPrefsModeWidgetID, gOperatingMode, kTrue, 0);
    for (WidgetID widget : {kLVTRMainPrefsLabel3148WidgetID, kLVTRMainPrefsOption3148WidgetID})
        TLWEnableWidget(this, widget, 0);
    for (WidgetID widget : {kLVTRMainPrefsColourBarsWidgetID, kLVTRMainPrefsTextFramesLabelWidgetID})
        TLWEnableWidget(this, widget, 1);
    for (WidgetID widget : kLVTRMainPrefsTextFramesRadioWidgetIDs)
        TLWEnableWidget(this, widget, 1);
    // The mode is locked when an opener handed over a record of its own.
    TLWEnableWidget(this, kLVTRMainPrefsModeWidgetID, gModeSwitchAllowed ? 1 : 0);
    TLWEnableWidget(this, kLVTRMainPrefsModeLabelWidgetID, gModeSwitchAllowed ? 1 : 0);
    fFixedEmbeddedAtOpen = PrefsByte(Shown(), kFixedEmbeddedOffset);
    fKeyFieldAtOpen = PrefsByte(Shown(), kKeyFieldOffset);
    fModeAtOpen = gOperatingMode;
    // Taken from the box, so it can only be read after ShowValues has set it. This gives 0 or 1,
    // the form in which ApplyDialogFields writes the byte it is later compared with.
    fPaletteButtonsAtOpen = IsBoxSelected(this, kLVTRMainPrefsPaletteButtonsWidgetID) ? 1 : 0;
}

// Loads the widgets that depend on the record alone, so RestoreDefaults can use it again. The
// mode, the set pop-up and option 3148 are left to the callers.
void LVTRMainPrefsDialogController::ShowValues() {
    const MergePrefsRecord& prefs = Shown();
    ShowErrorStringSet();
    TLWSetWidgetText(this, kLVTRMainPrefsNotesCountWidgetID,
                     DecimalText(PrefsInt16(prefs, kNotesCountOffset)));
    // Includes the boxes hidden in the current mode. ApplyDialogFields reads those back too, so
    // they must hold their stored values.
    for (const OptionBox& box : kOptionBoxes)
        SetBox(this, box.widget,
               box.int16Value ? PrefsInt16(prefs, box.offset) != 0 : PrefsByte(prefs, box.offset) != 0);
    // Stored values 1 and 2 select radio 1 and 2; anything else, such as 0 or 5, shows radio 0.
    // Setting all three boxes here clears the ones not chosen.
    const int16 frames = PrefsInt16(prefs, kTextFramesOffset);
    const int32 radio = frames == 1 || frames == 2 ? frames : 0;
    for (int32 n = 0; n < 3; ++n)
        SetBox(this, kLVTRMainPrefsTextFramesRadioWidgetIDs[n], n == radio);
    // Both updates read the boxes just set, so they come last.
    UpdatePromptMissingBox();
    UpdateSlotTextStates();
}

// Shows the set that fSetIndex names. Slots 0 to 3 have a box for the flag byte and a text; slots
// 4 and 5 have only a text here, and their flag byte is not shown.
void LVTRMainPrefsDialogController::ShowErrorStringSet() {
    const MergePrefsRecord& prefs = Shown();
    for (int32 slot = 0; slot < 4; ++slot) {
        SetBox(this, kLVTRMainPrefsSlotBoxWidgetIDs[slot],
               PrefsByte(prefs, SlotOffset(fSetIndex, slot)) != 0);
        TLWSetWidgetText(this, kLVTRMainPrefsSlotTextWidgetIDs[slot],
                         PrefsText(prefs, SlotOffset(fSetIndex, slot) + 1, kErrorSlotTextSize));
    }
    TLWSetWidgetText(this, kLVTRMainPrefsEndOfFileTextWidgetID,
                     PrefsText(prefs, SlotOffset(fSetIndex, 4) + 1, kErrorSlotTextSize));
    TLWSetWidgetText(this, kLVTRMainPrefsStackPadTextWidgetID,
                     PrefsText(prefs, SlotOffset(fSetIndex, 5) + 1, kErrorSlotTextSize));
}

// Stores into the set that fSetIndex names at the time, so it must run before the index changes.
// Slots 4 and 5 are not read here: their texts are VDP widgets, while the set pop-up is a Catalog
// one, and ApplyDialogFields reads them itself.
void LVTRMainPrefsDialogController::ReadErrorStringSet(MergePrefsRecord& prefs) const {
    for (int32 slot = 0; slot < 4; ++slot) {
        SetPrefsByte(prefs, SlotOffset(fSetIndex, slot),
                     IsBoxSelected(this, kLVTRMainPrefsSlotBoxWidgetIDs[slot]));
        SetPrefsText(prefs, SlotOffset(fSetIndex, slot) + 1, kErrorSlotTextSize,
                     TLWGetWidgetText(this, kLVTRMainPrefsSlotTextWidgetIDs[slot]));
    }
}

void LVTRMainPrefsDialogController::UpdateSlotTextStates() {
    // The fourth text is not tied to its box.
    for (int32 slot = 0; slot < 3; ++slot) {
        const WidgetID text = kLVTRMainPrefsSlotTextWidgetIDs[slot];
        // Both rules must hold: the text belongs to the mode, and its slot is ticked. A disabled
        // text keeps its content and is still saved.
        const bool enabled = WidgetModeAllows(text, gOperatingMode) &&
                             IsBoxSelected(this, kLVTRMainPrefsSlotBoxWidgetIDs[slot]);
        TLWEnableWidget(this, text, enabled ? 1 : 0);
    }
}

// The prompt applies to the first and third text frame choices, not to the second. Disabling the
// box does not untick it, so its value is kept on OK.
void LVTRMainPrefsDialogController::UpdatePromptMissingBox() {
    const bool enabled = IsBoxSelected(this, kLVTRMainPrefsTextFramesRadioWidgetIDs[0]) ||
                         IsBoxSelected(this, kLVTRMainPrefsTextFramesRadioWidgetIDs[2]);
    TLWEnableWidget(this, kLVTRMainPrefsPromptMissingWidgetID, enabled ? 1 : 0);
}

// Sets the panel size, two titles and the visibility of the mode's widgets. Only the right and
// bottom edges are changed, so the panel keeps its position; Catalog needs 20 units more height.
void LVTRMainPrefsDialogController::ArrangeForMode(int16 mode) {
    const bool catalog = mode == kOperatingModeCatalog;
    PMRect frame;
    TLWGetWidgetFrame(this, kLVTRMainPrefsPanelWidgetID, frame);
    frame.right = 668;
    frame.bottom = catalog ? 459 : 439;
    TLWSetWidgetFrame(this, kLVTRMainPrefsPanelWidgetID, frame);
    TLWSetWidgetTitle(this, kLVTRMainPrefsTitle1WidgetID,
                      catalog ? "0x1B9B00kLVTRMainPrefsErrorFlagsTitleKey"
                              : "0x1B9B00kLVTRMainPrefsErrorStringsTitleKey",
                      kTrue);
    TLWSetWidgetTitle(this, kLVTRMainPrefsTitle2WidgetID,
                      catalog ? "0x1B9B00kLVTRMainPrefsPlaceholdersFrameTitleKey"
                              : "0x1B9B00kLVTRMainPrefsVarLinksTitleKey",
                      kTrue);
    for (const ModeWidget& entry : kModeWidgets) {
        const int16 shown = InMode(entry.mode, mode) ? 1 : 0;
        TLWShowWidget(this, entry.widget, shown);
        TLWEnableWidget(this, entry.widget, shown);
    }
    // A hidden option is still loaded and saved, so working in one mode does not lose the other
    // mode's settings. Fixed boxes are visible in their mode but stay disabled.
    for (const OptionBox& box : kOptionBoxes) {
        const bool inMode = InMode(box.mode, mode);
        TLWShowWidget(this, box.widget, inMode ? 1 : 0);
        TLWEnableWidget(this, box.widget, inMode && !box.fixed ? 1 : 0);
    }
}

// Returns the first widget that fails, or kInvalidWidgetID to let OK go on. A count of 4 is
// refused in Catalog mode but accepted in VDP, where only the int16 range limits it.
WidgetID LVTRMainPrefsDialogController::ValidateDialogFields() {
    int32 count = 0;
    const bool reads = ReadDecimal(TLWGetWidgetText(this, kLVTRMainPrefsNotesCountWidgetID), &count);
    // Outside Catalog mode any number its field holds will do.
    const bool valid = gOperatingMode == kOperatingModeCatalog ? reads && count >= 1 && count <= 3
                                                               : reads && count >= -32768 && count <= 32767;
    if (!valid) {
        TLWSysBeep();
        return kLVTRMainPrefsNotesCountWidgetID;
    }
    // The first error text must not be empty, whether or not its box is ticked. Only the set on
    // display is checked.
    if (TLWGetWidgetText(this, kLVTRMainPrefsSlotTextWidgetIDs[0]).empty()) {
        TLWSysBeep();
        ShowNumberedError(nullptr, kEmptyFirstTextError);
        return kLVTRMainPrefsSlotTextWidgetIDs[0];
    }
    return kInvalidWidgetID;
}

// Gathers the widgets into the copy, then writes the copy out in one piece. What has no widget
// here, such as the sub-dialogs' settings, goes along unchanged from the copy.
void LVTRMainPrefsDialogController::ApplyDialogFields(WidgetID) {
    if (!fWork) {
        TLWSysBeep();
        return;
    }
    MergePrefsRecord& prefs = *fWork;
    ReadErrorStringSet(prefs);
    // Completes the set: ReadErrorStringSet covers only the first four slots.
    SetPrefsText(prefs, SlotOffset(fSetIndex, 5) + 1, kErrorSlotTextSize,
                 TLWGetWidgetText(this, kLVTRMainPrefsStackPadTextWidgetID));
    SetPrefsText(prefs, SlotOffset(fSetIndex, 4) + 1, kErrorSlotTextSize,
                 TLWGetWidgetText(this, kLVTRMainPrefsEndOfFileTextWidgetID));
    int32 count = 0;
    if (ReadDecimal(TLWGetWidgetText(this, kLVTRMainPrefsNotesCountWidgetID), &count))
        SetPrefsInt16(prefs, kNotesCountOffset, static_cast<int16>(count));
    for (const OptionBox& box : kOptionBoxes) {
        if (box.fixed)
            continue;
        const bool selected = IsBoxSelected(this, box.widget);
        if (box.int16Value)
            SetPrefsInt16(prefs, box.offset, selected ? 1 : 0);
        else
            SetPrefsByte(prefs, box.offset, selected ? 1 : 0);
    }
    // Starts at 2, so the third radio needs no test of its own.
    int16 frames = 2;
    if (IsBoxSelected(this, kLVTRMainPrefsTextFramesRadioWidgetIDs[0]))
        frames = 0;
    else if (IsBoxSelected(this, kLVTRMainPrefsTextFramesRadioWidgetIDs[1]))
        frames = 1;
    SetPrefsInt16(prefs, kTextFramesOffset, frames);
    // An entry that is neither mode, such as -1 for no selection, keeps the current mode, so no
    // switch is made for it.
    int16 mode = static_cast<int16>(TLWGetDropDownSelection(this, kLVTRMainPrefsModeWidgetID));
    if (mode != kOperatingModeVDP && mode != kOperatingModeCatalog)
        mode = gOperatingMode;

    // The live record and the file are written before the follow-ups, so that whatever those start
    // already finds the new settings.
    std::memcpy(&gMergePrefs, fWork, sizeof gMergePrefs);
    SavePrefsFile();
    // The opener gets the whole record, not just the fields edited here.
    if (gMainPrefsOpenerCopy)
        std::memcpy(gMainPrefsOpenerCopy, fWork, sizeof *fWork);
    RunFollowUps(mode);
}

// Acts on differences from the state at opening, so an OK without such changes does not switch the
// mode, the definition or the rules.
void LVTRMainPrefsDialogController::RunFollowUps(int16 chosenMode) {
    if (chosenMode != fModeAtOpen)
        SwitchModuleMode(chosenMode, 1);
    const uint8 fixedNow = PrefsByte(*fWork, kFixedEmbeddedOffset);
    // Only a change of the option counts. Going from off to on adopts the embedded definition as
    // the default; going from on to off selects the front document's own definition again, if a
    // document is open.
    if (fixedNow && !fFixedEmbeddedAtOpen) {
        AdoptEmbeddedDefinitionAsDefault();
    } else if (!fixedNow && fFixedEmbeddedAtOpen) {
        if (IDocument* document = GetFrontDocument())
            SelectDocumentDefinition(document);
    }
    // Set on every OK, even when no value differs, so the flag tells the opener that the dialog
    // was confirmed.
    fChanged = 1;
    gViewRedrawRequest = 1;
    if (PrefsByte(*fWork, kKeyFieldOffset) != fKeyFieldAtOpen)
        NotifyRulesChanged();
    if (PrefsByte(*fWork, kPaletteButtonsOffset) != fPaletteButtonsAtOpen)
        SetDefinitionsChanged(); // the variable-link palette redraws on it
}

// Runs for Cancel as well as OK, and is where the opener learns of the change.
void LVTRMainPrefsDialogController::ClosingDialog() {
    gMainPrefsOpenerCopy = nullptr;
    gModeSwitchAllowed = 1;
    // ORed in, so a 1 that the opener already had stays when this dialog changed nothing.
    if (gMainPrefsOpenerFlag)
        *gMainPrefsOpenerFlag |= fChanged;
    gMainPrefsOpenerFlag = nullptr;
}

// Moves the shared slot widgets to the other set. What was typed goes into the copy under the old
// index first; with the index changed first, it would land in the wrong set.
void LVTRMainPrefsDialogController::SwitchErrorStringSet() {
    if (fWork)
        ReadErrorStringSet(*fWork);
    const int32 chosen = TLWGetDropDownSelection(this, kLVTRMainPrefsSetWidgetID);
    // With no valid entry the index stays, and the same set is shown again. The check also keeps
    // the slot offsets inside the two sets.
    if (chosen >= 0 && chosen < kErrorSetCount)
        fSetIndex = static_cast<int16>(chosen);
    ShowErrorStringSet();
    UpdateSlotTextStates();
}

// The sub-dialogs receive the working copy, so their results are part of what OK here writes. The
// export and search path dialogs also write the live record on their own OK, and Cancel in this
// dialog does not take that back.
void LVTRMainPrefsDialogController::RunSubDialog(WidgetID button) {
    if (button == kLVTRMainPrefsTableTaggerWidgetID)
        RunTableTaggerPrefsDialog(fWork);
    else if (button == kLVTRMainPrefsExportWidgetID)
        RunExportPrefsDialog(fWork);
    else if (button == kLVTRMainPrefsSearchPathsWidgetID)
        RunGlobalSearchPathsDialog(fWork);
    else if (button == kLVTRMainPrefsErrorPrefsWidgetID)
        RunErrorPrefsDialog(fWork);
    else if (button == kLVTRMainPrefsOutputPrefsWidgetID)
        RunOutputPrefsDialog(fWork);
    else if (button == kLVTRMainPrefsPDFPlaceWidgetID)
        RunPDFPlacePrefsDialog(fWork);
}

// Needs the working copy, because the reset values must go into it as well.
void LVTRMainPrefsDialogController::RestoreDefaults() {
    if (!fWork) {
        TLWSysBeep();
        return;
    }
    if (!AskYesNo("0x1B9C00kLVTRMainPrefsConfirmRestoreDefaultsKey", 1, CAlert::kWarningIcon))
        return;
    SetPrefsDefaults(1);
    // The live record is reset at once, Cancel or not: the file says the same.
    SavePrefsFile();
    // Brings the copy in line with the reset record; otherwise a later OK would write the old
    // settings back.
    std::memcpy(fWork, &gMergePrefs, sizeof *fWork);
    ShowValues();
    // ShowValues leaves this pop-up out, so it is refreshed separately.
    ShowDropDownValue(this, kLVTRMainPrefsOption3148WidgetID, PrefsInt16(*fWork, kOption3148Offset));
    RulesResetPrefs();
}

REGISTER_IMPLEMENTATION(LVTRMainPrefsDialogController, kLVTRMainPrefsDialogControllerImpl.Get());

// The result says only that the dialog ran, not that it was confirmed; a caller that needs to know
// passes `changed`.
bool16 RunMainPrefsDialog(MergePrefsRecord* openerCopy, int16* changed) {
    gMainPrefsOpenerCopy = openerCopy;
    gMainPrefsOpenerFlag = changed;
    // The chosen mode applies to the whole module, not to one record, so it cannot be switched
    // while editing an opener's copy.
    if (openerCopy)
        gModeSwitchAllowed = 0;
    const bool16 ran = RunDialogById(kLVTRMainPrefsDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    // Repeats what ClosingDialog does, for a dialog that did not open and so was never closed.
    // Leftover pointers would otherwise reach the next run.
    gMainPrefsOpenerCopy = nullptr;
    gMainPrefsOpenerFlag = nullptr;
    gModeSwitchAllowed = 1;
    return ran;
}

void RunMainPrefsAction() {
    gModeSwitchAllowed = 1;
    RunMainPrefsDialog(nullptr, nullptr);
}
