/*
 * Gathers the link names a rule refers to by asking the rules client under the current definition
 * name.
 */
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "merge/reports/DocumentInfo.h"

bool CollectRuleFieldNames(ConstStringPtr ruleName, LinkNameList* criteriaNames, LinkNameList* actionNames,
                           int16* error) {
    if (error)
        *error = 0;
    if (!ruleName || ruleName[0] == 0)
        return false;
    const int16 answer =
        RulesCollectReferencedLinks(GetCurrentDefinitionName(), ruleName, criteriaNames, actionNames);
    // An undefined rule returns false but is no error, so *error stays 0.
    if (answer != 0 && answer != kRulesUndefinedRule && error)
        *error = kDocumentInfoReferencesFailed;
    return answer == 0;
}
