// The document walker: visits the spreads, layers, page items, anchored objects and stories of a
// document in a fixed order, applies the page, layer and pasteboard filters, and hands each frame to a
// frame processor and the text of each text frame, text path and anchored object to a story processor.
// With both processors null a walk only counts items and characters, the totals of the pass after it.
//
// A processor stops a walk by setting bit 0 of the cancel flag; the walker tests it between spreads,
// layers, items and anchored objects. Processors may change the document while it is walked: the frame
// reference goes in and out, children are walked from the last to the first, and a processor that
// inserted items beside the one it processed says how many in insertedItemCount.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;
class IFrameCallback;
class IPageList;
class IStoryCallback;
class ITextModel;

// Walk modes: which pages' items are visited.
constexpr int32 kWalkDocumentPages = 0;
constexpr int32 kWalkMasterPages = 1;
constexpr int32 kWalkAllPages = 2;
// Document pages, and the items of the masters that some document page uses, directly or through a
// master based on them.
constexpr int32 kWalkDocumentAndUsedMasters = 3;

// Set to 0 before each child is walked; a frame processor that inserted page items beside the one it
// processed stores how many.
extern int32 insertedItemCount;
// Whether the items placed during the merge pass (placedItems) are walked at the end of a document
// walk; on by default, switched by the module interface.
extern uint8 gWalkPlacedItems;

// Page from and to are 1-based page numbers, 0 and 0 for all pages. *itemCount is set to 0 first;
// *characterCount is only added to. Any of the pointers may be null. 0, or 1 for a missing host object
// of a spread.
int32 WalkDocumentPageItems(IDocument* document, IFrameCallback* frameCallback, IStoryCallback* storyCallback,
                            int32 pageFrom, int32 pageTo, int32 mode, int16 skipHiddenLayers,
                            int16 skipPasteboard, int32* itemCount, int32* characterCount, int16* cancel,
                            int16 includeHiddenLayers);
// One spread (or master spread) of the document, layer by layer; the pages layer is never walked, and a
// locked layer is unlocked while its items are walked and locked again on every path.
int32 WalkSpreadLayers(IDocument* document, const UIDRef& spread, IFrameCallback* frameCallback,
                       IStoryCallback* storyCallback, int32 pageFrom, int32 pageTo, int32 mode,
                       int16 skipHiddenLayers, int16 skipPasteboard, int32* itemCount, int32* characterCount,
                       int16* cancel, int16 includeHiddenLayers);
// One item and, recursively, its children.
int32 WalkPageItem(IPageList* pages, const UIDRef& item, IFrameCallback* frameCallback,
                   IStoryCallback* storyCallback, int32 pageFrom, int32 pageTo, int32 mode,
                   int16 skipPasteboard, int32* itemCount, int32* characterCount, int16 isPlacedItem,
                   int16* cancel);
// The anchored objects of the whole story (start and end are not used). 1 without an owned-item
// strand, else 0.
int32 WalkAnchoredItems(ITextModel* model, int32 start, int32 end, IFrameCallback* frameCallback,
                        IStoryCallback* storyCallback, int32* itemCount, int32* characterCount,
                        int16* cancel);
// One anchored item and what it holds; no page filter applies.
int32 WalkInlineItem(IDataBase* database, UID item, IFrameCallback* frameCallback,
                     IStoryCallback* storyCallback, int32* itemCount, int32* characterCount, int16* cancel);
// The story processor over every story of the document, final character included; the first non-zero
// result ends the walk and is returned.
int32 WalkDocumentStories(IDocument* document, IStoryCallback* storyCallback);
// Which spline items a page-item pass hands to its frame processor.
using PageItemFrameTest = int16 (*)(const UIDRef& item);
// One page item and its children, the last child first, through a story and a frame processor (either
// may be null): a text column's whole story and then its anchored items; a spline item's text on its
// path and then the item itself, when `takesFrame` (null: every spline item) takes it. With processText
// 0 no text is run. The first non-zero result ends the pass and is returned; a column without its text
// model answers 1; a spline item that carries path text that cannot be reached ends the pass with 0,
// its children left alone.
int32 RunPageItemTree(const UIDRef& item, IFrameCallback* frameCallback, IStoryCallback* storyCallback,
                      int16 processText, PageItemFrameTest takesFrame);
// One graphic frame or text column through a frame and a story callback: a text column's whole story
// and then its anchored items, a graphic frame's text on its path and then the frame itself. *done is
// false when the item's text cannot be had (its children are then not walked either); 1 when a text
// frame's story is missing; otherwise the callbacks' result.
int32 RunItemCallbacks(const UIDRef& item, bool isColumns, IFrameCallback* frameCallback,
                       IStoryCallback* storyCallback, bool* done);
// What WalkFramesAndColumns runs on each graphic frame and text column; the caller makes its callbacks
// fresh for each item, so that no state of one item reaches the next.
using ItemPass = int32 (*)(const UIDRef& item, bool isColumns, bool* done);
// One page item and its children, the last child first: each graphic frame and text column through
// `pass`. The first non-zero result ends the walk and is returned.
int32 WalkFramesAndColumns(const UIDRef& item, ItemPass pass);
// 1 as soon as the item, its text or one of its children holds a variable link: a mark, a rule tag, a
// placed chart or data-driven graphic, or what the processors report through *found.
int16 FindLinksInPageItem(const UIDRef& item, IFrameCallback* frameCallback, IStoryCallback* storyCallback,
                          int16* found);
