// What a frame holds and what can be put into it: the link status of a frame's placed file and its
// embedding, the clipboard paste into a frame and the alignment of what was pasted, deleting page
// items, clearing the selection, and building a group picture through the group picture module.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <string>

class IDocument;
class IScrapData;

// Link status codes of GetFrameContentLinkStatus.
constexpr int32 kFrameLinkInOrder = 0;
constexpr int32 kFrameLinkOutOfDate = 1;
constexpr int32 kFrameLinkMissing = 2;
constexpr int32 kFrameLinkEmbedded = 3; // the link resource's state 2

// *status = 0 and *name empty first (either may be null). 1 for an item without hierarchy; 0 for a
// frame without content or whose content has no link. Else the status of the first link of the
// frame's first child and, with `name`, the file's full path as a UTF-8 Pascal string of at most 255
// bytes: 1 when that path is empty, else 0.
int32 GetFrameContentLinkStatus(const UIDRef& frame, int32* status, StringPtr name);
// The whole UTF-8 path of the file the frame's first child is linked to, however long; false without
// one.
bool GetFrameContentLinkPath(const UIDRef& frame, std::string* path);
// Embeds the link of the frame's first child when the link utilities allow it, in one transaction: the
// embedding's error; 0 when there is nothing to embed or it cannot be embedded; 1 without hierarchy.
int32 EmbedFrameContentLink(const UIDRef& frame);

// 1 when the scrap's one page item may be pasted into the frame: it is a graphic frame with a closed
// outline and no text, and its own paste-into check accepts the item.
int16 CanPasteIntoFrame(const UIDRef& frame, IScrapData* scrap);
// Pastes the clipboard's page item into the frame as one undo step and aligns it to the frame's
// top-left: the paste command's error; 0 when the clipboard holds no page item that fits; 1 without a
// clipboard or anything to paste; the preparation's error when it fails.
int32 PasteClipboardIntoFrame(const UIDRef& frame);
// Moves the content of a frame (given the frame, or the placed image itself) to the top-left of the
// frame's path bounds. Nothing for any other item.
void AlignPastedContent(const UIDRef& frameOrContent);

// Deletes the items with one delete command and refreshes the document's used-font list after it.
void DeletePageItems(IDocument* document, UIDList* items);
// Deselects everything in the active context.
void ClearSelection();

// The words of ImportGroupPicture's parameter block; the second to fourth go to the module.
struct GroupPictureParameters {
    int32 words[4] = {};
};
// Builds a group picture item in the document of `document` from the file (kind 2: from the path text)
// through the group picture module: 0, or the module's status (-1018 when it is absent). *added = the
// number of entries the item added to `placedItems`; *newItem (may be null) = its UID. With the
// re-key preference set the links inside the new item get `key`.
int16 ImportGroupPicture(const UIDRef& document, int32 kind, IDFile file, PMString path, int32 word1,
                         int32 word2, ConstStringPtr key, int32* added,
                         const GroupPictureParameters& parameters, int32* newItem);
