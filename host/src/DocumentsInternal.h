// Host-internal side of the open documents and their windows.
#pragma once

#include "PMTypes.h"

class IDocument;

namespace host {
class PersistentDataBase;

// True for a document of the document list.
bool IsOpenDocument(const IDocument* document);
// Sends `change` through the document list's subject (the session's), with the document as changer.
void NotifyDocumentList(ClassID change, IDocument* document);
// The update-preview command's drawing, recorded.
void RecordPreviewUpdate(const IDocument* document);
// A closing document's record of drawing goes with it.
void ForgetDocumentDrawing(const IDocument* document);
} // namespace host
