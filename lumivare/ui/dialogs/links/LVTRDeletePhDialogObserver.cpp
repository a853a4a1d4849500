/*
 * Hands the user's decision about a placeholder without data back to the merge. The base observer
 * is given three buttons and the do-not-ask-again box, and Answer writes the result through the
 * pointers in gDeletePlaceholderQuestion, the same record the controller reads its wording from.
 */
#include "merge/PlaceholderDeletion.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRAnswerButtonsObserver.h"
#include "ui/dialogs/links/LVTRDeletePhDialog.h"

namespace {
// Keep, delete, replace: answers 1, 2 and 3.
constexpr WidgetID kButtons[] = {kLVTRDeletePhKeepWidgetID, kLVTRDeletePhDeleteWidgetID,
                                 kLVTRDeletePhReplaceWidgetID};

class LVTRDeletePhDialogObserver : public LVTRAnswerButtonsObserver {
public:
    explicit LVTRDeletePhDialogObserver(IPMUnknown* boss)
        : LVTRAnswerButtonsObserver(boss, kButtons, 3, kLVTRDeletePhDontAskWidgetID) {}

private:
    void Answer(int16 answer, int16 dontAsk) override {
        // Either pointer may be null; that result is then dropped.
        if (gDeletePlaceholderQuestion.answer)
            *gDeletePlaceholderQuestion.answer = answer;
        if (gDeletePlaceholderQuestion.dontAsk)
            *gDeletePlaceholderQuestion.dontAsk = dontAsk;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRDeletePhDialogObserver, kLVTRDeletePhDialogObserverImpl.Get());
