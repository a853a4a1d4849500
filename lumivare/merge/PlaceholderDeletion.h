// The question the merge asks before a placeholder link without data is deleted: keep it, delete it,
// or put the deleted-link text in its place. The delete placeholder dialog (view 280) reads the
// question and writes its answer through gDeletePlaceholderQuestion.
#pragma once

#include "portability/TLWTypes.h"

struct ExtractionRecord;

// Answers of the question.
constexpr int16 kPlaceholderKeep = 1;
constexpr int16 kPlaceholderDelete = 2;
constexpr int16 kPlaceholderReplace = 3;

constexpr int32 kDeletePlaceholderDialogRsrcID = 280;

// What the dialog shows and where it writes: the answer (1, 2 or 3) and the do-not-ask-again flag are
// the merge state's, so that they hold for the rest of the merge.
struct DeletePlaceholderQuestion {
    Str255 fieldName; // the extraction record's name
    Str255 pageName;
    int32* answer = nullptr;
    int32* dontAsk = nullptr;
};
extern DeletePlaceholderQuestion gDeletePlaceholderQuestion;

// 0 (the answer untouched) outside a merge of one page set, where placeholders are deleted without a
// question. Otherwise 1 with *answer: 2 without asking while the ask preference is off or in a
// preview with the preview-undo preference; else the dialog's answer, or the answer given for the
// merge once the user asked not to be asked again.
int16 AskDeletePlaceholder(int16* answer, const ExtractionRecord* extractionRecord, ConstStringPtr pageName);
