// The host's own side of documents, for the host application, its scripts and tests: making and
// closing documents, their windows, and building their layout. Plug-ins reach documents through the
// interfaces (IDocumentList, IDocument, the layout lists) and change them through commands.
#pragma once

#include "ErrorCode.h"
#include "PMMatrix.h"
#include "PMRect.h"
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
// While set, a document that closes still sends its signals and leaves the document list, but leaves
// its objects to the system instead of releasing them one by one: for a process that ends once its
// session has shut down, whose memory the system takes back whole.
void LeaveClosedDocumentsToTheSystem(bool leave);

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

// Layers. Every new document has two: the pages layer, always index 0 of the layer list, and the first
// layer for page items. Each spread and master spread has a spread layer for every document layer.
constexpr char kPagesLayerName[] = "Pages";
constexpr char kDefaultLayerName[] = "Layer 1";
// A layer named `name` (not empty, and no other layer's) at `position` of the layer list, from 1 (the
// pages layer stays first; -1 appends: in front of every other layer), with its spread layer on every
// spread and master spread.
UID AddLayer(IDocument* document, const PMString& name, int32 position = -1);
// Removes a layer (never the pages layer) with its spread layers and the page items on them.
bool RemoveLayer(IDocument* document, UID layer);
// The first layer of that name (case-sensitive), or kInvalidUID.
UID FindLayer(IDocument* document, const PMString& name);

// A spread of `pages` pages with `master` applied (kInvalidUID for none), inserted at `position` of
// the spread list (-1 appends).
UID AddSpread(IDocument* document, int32 pages, UID master, int32 position = -1);
UID AddMasterSpread(IDocument* document, const PMString& name, int32 pages, UID basedOn = kInvalidUID);
// A page item of class `cls` (a class with IHierarchy and IGeometry), frontmost on its layer. `parent`
// is a spread or master spread: the item goes on its spread layer of `layer` (kInvalidUID: the first
// layer after the pages layer); or a spread layer or a group: the item joins it, on its layer (`layer`
// must be that layer or kInvalidUID). `bounds` are the item's in spread coordinates: it becomes a
// rectangle there. PMRect() gives it no outline: an empty rectangle at the spread's origin, which lies
// on the spread's first page. The layer's lock does not keep the host from building.
UID AddPageItem(const UIDRef& parent, ClassID cls, const PMRect& bounds = PMRect(), UID layer = kInvalidUID);
// Applies `change` (spread coordinates, PMMatrix::About for a turn or scale about a point) to the page
// item and everything it holds, as IGeometry::TransformInSpread does to one: a group moves with its
// members. False, nothing changed, when the change would leave any of them flattened or not finite.
bool TransformPageItem(const UIDRef& item, const PMMatrix& change);
// The first master spread of that name (case-sensitive), or kInvalidUID.
UID FindMasterSpread(IDocument* document, const PMString& name);
} // namespace host
