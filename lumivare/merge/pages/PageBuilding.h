// Page building: the output document of a merge is the template repeated once per record slot. These
// routines duplicate the template spreads slot by slot while the page and pair tables (MergeTables.h)
// record which slot every page belongs to, check the records the passes ask for against the merge
// range, and delete the pages that received no record or were marked for deletion.
//
// Engine style: a non-zero status coming in is returned at once.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;

constexpr OSErr kSubstituteCopyError = 308;
constexpr OSErr kTemplateFileError = 320;
constexpr OSErr kTemplateOpenError = 321;
constexpr OSErr kWorkingCopySaveError = 322;
constexpr OSErr kWorkingCopyOpenError = 323;
constexpr OSErr kWorkingDocumentCloseError = 324;
constexpr OSErr kDeleteUnusedPagesError = 326;
constexpr OSErr kSlotRecordListFull = 342;

// Opens or reuses the output document and builds its slots; after the first successful build the
// document is saved as the working copy and the tables are backed up, so that later chunks reopen the
// copy instead of duplicating spreads again.
OSErr PrepareOutputChunk(uint8 groupPicturePass, OSErr status);
// The output document: the one set (the front document of a user-interface merge, or a module's),
// else the reopened working copy with its tables restored, else the template file opened.
OSErr OpenOutputDocument(OSErr status);
// The output module's build request (selector 573): `flags` bytes 0 optimise, 1 progress, 2 compute
// the chunk size, 3 copy sections, 4 re-thread; `largestChunk` bounds the computed chunk size.
OSErr BuildOutputChunk(const UIDRef& document, const uint8 flags[5], int32 largestChunk, OSErr status);

// The working-copy operations, also called through the module interface. Each failure first answers
// the module that started the operation with -1.
// Saves the document as the file of its name in the "TempFiles" work folder: 322 when it cannot be.
OSErr SaveWorkingCopy(const UIDRef& document, OSErr status);
// Open the working copy (323) or the template file (321); the working copy becomes the working
// document.
OSErr ReopenWorkingCopy(UIDRef* document, OSErr status);
OSErr OpenTemplateDocument(UIDRef* document, OSErr status);
// Saves the document as a module or the user left it and remembers its file as the template: 320.
OSErr SetTemplateFile(const UIDRef& document, OSErr status);
// Resets the tables and closes the working document when the merge opened it: 324.
OSErr CloseWorkingDocument(OSErr status);
OSErr CloseWorkingDocumentTo(UIDRef* document, OSErr status);

// Appends slots to the document until the page table holds at least chunkSize entries. `adaptive`
// lets the chunk end early once slots take clearly longer to build than at its start.
OSErr BuildRecordPages(const UIDRef& document, uint8 adaptive, uint8 showProgress, uint8 copySections,
                       uint8 groupPicturePass, uint8 rethread, OSErr status);
// Provides the next template page of the slot being built: either the page already exists (slot 0 and
// the further pages of a duplicated spread), or the template spread holding it is duplicated. 305 when
// the duplicate-spread command fails, so that no pair is recorded for a page that was never made.
OSErr DuplicateRecordPage(IDocument* document, uint8 copySections, OSErr status);

// Deletes the pages of slots that received no record: never slot 0's (the template's), nor pages of
// flagged slots or skipped pages. 326 when the pages cannot be reached or deleted, else the status.
OSErr DeleteUnusedPages(const UIDRef& document, OSErr status);
// Deletes the pages whose pair carries a delete mark and takes their pairs out of the table, so that
// the table still names the pages in order. Nothing unless the document has one page per pair.
void DeleteSkippedPages(const UIDRef& document);

// The adaptive chunk cut of BuildRecordPages, kept apart so that its arithmetic can be followed: fed
// one slot's build time (in ticks) after each slot, it answers true once the chunk should end.
struct AdaptiveChunkTimer {
    int32 reference = 0;
    int32 mean = 0;
    int32 slowSlots = 0;
    bool SlotBuilt(int32 ticks, int32 entryCount);
};

// Clears the value, length and fetch status, then checks the record against the merge range and notes
// it on the slot of the pair; `pair` -1 for none. A record outside the range gets fetch status -2 and,
// when asked for, the substitute text in a new block.
int16 CheckRecordInRange(int32 pair, int32 recordNumber, Ptr* value, int32* length, int16* fetchStatus,
                         int16 status);
