// The export preferences: OK writes the live record and the preference file, and the export bytes into
// the opener's copy.
#include "foundation/prefs/MergePrefsRecord.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRExportPrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/prefs/LVTRSubPrefsDialogController.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstring>

// Where Store finds the opener's copy; null when the dialog was opened without one.
MergePrefsRecord* gExportPrefsOpenerCopy = nullptr;

namespace {
// The byte range handed back to the opener. The separator text starts at 19758 and takes 256
// bytes, so its last byte is 20013, the end of the range. A new export field must lie inside this
// range to reach the opener.
constexpr int32 kFirstOwnByte = 19734;
constexpr int32 kLastOwnByte = 20013;
// Not in the field table, because Store derives it from the text.
constexpr int32 kHasSeparatorOffset = 19756;
constexpr int32 kSeparatorOffset = 19758;

constexpr PrefsField kFields[] = {
    {WidgetID(0x1B9CDF), PrefsField::kCheckBox, 19746, 1},
    {WidgetID(0x1B9CE0), PrefsField::kCheckBox, 19747, 1},
    {WidgetID(0x1B9CE1), PrefsField::kCheckBox, 19748, 1},
    {WidgetID(0x1B9CE5), PrefsField::kDropDown, 19742, 2},
    {WidgetID(0x1B9CE6), PrefsField::kCheckBox, 19735, 1},
    {WidgetID(0x1B9CEA), PrefsField::kDropDown, 19740, 2},
    {WidgetID(0x1B9CEC), PrefsField::kDropDown, 19738, 2},
    {WidgetID(0x1B9CEE), PrefsField::kDropDown, 19744, 2},
    {WidgetID(0x1B9CEF), PrefsField::kCheckBox, 19750, 1},
    {WidgetID(0x1B9CF3), PrefsField::kDropDown, 19754, 2},
    {WidgetID(0x1B9CF5), PrefsField::kText, kSeparatorOffset, 256},
    {WidgetID(0x1B9CF6), PrefsField::kCheckBox, 19751, 1},
    {WidgetID(0x1B9CF7), PrefsField::kCheckBox, 19752, 1},
    {WidgetID(0x1B9CF8), PrefsField::kCheckBox, 19753, 1},
    {WidgetID(0x1B9CF9), PrefsField::kCheckBox, 19757, 1},
};

class LVTRExportPrefsDialogController : public LVTRSubPrefsDialogController {
public:
    // Unlike the error preferences, this dialog starts from the live record, not from the opener's
    // copy.
    explicit LVTRExportPrefsDialogController(IPMUnknown* boss)
        : LVTRSubPrefsDialogController(boss, kFields, sizeof kFields / sizeof kFields[0],
                                       &gExportPrefsOpenerCopy, kFromLiveRecord) {}

protected:
    void AfterShowing() override { EnableExportWidgets(this); }

    // The flag is derived first, so that the live record, the file and the opener all receive it:
    // 1 when the separator's first byte is not zero, 0 for an empty text.
    void Store(MergePrefsRecord& copy, MergePrefsRecord* opener) override {
        SetPrefsByte(copy, kHasSeparatorOffset, PrefsByte(copy, kSeparatorOffset) != 0 ? 1 : 0);
        std::memcpy(&gMergePrefs, &copy, sizeof gMergePrefs);
        SavePrefsFile();
        // The main dialog's OK writes its whole copy over the live record, so without this step it
        // would put the old export settings back. Only the export range is copied, which leaves
        // the opener's other unsaved edits alone.
        if (opener)
            CopyPrefsBytes(*opener, copy, kFirstOwnByte, kLastOwnByte);
    }
};
} // namespace

// Lives here because the field table is local to this file. It enables the table's widgets without
// regard to any value.
void EnableExportWidgets(IDialogController* dialog) {
    for (const PrefsField& field : kFields)
        TLWEnableWidget(dialog, field.widget, 1);
}

REGISTER_IMPLEMENTATION(LVTRExportPrefsDialogController, kLVTRExportPrefsDialogControllerImpl.Get());

bool16 RunExportPrefsDialog(MergePrefsRecord* openerCopy) {
    return RunPrefsDialogOver(kLVTRExportPrefsDialogRsrcID, &gExportPrefsOpenerCopy, openerCopy);
}
