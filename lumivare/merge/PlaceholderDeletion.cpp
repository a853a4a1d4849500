/*
 * Settles what becomes of a placeholder link without data, running a modal dialog when the
 * preferences call for a question. The question travels through one global, while the answer and
 * the do-not-ask flag live in the merge state and so outlast the dialog.
 */
#include "merge/PlaceholderDeletion.h"

#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWPascalStrings.h"

DeletePlaceholderQuestion gDeletePlaceholderQuestion;

int16 AskDeletePlaceholder(int16* answer, const ExtractionRecord* extractionRecord, ConstStringPtr pageName) {
    if (!answer || gMergeState.singlePage == 0)
        return 0;
    *answer = kPlaceholderDelete;
    if (!gMergePrefs.askBeforeDeletingPlaceholders ||
        (GetMergeType() == kMergePreview && gMergePrefs.protectDataPreview))
        return 1;
    if (gMergeState.placeholderDontAsk == 0) {
        DeletePlaceholderQuestion& question = gDeletePlaceholderQuestion;
        // Emptied first, so that a missing record or page name does not show the previous
        // question's text.
        question.fieldName[0] = 0;
        question.pageName[0] = 0;
        if (extractionRecord)
            TLWCopyPStringMax(question.fieldName, extractionRecord->name, sizeof(Str31));
        if (pageName)
            TLWCopyPStringMax(question.pageName, pageName, sizeof(Str255));
        question.answer = &gMergeState.placeholderAnswer;
        question.dontAsk = &gMergeState.placeholderDontAsk;
        RunDialogById(kDeletePlaceholderDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
        // The addresses are lent only while the dialog runs.
        question.answer = nullptr;
        question.dontAsk = nullptr;
    }
    // Any value other than 1 or 2, 0 included, counts as replace.
    const int32 given = gMergeState.placeholderAnswer;
    *answer = given == kPlaceholderKeep     ? kPlaceholderKeep
              : given == kPlaceholderDelete ? kPlaceholderDelete
                                            : kPlaceholderReplace;
    return 1;
}
