// The selectors the module server answers: for each, what it reads from the caller's argument record
// and data block and which routine of the engine it calls.
//
// The routines are reached through one record, which the plug-in's start-up fills: most are the
// engine's, but the tags and the palette lie above it. A test drives the server, slot by slot, with
// routines of its own.
#pragma once

#include "UIDRef.h"
#include "engine/GavelinServer.h"
#include "modules/RulesModuleRecords.h"

class IDocument;
class ITextModel;
struct RuleTagReportList;

using TextActionRoutine = int16 (*)(ITextModel* text, int32 start, int32 end, const char* actionText,
                                    int32 recordNumber, ConstStringPtr ruleName, const UIDRef& item);

struct GavelinRoutines {
    int16 (*selectRuleSet)(ConstStringPtr setName, ConstStringPtr ruleName);
    int16 (*readFrameRuleTag)(const UIDRef& frame, objectRuleSlugRec* record, RuleActionTypeList* types);
    int16 (*readPageRuleTag)(IDocument* document, int32 pageNumber, objectRuleSlugRec* record,
                             RuleActionTypeList* types);
    int16 (*writeFrameRuleTag)(const UIDRef& frame, const objectRuleSlugRec* record);
    int16 (*writePageRuleTag)(IDocument* document, int32 pageNumber, const objectRuleSlugRec* record);
    int16 (*runLinkRule)(RuleContextRecord* context, Ptr* data, int32* length, int16* encoding,
                         RuleActionList* list1, RuleActionList* list2, int16* mode);
    int16 (*runFrameRule)(RuleContextRecord* context, int16* encoding, RuleActionList* list1,
                          RuleActionList* list2, int16* mode);
    int16 (*runPageRule)(IDocument* document, RuleContextRecord* context, int16* encoding,
                         RuleActionList* list1, RuleActionList* list2);
    int16 (*createRuleSet)(ConstStringPtr name);
    int16 (*deleteRuleSet)(ConstStringPtr name);
    int16 (*copyRuleSet)(ConstStringPtr sourceName, ConstStringPtr destinationName);
    int16 (*renameRuleSet)(ConstStringPtr oldName, ConstStringPtr newName);
    int16 (*countUnknownLinkNames)(ConstStringPtr setName, int32* count, StringPtr firstName);
    int16 (*ruleSetExists)(ConstStringPtr name);
    int16 (*serializeRuleSet)(Ptr* buffer, int32* length);
    int16 (*loadRuleSet)(ConstStringPtr name, Ptr buffer, int32 length);
    int16 (*getRuleSetName)(StringPtr name, int32 index);
    int16 (*getRuleEntryAt)(ConstStringPtr setName, StringPtr name, int16* type, int32 index);
    TextActionRoutine applyCharStyleToText;
    TextActionRoutine applyParaStyleToText;
    int16 (*checkRule)(ConstStringPtr setName, ConstStringPtr ruleName, int16 expectedType,
                       RuleProblemList* problems);
    void (*showRulesPalette)(int16 flag);
    int16 (*isRulesPaletteVisible)();
    int16 (*removeFrameRuleTag)(const UIDRef& frame);
    int16 (*removePageRuleTag)(IDocument* document, int32 pageIndex);
    int16 (*resetRulesPrefs)();
    int16 (*collectReferencedLinkNames)(ConstStringPtr setName, ConstStringPtr ruleName,
                                        LinkNameList* criteriaLinks, LinkNameList* actionLinks);
    int16 (*buildRuleTagReport)(IDocument* document, RuleTagReportList* report);
    TextActionRoutine changeTextCase;
};

// The routines the selectors call from now on; returns those called until now. Null leaves none.
const GavelinRoutines* UseGavelinRoutines(const GavelinRoutines* routines);

// The selectors served: every one of the table while routines are in place; none without them, so that
// every call but 401 is refused, as before start-up.
const ModuleSelectorTable& GavelinSelectorTable();
