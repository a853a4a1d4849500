// The texts the rules builder shows for a rule: one list row per condition (a Pascal string of at most
// 255 characters) and the view text of one condition or of the whole rule. They read only the rule, so
// the builder, its view dialog and tests call them alike.
#pragma once

#include "PMString.h"
#include "engine/RuleModel.h"
#include "portability/TLWTypes.h"

#include <string>
#include <vector>

// The condition as a list row, beginning "If "; `last` marks the rule's default condition, whose
// criteria show their source alone. Value lists are read only within their handles.
void FormatConditionRow(const ConditionBlock& condition, bool last, StringPtr row);
// Gives the row the beginning its place wants: "else if " for a later row of an if/else-if rule, else
// "If ". A row that has it already is left alone.
void SetConditionRowBeginning(StringPtr row, bool elseIf);
// Every row of the rule, each with its beginning, into `rows` (the rule's condition count of them).
void FormatRuleRows(const RuleEntry& rule, Str255* rows, int32 count);

// The criteria of one condition as the view text shows them, without the leading "If "; `last` marks
// the default condition.
std::string FormatCriteriaViewText(const ConditionBlock& condition, bool last);

// The view text: with `header` the rule's name and a blank line first; every condition with `all`, else
// only condition `selected`, which then begins "If ".
void FormatRuleViewText(const RuleEntry& rule, bool all, int32 selected, bool header, PMString& text);

// The Pascal strings of a value list, each cut where the handle ends (a last string that claims more
// bytes than are left); only the first with `firstOnly`. None for a missing or empty handle.
std::vector<std::string> ValueListStrings(Handle values, bool firstOnly);
