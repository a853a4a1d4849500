// The thread order of a merge template's text frames. Pages duplicated one by one lose the threads that
// ran across them, so before building, every frame of every thread chain of the template gets a
// thread-order record ('zidK', walkers/document/LVTRPageItemTests.h) with its chain and position; after
// the pages of one record are built, the frames on those pages are threaded again in recorded order.
#pragma once

#include "portability/TLWTypes.h"

#include <vector>

class IDocument;

// Removes every thread-order record of the document, then numbers the chains from 0 in the order their
// first frames stand by spread, page and item, and writes on each frame its {chain, position}. A chain
// whose first frame lies on no page gets no records; a failed write ends its chain there.
void RecordThreadOrder(IDocument* document);
// Threads the recorded frames on the pages first to last (1-based, as the walker takes them) chain by
// chain in recorded order. The first chain without a position 0 ends the work; a missing position ends
// its own chain. Each frame is threaded at most once, so neither a duplicated nor a damaged record can
// make a thread run in a circle.
void ReapplyThreadOrder(IDocument* document, int32 firstPage, int32 lastPage);
// Runs of pages (1-based, first to last), ascending and apart.
struct PageRun {
    int32 first;
    int32 last;
};
// ReapplyThreadOrder for each run of pages on its own, with one walk of the document for all of them.
void ReapplyThreadOrderInRuns(IDocument* document, const std::vector<PageRun>& runs);
