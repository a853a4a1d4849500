// Thin wrappers over host services that the engine and the merge use again and again: named command
// sequences, the prepare-document command, master spreads, the front document's name, document views
// and windows, undoing to a named step, closing a document, the command interceptor, and the document
// the plug-in is opening itself. Each does nothing when the host service it needs is missing.
#pragma once

#include "ErrorCode.h"
#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

class ICommandSequence;
class IDocument;

// A sequence named `name` (translatable), or null.
ICommandSequence* BeginNamedCommandSequence(const char* name);
// A sequence named `name`; with keepUndo 0 its changes cannot be undone (ICommand::kNotUndoable).
ICommandSequence* BeginCommandSequenceWithName(const PMString& name, int16 keepUndo);
void EndCommandSequenceIfAny(ICommandSequence* sequence);

// Processes the host's prepare-document command on the document with option 0 and flag 1.
void RunPrePageBuildCommand(const UIDRef& document);

// True, with its index in the master spread list, when a master spread has exactly that name (the
// first such in list order); false and -1 otherwise.
bool16 FindMasterSpreadByName(IDocument* document, const char* name, int32* index);

// The front document's name as a Pascal string (empty without one), in a process-wide buffer.
StringPtr GetFrontDocumentName();

// Asks the views of every open document, or of one, to redraw.
void InvalidateAllDocumentViews();
void InvalidateDocumentViews(IDocument* document);
bool16 DocumentHasOpenWindow(IDocument* document);

// Undoes the database's steps, newest first, through the first whose name equals `stepName`
// (case-sensitive): 0, or the host's error when an undo fails; 1 when no step has that name (nothing is
// undone).
ErrorCode UndoToNamedStep(const PMString& stepName, IDataBase* database);

// Closes the document when the host says it may be closed now.
void CloseDocumentIfAllowed(const UIDRef& document);

// Installs (true) or removes (false) the plug-in's command interceptor.
void InstallCommandInterceptor(bool16 install);

// The document file the plug-in is about to open itself, so that the document-open handler knows it.
int16 SetExpectedOpenDocument(const IDFile& file);
void ClearExpectedOpenDocument();
// True while a file is expected and the document was opened from (or saved to) that file.
bool16 IsExpectedOpenDocument(const UIDRef& document);
