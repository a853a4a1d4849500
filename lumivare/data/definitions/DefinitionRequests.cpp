// The editing requests: dialogs, module selectors and start-up get, store and delete definitions and
// their search criteria, extraction records and style records through request blocks.
#include "data/definitions/DefinitionStore.h"

#include "data/definitions/DefinitionStorePrivate.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWPoolAllocator.h"

#include <cstring>

namespace {
// These codes go into a request's result field and are separate from the returned OSErr: a request
// can return noErr and still report that it was not done.
constexpr int16 kRequestDone = 0;
constexpr int16 kRequestNotDone = -1;

// What differs between the three sub-record tables.
template <typename Record> struct SubRecordTable;
// Each specialisation supplies the slot array, its bound, the error for failed allocation and the
// way to add a record. The templates below are written once against these four members.
template <> struct SubRecordTable<SearchCriteria> {
    static SearchCriteria** Slots(RecordDefinition* definition) { return definition->searchCriteria; }
    static constexpr int32 kBound = kMaxSearchCriteria;
    static constexpr OSErr kMemoryErr = kSearchCriteriaMemoryErr;
    // The count passed in is the index of the first free slot. StoreSubRecord checks it against
    // the bound beforehand, so there is no range test here.
    static bool Add(RecordDefinition* definition, SearchCriteria* record, int32 count) {
        definition->searchCriteria[count] = record;
        return true;
    }
};
template <> struct SubRecordTable<ExtractionRecord> {
    static ExtractionRecord** Slots(RecordDefinition* definition) { return definition->extractionRecords; }
    static constexpr int32 kBound = kMaxExtractionRecords;
    static constexpr OSErr kMemoryErr = kExtractionRecordMemoryErr;
    // Extraction records stay in name order, as the text reader files them.
    static bool Add(RecordDefinition* definition, ExtractionRecord* record, int32) {
        // The insertion finds its own position by name, which is why the count parameter is
        // unnamed and ignored.
        return InsertExtractionRecordByName(definition, record);
    }
};
template <> struct SubRecordTable<StyleRecord> {
    static StyleRecord** Slots(RecordDefinition* definition) { return definition->styleRecords; }
    static constexpr int32 kBound = kMaxStyleRecords;
    static constexpr OSErr kMemoryErr = kStyleRecordMemoryErr;
    static bool Add(RecordDefinition* definition, StyleRecord* record, int32 count) {
        definition->styleRecords[count] = record;
        return true;
    }
};

// The slot of the first record of that name (ignoring case) before the first empty slot; -1 when none
// or for an empty name.
template <typename Record> int32 SlotOfName(RecordDefinition* definition, ConstStringPtr name) {
    Record** slots = SubRecordTable<Record>::Slots(definition);
    if (!name || name[0] == 0)
        return -1;
    // Because the search ends at the first empty slot, a record after a gap could not be found.
    // DeleteSubRecord closes gaps for this reason.
    for (int32 slot = 0; slot < SubRecordTable<Record>::kBound && slots[slot]; ++slot)
        if (TLWComparePStringsNoCase(slots[slot]->name, name) == 0)
            return slot;
    return -1;
}

// The result is both the number of records and the index of the first free slot. With two records
// it is 2, and with a full table it equals kBound, which is not a valid index.
template <typename Record> int32 UsedSlots(RecordDefinition* definition) {
    Record** slots = SubRecordTable<Record>::Slots(definition);
    int32 count = 0;
    while (count < SubRecordTable<Record>::kBound && slots[count])
        ++count;
    return count;
}

// Overwrites the record of that name, or adds a new one when there is none. The name parameter
// decides the stored name, whatever name the passed record carries.
template <typename Record>
OSErr StoreSubRecord(RecordDefinitionSet* set, RecordDefinition* definition, ConstStringPtr name,
                     const Record* record, int16* result, OSErr status) {
    if (status != noErr)
        return status;
    using Table = SubRecordTable<Record>;
    Record** slots = Table::Slots(definition);
    const int32 existing = SlotOfName<Record>(definition, name);
    if (existing >= 0) {
        // The record keeps its address and its slot, so pointers to it stay valid. memmove allows
        // the caller to pass the stored record itself as the source.
        std::memmove(slots[existing], record, sizeof(Record));
        // The copy above brought the source's name along, so the requested one is written over it.
        // As the search ignores case, this can also change the capitals of an existing name.
        CopyPStringToField(slots[existing]->name, name, sizeof(Str31));
    } else {
        const int32 count = UsedSlots<Record>(definition);
        // A full table is not an error: the function returns noErr and only the result tells the
        // caller that nothing was stored. The changed mark stays as it was.
        if (count >= Table::kBound) {
            *result = kRequestNotDone;
            return noErr;
        }
        // Records live in the set's pool, so they have to be released through that same pool, as
        // DeleteSubRecord does.
        auto fresh = reinterpret_cast<Record*>(TLWPoolNewPtr(sizeof(Record), &set->pool));
        if (!fresh)
            return Table::kMemoryErr;
        std::memcpy(fresh, record, sizeof(Record));
        CopyPStringToField(fresh->name, name, sizeof(Str31));
        Table::Add(definition, fresh, count);
    }
    *result = kRequestDone;
    // Reached only after a record was really overwritten or added.
    set->changed = 1;
    return noErr;
}

// Frees the first record of that name and moves the later ones down.
template <typename Record>
void DeleteSubRecord(RecordDefinitionSet* set, RecordDefinition* definition, ConstStringPtr name) {
    Record** slots = SubRecordTable<Record>::Slots(definition);
    const int32 slot = SlotOfName<Record>(definition, name);
    if (slot < 0)
        return;
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(slots[slot]), &set->pool);
    // The freed slot still holds its old non-null pointer, so it is counted here; the pointer is
    // compared with null but not followed. Clearing the slot before this point would make the
    // count stop at it and leave the later records unmoved.
    const int32 count = UsedSlots<Record>(definition);
    // With records A, B, C and B deleted, slot is 1 and count is 3: C moves to slot 1 and slot 2
    // is cleared. Without that last step C would be listed twice.
    for (int32 i = slot; i + 1 < count; ++i)
        slots[i] = slots[i + 1];
    slots[count - 1] = nullptr;
}

// The type of the request's record member selects the table, so one body serves all three request
// types. It works on the current definition of the current set.
template <typename Request> OSErr AccessCurrentSubRecord(Request* request, OSErr status) {
    using Record = decltype(request->record);
    if (status != noErr)
        return status;
    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    RecordDefinition* definition = FindCurrentDefinition();
    // With no current set or definition the call returns noErr and leaves the result as the caller
    // had it, so the caller should set it beforehand.
    if (!set || !definition)
        return noErr;
    // Done is assumed first; a get that finds no record and a store into a full table turn it into
    // not done.
    request->result = kRequestDone;
    switch (request->operation) {
    case kRequestGet: {
        const int32 slot = SlotOfName<Record>(definition, request->name);
        // The whole record is copied out, including the name as stored, whose capitals may differ
        // from those asked for.
        if (slot >= 0)
            std::memcpy(&request->record, SubRecordTable<Record>::Slots(definition)[slot], sizeof(Record));
        else
            request->result = kRequestNotDone;
        return noErr;
    }
    case kRequestStore:
        return StoreSubRecord(set, definition, request->name, &request->record, &request->result, noErr);
    case kRequestDelete:
        DeleteSubRecord<Record>(set, definition, request->name);
        set->changed = 1;
        return noErr;
    default:
        return noErr;
    }
}

// Operation 1. The request's rule-set slot is the caller's holder, which receives a heap copy of the
// definition's rule set (null when it is empty).
OSErr GetDefinitionCopy(RecordDefinitionSet* set, DefinitionUpdateRecord* request) {
    // Set first so that the early exits, for an unknown name or a failed allocation, report not
    // done without further work.
    request->result = kRequestNotDone;
    RecordDefinition* definition = nullptr;
    FindDefinitionInRing(set->definitions, request->name, &definition, noErr);
    if (!definition)
        return noErr;
    // The caller's holder arrives in the same field that the assignment below overwrites with the
    // definition's own rule set pointer. It has to be saved first and put back afterwards, or the
    // caller would lose its holder and see the set's internal block instead.
    const Ptr holderSlot = request->definition.ruleSetData2;
    // Pointers in the fixed part are copied as pointers. The request's signature therefore refers
    // to the definition's own string and is good only while that definition exists.
    request->definition = definition->fixed;
    request->definition.ruleSetData2 = holderSlot;
    // A null holder means that the caller wants no rule set. Otherwise it is cleared first, so it
    // is null for an empty rule set and after a failed allocation.
    if (Ptr* holder = reinterpret_cast<Ptr*>(holderSlot)) {
        *holder = nullptr;
        const int32 size = RuleSetBlobSize(definition->fixed.ruleSetData2);
        if (size > 0) {
            *holder = TLWNewPtr(static_cast<uint32>(size));
            if (!*holder)
                return kRuleSetCopyMemoryErr;
            TLWCopyBytes(*holder, definition->fixed.ruleSetData2, size);
        }
    }
    request->result = kRequestDone;
    return noErr;
}

// Operations 2 (replacing) and 4 (as new). The new definition is complete before anything is
// deleted, so a failure leaves the set as it was.
OSErr StoreDefinition(RecordDefinitionSet* set, DefinitionUpdateRecord* request, bool replacing) {
    request->result = kRequestNotDone;
    DefinitionFixedPart& copy = request->definition;
    DefinitionNode* source = nullptr;
    DefinitionNode* existing = nullptr;
    FindDefinitionNode(set->definitions, copy.name, &source, noErr);
    FindDefinitionNode(set->definitions, request->name, &existing, noErr);
    // A request that carries no signature gets the default definition's.
    Str255 defaultSignature;
    TLWCStringToPString(defaultSignature, kDefaultDefinitionSignature);
    ConstStringPtr signature = copy.signature ? copy.signature : defaultSignature;

    DefinitionNode* node = nullptr;
    OSErr status = noErr;
    // Copying the source brings along what the request does not carry, such as its sub-records.
    // Without a source the new definition starts with one default name for each of the three
    // sub-record kinds.
    if (source) {
        status = CopyDefinitionIntoSet(set, source, request->name, signature, &node, noErr);
    } else {
        Str255 searchCriteriaName, extractionRecordName, styleRecordName;
        GetMessageText(searchCriteriaName, lvmsg::kDefaultSearchCriteriaName);
        GetMessageText(extractionRecordName, lvmsg::kDefaultVariableLinkName);
        GetMessageText(styleRecordName, lvmsg::kDefaultPriceStyleName);
        status = CreateRecordDefinition(set, request->name, signature, searchCriteriaName,
                                        extractionRecordName, styleRecordName, &node, noErr);
    }
    if (status != noErr) {
        DeleteDefinitionNode(set, node);
        return status;
    }

    DefinitionFixedPart& fixed = node->definition.fixed;
    // The new node owns its signature and rule set, and its name is the requested one. All three
    // are saved because the assignment below replaces them with the request's values: the caller's
    // signature pointer, the rule set holder and the source's name.
    const StringPtr ownSignature = fixed.signature;
    const Ptr ownRuleSet = fixed.ruleSetData2;
    Str31 ownName;
    TLWCopyBytes(ownName, fixed.name, sizeof(Str31));
    fixed = copy;
    fixed.signature = ownSignature;
    fixed.ruleSetData2 = ownRuleSet;
    TLWCopyBytes(fixed.name, ownName, sizeof(Str31));
    // In a request this field points to a holder, not to the rule set itself. If the holder or its
    // content is null, the node keeps the rule set it was built with. The length comes from the
    // block's own size, so the caller must have allocated it with the matching memory routines.
    const Ptr* holder = reinterpret_cast<const Ptr*>(copy.ruleSetData2);
    if (holder && *holder &&
        !ReplaceRuleSetBlob(set, &fixed.ruleSetData2, *holder, static_cast<int32>(TLWGetPtrSize(*holder)))) {
        DeleteDefinitionNode(set, node);
        return kRuleSetEmptyBlockErr;
    }
    // The assignment also copied the request's field names. They are cleared and inserted again
    // one by one from the request, which is still intact, so entries without a name are dropped.
    TLWZeroBytes(fixed.fieldName, sizeof fixed.fieldName);
    for (const FieldNameEntry& entry : copy.fieldName)
        if (entry.name[0] != 0)
            InsertFieldNameEntry(&node->definition, entry.number, entry.name);

    if (existing) {
        // If the current definition is the one about to go, the reference has to move to the new
        // node before the delete, or it would point to freed memory.
        ReplaceCurrentDefinitionReference(&existing->definition, &node->definition);
        DeleteDefinitionNode(set, existing);
    }
    // When a definition is stored under its own name, source and existing are the same node, which
    // was deleted just above. The comparison prevents a second delete of it.
    if (replacing && source && source != existing) {
        ReplaceCurrentDefinitionReference(&source->definition, &node->definition);
        DeleteDefinitionNode(set, source);
    }
    set->changed = 1;
    request->result = kRequestDone;
    return noErr;
}

// Operation 3. The set never stays without the default definition.
OSErr DeleteDefinition(RecordDefinitionSet* set, DefinitionUpdateRecord* request) {
    request->result = kRequestNotDone;
    DefinitionNode* node = nullptr;
    FindDefinitionNode(set->definitions, request->name, &node, noErr);
    if (!node)
        return noErr;
    // No replacement exists here, so a reference to this definition is cleared before the node is
    // freed.
    ReplaceCurrentDefinitionReference(&node->definition, nullptr);
    DeleteDefinitionNode(set, node);
    set->changed = 1;
    request->result = kRequestDone;
    // The deletion is already complete and marked done at this point; an error returned here comes
    // from restoring the default definition.
    return EnsureDefaultDefinition(set, noErr);
}
} // namespace

// The type of the record pointer selects the table. The caller names the set and definition
// itself, so this also works on a definition that is not the current one.
OSErr StoreSearchCriteria(RecordDefinitionSet* set, RecordDefinition* definition, ConstStringPtr name,
                          const SearchCriteria* record, int16* result, OSErr status) {
    return StoreSubRecord(set, definition, name, record, result, status);
}

OSErr StoreExtractionRecord(RecordDefinitionSet* set, RecordDefinition* definition, ConstStringPtr name,
                            const ExtractionRecord* record, int16* result, OSErr status) {
    return StoreSubRecord(set, definition, name, record, result, status);
}

OSErr StoreStyleRecord(RecordDefinitionSet* set, RecordDefinition* definition, ConstStringPtr name,
                       const StyleRecord* record, int16* result, OSErr status) {
    return StoreSubRecord(set, definition, name, record, result, status);
}

// Chooses the operation on whole definitions. A current definition must exist even though the
// request names its own target, which is then looked up in the current set.
OSErr AccessCurrentRecordDefinition(DefinitionUpdateRecord* request, OSErr status) {
    if (status != noErr)
        return status;
    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    if (!set || !FindCurrentDefinition())
        return noErr;
    switch (request->operation) {
    case kRequestGet:
        return GetDefinitionCopy(set, request);
    case kRequestStore:
        // Replacing needs both the target name and the name of the edited definition. If either is
        // empty, nothing is stored and the result stays as the caller set it.
        if (request->name[0] == 0 || request->definition.name[0] == 0)
            return noErr;
        return StoreDefinition(set, request, true);
    case kRequestDelete:
        return DeleteDefinition(set, request);
    // Passing false keeps the definition the edit started from, unless it already has the
    // requested name; in that case it is the existing one and is replaced.
    case kRequestStoreAsNew:
        return StoreDefinition(set, request, false);
    default:
        return noErr;
    }
}

// This and the two functions below differ only in the request type, from which the shared template
// takes the record type and so the table.
OSErr AccessCurrentSearchCriteria(SearchCriteriaRequest* request, OSErr status) {
    return AccessCurrentSubRecord(request, status);
}

OSErr AccessCurrentExtractionRecord(ExtractionRecordRequest* request, OSErr status) {
    return AccessCurrentSubRecord(request, status);
}

OSErr AccessCurrentStyleRecord(StyleRecordRequest* request, OSErr status) {
    return AccessCurrentSubRecord(request, status);
}
