// The SDK's layout helper, compiled into each plug-in: making, opening, saving and closing documents,
// making frames, and finding the graphic frame that holds a text frame column. Each answers an invalid
// reference or an error code when the host cannot do what is asked.
#pragma once

#include "ErrorCode.h"
#include "IDFile.h"
#include "PMRect.h"
#include "UIDRef.h"

class SDKLayoutHelper {
public:
    SDKLayoutHelper() = default;
    virtual ~SDKLayoutHelper() = default;

    // A new document (its root), with a window when `window` is set.
    UIDRef CreateDocument(int32 pages = 1, int32 pagesPerSpread = 1, bool16 window = kTrue) const;
    // The document of the file (opened, or found open already).
    UIDRef OpenDocument(const IDFile& file, bool16 window = kTrue) const;
    // Writes the document to `file`, which becomes its file.
    ErrorCode SaveDocumentAs(const UIDRef& document, const IDFile& file, int32 uiFlags = 0) const;
    ErrorCode CloseDocument(const UIDRef& document) const;
    // A rectangular frame of the spread-coordinate bounds in front of the parent's items (a spread, a
    // spread layer or a group), made by the undoable new-frame command.
    UIDRef CreateRectangleFrame(const UIDRef& parent, const PMRect& bounds, UID layer = kInvalidUID) const;
    // The graphic frame that holds a text frame column (or the path that carries text).
    UIDRef GetGraphicFrameRef(const UIDRef& textColumn) const;
};
