// The document's copy of the record definitions: the link record naming a document's definition, the
// embedded copy of that definition, and adopting it into the definition set.
//
// The link record in memory (gDocumentDDFLink) follows the document last read or written. A document
// without a link record counts as linked to the current definition. Every copy written into a document
// comes from WriteDefinitionToHandle and so carries no passwords; adopting one keeps the local ones.
#pragma once

#include "IDFile.h"
#include "portability/TLWTypes.h"

class IDocument;

// What a document transfer answers besides 0 and -1: the source document carries no copy.
constexpr int16 kNoEmbeddedDefinitionErr = -6002;

// Numbered errors of the document copy.
constexpr int16 kMissingLinkedDefinitionErr = 64; // the linked definition is not in the set
constexpr int16 kImportOpenDocumentErr = 94;      // the document to import from cannot be opened
constexpr int16 kNoDefinitionToRestoreErr = 105;  // neither the linked definition nor a copy
constexpr int16 kNoDefinitionToImportErr = 346;   // the document to import from carries no copy

// Set whenever the current definition changed, so that the user interface refreshes its lists; the
// variable-link palette clears it once it has.
extern int16 gDefinitionsChanged;
void SetDefinitionsChanged();

// For the front document, when its linked definition is missing here: adopts the document's copy
// (under the fixed embedded name in the fixed-embedded-name mode; otherwise under its own name after
// the user agreed). A document without a link record gets one naming the current definition. 0, or
// -1 when the user declined, there is nothing to adopt (error 105), or a record of the document could
// not be read for want of memory (LastStatus -108; nothing is written). `changed` (may be null) is set
// when a definition was adopted and made current.
int16 RestoreMissingDocumentDefinition(int16* changed);

// True when the front document carries a readable copy; `name` (a Str255, may be null) receives its
// first definition's name.
bool16 GetEmbeddedDefinitionName(StringPtr name);

// The name of the index-th definition of a document copy (empty when it has fewer). The handle keeps
// its text. kDocumentCopyDuplicateErr (134) when it cannot be duplicated; a copy that does not read
// gives the reader's status.
OSErr GetDefinitionNameFromHandle(Handle handle, int32 index, StringPtr name, OSErr status);

// Adopts the source document's copy (under the fixed embedded name in that mode), when no definition
// of the copy's name exists or `*force` is set, and makes it current; with a target, the target's link
// then names it (and the target gets a copy when that is the fixed embedded name). `name` (may be
// null) receives the copy's name. 0 (also when nothing was adopted), -1 for no source or a target
// whose link cannot be written, kNoEmbeddedDefinitionErr when the source carries no copy, memFullErr
// when its records could not be read for want of memory.
int16 TransferEmbeddedDefinition(IDocument* source, IDocument* target, const uint8* force, StringPtr name);

// Adopts the copy carried by a document file, opened for the purpose (and closed again) when it is not
// open, under a name the user may choose; makes it current and links the front document to it. `name`
// (may be null) receives the name used. 0 on success; 1 when the document cannot be opened (error 94),
// carries no copy (error 346), or the user cancelled.
int16 ImportDefinitionFromDocument(const IDFile& file, uint8 refreshEmbedded, StringPtr name);

// Makes the document's linked definition current (its copy, under the fixed embedded name, when the
// link names that name or the fixed-embedded-name mode is on). Nothing while a merge runs; during a
// batch run only the link is read.
void SelectDocumentDefinition(IDocument* document);
// What SelectDocumentDefinition and the document watch share, on the link in memory: with
// `reportMissing`, a linked definition missing from the set leaves error 64 (when the preference asks
// for it) and drops the rules plug-in's rule sets.
void ApplyDocumentLinkedDefinition(IDocument* document, uint8 reportMissing);
// Reads the document's link record into memory; a document without one is linked to the current
// definition. True when the document had a link record. When the record could not be read for want
// of memory, *noMemory (may be null) is set and the link in memory is left as it was: the caller stops.
bool16 ReadDocumentLinkOrCurrent(IDocument* document, bool* noMemory = nullptr);

// After an edit of the current definition: its name goes into the front document's link record and,
// when that succeeds, the definition (without passwords) into the document's embedded copy. Returns 0,
// or the incoming status.
OSErr StoreDefinitionInFrontDocument(OSErr status);

// When the document is linked to the current definition (or not linked at all): writes the link and,
// when definitions are stored in documents, the current definition as the document's copy. Nothing
// during a batch run or without a current definition. A record that cannot be read or a definition that
// cannot be copied for want of memory leaves the document as it is, with the global error -108 (which
// refuses the save this runs before).
void UpdateDocumentDefinitionLink(IDocument* document);

// The current definition's name; during a batch run the document's linked name or the batch
// preference's name. A process-wide buffer.
StringPtr GetEffectiveDefinitionName();
