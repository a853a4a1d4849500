// The two tests by which a story processor decides that the attribute run its scan stands on is a link
// of the active module: the owner test, and the stricter link-run test that also refuses a thread's
// closing character and runs that hold inline or anchored objects. Both decode the tag into the
// processor's link record, chaining the engine status (LastStatus): a tag that does not decode leaves
// it non-zero, on which the scan stops. The frame processors that only look at what a link names have a
// looser test of their own.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class IDataTagAttr;
class ITextModel;
struct dbLinkRec;

// 1 when the tag's owner is `ownerName`; the tag's data is then decoded into *link.
int16 IsOwnersLink(IDataTagAttr* attribute, const PMString& ownerName, dbLinkRec* link);
// As IsOwnersLink, for the run [position, position + runLength) of the story, which is no link when it
// is the one closing character of its thread or when it owns any item.
int16 IsLinkRun(ITextModel* model, IDataTagAttr* attribute, int32 position, int32 runLength,
                const PMString& ownerName, dbLinkRec* link);

// As IsLinkRun for the processors that change or report links: a tag that does not decode is no link,
// and the engine status is left as it was, so one damaged tag stops neither the story nor the walk.
int16 IsDecodedLinkRun(ITextModel* model, IDataTagAttr* attribute, int32 position, int32 runLength,
                       const PMString& ownerName, dbLinkRec* link);

// A frame processor's test of the item's stored link record: 1 when there is one, decoded into *link.
// A record that does not decode still counts, and leaves the engine status as it was.
int16 IsStoredLinkData(Ptr data, dbLinkRec* link);
// The same for the processors that change or report links: a record that does not decode is no link.
int16 IsDecodedLinkData(Ptr data, dbLinkRec* link);
