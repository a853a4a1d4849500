// The pulls of the current record into the output document: the merge's passes that fill links, over
// the pass page range and walked as the other document passes walk (merge/DocumentPasses.h).
#pragma once

#include "portability/TLWTypes.h"

class IDocument;

// The pull of the current record into the frames (not text frames) of the pass page range. The record
// state and key out (either may be null) are those the processor fetched. `countFirst` asks for a
// counting walk that lets the progress show. *status becomes 1 when the processor cannot be built.
void RunFramePullPass(IDocument* document, int16* recordState, StringPtr recordKey, uint8 countFirst,
                      int16* status);
// The pull into text (and text frames' own links): walked twice, rounds 2 and 1, when the document has
// action frames, so that they are merged and applied before the other stories; else once in round 0.
void RunTextPullPass(IDocument* document, int16* recordState, StringPtr recordKey, uint8 countFirst,
                     int16* status);
