// What the actions and their states read of the selection: the frames an action on one frame works
// on, and the host's test that tells text frames from other frames.
#pragma once

#include "UIDRef.h"

class IActiveContext;

// The frames selected through the frame suite; without it, the first frame of the text selection's
// story when there is one.
UIDList CandidateFrames(IActiveContext* context);
// The frames selected through the frame suite; false when the frame suite does not answer.
bool SelectedFramesOfSuite(IActiveContext* context, UIDList* frames);
// The host's page-item type test.
bool IsTextFrameItem(const UIDRef& item);
