// Placing files into frames and copying page items to the clipboard, for the host application, its
// scripts and tests. Both run as commands (undoable, logged).
#pragma once

#include "ErrorCode.h"
#include "IDFile.h"
#include "UIDRef.h"

class IDataBase;

#include <string>
#include <vector>

namespace host {
// Places the file into the frame (an unlocked kSplineItemBoss without text), replacing its content: a
// PNG, JPEG or TIFF image at its size at its resolution (72 dpi when it gives none), or page `pdfPage`
// (from 1; the first page when the file has fewer) of a PDF at the box the workspace's PDF crop setting
// picks. The new item's top-left lies on the frame's. kFailure, nothing changed and `problem` (when
// given) saying why, for a file that cannot be placed or a target that is no such frame.
ErrorCode PlaceFileInFrame(const UIDRef& frame, const IDFile& file, int32 pdfPage, UID* placed,
                           std::string* problem = nullptr);
// " placed png|jpeg|tiff|pdf \"NAME\" [page N] link ok|out-of-date|missing|embedded [clip TYPE]" for an item
// holding a placed file (NAME without its folder, so that listings stay the same wherever the file
// lies); empty for any other.
std::string DescribePlacedContent(IDataBase* database, UID item);
// " [fill UID] [fill-tint T] [stroke UID] [stroke-tint T] [stroke-type CLASS] [nonprinting]" for an item
// with graphic attributes, as the dump shows them; empty for any other.
std::string DescribeGraphicAttributes(IDataBase* database, UID item);
// Copies the page items (of one database) to the clipboard through the session's clipboard controller.
ErrorCode CopyPageItemsToClipboard(const UIDList& items);
// What the host was told of content about to be replaced, oldest first: "handed UID" when a
// kReplacedContentBoss is handed the item, "replace UID" when the notice command is processed on it.
std::vector<std::string> ReplacedContentNotices();
void ClearReplacedContentNotices();
} // namespace host
