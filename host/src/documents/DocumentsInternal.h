// Host-internal side of the open documents and their windows.
#pragma once

#include "PMString.h"
#include "PMTypes.h"
#include "UIDRef.h"

#include <memory>
#include <vector>

class IDataBase;
class IDocument;

namespace host {
class PersistentDataBase;

// Every page is US Letter, in points; the pages of a spread lie side by side from the spread's origin.
constexpr PMReal kPageWidth = 612;
constexpr PMReal kPageHeight = 792;

// True for a document of the document list.
bool IsOpenDocument(const IDocument* document);
// Sends `change` through the document list's subject (the session's), with the document as changer.
void NotifyDocumentList(ClassID change, IDocument* document);
// The update-preview command's drawing, recorded.
void RecordPreviewUpdate(const IDocument* document);
// A closing document's record of drawing goes with it.
void ForgetDocumentDrawing(const IDocument* document);
// Opening a document from its file: the database (its root the document) joins the document list,
// without a window; the document, or null when its root is no document.
IDocument* AddOpenedDocument(std::unique_ptr<PersistentDataBase> database);
// Reverting: the document's database is replaced by `replacement` in the list and its windows keep
// their places; the document of the replacement, or null (nothing changed) when it has none.
IDocument* ReplaceOpenDocument(IDocument* document, std::unique_ptr<PersistentDataBase> replacement);
void ReplaceDocumentWindows(IDocument* document, IDocument* replacement);
// A new document's layers: the pages layer and the first layer for page items.
bool AddDefaultLayers(IDocument* document);
// The node and everything below it in the layout tree, parents before their children and children in
// order. The tree is walked with a list of its own rather than the call stack, and a node met twice is
// listed once, so a deep tree or a damaged one that loops ends.
std::vector<UID> Subtree(IDataBase* database, UID top);
// Deletes the node and everything below it, each object after everything below it.
void DeleteTree(IDataBase* database, UID top);
// Save As names the document after its new file, as the user sees it from then on. Like the file, the
// name so given is no change of the contents: not undone, and an undo does not bring the old one back.
// The name before.
PMString NameDocumentAfterFile(IDocument* document, const PMString& name);
} // namespace host
