/*
 * Hands the user's answer about a group picture back to whoever asked. The base observer is given
 * the buttons and the do-not-ask-again box, and Answer writes the result through the pointers in
 * GroupPictureQuestionFields.
 */
#include "foundation/messages/LVTRDialogOpeners.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRAnswerButtonsObserver.h"
#include "ui/dialogs/links/LVTRDeleteGpDialog.h"

namespace {
// Keep and delete: answers 1 and 2.
constexpr WidgetID kButtons[] = {kLVTRDeleteGpKeepWidgetID, kLVTRDeleteGpDeleteWidgetID};

class LVTRDeleteGpDialogObserver : public LVTRAnswerButtonsObserver {
public:
    explicit LVTRDeleteGpDialogObserver(IPMUnknown* boss)
        : LVTRAnswerButtonsObserver(boss, kButtons, 2, kLVTRDeleteGpDontAskWidgetID) {}

private:
    void Answer(int16 answer, int16 dontAsk) override {
        // Each pointer is tested by itself, so an opener may leave out either result.
        if (GroupPictureQuestionFields.answer)
            *GroupPictureQuestionFields.answer = answer;
        if (GroupPictureQuestionFields.removeAll)
            *GroupPictureQuestionFields.removeAll = dontAsk;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRDeleteGpDialogObserver, kLVTRDeleteGpDialogObserverImpl.Get());
