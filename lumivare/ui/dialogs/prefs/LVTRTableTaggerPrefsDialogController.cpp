// The table tagger preferences: how link keys are cleaned up when links are placed into text and table
// cells. OK writes the live record and the preference file, and its own bytes into the opener's copy.
#include "data/access/LVTRDocumentDefinition.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/prefs/LVTRSubPrefsDialogController.h"
#include "ui/dialogs/prefs/LVTRTableTaggerPrefsDialog.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstring>

MergePrefsRecord* gTableTaggerPrefsOpenerCopy = nullptr;

namespace {
constexpr int32 kFirstOwnByte = 20033;
constexpr int32 kLastOwnByte = 20566;
constexpr int32 kColumnsOffset = 20556;

constexpr PrefsField kFields[] = {
    {WidgetID(0x1B9C04), PrefsField::kCheckBox, 20033, 1},
    {WidgetID(0x1B9C05), PrefsField::kCheckBox, 20034, 1},
    {WidgetID(0x1B9C07), PrefsField::kDropDown, 20036, 2},
    {WidgetID(0x1B9C08), PrefsField::kText, 20038, 256},
    {WidgetID(0x1B9C0A), PrefsField::kDropDown, 20294, 2},
    {WidgetID(0x1B9C0B), PrefsField::kText, 20296, 256},
    {WidgetID(0x1B9C0C), PrefsField::kCheckBox, 20035, 1},
    {WidgetID(0x1B9C0F), PrefsField::kCheckBox, 20552, 1},
    {WidgetID(0x1B9C11), PrefsField::kDropDown, 20554, 2},
    {WidgetID(0x1B9C15), PrefsField::kDropDown, 20560, 2},
    {kLVTRTableTaggerPrefsColumnsWidgetID, PrefsField::kNumber, kColumnsOffset, 4},
    {WidgetID(0x1B9C18), PrefsField::kCheckBox, 20566, 1},
};

class LVTRTableTaggerPrefsDialogController : public LVTRSubPrefsDialogController {
public:
    explicit LVTRTableTaggerPrefsDialogController(IPMUnknown* boss)
        : LVTRSubPrefsDialogController(boss, kFields, sizeof kFields / sizeof kFields[0],
                                       &gTableTaggerPrefsOpenerCopy, kFromLiveRecord) {}

protected:
    void AfterShowing() override { TLWShowWidget(this, kLVTRTableTaggerPrefsHiddenWidgetID, 0); }

    void BeforeReading(const MergePrefsRecord& atOpen) override {
        int32 columns = 0;
        if (ReadDecimal(TLWGetWidgetText(this, kLVTRTableTaggerPrefsColumnsWidgetID), &columns) &&
            columns != PrefsInt32(atOpen, kColumnsOffset))
            SetDefinitionsChanged(); // the variable-link palette redraws on it
    }

    void Store(MergePrefsRecord& copy, MergePrefsRecord* opener) override {
        std::memcpy(&gMergePrefs, &copy, sizeof gMergePrefs);
        SavePrefsFile();
        // Only its own bytes: the opener's copy may hold edits of other sub-dialogs not yet applied.
        if (opener)
            CopyPrefsBytes(*opener, copy, kFirstOwnByte, kLastOwnByte);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRTableTaggerPrefsDialogController,
                        kLVTRTableTaggerPrefsDialogControllerImpl.Get());

bool16 RunTableTaggerPrefsDialog(MergePrefsRecord* openerCopy) {
    return RunPrefsDialogOver(kLVTRTableTaggerPrefsDialogRsrcID, &gTableTaggerPrefsOpenerCopy, openerCopy);
}
