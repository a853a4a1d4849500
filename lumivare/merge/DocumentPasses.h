// The document passes of the merge: each is one walk of the document walker with one frame processor,
// one story processor or one of each. They read the merge state and the preferences for their inputs
// (the pass page range, the walk options, the merge's open source) and hand back what their processors
// found. All run on the host's user-interface thread and are not re-entrant: the text-pass round and
// the recompose request are single globals.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <functional>

class IDocument;
class IFrameCallback;
class IStoryCallback;

// The walker mode of the pull passes: 0 (document pages) when chunks of 2 or more slots are built,
// else 2 (all pages) for the proof, report, line-test and preflight merges, else 3.
int32 GetPassWalkMode();

// How a pass walks: the pass page range, and by default as the pulls walk, in the walk mode for the
// merge and, during a preflight of a template with layer rules, over the layers the layer option would
// skip. What it walks is settled when it is made, so that every walk of one pass covers the same pages.
struct PassWalk {
    PassWalk();
    int32 first;
    int32 last;
    int32 mode;
    int16 includeHiddenLayers;

    int32 Walk(IDocument* document, IFrameCallback* frames, IStoryCallback* stories, int32* frameCount,
               int32* characterCount, int16* status) const;
};

// The progress titles of the passes over frames and over text (string keys).
inline constexpr char kPassFramesTitleKey[] = "0x1B9B00kLVTRProcessingDocumentFramesMessageStringKey";
inline constexpr char kPassTextTitleKey[] = "0x1B9B00kLVTRProcessingDocumentTextMessageStringKey";

// The text and frame passes of a chunk in the order the text/frames mode (kPassesTextOnly, ...) and the
// frames-first option ask for; the second runs only when the first did not cancel (*cancel, which may
// be null).
void RunPassesInOrder(int16 textFramesMode, const int16* cancel, const std::function<void()>& text,
                      const std::function<void()>& frames);

// The proof of the links of frames (not text frames), and of text, over the pass page range; with
// `severalKeys` the proof shows each link's key.
void SetProofSeveralKeys(uint8 severalKeys);
void RunProofFramesPass(IDocument* document, int16* status);
void RunProofTextPass(IDocument* document, int16* status);
// The rows of the variable-link report, of frames and of text, over the pass page range.
void RunLinkReportFramesPass(IDocument* document, int16* status);
void RunLinkReportTextPass(IDocument* document, int16* status);
// The overset frames of the pass page range, into the overset report list (emptied first).
void RunOversetReportPass(IDocument* document, int16* status);

// Shrinks link texts over the pass page range and recomposes; nothing in frames-only mode.
void RunOptimizePass(IDocument* document);

// The smart-tag walk of the whole document: the processor's status, else the walker's.
int32 RunSmartTagsPass(IDocument* document);
// Add the links of frames (not text frames), or of text, to *count; with a name only the links of
// that extraction record. The walker's (or processor's) status.
int32 CountFrameLinks(IDocument* document, ConstStringPtr extractionRecordName, int32* count);
int32 CountTextLinks(IDocument* document, ConstStringPtr extractionRecordName, int32* count);

// Resets and fills the document parameters of the merge state: 0; 1 when the document cannot be
// reached; else the failing walk's status (or the construction status of a processor).
int32 CollectDocumentParameters(const UIDRef& document);
// Frame links + text links + kind-2 links of the document; 0 on any failure.
int32 CountDocumentLinks(const UIDRef& document);
// The first item whose named-object record names `name` (letter case aside), on the page given
// (1-based) or anywhere: the walker's status, 1 for a missing argument; *found is the invalid
// reference when none matched.
int32 FindNamedObject(const UIDRef& document, ConstStringPtr name, const int32* page, UIDRef* found);
