/*
 * Answers from the frame's multi-column interface: 1 only when it exists and reports damage.
 */
#include "walkers/document/LVTRTextFrameRecompose.h"

#include "IMultiColumnTextFrame.h"
#include "InterfacePtr.h"

int16 TextFrameNeedsRecompose(const UIDRef& frame) {
    InterfacePtr<IMultiColumnTextFrame> columns(frame, UseDefaultIID());
    return columns && columns->IsDamaged() ? 1 : 0;
}
