// After a remap: the links whose field the data file no longer has. A link the document or a rule still
// uses stays and is listed for the user to map; the others go.
#include "data/access/LVTRDocumentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/reports/DocumentInfo.h"
#include "merge/reports/VarLinkReport.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/links/LVTRVariableLinksDialog.h"
#include "ui/dialogs/records/LVTRUnmappedVariableLinksWarningDialog.h"
#include "ui/dialogs/sources/LVTRQuickSetup.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int32 kMaxRules = 1500;
constexpr char kWarningEntryKey[] = "0x1DB400kLVTRUnmappedVariableLinksWarningListEntry";
constexpr char kNoneKey[] = "0x1B9E00kLVTRDefaultNoneString";

// A Pascal string keeps its length in byte 0 and its text from byte 1, so the bytes 3, 'a', 'b',
// 'c' become "abc". The set lookups in HandleUnmappedLinks then compare the names byte for byte,
// case included.
std::string Text(ConstStringPtr name) {
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// Every link name the rules of the current definition's set refer to, in criteria or actions.
std::set<std::string> RuleFieldNames() {
    std::set<std::string> names;
    for (int32 index = 0; index < kMaxRules; ++index) {
        // The name is cleared on each pass, so a call that reports success without writing one
        // also ends the loop below.
        Str255 rule = {0};
        // The rules have no count here: the first index that returns an error or an empty name
        // ends the list, and kMaxRules bounds the loop if neither happens.
        if (RulesGetRuleEntry(GetCurrentDefinitionName(), rule, nullptr, index) != 0 || rule[0] == 0)
            break;
        LinkNameList criteria;
        LinkNameList actions;
        int16 error = 0;
        CollectRuleFieldNames(rule, &criteria, &actions, &error);
        for (const LinkNameList* list : {&criteria, &actions})
            for (const RuleLinkName& link : *list)
                names.insert(Text(link.name));
    }
    return names;
}

bool HasField(const RecordDefinition* definition, ConstStringPtr field) {
    // The field names fill the array from the front, so the first empty name marks the end of the
    // used entries.
    for (const FieldNameEntry& entry : definition->fixed.fieldName) {
        if (entry.name[0] == 0)
            break;
        if (TLWComparePStrings(entry.name, field) == 0)
            return true;
    }
    return false;
}

PMString WarningLine(const ExtractionRecord& record) {
    PMString line(kWarningEntryKey);
    line.Translate();
    const PMString name = LiteralFromPString(record.name);
    const PMString field = LiteralFromPString(record.field);
    ReplacePlaceholders(line, &name, &field);
    // The finished line now holds link and field names, so it must not be looked up as a
    // translation key again when it is shown.
    line.SetTranslatable(kFalse);
    return line;
}
} // namespace

// Works in two passes: the first only sorts the unmapped links into warnings and names to delete,
// the second deletes. The record list is thus not changed while it is walked by index. Without a
// current definition nothing happens, not even the store.
void HandleUnmappedLinks() {
    const RecordDefinition* definition = FindCurrentDefinition();
    if (!definition)
        return;
    Str255 none;
    TLWGetTranslatedPString(kNoneKey, none);
    const std::set<std::string> ruleNames = RuleFieldNames();
    std::vector<PMString> warnings;
    // Holds copies of the names with their length byte, so a name of 3 characters takes 4 bytes.
    // The second pass then needs no reference into the definition's records.
    std::vector<std::vector<uchar>> gone;
    for (int32 i = 0; i < CountExtractionRecords(definition); ++i) {
        const ExtractionRecord& record = *definition->extractionRecords[i];
        // A link set to the translated "none" name has no field on purpose, so it counts as
        // neither unmapped nor deletable.
        if (TLWComparePStrings(record.field, none) == 0 || HasField(definition, record.field))
            continue;
        if (VarLinkListHasName(record.name) || ruleNames.count(Text(record.name)) != 0)
            warnings.push_back(WarningLine(record));
        else
            gone.emplace_back(record.name, record.name + record.name[0] + 1);
    }
    for (const std::vector<uchar>& name : gone) {
        auto request = std::make_unique<ExtractionRecordRequest>();
        CopyPStringToField(request->name, name.data(), sizeof request->name);
        // The record is fetched before it is deleted; a nonzero result skips this name only, and
        // the loop goes on with the next.
        request->operation = kRequestGet;
        AccessCurrentExtractionRecord(request.get(), noErr);
        if (request->result != 0)
            continue;
        request->operation = kRequestDelete;
        AccessCurrentExtractionRecord(request.get(), noErr);
    }
    // Runs even when no link was deleted, and ahead of the dialogs, so the deletions are stored
    // whatever the user answers.
    StoreDefinitionInFrontDocument(noErr);
    if (warnings.empty())
        return;
    // Only a result of 0 from the warning leads on to the links dialog, where the listed links can
    // be mapped.
    if (RunUnmappedVariableLinksWarningDialog(warnings) == 0)
        RunVariableLinksDialog(nullptr, &gDefinitionsChanged);
}
