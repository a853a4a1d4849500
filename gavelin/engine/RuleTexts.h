// The texts of rules as the rules dialogs and palette show them: type, operator and action names and
// their reverse lookups, the pieces of a condition's text, link data appended to host strings, and the
// local expander of link references the action-data dialog uses.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "engine/RuleModel.h"
#include "portability/TLWTypes.h"

// Sets `name` to the (translatable) key of the rule type's name.
void GetRuleTypeName(int16 type, PMString& name);

// Operators 1 to 34 and actions 1 to 33 by their exact name; 0 when none bears it.
int16 OperatorNameToCode(ConstStringPtr name);
int16 ActionNameToType(ConstStringPtr name);
// The name into the 256-byte buffer; empty for codes outside 1 to 34.
void OperatorCodeToName(int16 code, StringPtr name);
// The action's name into the 256-byte buffer; empty for 3, 12, 19 and types outside 1 to 33.
void ActionTypeToName(int16 type, StringPtr name);
// Whether the condition's text shows the action's parameter.
bool ActionShowsParameter(int16 type);

// The text that opens a criterion: with the connector "or " (an open count of 4 or more, which then
// loses 4) or "and ", then "(" for each remaining open. The first criterion of a condition has no
// connector.
void FormatCriterionPrefix(int16 openCount, StringPtr text, bool withConnector);
// ")" `closeCount` times.
void FormatCriterionSuffix(int16 closeCount, StringPtr text);
// As FormatCriterionPrefix with " or " and " and ", appended to `text`.
void AppendCriterionPrefix(int16 openCount, bool withConnector, PMString& text);

// Appends the condition's actions: "then " first with `withThen`, each action's name and, for those
// that take one, its parameter ("<<link>>" for a link's data, else between double quotes), joined by
// " and ". With a record number other than -1 and `expand`, references in the parameters are expanded
// by the main plug-in for that record (1-based) and the item.
void FormatConditionActions(const ConditionBlock& condition, bool withThen, PMString& text,
                            int32 recordNumber, bool expand, const UIDRef& item);

// Appends a Pascal text, read as UTF-8 with `utf8`, as platform text otherwise.
void AppendPString(PMString& text, ConstStringPtr pascal, bool utf8);
// Appends `count` bytes, read as with AppendPString, cut to `maximum` characters.
void AppendDataText(PMString& text, const char* bytes, int32 count, int32 maximum, bool utf8);

// Replaces the link references of `text` ("<$" name ">", or, when there is none of those, "[$" name
// "]") by the links' data for the record, key and search criteria; a delimiter right after a backslash
// is none, and loses the backslash when the text holds a complete reference. 0, or -1060 when a reference
// names neither a link nor a field of the current record definition (the reference then stays).
int16 ExpandLinkReferences(PMString& text, int32 recordNumber, ConstStringPtr keyText,
                           ConstStringPtr criteriaName);
