/*
 * Builds, copies, searches and frees record definitions, which live in sets that each own a memory
 * pool. Sets form one ring and the definitions of a set form another, both linked through
 * InsertNodeByName. A definition holds a fixed part plus three pointer tables of sub-records, each
 * table filled from slot 0 and ended by a null slot or its bound. Sub-records are first allocated
 * from the pool and then put into a table, and disposing of the set releases the whole pool at
 * once. Functions that take a status return an incoming error without doing their work, so calls
 * can be chained; DisposeAllDefinitionSets is the exception.
 */
#include "data/definitions/RecordDefinition.h"

#include "data/definitions/DefinitionStore.h"
#include "foundation/text/LVTRTextHelpers.h"

#include "portability/TLWByteOrder.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPoolAllocator.h"

// Any set of the ring can serve as its head; null means the ring is empty.
RecordDefinitionSet* gDefinitionSets = nullptr;

namespace {
constexpr int32 kDefaultSizeSymbolScale = 65536; // 16.16 fixed-point 1.0

// Allocates just the length byte and the characters, with no terminator: a three-letter text takes
// 4 bytes. Null text gives an empty string of one byte, so a null result always means the
// allocation failed.
StringPtr NewPoolPString(RecordDefinitionSet* set, ConstStringPtr text) {
    const int32 length = text ? text[0] : 0;
    auto copy = reinterpret_cast<StringPtr>(TLWPoolNewPtr(length + 1, &set->pool));
    if (copy) {
        copy[0] = static_cast<uchar>(length);
        TLWCopyBytes(copy + 1, text ? text + 1 : nullptr, length);
    }
    return copy;
}

// The copy is byte for byte, so a pointer held inside the source would still refer to the same
// block afterwards.
Ptr NewPoolCopy(RecordDefinitionSet* set, const void* bytes, int32 size) {
    Ptr copy = TLWPoolNewPtr(size, &set->pool);
    if (copy)
        TLWCopyBytes(copy, bytes, size);
    return copy;
}

void SetDefinitionDefaults(RecordDefinition* definition) {
    // Zeroing also empties the three sub-record tables and the field name list, whose ends are
    // found by a null slot or an empty name.
    TLWZeroBytes(definition, sizeof(RecordDefinition));
    DefinitionFixedPart& fixed = definition->fixed;
    // The octal escape is the Pascal length byte, so the literal must keep it equal to the number
    // of characters that follow.
    CopyPStringToField(fixed.httpDataSourceName, reinterpret_cast<ConstStringPtr>("\003URL"), sizeof(Str255));
    fixed.useKeyfieldCase = 1;
    CopyPStringToField(fixed.fDelimiter, reinterpret_cast<ConstStringPtr>("\001,"), sizeof(Str31));
    fixed.textQualifier.on = 1;
    CopyPStringToField(fixed.textQualifier.text, reinterpret_cast<ConstStringPtr>("\001\""), sizeof(Str31));
}

// A node with a default definition, its name, its signature and its empty rule-set block, linked by
// name. Nothing is linked or kept when an allocation fails.
OSErr NewDefinitionNode(RecordDefinitionSet* set, ConstStringPtr name, ConstStringPtr signature,
                        OSErr signatureError, DefinitionNode** out) {
    *out = nullptr;
    auto node = reinterpret_cast<DefinitionNode*>(TLWPoolNewPtr(sizeof(DefinitionNode), &set->pool));
    if (!node)
        return kDefinitionMemoryErr;
    TLWZeroBytes(node, sizeof(DefinitionNode));
    RecordDefinition* definition = &node->definition;
    SetDefinitionDefaults(definition);
    CopyPStringToField(definition->fixed.name, name, sizeof(Str31));
    // A null signature leaves the field null, while an empty one still gets its own one-byte
    // block.
    if (signature) {
        definition->fixed.signature = NewPoolPString(set, signature);
        if (!definition->fixed.signature) {
            TLWPoolDisposePtr(reinterpret_cast<Ptr>(node), &set->pool);
            return signatureError;
        }
    }
    // A block of size zero is allocated so that the pointer is not null even before a rule set is
    // stored. ReplaceRuleSetBlob later frees it and puts the real data in its place.
    definition->fixed.ruleSetData2 = TLWPoolNewPtr(0, &set->pool);
    if (!definition->fixed.ruleSetData2) {
        TLWPoolDisposePtr(reinterpret_cast<Ptr>(definition->fixed.signature), &set->pool);
        TLWPoolDisposePtr(reinterpret_cast<Ptr>(node), &set->pool);
        return kRuleSetEmptyBlockErr;
    }
    // The ring's sort key points at the name inside this same node. It must be set before the
    // insertion, and changing the name later changes the key without moving the node.
    node->name = definition->fixed.name;
    // The insertion returns the ring's head, which has to be stored back because the new node may
    // have become the first.
    set->definitions = InsertNodeByName(set->definitions, node);
    *out = node;
    return noErr;
}

// The bound matters when the table is full, since there is then no null slot to stop at.
template <typename Record> int32 CountSlots(Record* const* table, int32 bound) {
    int32 count = 0;
    while (count < bound && table[count])
        ++count;
    return count;
}

// An index inside the bound but past the last record gives the null stored there, so callers see
// the same result for an unused slot and for one out of range.
template <typename Record> Record* SlotAt(Record* const* table, int32 bound, int32 index) {
    return index >= 0 && index < bound ? table[index] : nullptr;
}

// Walks the table in order instead of using its sorting, because the match ignores case while
// InsertByName sorts with TLWComparePStrings. If two names differ just in case, the one in the
// lower slot is returned.
template <typename Record> Record* FindByName(Record* const* table, int32 bound, ConstStringPtr name) {
    if (!name || name[0] == 0)
        return nullptr;
    for (int32 slot = 0; slot < bound && table[slot]; ++slot)
        if (TLWComparePStringsNoCase(table[slot]->name, name) == 0)
            return table[slot];
    return nullptr;
}

// Compares addresses, not names, so a copy of a record with the same name is not found and gives
// -1.
template <typename Record> int32 IndexOf(Record* const* table, int32 bound, const Record* record) {
    for (int32 slot = 0; slot < bound && table[slot]; ++slot)
        if (table[slot] == record)
            return slot;
    return -1;
}

// Keeps the table sorted and free of gaps. When the table is full it returns false and changes
// nothing, and the record stays allocated in its pool.
template <typename Record> bool InsertByName(Record** table, int32 bound, Record* record) {
    const int32 count = CountSlots(table, bound);
    if (count >= bound)
        return false;
    int32 slot = count;
    // Larger names move up one slot from the end. With B and D stored, adding C moves D to slot 2,
    // stops at B and stores C in slot 1. An equal name stops the loop too, so the new record goes
    // after it.
    while (slot > 0 && TLWComparePStrings(table[slot - 1]->name, record->name) > 0) {
        table[slot] = table[slot - 1];
        --slot;
    }
    table[slot] = record;
    return true;
}

template <typename Record> void FreeTable(RecordDefinitionSet* set, Record** table, int32 bound) {
    // Slots are cleared as their records are freed, so the table reads as empty afterwards and
    // holds no stale pointers.
    for (int32 slot = 0; slot < bound && table[slot]; ++slot) {
        TLWPoolDisposePtr(reinterpret_cast<Ptr>(table[slot]), &set->pool);
        table[slot] = nullptr;
    }
}

// Copies each record of the source table into a new pool record, in slot order.
template <typename Record>
OSErr CopyTable(RecordDefinitionSet* set, Record** destination, Record* const* source, int32 bound,
                OSErr memoryError) {
    for (int32 slot = 0; slot < bound && source[slot]; ++slot) {
        auto copy = reinterpret_cast<Record*>(NewPoolCopy(set, source[slot], sizeof(Record)));
        // Copies made before the failure stay in the destination table, which is still ended by a
        // null slot because the new definition was zeroed.
        if (!copy)
            return memoryError;
        destination[slot] = copy;
    }
    return noErr;
}

// Takes the node out of the ring without freeing it. A node that is its own neighbour is the last
// one, so the set's head becomes null; otherwise the head moves on if it was this node.
void UnlinkNode(RecordDefinitionSet* set, DefinitionNode* node) {
    if (node->next == node) {
        set->definitions = nullptr;
        return;
    }
    node->previous->next = node->next;
    node->next->previous = node->previous;
    if (set->definitions == node)
        set->definitions = node->next;
}
} // namespace

// Fills a fixed-size Pascal string field completely: text that is too long is cut, and the unused
// tail is zeroed so no old characters remain. A 40-character name in a 32-byte field keeps 31
// characters; "URL" in a 256-byte field is followed by 252 zero bytes. Null text gives an empty
// field.
void CopyPStringToField(StringPtr field, ConstStringPtr text, int32 fieldSize) {
    const int32 length = text ? text[0] : 0;
    const int32 kept = length < fieldSize - 1 ? length : fieldSize - 1;
    field[0] = static_cast<uchar>(kept);
    TLWCopyBytes(field + 1, text ? text + 1 : nullptr, kept);
    TLWZeroBytes(field + 1 + kept, static_cast<uint32>(fieldSize - 1 - kept));
}

OSErr NewDefinitionSet(ConstStringPtr name, RecordDefinitionSet** ring, RecordDefinitionSet** set,
                       OSErr status) {
    if (status != noErr)
        return status;
    *set = nullptr;
    auto created = reinterpret_cast<RecordDefinitionSet*>(TLWNewPtr(sizeof(RecordDefinitionSet)));
    if (!created)
        return kDefinitionSetMemoryErr;
    // This must come before the first allocation, because the name is taken from the pool embedded
    // in this structure.
    TLWZeroBytes(created, sizeof(RecordDefinitionSet));
    created->name = NewPoolPString(created, name);
    if (!created->name) {
        // The pool's bookkeeping sits inside the set, so the pool has to be emptied before the set
        // itself is freed.
        TLWPoolDisposeAll(&created->pool);
        TLWDisposePtr(reinterpret_cast<Ptr>(created));
        return kDefinitionSetMemoryErr;
    }
    *ring = InsertNodeByName(*ring, created);
    *set = created;
    return noErr;
}

void DisposeDefinitionSet(RecordDefinitionSet* set, RecordDefinitionSet** ring) {
    if (!set)
        return;
    // Three cases are handled: the last set of a ring empties it, a set with neighbours is bridged
    // over, and a set whose next pointer is null was never linked and is just freed. The ring
    // pointer may be null when the caller keeps no head.
    if (set->next == set) {
        if (ring && *ring == set)
            *ring = nullptr;
    } else if (set->next) {
        set->previous->next = set->next;
        set->next->previous = set->previous;
        if (ring && *ring == set)
            *ring = set->next;
    }
    // Releases the name, definitions and sub-records together, so pointers into this set are
    // invalid from here on.
    TLWPoolDisposeAll(&set->pool);
    TLWDisposePtr(reinterpret_cast<Ptr>(set));
}

void DisposeDefinitionRing(RecordDefinitionSet** ring) {
    // Each pass disposes of the current head, and DisposeDefinitionSet moves the head to the next
    // set or to null, which ends the loop.
    while (ring && *ring)
        DisposeDefinitionSet(*ring, ring);
}

// Shutdown frees the sets whatever the incoming status, and passes that status on.
OSErr DisposeAllDefinitionSets(OSErr status) {
    DisposeDefinitionRing(&gDefinitionSets);
    // Cleared so that it can't go on pointing at a definition that was just freed.
    gCurrentDefinition = nullptr;
    return status;
}

namespace {
// A zeroed record of the set's pool with its name set; null when the pool has no memory left.
template <class Record> Record* NewNamedRecord(RecordDefinitionSet* set, ConstStringPtr name) {
    auto record = reinterpret_cast<Record*>(TLWPoolNewPtr(sizeof(Record), &set->pool));
    if (record) {
        TLWZeroBytes(record, sizeof(Record));
        CopyPStringToField(record->name, name, sizeof(Str31));
    }
    return record;
}
} // namespace

// The record belongs to the set's pool but to no definition yet; InsertSearchCriteriaByName places
// it in one. The set must be the one that owns that definition, because DeleteDefinitionNode frees
// the record through that set's pool.
SearchCriteria* NewSearchCriteria(RecordDefinitionSet* set, ConstStringPtr name) {
    return NewNamedRecord<SearchCriteria>(set, name);
}

ExtractionRecord* NewExtractionRecord(RecordDefinitionSet* set, ConstStringPtr name) {
    return NewNamedRecord<ExtractionRecord>(set, name);
}

StyleRecord* NewStyleRecord(RecordDefinitionSet* set, ConstStringPtr name) {
    StyleRecord* record = NewNamedRecord<StyleRecord>(set, name);
    if (record) {
        // The record arrives zeroed, which would mean a symbol scale of 0, so every part is given
        // a scale of 1.0 here.
        for (StylePart& part : record->part) {
            part.currency.sizeSymbol = 1;
            part.currency.sizeSymbolValue[0] = kDefaultSizeSymbolScale;
            part.currency.sizeSymbolValue[1] = 0;
        }
    }
    return record;
}

// A false result means the table is full; the record is then still the caller's to place or free.
// The two functions below behave the same way for their own tables.
bool InsertSearchCriteriaByName(RecordDefinition* definition, SearchCriteria* record) {
    return InsertByName(definition->searchCriteria, kMaxSearchCriteria, record);
}

bool InsertExtractionRecordByName(RecordDefinition* definition, ExtractionRecord* record) {
    return InsertByName(definition->extractionRecords, kMaxExtractionRecords, record);
}

bool InsertStyleRecordByName(RecordDefinition* definition, StyleRecord* record) {
    return InsertByName(definition->styleRecords, kMaxStyleRecords, record);
}

bool InsertFieldNameEntry(RecordDefinition* definition, int16 number, ConstStringPtr name) {
    // An empty name marks the end of the list, so storing one would hide every entry after it.
    if (!name || name[0] == 0)
        return false;
    FieldNameEntry* table = definition->fixed.fieldName;
    int32 count = 0;
    while (count < kMaxFieldNames && table[count].name[0] != 0)
        ++count;
    if (count >= kMaxFieldNames)
        return false;
    // The name is cut to its stored length before the search, so the comparison sees the same text
    // that the table will hold.
    Str31 field;
    CopyPStringToField(field, name, sizeof(Str31));
    // Binary search for the first name greater than the new one, so equal names keep arrival order.
    int32 low = 0, high = count;
    // Everything below low is not greater than the new name, and everything from high on is
    // greater. With A, C, C stored, adding another C tests slot 1 and then slot 2, and ends with
    // low at 3, after both equal names.
    while (low < high) {
        const int32 middle = (low + high) / 2;
        if (TLWComparePStrings(table[middle].name, field) > 0)
            high = middle;
        else
            low = middle + 1;
    }
    // Entries move from the end downwards, so each one is copied before its slot is overwritten.
    for (int32 slot = count; slot > low; --slot)
        table[slot] = table[slot - 1];
    table[low].number = number;
    TLWCopyBytes(table[low].name, field, sizeof(Str31));
    return true;
}

// The size is asked of the allocator because no length is kept beside the pointer. The blob must
// therefore be the start of an allocated block, not an address inside one.
int32 RuleSetBlobSize(Ptr blob) {
    return blob ? static_cast<int32>(TLWGetPtrSize(blob)) : 0;
}

// The new copy is made before the old block is freed. A failed allocation thus leaves the slot as
// it was, and the bytes may even come from the block being replaced.
bool ReplaceRuleSetBlob(RecordDefinitionSet* set, Ptr* slot, const void* bytes, int32 size) {
    Ptr copy = NewPoolCopy(set, bytes, size);
    if (!copy)
        return false;
    TLWPoolDisposePtr(*slot, &set->pool);
    *slot = copy;
    return true;
}

// A null or empty sub-record name skips that sub-record. If a sub-record can't be allocated, the
// error is returned with the node already linked into the set and stored in the node argument, so
// the caller can pass it to DeleteDefinitionNode.
OSErr CreateRecordDefinition(RecordDefinitionSet* set, ConstStringPtr name, ConstStringPtr signature,
                             ConstStringPtr searchCriteriaName, ConstStringPtr extractionRecordName,
                             ConstStringPtr styleRecordName, DefinitionNode** node, OSErr status) {
    if (status != noErr)
        return status;
    status = NewDefinitionNode(set, name, signature, kDefinitionMemoryErr, node);
    if (status != noErr)
        return status;
    RecordDefinition* definition = &(*node)->definition;
    if (searchCriteriaName && searchCriteriaName[0] != 0) {
        SearchCriteria* record = NewSearchCriteria(set, searchCriteriaName);
        if (!record)
            return kSearchCriteriaMemoryErr;
        // The tables of a new definition are empty, so the first record goes straight into slot 0
        // without a sorted insertion.
        definition->searchCriteria[0] = record;
    }
    if (extractionRecordName && extractionRecordName[0] != 0) {
        ExtractionRecord* record = NewExtractionRecord(set, extractionRecordName);
        if (!record)
            return kExtractionRecordMemoryErr;
        definition->extractionRecords[0] = record;
    }
    if (styleRecordName && styleRecordName[0] != 0) {
        StyleRecord* record = NewStyleRecord(set, styleRecordName);
        if (!record)
            return kStyleRecordMemoryErr;
        // Set here and not in NewStyleRecord, so a style record made by calling that function
        // directly starts with this field at zero.
        record->checkPrice = 1;
        definition->styleRecords[0] = record;
    }
    return noErr;
}

// The source is only read and may belong to another set, since every block of the copy comes from
// the target set's pool. An error after the node is made leaves a partly filled copy linked in the
// set.
OSErr CopyDefinitionIntoSet(RecordDefinitionSet* set, const DefinitionNode* source, ConstStringPtr name,
                            ConstStringPtr signature, DefinitionNode** node, OSErr status) {
    if (status != noErr)
        return status;
    status = NewDefinitionNode(set, name, signature, kDefinitionMemoryErr, node);
    if (status != noErr)
        return status;
    RecordDefinition* copy = &(*node)->definition;
    const RecordDefinition* original = &source->definition;
    // Everything before the sub-record tables but the copy's own name, signature and rule-set block.
    Str31 ownName;
    // The structure assignment below overwrites the whole fixed part, so the copy's own name and
    // its two pointers are saved first and restored after it.
    TLWCopyBytes(ownName, copy->fixed.name, sizeof(Str31));
    StringPtr ownSignature = copy->fixed.signature;
    Ptr ownRuleSet = copy->fixed.ruleSetData2;
    copy->fixed = original->fixed;
    TLWCopyBytes(copy->fixed.name, ownName, sizeof(Str31));
    // Without this and the next line the copy would share blocks with the source, and deleting the
    // copy would free the source's rule set.
    copy->fixed.signature = ownSignature;
    copy->fixed.ruleSetData2 = ownRuleSet;

    // ReplaceRuleSetBlob frees the block now in the slot, which is why the copy's own empty block
    // had to be put back first. If the source has no block, the empty one stays.
    if (original->fixed.ruleSetData2 &&
        !ReplaceRuleSetBlob(set, &copy->fixed.ruleSetData2, original->fixed.ruleSetData2,
                            RuleSetBlobSize(original->fixed.ruleSetData2)))
        return kRuleSetEmptyBlockErr;
    // The source tables are already sorted, so copying slot by slot keeps the order without
    // comparing names. Each later step runs only if the one before it succeeded.
    status = CopyTable(set, copy->searchCriteria, original->searchCriteria, kMaxSearchCriteria,
                       kSearchCriteriaMemoryErr);
    if (status == noErr)
        status = CopyTable(set, copy->extractionRecords, original->extractionRecords, kMaxExtractionRecords,
                           kExtractionRecordMemoryErr);
    if (status == noErr)
        status = CopyTable(set, copy->styleRecords, original->styleRecords, kMaxStyleRecords,
                           kStyleRecordMemoryErr);
    // This pointer lies outside the fixed part, so the structure assignment didn't touch it and it
    // is still null from the zeroing. It stays null if the source has none.
    if (status == noErr && original->ruleSetData) {
        copy->ruleSetData = NewPoolCopy(set, original->ruleSetData, RuleSetBlobSize(original->ruleSetData));
        if (!copy->ruleSetData)
            status = kRuleSetEmptyBlockErr;
    }
    return status;
}

// The set must be the one that holds the node, because both the ring and the pool are taken from
// it.
void DeleteDefinitionNode(RecordDefinitionSet* set, DefinitionNode* node) {
    if (!set || !node)
        return;
    RecordDefinition* definition = &node->definition;
    FreeTable(set, definition->searchCriteria, kMaxSearchCriteria);
    FreeTable(set, definition->extractionRecords, kMaxExtractionRecords);
    FreeTable(set, definition->styleRecords, kMaxStyleRecords);
    TLWPoolDisposePtr(definition->fixed.ruleSetData2, &set->pool);
    TLWPoolDisposePtr(definition->ruleSetData, &set->pool);
    // Unlinking reads the node's neighbour pointers, so it has to happen before the node's memory
    // is released.
    UnlinkNode(set, node);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(node), &set->pool);
}

DefinitionNode* DefinitionNodeOf(RecordDefinition* definition) {
    if (!definition)
        return nullptr;
    // The cast holds only while the definition is the first member of DefinitionNode, and only for
    // a definition embedded in a node, not for a separate copy.
    return reinterpret_cast<DefinitionNode*>(definition);
}

// Counts from 0 at the head. In a ring of three, 2 gives the last definition, while 3 steps back
// round to the head and gives null. An index out of range is not an error: the status is still
// noErr, so callers must test the pointer.
OSErr GetDefinitionByIndex(DefinitionNode* head, int32 n, RecordDefinition** definition, OSErr status) {
    if (status != noErr)
        return status;
    *definition = nullptr;
    if (!head || n < 0)
        return noErr;
    DefinitionNode* node = head;
    for (int32 i = 0; i < n; ++i) {
        node = node->next;
        if (node == head)
            return noErr;
    }
    *definition = &node->definition;
    return noErr;
}

OSErr FindDefinitionNode(DefinitionNode* head, ConstStringPtr name, DefinitionNode** node, OSErr status) {
    if (status != noErr)
        return status;
    *node = nullptr;
    if (!head || !name || name[0] == 0)
        return noErr;
    DefinitionNode* walk = head;
    // The test comes after the body because the head is both the first node to check and the mark
    // that the ring has been walked once.
    do {
        if (TLWComparePStringsNoCase(walk->definition.fixed.name, name) == 0) {
            *node = walk;
            return noErr;
        }
        walk = walk->next;
    } while (walk != head);
    return noErr;
}

OSErr FindDefinitionInRing(DefinitionNode* head, ConstStringPtr name, RecordDefinition** definition,
                           OSErr status) {
    if (status != noErr)
        return status;
    DefinitionNode* node = nullptr;
    // The returned status can be ignored: with noErr passed in, this call reports a missing name
    // through a null node.
    FindDefinitionNode(head, name, &node, noErr);
    *definition = node ? &node->definition : nullptr;
    return noErr;
}

// Matches by address and gives -1 if the definition is not in the ring. The position is the index
// that GetDefinitionByIndex takes with the same head.
OSErr GetDefinitionIndexInRing(DefinitionNode* head, const RecordDefinition* definition, int32* index,
                               OSErr status) {
    if (status != noErr)
        return status;
    *index = -1;
    if (!head)
        return noErr;
    DefinitionNode* walk = head;
    int32 position = 0;
    do {
        if (&walk->definition == definition) {
            *index = position;
            return noErr;
        }
        walk = walk->next;
        ++position;
    } while (walk != head);
    return noErr;
}

OSErr GetSearchCriteriaByIndex(const RecordDefinition* definition, int32 index, SearchCriteria** record,
                               OSErr status) {
    if (status != noErr)
        return status;
    *record = SlotAt(definition->searchCriteria, kMaxSearchCriteria, index);
    return noErr;
}

OSErr FindSearchCriteriaByName(const RecordDefinition* definition, ConstStringPtr name,
                               SearchCriteria** record, uint8* named, OSErr status) {
    if (status != noErr)
        return status;
    *record = FindByName(definition->searchCriteria, kMaxSearchCriteria, name);
    // The record is null both for a name that isn't found and for no name at all; this flag lets
    // the caller tell the two apart. It may be null if the caller doesn't need it.
    if (named)
        *named = name && name[0] != 0 ? 1 : 0;
    return noErr;
}

OSErr GetSearchCriteriaIndex(const RecordDefinition* definition, const SearchCriteria* record, int32* index,
                             OSErr status) {
    if (status != noErr)
        return status;
    *index = IndexOf(definition->searchCriteria, kMaxSearchCriteria, record);
    return noErr;
}

// An unused or out-of-range index gives a null record with noErr, so callers can count upwards
// until they get null.
OSErr GetExtractionRecordByIndex(const RecordDefinition* definition, int32 index, ExtractionRecord** record,
                                 OSErr status) {
    if (status != noErr)
        return status;
    *record = SlotAt(definition->extractionRecords, kMaxExtractionRecords, index);
    return noErr;
}

OSErr FindExtractionRecordByName(const RecordDefinition* definition, ConstStringPtr name,
                                 ExtractionRecord** record, OSErr status) {
    if (status != noErr)
        return status;
    *record = FindByName(definition->extractionRecords, kMaxExtractionRecords, name);
    return noErr;
}

// Gives -1 with noErr when the record is not in this definition's table.
OSErr GetExtractionRecordIndex(const RecordDefinition* definition, const ExtractionRecord* record,
                               int32* index, OSErr status) {
    if (status != noErr)
        return status;
    *index = IndexOf(definition->extractionRecords, kMaxExtractionRecords, record);
    return noErr;
}

OSErr GetStyleRecordByIndex(const RecordDefinition* definition, int32 index, StyleRecord** record,
                            OSErr status) {
    if (status != noErr)
        return status;
    *record = SlotAt(definition->styleRecords, kMaxStyleRecords, index);
    return noErr;
}

OSErr FindStyleRecordByName(const RecordDefinition* definition, ConstStringPtr name, StyleRecord** record,
                            OSErr status) {
    if (status != noErr)
        return status;
    *record = FindByName(definition->styleRecords, kMaxStyleRecords, name);
    return noErr;
}

int32 CountSearchCriteria(const RecordDefinition* definition) {
    return CountSlots(definition->searchCriteria, kMaxSearchCriteria);
}

int32 CountExtractionRecords(const RecordDefinition* definition) {
    return CountSlots(definition->extractionRecords, kMaxExtractionRecords);
}

int32 CountStyleRecords(const RecordDefinition* definition) {
    return CountSlots(definition->styleRecords, kMaxStyleRecords);
}

// The loop ends at the first null record, which SlotAt also returns at the bound, so a full table
// stops as well. Names are compared with PStringsDiffer, not with the case-insensitive comparison
// used by FindExtractionRecordByName.
bool IsExtractionRecordName(const RecordDefinition* definition, ConstStringPtr name) {
    ExtractionRecord* record = nullptr;
    for (int32 index = 0; GetExtractionRecordByIndex(definition, index, &record, noErr) == noErr && record;
         ++index)
        if (!PStringsDiffer(record->name, name))
            return true;
    return false;
}
