/*
 * Gathers the addresses of engine, tag and dialog functions in two constant tables, which the
 * start-up service hands to the engine before starting it.
 */
#include "ui/startup/GavelinRoutineTables.h"

#include "engine/RuleActions.h"
#include "engine/RuleChecks.h"
#include "engine/RuleEvaluation.h"
#include "engine/RuleStore.h"
#include "engine/RulesPrefs.h"
#include "engine/SerializedRuleSet.h"
#include "tags/RuleTagReport.h"
#include "tags/RuleTags.h"
#include "ui/builder/RulesBuilderDialog.h"
#include "ui/palette/RulesPalette.h"
#include "ui/testrule/TestRuleDialog.h"

// The addresses are matched to the members of GavelinRoutines by position, so a member added or
// moved there needs the same change here. Two entries with the same signature could change places
// without a compile error.
const GavelinRoutines kGavelinRoutines = {
    &SelectRuleSet,         &ReadFrameRuleTag,      &ReadPageRuleTag,
    &WriteFrameRuleTag,     &WritePageRuleTag,      &RunLinkRule,
    &RunFrameRule,          &RunPageRule,           &CreateRuleSet,
    &DeleteRuleSet,         &CopyRuleSet,           &RenameRuleSet,
    &CountUnknownLinkNames, &RuleSetExists,         &SerializeRuleSet,
    &LoadRuleSet,           &GetRuleSetName,        &GetRuleEntryAt,
    &ApplyCharStyleToText,  &ApplyParaStyleToText,  &CheckRule,
    &ShowRulesPalette,      &IsRulesPaletteVisible, &RemoveFrameRuleTag,
    &RemovePageRuleTag,     &ResetRulesPrefs,       &CollectReferencedLinkNames,
    &BuildRuleTagReport,    &ChangeTextCase,
};

const RuleDialogs kRuleDialogs = {&RunTestRuleDialog, &OpenRulesBuilderDialog};
