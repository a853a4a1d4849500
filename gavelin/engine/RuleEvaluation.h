// Rule evaluation for the main plug-in's merge: the rule of a variable link, of a frame's rule tag and
// of a page's rule tag, evaluated against the context the main plug-in filled.
#pragma once

#include "modules/RulesModuleRecords.h"

class IDocument;

// `data` and `length` are the link's value, which the rule may replace; `encoding` the caller's flag
// word; `mode` the evaluation mode. Both lists are emptied first and receive the actions the caller
// performs.
int16 RunLinkRule(RuleContextRecord* context, Ptr* data, int32* length, int16* encoding,
                  RuleActionList* list1, RuleActionList* list2, int16* mode);
int16 RunFrameRule(RuleContextRecord* context, int16* encoding, RuleActionList* list1, RuleActionList* list2,
                   int16* mode);
int16 RunPageRule(IDocument* document, RuleContextRecord* context, int16* encoding, RuleActionList* list1,
                  RuleActionList* list2);
