// The document actions on links and page items: the removal of the plug-in's information and the
// search and replace of placeholders over a whole document, each one undoable step; the proof of one
// page item; the variable and pass-through marks of a page item; handing a frame to the frame tagger.
// ChangeKeysInPageItem and ToggleImagePassThroughMark, which lower layers call, are declared with the
// document actions (walkers/document/LVTRDocumentActions.h).
#pragma once

#include "HostIDs.h"
#include "UIDRef.h"
#include "links/LVTRAdornmentIDs.h"
#include "portability/TLWTypes.h"

class IHierarchy;

// The change-keys item types: which links of an item and its children take the new key.
constexpr int16 kChangeKeysAllFrames = 1;
constexpr int16 kChangeKeysTextFrames = 2;
constexpr int16 kChangeKeysGraphicFrames = 3;
constexpr int16 kChangeKeysAllFramesToo = 4;

// The front document, after the user confirmed: the links, frame links and page rule tags go, the text
// and the frames' content stay.
void RemoveInfo();
// The front document, after the search-and-replace dialog was confirmed with its texts.
void SearchReplacePlaceholders();
// Proofs the item and everything below it, as ChangeKeysInPageItem walks them: 0, the first failing
// processor's result, or 1 when a processor cannot be made.
int32 ProofPageItem(IHierarchy* item);
// Switches the item's variable mark ('zidH') and its adornment, one undoable step each time; nothing
// for the invalid reference.
void ToggleVariableMark(const UIDRef& item);
// The frame tagger module's status for the frame (-1018 without the module).
int16 RunFrameTaggerOnFrame(const UIDRef& frame);

// Switches the item's image pass-through mark ('zidL') on or off.
void ToggleImagePassThroughMark(const UIDRef& item);
// Gives the links of the item and of everything below it the key (a Pascal string); `type` 1 re-keys
// the links of a placed item. 0, the first callback's error, or 1 when a callback cannot be made.
int32 ChangeKeysInPageItem(IHierarchy* item, ConstStringPtr key, int16 type);
