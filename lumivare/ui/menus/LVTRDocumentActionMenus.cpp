/*
 * Runs two document-wide menu actions and tells the caller whether the ID was one of them.
 */
#include "ui/menus/LVTRDocumentActionMenus.h"

#include "CAlert.h"
#include "IActiveContext.h"
#include "IDocument.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/output/FixedVariableLayers.h"
#include "portability/TLWStringUtils.h"
#include "walkers/layout/LVTRPageItemActions.h"
#include "widgets/TLWFrontDocument.h"

namespace {

void ConfirmAndRemoveInfo() {
    PMString message("0x1B9E00kLVTRConfirmRemovePlugInInfo");
    message.Translate();
    Str255 text = {0};
    // Str255 holds a length byte and 255 characters, hence the limit.
    TLWPMStringToPlatformPString(message, text, 255);
    if (AskYesNoPStringWithArgs(text, nullptr, nullptr, nullptr, 0, CAlert::kWarningIcon))
        RemoveInfo();
}

} // namespace

bool RunDocumentActionMenu(ActionID action, IActiveContext* context) {
    if (action == kLVTRRemoveInfoActionID) {
        ConfirmAndRemoveInfo();
        // The action counts as handled even when the user declined.
        return true;
    }
    if (action == kLVTRCreateLayersActionID) {
        IDocument* document = context ? context->GetContextDocument() : nullptr;
        // The context's document comes first; the front document is the fallback, and without
        // either nothing is created.
        if (!document)
            document = GetFrontDocument();
        if (document)
            CreateFixedVariableLayers(::GetUIDRef(document));
        return true;
    }
    return false;
}
