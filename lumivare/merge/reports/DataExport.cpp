/*
 * Writes the merge's report records out as a delimited text file, grouped by record definition.
 * WriteDataExport marks the keys pending, then LoadNextDefinition and FindNextKey pick what still
 * has to be written, CollectRow gathers the records that share a row, and WriteExportRow turns
 * them into columns. Progress lives in the records' keyFlags: writing a row moves them on, and
 * both searches start again from record 0, so a key left pending would be found again. ExportState
 * carries the row, the next column, the buffer and a status that stops further output once a write
 * fails.
 */
#include "merge/reports/DataExport.h"

#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/TransTable.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/reports/ReportFile.h"
#include "merge/reports/ReportRecords.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int16 kExportWriteFailed = 133;
// Larger than real column numbers, so that sorting a row by field puts the items without a column
// behind the others.
constexpr int16 kNoField = 32766;
// A threshold for flushing, not a hard limit: Put appends a longer piece whole to the emptied
// buffer.
constexpr size_t kExportBufferSize = 8192;

// Issue bits, in the order the status column names them.
constexpr int32 kIssueBadTextER = 1;
constexpr int32 kIssueBadPictureER = 2;
constexpr int32 kIssueBadCriteria = 4;
constexpr int32 kIssueExclusiveField = 8;
constexpr int32 kIssueBadLabelER = 16;
constexpr int32 kIssueSharedField = 32;
// Indexed by bit position: the text at n belongs to issue bit 1 << n, so kIssueExclusiveField (8)
// is entry 3. A new bit needs its text at the matching place, and the loops over six slots must
// grow with it.
constexpr const char* kIssueTexts[6] = {"Bad text ER reference",  "Bad picture ER reference",
                                        "Bad SC reference",       "Multiple references to exclusive field",
                                        "Bad label ER reference", "Data merged to shared field"};

// Copies by the length byte, so zero bytes inside the text survive; a null pointer gives an empty
// string.
std::string PText(ConstStringPtr text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// Problems found while one row is built: a bit per kind and, under the same slot number, the names
// concerned. The status column prints them.
struct Issues {
    int32 bits = 0;
    std::vector<std::string> lists[6];

    // `bit` must be exactly one of the six issue bits, since the slot is found by shifting until
    // it matches: 16 gives slot 4. An empty name still sets the bit, and a name already listed is
    // not added twice.
    void Add(int32 bit, const std::string& name) {
        bits |= bit;
        int32 slot = 0;
        while ((1 << slot) != bit)
            ++slot;
        auto& list = lists[slot];
        if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end())
            list.push_back(name);
    }
    void Merge(const Issues& other) {
        for (int32 slot = 0; slot < 6; ++slot)
            if (other.bits & (1 << slot)) {
                bits |= 1 << slot;
                for (const std::string& name : other.lists[slot])
                    Add(1 << slot, name);
            }
    }
    void Clear() { *this = Issues(); }
};

// One record's place in the current row. `keyIndex` is the keyFlags word through which it joined,
// which WriteExportColumn later updates; `field` stays kNoField when the extraction record or its
// column is not found.
struct ExportItem {
    int32 record = 0;
    int32 keyIndex = 0;
    int16 field = kNoField;
    ExtractionRecord* extraction = nullptr;
};

// The first group of members is set per definition by LoadNextDefinition, the key, criteria, tags
// and row per key; the output members run through the whole export.
struct ExportState {
    RecordDefinition* definition = nullptr;
    Str255 definitionName = {0};
    std::string fieldDelimiter;
    std::string recordDelimiter;
    std::string qualifier; // empty when off
    bool vtTranslation = false;

    Str255 key = {0};
    std::string criteriaName;
    SearchCriteria* criteria = nullptr;
    std::string tags;
    bool tagsFromAssociate = false;

    std::vector<ExportItem> row;
    std::set<int32> inRow;
    Issues rowIssues;

    // The 1-based column to be written next. WriteExportValue reads it but does not advance it;
    // its callers do.
    int16 column = 1;
    std::string buffer;
    bool wroteAny = false;
    int16 status = noErr;
};

// The raw tag bytes, a run of pairs: value length, value, name length, name. FillExportColumns
// unpacks them, while the matching code compares them as they are.
std::string Tags(const ReportRecord& record) {
    return std::string(reinterpret_cast<const char*>(record.Extra()),
                       static_cast<size_t>(record.extraLength));
}

// Key `index` of the record: 0 the link key, then its additional keys.
bool KeyAt(const ReportRecord& record, int32 index, Str255 key) {
    if (index == 0) {
        std::memcpy(key, record.key, static_cast<size_t>(record.key[0]) + 1);
        return true;
    }
    const uint8* block = record.AdditionalKeys();
    int32 at = 0;
    // The block holds length-prefixed keys back to back. With 2 'A' 'B' 1 'C', key 1 is "AB", the
    // offset moves to 3, and key 2 is "C"; index 3 runs off the end and answers false.
    for (int32 n = 1; at < record.additionalKeysLength; ++n) {
        // Clipped to what is left of the block, so a length byte that claims too much does not
        // read past the end.
        const int32 length = std::min<int32>(block[at], record.additionalKeysLength - at - 1);
        if (n == index) {
            key[0] = static_cast<uint8>(length);
            std::memcpy(key + 1, block + at + 1, static_cast<size_t>(length));
            return true;
        }
        at += 1 + block[at];
    }
    return false;
}

bool SameDefinition(const ReportRecord& record, ConstStringPtr name) {
    return CompareReportNames(record.owner->definitionName, name, true) == 0;
}

// The column number of a named field, or kNoField for an empty or unknown name. Unused entries
// have an empty name and are passed over; the first match wins.
int16 FieldNumber(const RecordDefinition* definition, ConstStringPtr name) {
    if (!name || name[0] == 0)
        return kNoField;
    for (const FieldNameEntry& entry : definition->fixed.fieldName)
        if (entry.name[0] != 0 && CompareReportNames(entry.name, name, true) == 0)
            return entry.number;
    return kNoField;
}

ExtractionRecord* FindExtraction(const RecordDefinition* definition, ConstStringPtr name) {
    ExtractionRecord* record = nullptr;
    if (FindExtractionRecordByName(definition, name, &record, noErr) != noErr)
        return nullptr;
    return record;
}

void Flush(ExportState& state) {
    if (state.buffer.empty())
        return;
    // The current status goes in and the new one comes out, so a failed write stays in
    // state.status. The buffer is emptied either way.
    state.status = WriteReportBytes(state.buffer.data(), static_cast<int32>(state.buffer.size()),
                                    kExportWriteFailed, state.status);
    state.wroteAny = true;
    state.buffer.clear();
}

void Put(ExportState& state, const std::string& bytes) {
    if (state.status != noErr)
        return;
    // Flushes before appending: with 8000 bytes held and 300 coming, the 8000 are written first
    // and the 300 start the next buffer.
    if (state.buffer.size() + bytes.size() > kExportBufferSize)
        Flush(state);
    state.buffer += bytes;
}

// Writes one value with its leading delimiter and its qualifiers. A withheld value keeps both, so
// the columns after it do not shift.
void WriteExportValue(ExportState& state, const std::string& value, bool withheld) {
    std::string piece;
    if (state.column != 1)
        piece += state.fieldDelimiter;
    piece += state.qualifier;
    if (!withheld)
        for (const char c : value) {
            uint8 bytes[2] = {static_cast<uint8>(c), 0};
            int32 length = 1;
            // Carriage return and byte 7 become a vertical tab, so that a line break inside a
            // value is not taken for the end of a record.
            if (state.vtTranslation && (bytes[0] == 13 || bytes[0] == 7))
                bytes[0] = 11;
            // A qualifier inside the value is doubled: with a quote as qualifier, 5"x is written
            // as "5""x". Only the qualifier's first character is looked for.
            if (!state.qualifier.empty() && bytes[0] == static_cast<uint8>(state.qualifier[0])) {
                bytes[1] = bytes[0];
                length = 2;
            }
            // Runs after the doubling, so the table receives the pair as one two-byte unit. It may
            // change the length; zero or less drops the character. Delimiters and the enclosing
            // qualifiers do not pass through it.
            ApplyExportTransTable(bytes, &length);
            piece.append(reinterpret_cast<const char*>(bytes),
                         static_cast<size_t>(std::max<int32>(length, 0)));
        }
    piece += state.qualifier;
    Put(state, piece);
}

// Flushing at each record's end means the buffer does not carry bytes from one record into the
// next.
void EndExportRecord(ExportState& state) {
    Put(state, state.recordDelimiter);
    Flush(state);
}

// Changes ASCII a to z only; bytes outside that range, accented letters among them, stay as they
// are.
std::string UpperCased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The columns before `target`: the key in the key field's column, the criteria's search strings and
// the values the row's frame tags give.
void FillExportColumns(ExportState& state, int16 target) {
    // Items without a field have no column to lead up to; WriteExportRow pads the rest of the row
    // itself.
    if (target == kNoField)
        return;
    const RecordDefinition* definition = state.definition;
    const int16 keyColumn = FieldNumber(definition, definition->fixed.keyField);
    // Stops with state.column at `target`, ready for the caller's own value: from column 2 with
    // target 5 it writes 2, 3 and 4. A target at or below the current column writes nothing.
    for (; state.column < target && state.status == noErr; ++state.column) {
        std::string value;
        if (state.column == keyColumn) {
            if (state.criteria && state.criteria->prefix.on)
                value += PText(state.criteria->prefix.text);
            value += PText(state.key);
            if (state.criteria && state.criteria->suffix.on)
                value += PText(state.criteria->suffix.text);
        } else if (state.criteria) {
            // The first enabled search on this column supplies the value. The key column does not
            // get here, because its value is the key between the criteria's prefix and suffix.
            for (const FieldSearch& search : state.criteria->fieldSearch)
                if (search.enable && FieldNumber(definition, search.field) == state.column) {
                    value = PText(search.string);
                    break;
                }
        }
        bool withheld = false;
        // The tags are walked again for each column, and values tagged for the same column are
        // appended to what is already there.
        for (size_t at = 0; at < state.tags.size();) {
            const auto valueLength = static_cast<uint8>(state.tags[at]);
            const std::string tagValue = state.tags.substr(at + 1, valueLength);
            at += 1 + valueLength;
            // A value with no name after it cannot be assigned to a column, so the walk ends
            // there.
            if (at >= state.tags.size())
                break;
            const auto nameLength = static_cast<uint8>(state.tags[at]);
            const std::string name = state.tags.substr(at + 1, nameLength);
            at += 1 + nameLength;
            Str255 pname;
            pname[0] = static_cast<uint8>(std::min<size_t>(name.size(), 255));
            std::memcpy(pname + 1, name.data(), pname[0]);
            const ExtractionRecord* extraction = FindExtraction(definition, pname);
            if (!extraction) {
                // Comes up again for every column filled, but Add keeps a name once, so the status
                // column shows it once.
                state.rowIssues.Add(kIssueBadLabelER, name);
                continue;
            }
            if (FieldNumber(definition, extraction->field) != state.column)
                continue;
            value += tagValue;
            withheld = extraction->locked && !gMergePrefs.exportLockedValues;
        }
        // Tested before the value is written, so a column that is empty here gets its own number,
        // such as "4" in column 4.
        if (value.empty() && gMergePrefs.exportNumberEmptyColumns)
            value = std::to_string(state.column);
        if (gMergePrefs.reportUpperCaseKeys)
            value = UpperCased(value);
        WriteExportValue(state, value, withheld);
    }
}

// Takes the set by value because it erases the empty entry. The order is that of the strings, not
// of numbers: pages "2", "10" and "" give "10, 2".
std::string JoinDistinct(std::set<std::string> values) {
    values.erase(std::string());
    std::string joined;
    for (const std::string& value : values)
        joined += (joined.empty() ? "" : ", ") + value;
    return joined;
}

// The columns behind the definition's fields. Their conditions and order must stay in step with
// WriteExportExtraTitles, or values end up under the wrong title.
void WriteExportExtraColumns(ExportState& state) {
    const uint8* columns = gMergePrefs.reportColumns;
    std::set<std::string> pages, documents, notes[3];
    for (const ExportItem& item : state.row) {
        const ReportRecord* record = GetReportRecord(item.record);
        pages.insert(PText(record->page));
        documents.insert(PText(record->owner->name));
        for (int32 n = 0; n < 3; ++n)
            notes[n].insert(std::string(reinterpret_cast<const char*>(record->Notes(n)),
                                        static_cast<size_t>(record->notesLength[n])));
    }
    // Advances the column as well: in a row without any field columns the first extra value is
    // column 1 and must go without a delimiter, the next one with it.
    const auto write = [&state](const std::string& value) {
        WriteExportValue(state, value, false);
        ++state.column;
    };
    if (columns[7])
        write(JoinDistinct(pages));
    if (columns[8])
        write(JoinDistinct(documents));
    // Issues are parted by "/" and their names by ".", for example "Bad text ER reference
    // (A.B)/Data merged to shared field (Price)".
    if (columns[10]) {
        std::string status;
        for (int32 slot = 0; slot < 6; ++slot) {
            if (!(state.rowIssues.bits & (1 << slot)))
                continue;
            if (!status.empty())
                status += "/";
            status += kIssueTexts[slot];
            std::string list;
            for (const std::string& name : state.rowIssues.lists[slot])
                list += (list.empty() ? "" : ".") + name;
            if (!list.empty())
                status += " (" + list + ")";
        }
        write(status);
    }
    if (columns[11])
        for (int32 n = 0; n < std::min<int32>(3, gMergePrefs.notesFieldCount); ++n)
            write(JoinDistinct(notes[n]));
}

void WriteExportExtraTitles(ExportState& state) {
    const uint8* columns = gMergePrefs.reportColumns;
    const auto write = [&state](const std::string& title) {
        WriteExportValue(state, title, false);
        ++state.column;
    };
    if (columns[7])
        write("Page(s)");
    if (columns[8])
        write("Document(s)");
    if (columns[10])
        write("Record Status");
    if (columns[11]) {
        const char* titles[3] = {"Notes", "Notes 1", "Notes 2"};
        for (int32 n = 0; n < std::min<int32>(3, gMergePrefs.notesFieldCount); ++n)
            write(titles[n]);
    }
}

// Writes the titles in order of column number, whatever order the definition's entries are in. If
// two entries share a number, the first one gives the title.
void WriteHeader(ExportState& state) {
    state.column = 1;
    for (int16 number = 1; number <= kMaxFieldNames && state.status == noErr; ++number)
        for (const FieldNameEntry& entry : state.definition->fixed.fieldName)
            if (entry.name[0] != 0 && entry.number == number) {
                // Numbers no entry uses get an empty title: with fields 1 and 3, column 2 is
                // written empty so that the third title stands over the third column.
                while (state.column < number) {
                    WriteExportValue(state, std::string(), false);
                    ++state.column;
                }
                WriteExportValue(state, PText(entry.name), false);
                ++state.column;
                break;
            }
    WriteExportExtraTitles(state);
    // EndExportRecord adds a second delimiter, so an empty record stands between the titles and
    // the rows.
    Put(state, state.recordDelimiter);
    EndExportRecord(state);
}

// The column of the group of items from `first` to `last` (one field).
void WriteExportColumn(ExportState& state, std::vector<ExportItem>::iterator first,
                       std::vector<ExportItem>::iterator last) {
    // The order decides which record takes the column first and in which order shared texts are
    // joined: document name, then ordinalA, then ordinalB.
    std::stable_sort(first, last, [](const ExportItem& a, const ExportItem& b) {
        const ReportRecord* x = GetReportRecord(a.record);
        const ReportRecord* y = GetReportRecord(b.record);
        const int32 byName = CompareReportNames(x->owner->name, y->owner->name, true);
        if (byName != 0)
            return byName < 0;
        if (x->ordinalA != y->ordinalA)
            return x->ordinalA < y->ordinalA;
        return x->ordinalB < y->ordinalB;
    });
    std::string text;
    bool taken = false;
    bool withheld = false;
    int32 firstOrdinal = 0;
    const ReportDocument* firstDocument = nullptr;
    const bool noField = first->field == kNoField;
    for (auto item = first; item != last; ++item) {
        ReportRecord* record = GetReportRecord(item->record);
        if (!noField && item->extraction) {
            const ExtractionRecord* extraction = item->extraction;
            const std::string fieldName = PText(extraction->field);
            // Whether this item may join a column already taken. Mode 1 never joins and mode 3
            // joins any shared field; other modes join only items with the ordinalA and document
            // of the one that took the column first.
            const bool merges = gMergePrefs.exportSharedMode != 1 && extraction->shared &&
                                (gMergePrefs.exportSharedMode == 3 || !taken ||
                                 (record->ordinalA == firstOrdinal && record->owner == firstDocument));
            // The text of a refused item is left out and reported, but its key flag still moves on
            // below, so it does not come back as a row of its own.
            if (taken && !merges) {
                state.rowIssues.Add(kIssueExclusiveField, fieldName);
            } else {
                const bool locked = extraction->locked && !gMergePrefs.exportLockedValues;
                if (!locked) {
                    // With separator ";" the texts "A" and "B" become "A;B". The separator is
                    // added whenever text is already there, even if the new one is empty.
                    if (!text.empty())
                        text += PText(gMergePrefs.exportValueSeparator);
                    if (record->newLength > 0)
                        text.append(reinterpret_cast<const char*>(record->NewText()),
                                    static_cast<size_t>(record->newLength));
                } else if (!taken) {
                    withheld = true;
                }
                if (taken)
                    state.rowIssues.Add(kIssueSharedField, fieldName);
                if (!taken) {
                    firstOrdinal = record->ordinalA;
                    firstDocument = record->owner;
                }
                taken = true;
            }
        }
        // Runs for items without a field too, so records with a bad reference are also finished by
        // their row.
        uint16& word = record->keyFlags[static_cast<size_t>(item->keyIndex)];
        // Counts a record when its link key first leaves the pending state; meeting it again
        // through an open key does not count it twice.
        if (item->keyIndex == 0 && word == kReportKeyPending)
            AdvanceReportProgress();
        // The last word stands for the tags and is left alone, so an associate can join further
        // rows. A record without criteria in a row that has them becomes open, not used: it can
        // still join rows with other criteria, but FindNextKey no longer starts a row from it.
        if (item->keyIndex < static_cast<int32>(record->keyFlags.size()) - 1)
            word = state.criteria && record->searchCriteria[0] == 0 ? kReportKeyOpen : kReportKeyUsed;
    }
    if (noField)
        return;
    // Text from a later, unlocked item in a shared column is still written even if the first item
    // was locked.
    WriteExportValue(state, text, withheld && text.empty());
    ++state.column;
}

void WriteExportRow(ExportState& state) {
    state.column = 1;
    std::stable_sort(state.row.begin(), state.row.end(),
                     [](const ExportItem& a, const ExportItem& b) { return a.field < b.field; });
    // Each pass handles the items of one field: the gap before it is filled, then its column is
    // written. Items without a field form the last group, which writes no column but updates the
    // key flags.
    for (auto group = state.row.begin(); group != state.row.end() && state.status == noErr;) {
        auto end = group;
        while (end != state.row.end() && end->field == group->field)
            ++end;
        FillExportColumns(state, group->field);
        WriteExportColumn(state, group, end);
        group = end;
    }
    int16 highest = 0;
    for (const FieldNameEntry& entry : state.definition->fixed.fieldName)
        if (entry.name[0] != 0)
            highest = std::max<int16>(highest, entry.number);
    // Pads up to the last named field, so the extra columns begin at the same place in each row.
    // With fields up to 6 the target is 7.
    FillExportColumns(state, static_cast<int16>(highest + 1));
    // Must come after all field columns, because filling those still adds issues to the status
    // printed here.
    WriteExportExtraColumns(state);
    EndExportRecord(state);
}

// True when the shorter string begins the longer one. The bytes compared include the length bytes,
// and an empty string matches nothing.
bool TagsMatchByPrefix(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    const size_t common = std::min(a.size(), b.size());
    return a.compare(0, common, b, 0, common) == 0;
}

// The items of the current key's row: every record of the definition, not yet in the row, whose key
// (or tags) match.
void CollectRow(ExportState& state) {
    const bool byTags = gMergePrefs.exportAssociateByTags != 0;
    for (int32 index = 0; state.status == noErr; ++index) {
        ReportRecord* record = GetReportRecord(index);
        if (!record)
            break;
        if (state.inRow.count(index) || !SameDefinition(*record, state.definitionName))
            continue;
        const std::string tags = Tags(*record);
        // One word for the link key, one for each additional key, and a last one for joining by
        // tags.
        const auto words = static_cast<int32>(record->keyFlags.size());
        for (int32 word = 0; word < words; ++word) {
            const uint16 flag = record->keyFlags[static_cast<size_t>(word)];
            if (!(flag & (kReportKeyPending | kReportKeyOpen)))
                continue;
            bool byKey = false;
            // The tag word, and any word of an associate when associates go by tags, matches on
            // tags alone; records that are not associates never get in this way.
            if (word == words - 1 || (record->associate && byTags)) {
                if (!(record->associate && TagsMatchByPrefix(state.tags, tags)))
                    continue;
            } else {
                Str255 key;
                if (!KeyAt(*record, word, key) ||
                    CompareReportNames(key, state.key, record->keyCompareExact != 0) != 0)
                    continue;
                // With tag matching on, equal keys are not enough when both sides have tags. These
                // must be identical, or share a prefix if the row's tags came from an associate. A
                // side without tags does not block the match.
                if (gMergePrefs.exportMatchTags && !state.tags.empty() && !tags.empty()) {
                    const bool equal =
                        state.tagsFromAssociate ? TagsMatchByPrefix(state.tags, tags) : state.tags == tags;
                    if (!equal)
                        continue;
                }
                byKey = true;
            }
            const std::string criteriaName = PText(record->searchCriteria);
            if (!criteriaName.empty()) {
                // The first matching record that names criteria sets them for the row; later ones
                // naming others are left for another row. The name is kept even if the lookup
                // fails, so that comparison still works.
                if (state.criteriaName.empty()) {
                    state.criteriaName = criteriaName;
                    uint8 named = 0;
                    state.criteria = nullptr;
                    if (FindSearchCriteriaByName(state.definition, record->searchCriteria, &state.criteria,
                                                 &named, noErr) != noErr)
                        state.criteria = nullptr;
                    if (!state.criteria)
                        state.rowIssues.Add(kIssueBadCriteria, criteriaName);
                } else if (criteriaName != state.criteriaName) {
                    continue;
                }
            }
            ExportItem item;
            item.record = index;
            item.keyIndex = word;
            item.extraction = FindExtraction(state.definition, record->extractionRecord);
            item.field = item.extraction ? FieldNumber(state.definition, item.extraction->field) : kNoField;
            if (item.field == kNoField)
                state.rowIssues.Add(record->kind == kReportFrameRecord ? kIssueBadPictureER : kIssueBadTextER,
                                    PText(record->extractionRecord));
            // A key match with longer tags that extend the row's own replaces them, and the
            // records after it are tested against the longer ones. Tags that differ within the
            // common part are not taken over.
            if (byKey && tags.size() > state.tags.size() &&
                (state.tags.empty() || tags.compare(0, state.tags.size(), state.tags) == 0)) {
                state.tags = tags;
                state.tagsFromAssociate = record->associate != 0;
            }
            state.row.push_back(item);
            state.inRow.insert(index);
            // A record joins a row once, through the first of its words that matches.
            break;
        }
    }
}

// The next pending key of the definition: record and key index, or false when none is left.
bool FindNextKey(ExportState& state, int32* recordIndex, int32* keyIndex) {
    for (int32 index = 0;; ++index) {
        ReportRecord* record = GetReportRecord(index);
        if (!record)
            return false;
        if (!SameDefinition(*record, state.definitionName))
            continue;
        // These records start no row of their own; they can only join one by their tags.
        if (record->associate && gMergePrefs.exportAssociateByTags)
            continue;
        // Leaves out the tag word, which is not a key.
        const auto keys = static_cast<int32>(record->keyFlags.size()) - 1;
        for (int32 word = 0; word < keys; ++word) {
            if (word > 0 && !gMergePrefs.exportAdditionalKeys)
                break;
            // Compares for pending exactly, so an open key is passed over here although CollectRow
            // still accepts it.
            if (record->keyFlags[static_cast<size_t>(word)] == kReportKeyPending) {
                *recordIndex = index;
                *keyIndex = word;
                return true;
            }
        }
    }
}

// The definition of the first record whose link key is still pending; false when none is left.
bool LoadNextDefinition(ExportState& state) {
    for (int32 index = 0;; ++index) {
        const ReportRecord* record = GetReportRecord(index);
        if (!record)
            return false;
        // Looks at the link key only. FindNextKey has used up those of a finished definition by
        // the time this runs again, so the same definition is not loaded twice.
        if (record->keyFlags[0] != kReportKeyPending ||
            (record->associate && gMergePrefs.exportAssociateByTags))
            continue;
        std::memcpy(state.definitionName, record->owner->definitionName,
                    sizeof record->owner->definitionName);
        state.definition = nullptr;
        FindDefinitionByName(state.definitionName, &state.definition, noErr);
        if (!state.definition) {
            // Nothing can be written for it: its records are done.
            for (int32 other = index; GetReportRecord(other); ++other)
                if (SameDefinition(*GetReportRecord(other), state.definitionName))
                    std::fill(GetReportRecord(other)->keyFlags.begin(),
                              GetReportRecord(other)->keyFlags.end(), kReportKeyUsed);
            continue;
        }
        const DefinitionFixedPart& fixed = state.definition->fixed;
        static const char* const delimiters[] = {"\t", ",", " ", ";", "^"};
        // File types 0 to 4 pick from the list, 5 takes the definition's own text, and anything
        // else falls back to a tab.
        state.fieldDelimiter = fixed.fileType >= 0 && fixed.fileType <= 4 ? delimiters[int(fixed.fileType)]
                               : fixed.fileType == 5                      ? PText(fixed.fDelimiter)
                                                                          : std::string("\t");
        // Type 0 ends records with CR, 1 and 3 with CRLF, 2 with LF; other types write no
        // delimiter at all.
        state.recordDelimiter = fixed.osType == 0                        ? "\r"
                                : fixed.osType == 1 || fixed.osType == 3 ? "\r\n"
                                : fixed.osType == 2                      ? "\n"
                                                                         : "";
        state.qualifier = fixed.textQualifier.on ? PText(fixed.textQualifier.text) : std::string();
        state.vtTranslation = fixed.vtTranslation.on != 0;
        LoadExportTransTable(fixed.transTableExport.on ? fixed.transTableExport.text : nullptr);
        return true;
    }
}
} // namespace

// An error passed in is returned at once with nothing written; otherwise the result is noErr or
// the status of the failed write.
int16 WriteDataExport(int16 status) {
    if (status != noErr)
        return status;
    int32 count = 0;
    CountReportRecords(&count, noErr);
    ResetReportProgress(count, "0x1B9E00kLVTRReportStatusExportingData");
    for (int32 index = 0; index < count; ++index) {
        ReportRecord* record = GetReportRecord(index);
        // Resets all words, the tag word included, because the searches below rely on nothing but
        // these flags to know what is left.
        std::fill(record->keyFlags.begin(), record->keyFlags.end(), kReportKeyPending);
    }
    ExportState state;
    // Kept outside the loop, since the closing delimiters are written after the last definition is
    // done.
    std::string lastDelimiter;
    // Every definition with pending keys in turn, each under its own header line.
    while (state.status == noErr && LoadNextDefinition(state)) {
        lastDelimiter = state.recordDelimiter;
        // The header waits for the first row that has items, so a definition without one leaves no
        // titles behind.
        bool headerPending = true;
        int32 recordIndex = 0;
        int32 keyIndex = 0;
        while (state.status == noErr && FindNextKey(state, &recordIndex, &keyIndex)) {
            ReportRecord* keyRecord = GetReportRecord(recordIndex);
            KeyAt(*keyRecord, keyIndex, state.key);
            // The row starts with the tags of the record that owns the key; CollectRow may
            // lengthen them.
            state.tags = Tags(*keyRecord);
            state.tagsFromAssociate = keyRecord->associate != 0;
            state.criteriaName.clear();
            state.criteria = nullptr;
            state.row.clear();
            state.inRow.clear();
            state.rowIssues.Clear();
            CollectRow(state);
            // A key starts one row at most. When its own record did not get into that row (an
            // associate joined by its tags brought other criteria), the key is done all the same:
            // the associate's tag word stays open to every row, so the same row would come again.
            if (!state.inRow.count(recordIndex))
                keyRecord->keyFlags[static_cast<size_t>(keyIndex)] = kReportKeyUsed;
            // Moving on is possible only because the key was marked used just above; otherwise
            // FindNextKey would return it again.
            if (state.row.empty())
                continue;
            if (headerPending) {
                WriteHeader(state);
                headerPending = false;
            }
            WriteExportRow(state);
        }
    }
    // Two more delimiters, in the style of the last definition loaded, close the file, but only if
    // something was written and no write failed.
    if (state.status == noErr && state.wroteAny) {
        Put(state, lastDelimiter + lastDelimiter);
        Flush(state);
    }
    return state.status;
}
