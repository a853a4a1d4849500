// The fit engine: fits the text of one text thread into its frames by stepping text attributes within
// the limits of a set of copy-fit settings, testing after every step whether the text is overset.
// Everything that fits text ends in FitOneFrame.
#pragma once

#include "TextIDs.h"
#include "engine/FitSettings.h"

#include <vector>

class ITextModel;

// A text thread: a story's own text or one table cell's. Its span includes the thread's closing
// character, so a thread of span 1 holds no text. The story is not counted: the caller holds it.
struct FitTextThread {
    ITextModel* model = nullptr;
    TextIndex start = 0;
    int32 span = 0;
    TextIndex End() const { return start + span; }
};

// The thread of `model` that holds `at`; false outside the story.
bool GetFitTextThread(ITextModel* model, TextIndex at, FitTextThread* thread);

// One saved run of a method's attribute.
struct FitSavedRun {
    double value = 0;
    int32 length = 0;
};
using FitSavedValues = std::vector<FitSavedRun>;

// The batch's cancel hook: set by a batch fit while it runs (answering whether the user cancelled its
// progress bar), null outside one; and the flag a cancelled fit raises.
using FitCancelProbe = bool (*)();
extern FitCancelProbe gFitCancelProbe;
extern bool16 gFitCancelled;

// Fits the thread. A non-zero `limitTest` makes every step jump to the row's limit (to ask whether the
// text could fit, inside a sequence the caller aborts afterwards). `result` receives 0 or a fit result;
// `processed` (may be null) 1 when fitting was attempted with a usable method or truncation removed
// text from wrapped paragraphs; `truncated` (may be null) 1 when that removal happened. True when the
// text fits or there was nothing to do.
bool FitOneFrame(FitTextThread& thread, const prm& settings, int16 limitTest, bool16 ignoreWhiteSpace,
                 int32* result, int16* processed, int16* truncated);
// One step of one method over the whole thread: direction 1 increases, 2 decreases. False for a method
// type outside 1-6 and for auto leading; `result` is the outcome of the last run stepped or stopped at
// a limit.
bool StepFitMethod(FitTextThread& thread, int16 direction, const FitMethodRow& row, int16 limitTest,
                   int32* result);
bool IsFrameOverset(const FitTextThread& thread, bool16 ignoreWhiteSpace);
// Whether a composed line of the thread ends inside a paragraph that a CR or LF closes further on.
bool HasWrappedParagraph(const FitTextThread& thread);
// Deletes text from the ends of wrapped paragraphs until each fits on its lines, then from the end of
// the thread until nothing is overset. `count` is the number of characters taken from wrapped
// paragraphs. False when the span is 1 or less or a delete fails.
bool TruncateToFit(FitTextThread& thread, int32* count);
// The runs of each usable row's attribute over the thread, into saved[i] for ordered row i.
void SaveMethodValues(FitSavedValues saved[kFitMethodCount], const FitTextThread& thread,
                      const FitMethodRow* const ordered[kFitMethodCount]);
void RestoreMethodValues(FitTextThread& thread, int16 methodType, const FitSavedValues& saved);
bool NeedsFitting(const FitTextThread& thread, const prm& settings, bool16 ignoreWhiteSpace);
// The rows in the order the engine runs them: by priority up to 6, the earlier row first on equal
// priority; rows of priority 7 or more follow in row order.
void OrderFitMethods(const prm& settings, const FitMethodRow* ordered[kFitMethodCount]);
