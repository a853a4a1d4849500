// The text attribute in effect at an index of a story: what a run overrides, else what its style and
// the styles it is based on set.
#pragma once

#include "IPMUnknown.h"
#include "PMTypes.h"
#include "UIDRef.h"

class ITextModel;

// The style applied at the index of the strand (paragraph or character); the group's root style when
// the run names none.
UID StyleAt(ITextModel* model, ClassID strandClass, int32 at);
// The attribute of the class in effect at the index of the strand: the run's override, else the first
// style of the run's style and those it is based on that sets it. Counted; null when nothing sets it.
IPMUnknown* QueryStrandAttribute(ITextModel* model, ClassID strandClass, int32 at, ClassID cls, PMIID iid);
// A character attribute: the characters' strand, then the paragraph's. Counted; null when nothing sets
// it.
IPMUnknown* QueryTextAttributeAt(ITextModel* model, int32 at, ClassID cls, PMIID iid);
