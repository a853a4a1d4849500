// Preparing a template for a fast merge from its stored preflight results: every placement the
// preflight saw more than once is placed once into a copy of its frame (the master clone, parked off
// the spread), and each further use gets a duplicate of the master stacked above its template frame.
// The placement records and clone indexes written into the preflight tables let the repositioning step
// and the merge take the prepared items instead of placing each file again.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

// Results of CreatePlacementClone besides 0 and the picture placement's own.
constexpr int16 kCloneDuplicateFailed = -1;
constexpr int16 kCloneGroupPictureFailed = 1000;
constexpr int16 kCloneArticleFailed = 1001;
constexpr int16 kCloneArticleHasFieldReferences = 1003;

// Whether a further frame of the same transform and placement shares an existing placement record
// (off by default).
extern uint8 gPreflightMatchPlacements;

// -1 for an empty document reference; 0 when the document holds no usable results; else the reader's
// code (0, 3, 4 or 6) after preparing. *cancelled (may be null) is 1 when the user stopped the run.
int16 ClonePreflightObjects(const UIDRef& document, uint8* cancelled);
// Records one placement of the asset in the frame and prepares its clones: 0 or CreatePlacementClone's
// error. The outputs name the placement record and the clone pair the use takes.
int16 PreparePlacementClone(const UIDRef& frame, int32 assetIndex, int32 page, int32 cropTo,
                            int16 transparent, int32 useCount, int32* placementIndex, int32* cloneIndex);
// Places the asset into a copy of the frame, parked off its spread.
int16 CreatePlacementClone(const UIDRef& frame, int32 assetIndex, int32 page, int32 cropTo, int16 transparent,
                           int32* cloneUID, int32* secondUID);
int16 SameFrameTransform(const UIDRef& a, const UIDRef& b);
int16 SameContentPlacement(const UIDRef& a, const UIDRef& b);
// Puts the clone on the template frame's layer directly above the frame.
void StackCloneAboveTemplate(const UIDRef& clone, const UIDRef& templateFrame);
