// ApplyQuickSetup: the block's settings and fields into a record definition, and a variable link for
// every field that asks for one.
#include "ui/dialogs/sources/LVTRQuickSetup.h"

#include "data/definitions/DefinitionStore.h"
#include "data/definitions/PrefsVarLinkRecord.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWPoolAllocator.h"
#include "portability/TLWStringUtils.h"

#include <cstring>
#include <memory>

// Carries a finished quick setup block into a stored definition, first the settings and then the
// links. ApplyQuickSetup reads the definition into a working copy, changes the copy, stores it,
// and only then works on the links of the current definition through single get, store and delete
// requests. A new setup also resets source settings and swaps the old links out behind a
// placeholder, while a remap leaves both alone and just stores links for the fields flagged for
// it. The flag below is raised once the link step has run.
uint8 gQuickSetupChanged = 0;

namespace {
// A Pascal string: the octal \015 is the length 13 of the text after it, so the two must change
// together.
const uchar kPlaceholderLinkName[] = "\015__*Default*__";
constexpr char kNoFieldNamesKey[] = "0x1B9E00kLVTRErrorNoFieldNamesDefined";
constexpr char kNoneKey[] = "0x1B9E00kLVTRDefaultNoneString";
// Compared with the result after a store as well as after a get; StoreFieldLinks drops the
// placeholder on it.
constexpr int16 kRequestFound = 0;

// Characters without a kind of their own, such as '|', give 5; the character itself is kept as
// well, in fDelimiter.
int16 DelimiterKind(char delimiter) {
    switch (delimiter) {
    case '\t':
        return 0;
    case ',':
        return 1;
    case ' ':
        return 2;
    case ';':
        return 3;
    case '^':
        return 4;
    default:
        return 5;
    }
}

// Automatic detection wins over the delimiter found. The numbers are not the block's: LF is 3
// there and 2 here, CR is 2 there and falls to the default 0.
int16 RecordDelimiterSetting(const QuickSetupBlock& block) {
    if (block.detectRecordDelimiter)
        return 3;
    switch (block.recordDelimiter) {
    case kQuickSetupCRLF:
        return 1;
    case kQuickSetupLF:
        return 2;
    default:
        return 0;
    }
}

void SetOneCharacter(StringPtr text, char c) {
    text[0] = 1;
    text[1] = static_cast<uchar>(c);
}

// The data file's settings and the block's field table.
void TakeBlockSettings(const QuickSetupBlock& block, DefinitionFixedPart* fixed) {
    // Emptied first, so that a shorter field list leaves no names of the old one behind.
    TLWZeroBytes(fixed->fieldName, sizeof fixed->fieldName);
    int32 next = 0;
    for (int32 i = 0; i < kQuickSetupMaxFields; ++i) {
        const QuickSetupFieldEntry& entry = block.fields[i];
        if (entry.name[0] == 0)
            continue;
        // The number keeps the field's 1-based place in the block while the slots are filled
        // without gaps: with only entries 0 and 2 named, slots 0 and 1 get the numbers 1 and 3.
        fixed->fieldName[next].number = static_cast<int16>(i + 1);
        CopyPStringToField(fixed->fieldName[next].name, entry.name, sizeof(Str31));
        // The first named field becomes the key field only if none is set; an existing key field
        // is kept.
        if (next == 0 && fixed->keyField[0] == 0)
            CopyPStringToField(fixed->keyField, entry.name, sizeof(Str31));
        ++next;
    }
    fixed->fileType = DelimiterKind(block.fieldDelimiter);
    TLWZeroBytes(fixed->fDelimiter, sizeof fixed->fDelimiter);
    SetOneCharacter(fixed->fDelimiter, block.fieldDelimiter);
    // The block counts encodings from 1 and the definition from 0, so UTF-8 goes from 2 to 1; an
    // undetected 0 stays 0 instead of becoming -1.
    fixed->dataType = static_cast<int16>(block.encoding > 0 ? block.encoding - 1 : 0);
    std::memset(&fixed->textQualifier, 0, sizeof fixed->textQualifier);
    if (block.textQualifier != 0) {
        fixed->textQualifier.on = 1;
        SetOneCharacter(fixed->textQualifier.text, block.textQualifier);
    }
    fixed->osType = RecordDelimiterSetting(block);
    std::memset(&fixed->vtTranslation, 0, sizeof fixed->vtTranslation);
    // The text is two characters, a backslash and an n, not a line feed.
    TLWCStringToPString(fixed->vtTranslation.text, "\\n");
}

// A new setup starts from a plain file definition: what another source, a translation or a search
// and replace had set goes.
void ClearSourceSettings(DefinitionFixedPart* fixed) {
    fixed->useKeyfieldCase = 0;
    fixed->dataAccessMode = 0;
    for (FlaggedStr255* part :
         {&fixed->transTableImport, &fixed->transTableExport, &fixed->sqlPrologue, &fixed->sqlEpilogue,
          &fixed->sqlRowCount, &fixed->reqPrologue, &fixed->reqEpilogue, &fixed->reqRowCount})
        std::memset(part, 0, sizeof *part);
    std::memset(&fixed->bsrSetFirst, 0, sizeof fixed->bsrSetFirst);
    std::memset(&fixed->bsrSetSecond, 0, sizeof fixed->bsrSetSecond);
    // Only the switch goes off here; the rule data are released by ClearRuleSet after the store.
    fixed->ruleSet.on = 0;
    std::memset(&fixed->pictureSearch, 0, sizeof fixed->pictureSearch);
}

// The default definition starts over without rules.
void ClearRuleSet(ConstStringPtr definitionName) {
    Str255 defaultName;
    GetMessageText(defaultName, lvmsg::kFixedEmbeddedName);
    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    RecordDefinition* definition = nullptr;
    // A definition with any name but the default one leaves here with its rule data untouched.
    if (!set || TLWComparePStrings(definitionName, defaultName) != 0 ||
        FindDefinitionByName(definitionName, &definition, noErr) != noErr || !definition)
        return;
    // The blocks go back to the set's own pool, and the slots are emptied so that nothing refers
    // to released memory.
    for (Ptr* slot : {&definition->fixed.ruleSetData2, &definition->ruleSetData}) {
        if (*slot)
            TLWPoolDisposePtr(*slot, &set->pool);
        *slot = nullptr;
    }
    set->changed = 1;
}

// Gives a store request filled from the preferences' default link. The caller sets the field and
// type and then sends it; until then nothing is stored.
std::unique_ptr<ExtractionRecordRequest> NewLinkFromDefault(ConstStringPtr name) {
    auto request = std::make_unique<ExtractionRecordRequest>();
    const PrefsVarLinkRequest defaults = ReadPrefsVarLinkDefault(gMergePrefs);
    ExtractionRecordFromPrefs(defaults.record, &request->record);
    // The name goes in twice: the request's addresses the link, the record's is stored with it.
    CopyPStringToField(request->name, name, sizeof request->name);
    CopyPStringToField(request->record.name, name, sizeof request->record.name);
    request->record.importFilter = 0;
    request->record.articleImportFilter = kImportFilterTaggedText;
    request->operation = kRequestStore;
    request->result = 0;
    return request;
}

bool LinkExists(ConstStringPtr name) {
    auto request = std::make_unique<ExtractionRecordRequest>();
    CopyPStringToField(request->name, name, sizeof request->name);
    request->operation = kRequestGet;
    AccessCurrentExtractionRecord(request.get(), noErr);
    return request->result == kRequestFound;
}

// Asks first whether the link exists, so callers may name one that was never made.
void DeleteLink(ConstStringPtr name) {
    if (!LinkExists(name))
        return;
    auto request = std::make_unique<ExtractionRecordRequest>();
    CopyPStringToField(request->name, name, sizeof request->name);
    request->operation = kRequestDelete;
    AccessCurrentExtractionRecord(request.get(), noErr);
}

// The definition never runs out of links while the old ones go: a placeholder holds the place.
void ReplaceLinksByPlaceholder(RecordDefinition* definition) {
    // The definition passed in must be the current one: its records are listed here, but links are
    // stored and deleted through the current definition.
    Str255 none;
    TLWGetTranslatedPString(kNoneKey, none);
    auto placeholder = NewLinkFromDefault(kPlaceholderLinkName);
    CopyPStringToField(placeholder->record.field, none, sizeof placeholder->record.field);
    placeholder->record.type = 0;
    AccessCurrentExtractionRecord(placeholder.get(), noErr);
    // The names are copied out before the first deletion, since deleting changes the very list
    // being walked.
    std::vector<std::vector<uchar>> names;
    for (int32 i = CountExtractionRecords(definition) - 1; i >= 0; --i) {
        const ExtractionRecord* record = definition->extractionRecords[i];
        // Length byte and text are copied together, 6 bytes for a name of 5 characters, so each
        // vector's data can be passed on as a Pascal string.
        if (TLWComparePStrings(record->name, kPlaceholderLinkName) != 0)
            names.emplace_back(record->name, record->name + record->name[0] + 1);
    }
    for (const std::vector<uchar>& name : names)
        DeleteLink(name.data());
}

// One link for each named field that asks for one. The placeholder of a new setup goes once the first
// link is stored, so that even a full table of fields keeps all its links.
void StoreFieldLinks(const QuickSetupBlock& block, uint8 remap) {
    // A remap never made a placeholder, so it counts as gone from the start.
    bool placeholderGone = remap != 0;
    for (const QuickSetupFieldEntry& entry : block.fields) {
        if (entry.name[0] == 0 || !entry.createLink)
            continue;
        auto request = NewLinkFromDefault(entry.name);
        ExtractionRecord& record = request->record;
        CopyPStringToField(record.field, entry.name, sizeof record.field);
        record.type = static_cast<int16>(entry.linkType);
        // Picture links override the default's position and alignment; text links keep them.
        if (entry.linkType == 1) {
            record.picturePosition = 2;
            record.vAlign = 0;
        }
        record.nodata = block.noDataHandling;
        CopyPStringToField(record.nodatastring, block.noDataText, sizeof record.nodatastring);
        record.deleteline = block.deleteWhat;
        AccessCurrentExtractionRecord(request.get(), noErr);
        // After a failed store the placeholder stays, and the next link that succeeds removes it.
        if (!placeholderGone && request->result == kRequestFound) {
            DeleteLink(kPlaceholderLinkName);
            placeholderGone = true;
        }
    }
    // Reached when no link was stored, for example with every create flag 0. If the definition had
    // no links before, there is no placeholder and DeleteLink simply returns.
    if (!placeholderGone)
        DeleteLink(kPlaceholderLinkName);
}

bool BlockHasNames(const QuickSetupBlock& block) {
    for (const QuickSetupFieldEntry& entry : block.fields)
        if (entry.name[0] != 0)
            return true;
    return false;
}
} // namespace

// Errors returned before the store request leave the definition as it was.
OSErr ApplyQuickSetup(ConstStringPtr definitionName, const QuickSetupBlock* block, uint8 remap) {
    RecordDefinition* definition = nullptr;
    OSErr status = FindDefinitionByName(definitionName, &definition, noErr);
    if (status != noErr)
        return status;
    if (!definition || !block)
        return kQuickSetupNoDefinitionErr;
    auto update = std::make_unique<DefinitionUpdateRecord>();
    CopyPStringToField(update->name, definitionName, sizeof update->name);
    update->operation = kRequestGet;
    update->definition.ruleSetData2 = nullptr;
    status = AccessCurrentRecordDefinition(update.get(), noErr);
    if (status != noErr)
        return status;
    // The status tells whether the request ran, the result whether the definition was found; both
    // have to be checked.
    if (update->result != kRequestFound)
        return kQuickSetupNoDefinitionErr;
    TakeBlockSettings(*block, &update->definition);
    // The two steps set different members, so neither undoes the other.
    if (!remap)
        ClearSourceSettings(&update->definition);
    // The store request goes out without a rule data pointer, whatever the read left in the copy.
    update->definition.ruleSetData2 = nullptr;
    update->operation = kRequestStore;
    status = AccessCurrentRecordDefinition(update.get(), noErr);
    if (status != noErr)
        return status;
    if (!remap)
        ClearRuleSet(definitionName);
    // Storing replaced the definition: the current one is looked up again.
    definition = FindCurrentDefinition();
    if (!definition)
        return kQuickSetupNoDefinitionErr;
    if (!remap) {
        // Checked before the old links are touched, so a block without names leaves them in place.
        if (!BlockHasNames(*block)) {
            ShowErrorByKey(kNoFieldNamesKey);
            return noErr;
        }
        if (CountExtractionRecords(definition) > 0)
            ReplaceLinksByPlaceholder(definition);
    }
    StoreFieldLinks(*block, remap);
    gQuickSetupChanged = 1;
    return noErr;
}
