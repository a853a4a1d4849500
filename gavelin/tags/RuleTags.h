// The rule tags of frames and pages, read, written and removed through the plug-in's data tag manager.
// A page is addressed by its index in the page list of a document or spread.
#pragma once

#include "UIDRef.h"
#include "modules/RulesModuleRecords.h"

class IDocument;

// Decodes the frame's tag into `record` (null: 0 at once); `types`, when given, receives the action
// types of the tagged rule. -1004 when the tag cannot be read.
int16 ReadFrameRuleTag(const UIDRef& frame, objectRuleSlugRec* record, RuleActionTypeList* types);
// The same for the page `pageNumber` (1-based); -1005 when the tag cannot be read.
int16 ReadPageRuleTag(IDocument* document, int32 pageNumber, objectRuleSlugRec* record,
                      RuleActionTypeList* types);
int16 WriteFrameRuleTag(const UIDRef& frame, const objectRuleSlugRec* record);
int16 WritePageRuleTag(IDocument* document, int32 pageNumber, const objectRuleSlugRec* record);
int16 RemoveFrameRuleTag(const UIDRef& frame);
// `pageIndex` is 0-based.
int16 RemovePageRuleTag(IDocument* document, int32 pageIndex);
