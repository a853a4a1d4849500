// The module interface's selectors on whole documents and on the selection: link keys, the selected
// frames and their link, rule tags and rule entries, the resource check, tag conversion, record
// duplication, the output document's path, masters, pass-through images and asset uses.
#pragma once

#include "merge/module/ModuleCall.h"

int16 ServeCollectLinkKeys(const ModuleCall& call);    // 568
int16 ServeLinkRecordType(const ModuleCall& call);     // 1278
int16 ServeSelectedItems(const ModuleCall& call);      // 580
int16 ServeSelectedFrameLink(const ModuleCall& call);  // 581
int16 ServeSetItemRuleTag(const ModuleCall& call);     // 624 C, 626 V
int16 ServeGetItemRuleTag(const ModuleCall& call);     // 625 C, 627 V
int16 ServeRuleEntry(const ModuleCall& call);          // 596 V, 1268 C
int16 ServeResourceCounts(const ModuleCall& call);     // 1220 V, 1264 C
int16 ServeConvertTags(const ModuleCall& call);        // 1233 C, 1257 V
int16 ServeRecordDuplication(const ModuleCall& call);  // 613 V
int16 ServeOutputDocumentPath(const ModuleCall& call); // 1277
int16 ServeApplyMasterSpread(const ModuleCall& call);  // 620
int16 ServeAssetUse(const ModuleCall& call);           // 1241 V
int16 ServeImagePassThrough(const ModuleCall& call);   // 587
