// Processing a document in place: the rules pass and the pull passes fill the document's variable
// links as they stand, inside one command sequence, and the report of the run gets the document's
// part. The idle task's RunBatchProcessing (BatchProcessing.h) decides which documents.
#pragma once

#include "PMTypes.h"
#include "portability/TLWTypes.h"

class IDocument;

// Result codes of one document (numbered errors the report prints).
constexpr int16 kProcessNoDocument = 94;
constexpr int16 kProcessDefinitionNotFound = 109;
// A data source that would not open without saying why.
constexpr int16 kProcessSourceNotOpened = 121;
// A batch document's copy that could not be saved; the batch is cancelled.
constexpr int16 kProcessCopyNotSaved = 118;
constexpr int16 kProcessBatchCancelled = 307;
constexpr int16 kProcessNoticeOneDocument = 357;
constexpr int16 kProcessNoticeBatch = 358;

// Processes `document` (null: none could be opened) under `name`; `last` is 1 for the last document of
// the run, *cancel the batch's cancel flag, *processed 1 when the document was processed. The last
// error when it is not 0, else the report's status. A non-zero status is returned at once.
int16 ProcessDocument(IDocument* document, ConstStringPtr name, int16 last, int16* cancel, int16* processed,
                      int16 status);
// True, with the alert naming the document under `name`, when the run's passes would write values into a
// document whose pages a merge built: only the merge knew each page's record, and filled in place
// every link would show the no-match text. With or without the data applied, the passes write.
bool RefuseToProcessMergedDocument(IDocument* document, ConstStringPtr name);
// The pull passes, text (with text frames) or frames (not text frames): the record state and the
// data source's message (256 bytes) the pass fetched with; *stop is the walk's stop flag.
int32 ProcessDocumentText(IDocument* document, int16* recordState, StringPtr message, int16* stop);
int32 ProcessDocumentFrames(IDocument* document, int16* recordState, StringPtr message, int16* stop);
void FinishProcessDocument(IDocument* document);
// The result code of a document from the record states of its text and frame passes (0 for a pass that
// did not run), with the message that goes with it.
int16 ProcessResultCode(int16 textState, ConstStringPtr textMessage, int16 frameState,
                        ConstStringPtr frameMessage, StringPtr message);

// The menu's start of document processing: a non-zero `status` comes back at once; `mode` -1 lets the
// process document dialog choose, 0 updates the front document, 1 runs the report dialog, 2 the batch
// dialog, 3 the variable-link report. The status.
int16 ProcessDocumentFromMenu(int16 status, int16 mode);

// The report dialog (262); unless cancelled, a one-document report run of the front document is
// requested. The apply-data preference, or 0 when cancelled.
int16 RunReportDialog();
