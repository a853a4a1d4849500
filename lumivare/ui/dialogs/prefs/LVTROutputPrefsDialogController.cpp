/*
 * Edits the output part of a preference record in a private copy, so that nothing reaches the
 * opener until OK. RunOutputPrefsDialog hands the opener's record over in a file-level pointer,
 * InitializeDialogFields copies the whole record and fills the widgets from it, and
 * ApplyDialogFields reads the widgets back and copies the whole record to the opener. The pointer
 * must stay set until the fields are applied, since ClosingDialog clears it. Fields are reached by
 * byte offset, and the extensions being edited live only in the list box rows until they are
 * applied.
 */
#include "ui/dialogs/prefs/LVTROutputPrefsDialogController.h"

#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRGetNameDialog.h"
#include "ui/dialogs/prefs/LVTROutputPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/prefs/LVTRSubPrefsDialogController.h"
#include "widgets/TLWWidgetHelpers.h"
#include "widgets/TLXListBoxHelper.h"

#include <algorithm>
#include <cstring>

// One pointer serves the whole program, so one output preferences dialog can be served at a time.
// The record belongs to the opener and is never freed here.
MergePrefsRecord* gOutputPrefsOpenerCopy = nullptr;

namespace {
// Byte offsets into the record. The table holds ten entries of 12 bytes, so it runs from 8636 up
// to 8756, where the first option byte starts.
constexpr int32 kFileTypeTableOffset = 8636;
constexpr int32 kFileTypeEntrySize = 12;
constexpr int32 kFileTypeEntries = 10;
constexpr int32 kExtensionSize = 6; // at most 5 characters
constexpr int32 kPlacementOffset = 8758;
constexpr int32 kAffixOffset = 8760;
constexpr int32 kAffixSize = 4; // at most 3 characters
constexpr int32 kAutomaticOffset = 8764;
constexpr int32 kChunkOffset = 8768;
constexpr int32 kInvertedFlagOffset = 8778;
constexpr int32 kMaximumChunk = 250;
constexpr int16 kChunkSizeError = 325;
constexpr int16 kAffixTooLongError = 344;
// Counted from 0 as the drop-down counts; ApplyDialogFields stores the item plus one, so this
// choice is kept in the record as 3.
constexpr int32 kPlacementNone = 2; // drop-down item

// Boxes whose byte is shown and stored as it stands. The box for 8778 is left out because its byte
// is inverted, and the automatic and fixed pair because two widgets share one byte.
constexpr PrefsField kBoxes[] = {
    {kLVTROutputPrefsOption8756WidgetID, PrefsField::kCheckBox, 8756, 1},
    {kLVTROutputPrefsOption8773WidgetID, PrefsField::kCheckBox, 8773, 1},
    {kLVTROutputPrefsCopyFontsWidgetID, PrefsField::kCheckBox, 8779, 1},
    {kLVTROutputPrefsOption8772WidgetID, PrefsField::kCheckBox, 8772, 1},
    {kLVTROutputPrefsControlBoxesWidgetID, PrefsField::kCheckBox, 8774, 1},
};

// Indexed by file type minus one, so the order is part of the record's meaning; FileTypeName's
// upper limit of 7 must follow the length of this table.
const char* const kFileTypeNameKeys[] = {
    "0x1B9B00kLVTRFileTypeNativeStringKey", "0x1B9B00kLVTRFileTypeEPSStringKey",
    "0x1B9B00kLVTRFileTypePDFStringKey",    "0x1B9B00kLVTRFileTypePostScriptStringKeyy",
    "0x1B9B00kLVTRFileTypePPMLStringKey",   "0x1B9B00kLVTRFileTypeVIPPStringKey",
    "0x1B9B00kLVTRFileTypeVPSStringKey",
};

// Entry 2, for example, starts at 8636 + 12 * 2 = 8660: its type is the int32 there and its
// extension the text at 8664.
int32 EntryOffset(int32 entry) {
    return kFileTypeTableOffset + kFileTypeEntrySize * entry;
}

// The entries before the first of type 0, ten at most.
int32 CountFileTypes(const MergePrefsRecord& prefs) {
    int32 count = 0;
    // The limit is tested first, so a full table never has the bytes after it read as an eleventh
    // type.
    while (count < kFileTypeEntries && PrefsInt32(prefs, EntryOffset(count)) != 0)
        ++count;
    return count;
}

PMString FileTypeName(int32 type) {
    // A type outside the name table gives an empty name, yet its row is still added, which keeps
    // row numbers equal to entry numbers.
    if (type < 1 || type > 7)
        return PMString();
    PMString name(kFileTypeNameKeys[type - 1], PMString::kTranslatable);
    name.Translate();
    return name;
}

TLXListBoxHelper FileTypeList(IPMUnknown* owner) {
    return TLXListBoxHelper(owner, kLVTRPluginID, kLVTROutputPrefsListWidgetID);
}
} // namespace

LVTROutputPrefsDialogController::LVTROutputPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {
    // The buffer has no contents until InitializeDialogFields fills it. If it could not be had,
    // the dialog still opens for viewing.
    fCopy = reinterpret_cast<MergePrefsRecord*>(TLWNewPtr(sizeof(MergePrefsRecord)));
    if (!fCopy)
        TLWSysBeep();
}

LVTROutputPrefsDialogController::~LVTROutputPrefsDialogController() {
    TLWDisposePtr(reinterpret_cast<Ptr>(fCopy));
}

void LVTROutputPrefsDialogController::InitializeDialogFields() {
    const MergePrefsRecord* caller = gOutputPrefsOpenerCopy;
    if (!caller)
        return;
    if (fCopy)
        std::memcpy(fCopy, caller, sizeof *fCopy);
    // Without a copy the caller's values are shown, and OK stores nothing.
    const MergePrefsRecord& prefs = fCopy ? *fCopy : *caller;
    TLXListBoxHelper list = FileTypeList(this);
    // Redrawing is held back while the rows are rebuilt and must be turned on again below, after
    // the last row is in.
    list.SetListRedrawSuspended(1);
    list.DeselectAllListItems(kFalse);
    list.RemoveAllListItems();
    const int32 types = CountFileTypes(prefs);
    for (int32 entry = 0; entry < types; ++entry) {
        // The list was just emptied, so the new row's number equals the entry number.
        // ApplyDialogFields relies on this when it reads the extensions back.
        list.AddListItem(PMString(), kLVTROutputPrefsMarkColumnWidgetID, -1);
        list.SetListItemText(FileTypeName(PrefsInt32(prefs, EntryOffset(entry))),
                             kLVTROutputPrefsTypeColumnWidgetID, entry, kFalse);
        list.SetListItemText(PrefsText(prefs, EntryOffset(entry) + 4, kExtensionSize),
                             kLVTROutputPrefsExtensionColumnWidgetID, entry, kFalse);
    }
    if (types > 0)
        list.SelectListItem(0, kFalse);
    list.SetListRedrawSuspended(0);
    for (const PrefsField& box : kBoxes)
        ShowPrefsField(this, prefs, box);
    ShowDropDownValue(this, kLVTROutputPrefsPlacementWidgetID, PrefsInt16(prefs, kPlacementOffset));
    TLWSetWidgetText(this, kLVTROutputPrefsAffixWidgetID, PrefsText(prefs, kAffixOffset, kAffixSize));
    // One byte drives both radio buttons: nonzero selects automatic, 0 selects fixed.
    const bool automatic = PrefsByte(prefs, kAutomaticOffset) != 0;
    SetBox(this, kLVTROutputPrefsAutomaticWidgetID, automatic);
    SetBox(this, kLVTROutputPrefsFixedWidgetID, !automatic);
    TLWSetWidgetText(this, kLVTROutputPrefsChunkWidgetID, DecimalText(PrefsInt32(prefs, kChunkOffset)));
    // The stored flag has the opposite sense to the box: a byte of 0 shows it selected, and
    // ApplyDialogFields turns it round again.
    SetBox(this, kLVTROutputPrefsOption8778WidgetID, PrefsByte(prefs, kInvertedFlagOffset) == 0);
    UpdateEnabledStates();
}

// Works from the widgets and not from the record, so it can run after any change and must run once
// after the fields are first filled.
void LVTROutputPrefsDialogController::UpdateEnabledStates() {
    TLWEnableWidget(this, kLVTROutputPrefsChunkWidgetID, IsBoxSelected(this, kLVTROutputPrefsFixedWidgetID));
    const int16 affix =
        TLWGetDropDownSelection(this, kLVTROutputPrefsPlacementWidgetID) != kPlacementNone ? 1 : 0;
    TLWEnableWidget(this, kLVTROutputPrefsAffixLabelWidgetID, affix);
    TLWEnableWidget(this, kLVTROutputPrefsAffixWidgetID, affix);
}

void LVTROutputPrefsDialogController::ClampChunkSize() {
    int32 size = 0;
    // Empty or unreadable text and numbers below 1 become 1; the next step cuts large ones, so 400
    // becomes 250.
    if (!ReadDecimal(TLWGetWidgetText(this, kLVTROutputPrefsChunkWidgetID), &size) || size < 1)
        size = 1;
    size = std::min(size, kMaximumChunk);
    TLWSetWidgetText(this, kLVTROutputPrefsChunkWidgetID, DecimalText(size));
}

// Changes only the text in the selected row. The record gets it in ApplyDialogFields, so
// cancelling the preferences drops it.
void LVTROutputPrefsDialogController::ChangeExtension() {
    TLXListBoxHelper list = FileTypeList(this);
    const int32 row = list.GetSelectedListIndex();
    if (row < 0)
        return;
    Str255 extension;
    // The present extension is the starting text, cut to 5 characters; the same buffer then brings
    // the new one back.
    TLWPMStringToPlatformPString(list.GetListItemText(kLVTROutputPrefsExtensionColumnWidgetID, row),
                                 extension, kExtensionSize - 1);
    PMString title("0x1B9E00kLVTROutputPrefsFileNamingGetExtensionTitleKey", PMString::kTranslatable);
    if (ShowGetNameDialog(title, 0, 0, kExtensionSize, extension, sizeof extension) != 0)
        return;
    PMString text;
    TLWPlatformPStringToPMString(text, extension, 0);
    list.SetListItemText(text, kLVTROutputPrefsExtensionColumnWidgetID, row, kFalse);
}

WidgetID LVTROutputPrefsDialogController::ValidateDialogFields() {
    // The size is only asked for while it is the one used; the automatic size keeps the stored one.
    int32 size = 0;
    if (IsBoxSelected(this, kLVTROutputPrefsFixedWidgetID) &&
        (!ReadDecimal(TLWGetWidgetText(this, kLVTROutputPrefsChunkWidgetID), &size) || size < 1 ||
         size > kMaximumChunk)) {
        TLWSysBeep();
        Str255 limit;
        TLWNumToString(kMaximumChunk, limit);
        ShowNumberedErrorWithArgs(nullptr, kChunkSizeError, limit, nullptr, nullptr);
        return kLVTROutputPrefsChunkWidgetID;
    }
    // Counts the bytes of the platform string, as the field has room for 3 besides its one spare
    // byte.
    if (TLWGetWidgetText(this, kLVTROutputPrefsAffixWidgetID).GetPlatformString().size() > kAffixSize - 1) {
        ShowNumberedError(nullptr, kAffixTooLongError);
        return kLVTROutputPrefsAffixWidgetID;
    }
    return kInvalidWidgetID;
}

void LVTROutputPrefsDialogController::ApplyDialogFields(WidgetID) {
    MergePrefsRecord* caller = gOutputPrefsOpenerCopy;
    if (!caller)
        return;
    if (!fCopy) {
        TLWSysBeep();
        return;
    }
    MergePrefsRecord& prefs = *fCopy;
    TLXListBoxHelper list = FileTypeList(this);
    // The smaller count keeps the loop inside both the table and the list. Only extensions are
    // written; the types stay as copied.
    const int32 types = std::min(CountFileTypes(prefs), list.GetListItemCount());
    for (int32 entry = 0; entry < types; ++entry)
        SetPrefsText(prefs, EntryOffset(entry) + 4, kExtensionSize,
                     list.GetListItemText(kLVTROutputPrefsExtensionColumnWidgetID, entry));
    for (const PrefsField& box : kBoxes)
        ReadPrefsField(this, prefs, box);
    const int32 placement = TLWGetDropDownSelection(this, kLVTROutputPrefsPlacementWidgetID);
    // With nothing selected the index is negative and the stored placement stays.
    if (placement >= 0)
        SetPrefsInt16(prefs, kPlacementOffset, static_cast<int16>(placement + 1));
    SetPrefsText(prefs, kAffixOffset, kAffixSize, TLWGetWidgetText(this, kLVTROutputPrefsAffixWidgetID));
    SetPrefsByte(prefs, kAutomaticOffset, IsBoxSelected(this, kLVTROutputPrefsAutomaticWidgetID) ? 1 : 0);
    int32 size = 0;
    // The size is stored in either mode when it is within 1 to 250; otherwise the copy keeps its
    // earlier number.
    if (ReadDecimal(TLWGetWidgetText(this, kLVTROutputPrefsChunkWidgetID), &size) && size >= 1 &&
        size <= kMaximumChunk)
        SetPrefsInt32(prefs, kChunkOffset, size);
    SetPrefsByte(prefs, kInvertedFlagOffset, IsBoxSelected(this, kLVTROutputPrefsOption8778WidgetID) ? 0 : 1);
    // The whole record goes back, including fields this dialog never shows, which still hold what
    // was copied when it opened.
    std::memcpy(caller, &prefs, sizeof prefs);
}

void LVTROutputPrefsDialogController::ClosingDialog() {
    gOutputPrefsOpenerCopy = nullptr;
}

REGISTER_IMPLEMENTATION(LVTROutputPrefsDialogController, kLVTROutputPrefsDialogControllerImpl.Get());

bool16 RunOutputPrefsDialog(MergePrefsRecord* openerCopy) {
    return RunPrefsDialogOver(kLVTROutputPrefsDialogRsrcID, &gOutputPrefsOpenerCopy, openerCopy);
}
