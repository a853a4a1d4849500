/*
 * Asks the plug-in's own module for a rule tag. Both queries fill a zeroed argument record with
 * their target and the caller's record, then send it through one helper that returns the
 * dispatcher's status.
 */
#include "engine/RuleTagSelfQueries.h"

#include "modules/ModuleCodeTables.h"
#include "modules/ModuleDispatcher.h"

namespace {
int16 Ask(int32 selector, ModuleArgRecord* args) {
    return CallModuleForStatus(kGavelinModuleCode, kModuleNotProcessed, selector, args, nullptr);
}
} // namespace

int16 QueryOwnFrameRuleTag(const UIDRef& frame, objectRuleSlugRec* record) {
    ModuleArgRecord args;
    // Fields this query doesn't set must reach the module as zero.
    ZeroModuleRecord(&args);
    args.item = frame;
    args.ruleTag = record;
    return Ask(kRulesSelGetFrameTag, &args);
}

int16 QueryOwnPageRuleTag(int32 pageIndex, IDocument* document, objectRuleSlugRec* record) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.pageNumber = pageIndex;
    args.document = document;
    args.ruleTag = record;
    return Ask(kRulesSelGetPageTag, &args);
}
