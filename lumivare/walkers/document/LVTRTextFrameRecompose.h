// Whether a text frame the pull changed must be recomposed before the merge goes on.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

// 1 when the frame (a text column's frame) shows text whose layout the pass must recompose; else 0.
int16 TextFrameNeedsRecompose(const UIDRef& frame);
