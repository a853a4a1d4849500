// The get-name dialog: a short name or text under a title line, refused while it is too short, too
// long or holds a character that names may not hold.
#include "CDialogController.h"
#include "IControlView.h"
#include "ITextEditSelection.h"
#include "InterfacePtr.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRGetNameDialog.h"

#include <algorithm>
#include <string>

// The opener fills this one state before it runs the dialog, and the controller reads it and
// leaves its result there, so a second get-name dialog opened meanwhile would overwrite the first
// one's settings.
GetNameDialogState gGetNameDialogState;

namespace {
constexpr int16 kNameLengthError = 86; // too short, or a forbidden character
constexpr int16 kNameTooLongError = 87;
} // namespace

// Tells the user why a name is refused before returning true, so callers show no error of their
// own. Lengths are bytes of the platform string, not characters. Both name dialogs call it when
// they validate.
bool RefuseTypedName(const std::string& name, uint8 anyCharacters, int16 minimumLength, int16 lengthLimit) {
    const int32 length = static_cast<int32>(name.size());
    if (length < minimumLength) {
        ShowNumberedError(nullptr, kNameLengthError);
        return true;
    }
    // The limit counts the length byte of the Pascal string: with a limit of 32, 31 bytes pass and
    // 32 are refused.
    if (length > lengthLimit - 1) {
        ShowNumberedError(nullptr, kNameTooLongError);
        return true;
    }
    bool refused = false;
    if (!anyCharacters && length != 0) {
        for (const char c : name) {
            // The cast keeps bytes above 127 from turning negative where char is signed.
            if (TLWIsForbiddenNameChar(static_cast<uchar>(c))) {
                ShowNumberedError(nullptr, kNameLengthError);
                refused = true;
            }
        }
    }
    return refused;
}

namespace {

class LVTRGetNameDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        GetNameDialogState& state = gGetNameDialogState;
        // Starts as cancelled, so that a dialog closed without OK is not taken for a confirmed
        // one.
        state.result = -1;
        PMString title = state.title;
        title.SetTranslatable(kTrue);
        SetTextControlData(kLVTRGetNameTitleWidgetID, title);
        PMString name;
        TLWPlatformPStringToPMString(name, state.name, 0);
        SetTextControlData(kLVTRGetNameTextWidgetID, name);
        if (InterfacePtr<ITextEditSelection> text = NameSelection()) {
            text->SetFocus();
            text->Select(0, PMString::kToEnd);
            // A limit of 32 lets 31 be typed, and std::max turns a limit of 0 into 0 instead of
            // -1. The byte count is still checked at validation.
            text->SetMaxLength(std::max<int32>(state.lengthLimit - 1, 0));
        }
    }

    WidgetID ValidateDialogFields() override {
        const GetNameDialogState& state = gGetNameDialogState;
        // Counted as the bytes the name will have in the buffer.
        const std::string name = GetTextControlData(kLVTRGetNameTextWidgetID).GetPlatformString();
        const bool refused =
            RefuseTypedName(name, state.anyCharacters, state.minimumLength, state.lengthLimit);
        if (!refused)
            return kInvalidWidgetID;
        // The whole refused name is selected, so that the next typing replaces it.
        if (InterfacePtr<ITextEditSelection> text = NameSelection())
            text->Select(0, PMString::kToEnd);
        return kLVTRGetNameTextWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        GetNameDialogState& state = gGetNameDialogState;
        // One byte of the buffer is kept for the length, and 255 is the most that byte can hold: a
        // 32-byte buffer takes 31 bytes of text, a 1000-byte one 255.
        if (state.name && state.nameSize > 0)
            TLWPMStringToPlatformPString(GetTextControlData(kLVTRGetNameTextWidgetID), state.name,
                                         static_cast<int16>(std::min<int32>(state.nameSize - 1, 255)));
        state.result = 0;
    }

    void UserCancelled() override { gGetNameDialogState.result = -1; }

private:
    InterfacePtr<ITextEditSelection> NameSelection() const {
        return InterfacePtr<ITextEditSelection>(FindWidget(kLVTRGetNameTextWidgetID), UseDefaultIID());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRGetNameDialogController, kLVTRGetNameDialogControllerImpl.Get());
