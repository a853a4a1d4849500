// The module interface's link, frame and document selectors: links written on and read from page items
// and text, control boxes, named objects and the label-sort settings of a document.
#pragma once

#include "merge/module/ModuleCall.h"

int16 ServeWriteFrameLink(const ModuleCall& call);      // 1244 C, 1270 V
int16 ServeWriteTextLink(const ModuleCall& call);       // 557 C, 1271 V
int16 ServeReadFrameLink(const ModuleCall& call);       // 591 C, 598 V
int16 ServeNextTextLink(const ModuleCall& call);        // 592 C, 597 V
int16 ServeCreateFrameLinks(const ModuleCall& call);    // 582
int16 ServeRemoveFrameLinks(const ModuleCall& call);    // 583
int16 ServeWriteObjectName(const ModuleCall& call);     // 1218
int16 ServeReadObjectName(const ModuleCall& call);      // 1219
int16 ServeFindNamedObject(const ModuleCall& call);     // 1217
int16 ServeLabelSortSettings(const ModuleCall& call);   // 611 V
int16 ServeCollectControlBoxes(const ModuleCall& call); // 588
int16 ServeFilterControlBoxes(const ModuleCall& call);  // 589
int16 ServeQueryControlBoxKind(const ModuleCall& call); // 1406
