// The report of a document's rule tags: every tagged frame and page, the page it lies on and whether
// its rule is in the current rule set. Built into a process-wide list, read entry by entry (the rules
// report dialog) or handed over whole (selector 2036).
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

class IDocument;
struct RuleTagReportList;

// 0, or 1 when the node cannot be allocated (nothing is appended).
int16 AppendRuleTagReportNode(ConstStringPtr ruleName, int16 ruleType, ConstStringPtr pageLabel, int16 status,
                              const UIDRef& item, const UIDRef& second);
// 1 when the cursor now stands on node n (from 0); 0 for an empty list or an n outside it.
int16 SeekRuleTagReport(int32 n);
int32 CountRuleTagReport();
// Clears the string outputs, then fills every output given from node n; the seek's result.
int16 GetRuleTagReportEntry(int32 n, StringPtr ruleName, int32* ruleType, StringPtr pageLabel,
                            StringPtr statusText, UIDRef* item, UIDRef* second);
// 1 after node n is unlinked and freed, else the seek's result.
int16 RemoveRuleTagReportEntry(int32 n);
void ClearRuleTagReport();
// The translated text of a report status (256-byte Pascal buffer).
void GetRuleTagStatusText(int16 status, StringPtr text);

// Frames (document spreads, then parent spreads; visible layers, on pages only) and then pages into
// the list, which stays for reading; a failed walk leaves it empty. -1019 without a document; -1003
// when a walk fails; -108 when memory runs out.
int16 CollectRuleTagReport(IDocument* document);
// The same, appended to `report` when given, and the list cleared. -1019 without a document; -1003 when
// a walk fails; -108 when memory runs out (nothing appended).
int16 BuildRuleTagReport(IDocument* document, RuleTagReportList* report);
