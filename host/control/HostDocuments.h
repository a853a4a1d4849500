// The host's own side of documents, for the host application, its scripts and tests: making and
// closing documents, their windows, and building their layout. Plug-ins reach documents through the
// interfaces (IDocumentList, IDocument, the layout lists) and change them through commands.
#pragma once

#include "ErrorCode.h"
#include "PMString.h"
#include "UIDRef.h"

#include <string>

class IDocument;

namespace host {
struct NewDocumentSettings {
    // Empty: "Untitled-N", N counting the documents made in the session.
    PMString name;
    int32 pages = 1;
    int32 pagesPerSpread = 1;
    // The master spread made with the document and applied to its pages; none when empty.
    PMString masterName = PMString("A-Master", PMString::kNoTranslate);
    // A document made without a window is open but is never the front document.
    bool window = true;
};

// The new document (uncounted: it lives until it is closed), or null when the host has no documents
// (no session). It is not modified and has no undo steps.
IDocument* NewDocument(const NewDocumentSettings& settings);
// Closes the document and its windows; kFailure for a document that is not open. What a command
// sequence still running changed in it is kept.
ErrorCode CloseDocument(IDocument* document);
// At shutdown, while the modules are still loaded.
void CloseAllDocuments();

// Windows, front first. Opening a window brings its document to the front.
void OpenDocumentWindow(IDocument* document);
void CloseDocumentWindows(IDocument* document);
// False for a document without a window.
bool BringDocumentToFront(IDocument* document);
// How often the document's views were asked to redraw, and its preview to update.
int32 GetViewInvalidationCount(const IDocument* document);
int32 GetPreviewUpdateCount(const IDocument* document);

// Building the layout. Each is a direct change after PreDirty: recorded, and undoable, when a command
// or sequence runs. kInvalidUID when an argument does not fit.
// A spread of `pages` pages with `master` applied (kInvalidUID for none), inserted at `position` of
// the spread list (-1 appends).
UID AddSpread(IDocument* document, int32 pages, UID master, int32 position = -1);
UID AddMasterSpread(IDocument* document, const PMString& name, int32 pages, UID basedOn = kInvalidUID);
// A page item of class `cls` as the frontmost child of `parent` (a spread, a master spread or a group).
UID AddPageItem(const UIDRef& parent, ClassID cls);
// The first master spread of that name (case-sensitive), or kInvalidUID.
UID FindMasterSpread(IDocument* document, const PMString& name);
} // namespace host
