// The rule drivers of the merge: the link, frame and page rules of a record, evaluated by the rules
// plug-in through the calls of foundation/clients/LVTRRulesClient.h.
#pragma once

#include "UIDRef.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "portability/TLWTypes.h"

class IDocument;
struct OpenSource;
struct RecordDefinition;

// The rule drivers of the merge. Each fills gRuleContext, asks the rules plug-in to evaluate and turns
// a failure into FormatRuleError's answer; an absent rules plug-in counts as no rules.
// The link's rule for the value in *value (a block of *length bytes, which the rules plug-in may
// replace). 0, a positive status of the evaluation, kRulesUndefinedRule when the link names a rule
// that is not defined (the caller reports the link as a bad tag), or FormatRuleError's answer.
int16 ApplyLinkRules(const UIDRef& item, ConstStringPtr ruleName, Ptr* value, int32* length, int16* flagWord,
                     RuleActionList* list1, RuleActionList* list2, int32 recordNumber, int16 mergeKind,
                     ConstStringPtr recordKey, ConstStringPtr keyText, ConstStringPtr criteriaName,
                     ConstStringPtr furtherText, int16* linkHasText);
// The rule of the frame's rule tag; 0 when the frame has none. Null lists take the merge's.
int16 ApplyBoxRules(const UIDRef& frame, int16 mergeKind, RecordDefinition* definition, OpenSource* source,
                    RuleActionList* list1, RuleActionList* list2, int16* showProgress);
// The page rules of spreads first to last (1-based, inclusive), of the pages in [firstPage, lastPage]
// (1-based; both 0 for all). The last status; -2000 as soon as the user chose to stop.
int16 ApplyPageRules(IDocument* document, int32 firstSpread, int32 lastSpread, int32 firstPage,
                     int32 lastPage, int16 mergeKind, RecordDefinition* definition, OpenSource* source,
                     int32 pageRuleFlag);
// A rule failure offered to the user: 0 to go on, -2000 to stop. 0 and -2000 come back unchanged.
int16 FormatRuleError(ConstStringPtr ruleName, int16 ruleType, int16 status);

// Copies the context's values into whichever outputs are given (names and texts: 256 bytes each).
// -6022 in the VDP mode while no merge runs, else 0.
int16 GetRuleContextValues(int32* shownRecordNumber, int32* pageInRecord, int32* spreadOfPageInRecord,
                           StringPtr ruleName, int32* pageNumber, int32* spreadNumber, int32* mergeType,
                           UIDRef* item, int32* keyNumber, StringPtr recordKey, StringPtr keyText,
                           StringPtr criteriaName, StringPtr fetchExtraText);
