// The delete placeholder dialog's controller: the question names the link and the page when the merge
// gave them; the buttons answer (the observer), so OK and Cancel store nothing.
#include "CDialogController.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/PlaceholderDeletion.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/links/LVTRDeletePhDialog.h"

namespace {
// The text is marked as not translatable once translated, so the finished wording is not looked up
// again as a key.
PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    text.SetTranslatable(kFalse);
    return text;
}

class LVTRDeletePhDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // Builds the subject first and then puts it into the message. A field name Price and a page
    // name 3 give "Price" in quotes, the translated on-page wording and then 3.
    void InitializeDialogFields() override {
        SetTriStateControlData(kLVTRDeletePhDontAskWidgetID, ITriStateControlData::kUnselected);
        const DeletePlaceholderQuestion& question = gDeletePlaceholderQuestion;
        PMString subject("", PMString::kNoTranslate);
        // Byte 0 is the length of the name. Without a name a translated general wording stands in,
        // without quotes.
        if (question.fieldName[0] != 0) {
            subject.Append("\"");
            subject.Append(LiteralFromPString(question.fieldName));
            subject.Append("\"");
        } else {
            subject = Translated("0x1B9E00kLVTRPhDialogDataForThisFieldString");
        }
        // The page part is added after either form of the subject, and left out when the page name
        // is empty.
        if (question.pageName[0] != 0) {
            subject.Append(Translated("0x1B9E00kLVTRPhDialogDataOnPageString"));
            subject.Append(LiteralFromPString(question.pageName));
        }
        PMString message = Translated("0x1B9D00kLVTRDeletePhMessageFieldTextKey");
        ReplacePlaceholders(message, &subject);
        // The message now holds names from the user's data, which must be shown as they are.
        message.SetTranslatable(kFalse);
        SetTextControlData(kLVTRDeletePhMessageWidgetID, message);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRDeletePhDialogController, kLVTRDeletePhDialogControllerImpl.Get());
