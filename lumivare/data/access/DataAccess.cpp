/*
 * Opens, refreshes, reads and closes the data sources of record definitions: indexed data files
 * and ODBC or HTTP connections. Opening reduces a definition to a SourceSpec, looks for it in
 * gSourceRing, adds a node when none fits, and refreshes that node, which rebuilds a stale index
 * or reconnects. Fetching goes from the open source either to the remote module or through
 * FindRecord, which walks index entries and applies search criteria, and ends with the text of one
 * field. A failed status passed in stops opening and fetching but not closing. Index files to be
 * deleted wait in a second ring, gDeleteQueue.
 */
#include "data/access/DataAccess.h"

#include "data/access/LVTRCurrentDefinition.h"

#include "data/access/IndexBuild.h"
#include "data/access/RemoteSources.h"
#include "data/delimited/DelimitedData.h"
#include "data/delimited/FieldText.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"

#include "PMString.h"
#include "TextEncoding.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWMemoryFailure.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWPoolAllocator.h"
#include "portability/TLWStringUtils.h"

#include <cstring>
#include <string>

char gPresetDataFilePath[kPresetDataFilePathSize] = {0};
// Circular and doubly linked; null when no source is held. It points to the oldest node, because
// LinkIntoRing adds new ones just before it.
SourceRingNode* gSourceRing = nullptr;
// Circular like gSourceRing and worked off from its head, so paths are handled in the order they
// were queued.
DeleteQueueNode* gDeleteQueue = nullptr;
// One block of kIndexHeaderSize bytes, made on first need and then reused, so a header in it lasts
// only until the next one is read.
uint8* gIndexHeaderBuffer = nullptr;
// Cleared when an opening begins and filled again only once that opening has an open database, so
// a cancelled opening leaves it empty.
char gCurrentDataFilePath[kDataFilePathSize] = {0};

namespace {

// ---- section C entries ----

static_assert(alignof(IndexFileHeader) == 1, "the shared header buffer holds a header as its bytes");

// Any other context value makes MatchSearchCriteria require that every enabled search matches.
constexpr int16 kContextOr = 2;
// Only with this file type does SameIndexLayout compare the fDelimiter text.
constexpr int16 kFieldDelimiterCustom = 5;
// No entry of a valid index is longer.
constexpr int32 kMaxIndexRecordEntrySize = kIndexRecordEntryFixedSize + 4 * kMaxFieldsPerRecord;

// An entry that FindRecord handed out, checked already.
RecordEntryView ViewOfCheckedEntry(const uint8* entry) {
    RecordEntryView view{};
    // The bytes left after the entry are not known here, so the largest size of a valid entry is
    // used as the limit. Should the read fail all the same, a field count of 0 makes LocateField
    // refuse every number.
    if (!ReadIndexRecordEntry(entry, kMaxIndexRecordEntrySize, &view))
        view.fieldCount = 0;
    return view;
}

// Field `number` (from 1): where it starts in the record's bytes and its length. False for a number
// outside the record's fields, or lengths that reach past the record.
bool LocateField(const RecordEntryView& view, int32 number, int32* start, int32* length) {
    const int64 width = view.fieldDelimiterWidth;
    if (number < 1 || number > view.fieldCount || width < 0)
        return false;
    // Field starts are not stored but summed from the fields before. With lengths 3, 5 and 4 and a
    // delimiter one byte wide, field 3 starts at 3 + 1 + 5 + 1 = 10 and needs a record of at least
    // 14 bytes. The sum is kept in 64 bits so that large lengths cannot overflow before they are
    // compared with recordLength.
    int64 offset = 0;
    for (int32 i = 0; i < number - 1; ++i) {
        const int32 before = RecordEntryFieldLength(view, i);
        if (before < 0)
            return false;
        offset += before + width;
    }
    const int32 fieldLength = RecordEntryFieldLength(view, number - 1);
    if (fieldLength < 0 || offset + fieldLength > view.recordLength)
        return false;
    *start = static_cast<int32>(offset);
    *length = fieldLength;
    return true;
}

// The entry at `at`, of which `available` bytes belong to its run, and its record's bytes in the data
// image.
OSErr ReadCandidate(const OpenDatabase* database, const uint8* at, int32 available, RecordEntryView* view,
                    const uint8** bytes) {
    // The two failures keep separate codes: an entry that does not fit its run is a section C
    // error, while a record range the data image cannot supply is a data error.
    if (!ReadIndexRecordEntry(at, available, view))
        return kIndexSectionCReadErr;
    *bytes = DataImageBytes(database->data, view->recordOffset, view->recordLength);
    return *bytes ? noErr : kIndexDataReadErr;
}

// ---- texts ----

// A Pascal string kept in a field of `fieldSize` bytes, read no further than the field.
void ReadFieldPString(Str255 destination, ConstStringPtr field, int32 fieldSize) {
    destination[0] = 0;
    TLWCopyPStringMax(destination, field, fieldSize);
}

// Compares bytes, so case counts. Both sides are first copied out with the field size as the
// limit, so a damaged length byte cannot carry the comparison past the field.
bool SamePString(ConstStringPtr a, ConstStringPtr b, int32 fieldSize) {
    Str255 left, right;
    ReadFieldPString(left, a, fieldSize);
    ReadFieldPString(right, b, fieldSize);
    return left[0] == right[0] && std::memcmp(left + 1, right + 1, left[0]) == 0;
}

// The text counts even when both flags are off, so editing a switched-off text also makes the two
// differ.
bool SameFlaggedText(const FlaggedStr255& a, const FlaggedStr255& b) {
    return a.on == b.on && SamePString(a.text, b.text, sizeof a.text);
}

// A C string kept in a field of `size` bytes, NUL-terminated within `destination` (as large).
void ReadFieldCString(char* destination, const char* field, int32 size) {
    TLWCopyTextToCString(destination, size, field, strnlen(field, static_cast<size_t>(size)));
}

// ---- the layout an index was built with ----

int16 KeyFieldNumber(const RecordDefinition* definition) {
    // The key field is compared by number, and each definition looks its own name up among its own
    // fields. A key column renamed in both the field list and keyField therefore keeps its number
    // and needs no rebuild.
    Str255 keyField;
    ReadFieldPString(keyField, definition->fixed.keyField, sizeof(Str31));
    return GetFieldIndexByName(definition, keyField);
}

// The settings that decide what an index holds; an index built under equal ones serves the current
// definition as it is.
bool SameIndexLayout(const RecordDefinition* stored, const RecordDefinition* current) {
    const DefinitionFixedPart& a = stored->fixed;
    const DefinitionFixedPart& b = current->fixed;
    if (KeyFieldNumber(stored) != KeyFieldNumber(current) || a.useKeyfieldCase != b.useKeyfieldCase ||
        a.fileType != b.fileType || a.osType != b.osType || a.dataType != b.dataType)
        return false;
    if (a.fileType == kFieldDelimiterCustom && !SamePString(a.fDelimiter, b.fDelimiter, sizeof(Str31)))
        return false;
    return a.textQualifier.on == b.textQualifier.on &&
           SamePString(a.textQualifier.text, b.textQualifier.text, sizeof(Str31));
}

// The definition image of an index header, unpacked into a block of its own.
class StoredDefinition {
public:
    // A failed allocation leaves Get() null, so callers test it before use and answer with
    // kSourceMemErr.
    explicit StoredDefinition(const IndexFileHeader& header)
        : fDefinition(reinterpret_cast<RecordDefinition*>(TLWNewPtr(sizeof(RecordDefinition)))) {
        if (fDefinition)
            UnpackRecordDefinitionImage(header.definition, fDefinition);
    }
    ~StoredDefinition() { TLWDisposePtr(reinterpret_cast<Ptr>(fDefinition)); }
    // The destructor disposes the block, so a copy would dispose it a second time.
    StoredDefinition(const StoredDefinition&) = delete;
    StoredDefinition& operator=(const StoredDefinition&) = delete;

    const RecordDefinition* Get() const { return fDefinition; }

private:
    RecordDefinition* fDefinition;
};

bool HasIndexSignature(const IndexFileHeader& header) {
    // The stored signature is a Pascal string, so its length byte has to equal the length of the
    // expected text before the characters are compared.
    const size_t length = std::strlen(kIndexSignature);
    return header.signature[0] == length && std::memcmp(header.signature + 1, kIndexSignature, length) == 0;
}

// An open database serves the current definition as it is: it has its data, the data file has not
// changed since, section D is there when wanted, and the layout is the one it was built with.
OSErr DatabaseIsCurrent(const OpenDatabase* database, const RecordDefinition* definition, uint8* current,
                        OSErr status) {
    *current = 0;
    // A stale database is reported by leaving current at 0, which makes RefreshFileSource rebuild
    // it. Error codes are kept for a file date that cannot be read and for a failed allocation.
    if (!HasDataImage(database))
        return status;
    char dataFilePath[kIndexDataPathSize];
    ReadFieldCString(dataFilePath, database->header.dataFilePath, sizeof dataFilePath);
    uint32 date = 0;
    if (TLWGetModificationDate(dataFilePath, &date) != 0)
        return kDataFileDateErr;
    // Only a newer data file makes the index stale: with a stored date of 1000, a file date of
    // 1000 or 999 passes and 1001 does not.
    if (date > database->header.dataFileDate)
        return status;
    // An index without section D stays usable until the preference asks for that section; one that
    // has it is accepted whether or not it is wanted.
    if (database->header.sectionDLength == 0 && gMergePrefs.indexRecordNumberSection)
        return status;
    StoredDefinition stored(database->header);
    if (!stored.Get())
        return kSourceMemErr;
    *current = SameIndexLayout(stored.Get(), definition) ? 1 : 0;
    return status;
}

// Field numbers, key case, qualifier and line-break settings used while reading come from this copy.
// It keeps no references into the definition set, which may be edited while the source stays open.
void AdoptDefinition(OpenDatabase* database, const RecordDefinition* definition) {
    // Only the fixed part is taken over; whatever lies outside it in the copy stays zero.
    TLWZeroBytes(&database->definition, sizeof database->definition);
    database->definition.fixed = definition->fixed;
    database->definition.fixed.signature = nullptr;
    database->definition.fixed.ruleSetData2 = nullptr;
}

// ---- ODBC and HTTP sources: the two kinds differ only in their fields and in these ----

struct RemoteKind {
    // Holds pointers to members: those of OpenSource for the connection and its triple, and those
    // of DefinitionFixedPart for the matching settings of a definition. One function body can thus
    // serve both kinds.
    const RemoteSourceFields& fields;
    OSErr (*open)(Ptr*, OpenSource*, const RecordDefinition*, SourceConnection**, OSErr);
    OSErr (*close)(Ptr*, OpenSource*, OSErr);
    OSErr (*prompt)(ConstStringPtr, StringPtr, uint8*, OSErr);
    OSErr (*fetch)(SourceConnection*, FetchRequest*, uint8, Ptr*, int32*, int16*, OSErr);
    // This entry and the next three are called directly only by CheckRemoteSource, whose trial
    // connection never becomes part of an open source.
    bool16 (*allocHandles)(uint64*, uint64*, int16*);
    bool16 (*connect)(uint64, uint64, const uint8*, int32, const uint8*, int32, const uint8*, int32, int16*);
    bool16 (*disconnect)(uint64, uint64, int16*);
    bool16 (*freeHandles)(uint64*, uint64*, int16*);
    bool16 (*execute)(uint64, uint64, const uint8*, int32, const uint8*, int32, const uint8*, int32,
                      const PlaceholderTableEntry*, int32, Ptr*, int32*, int16*);
    OSErr allocHandlesErr;
    const char* prologueFailedKey;
    const char* epilogueFailedKey;
    // The HTTP module has no cancel answer: its prompt counts as cancelled when no URL came back.
    bool cancelledWithoutName;
};

// Filled by position, so the order has to follow the struct. allocHandles and freeHandles have the
// same type, as do the two message keys, and swapping such a pair would still compile.
const RemoteKind kOdbcKind = {
    kOdbcSourceFields,
    OpenOdbcConnection,
    CloseOdbcConnection,
    PromptOdbcSource,
    FetchOdbcRecord,
    OdbcSourceAllocHandles,
    OdbcSourceConnect,
    OdbcSourceDisconnect,
    OdbcSourceFreeHandles,
    OdbcSourceExecute,
    kOdbcAllocHandlesErr,
    "0x1B9E00kLVTRErrorSQLPrologueFailed",
    "0x1B9E00kLVTRErrorSQLEpilogueFailed",
    false,
};

// Has to match kOdbcKind entry for entry. Kinds are also told apart by address, as CountRemoteRows
// does, so a kind has to be passed by reference or pointer and not copied.
const RemoteKind kHttpKind = {
    kHttpSourceFields,
    OpenHttpConnection,
    CloseHttpConnection,
    PromptHttpSource,
    FetchHttpRecord,
    HttpSourceAllocHandles,
    HttpSourceConnect,
    HttpSourceDisconnect,
    HttpSourceFreeHandles,
    HttpSourceExecuteRequest,
    kHttpAllocHandlesErr,
    "0x1B9E00kLVTRErrorREQPrologueFailed",
    "0x1B9E00kLVTRErrorREQEpilogueFailed",
    true,
};

const RemoteKind* RemoteKindOfMode(int16 mode) {
    // A mode other than these two gives null, which callers take to mean a file source.
    if (mode == kAccessODBC)
        return &kOdbcKind;
    if (mode == kAccessHTTP)
        return &kHttpKind;
    return nullptr;
}

SourceConnection* ConnectionOf(const RemoteKind& kind, const OpenSource* source) {
    return source->*kind.fields.connection;
}

// The open remote kind of a source, or null for a file source.
const RemoteKind* RemoteKindOfSource(const OpenSource* source) {
    // The connection pointer is the mark of a remote source. Closing clears it, so a remote source
    // that was closed, or never got its connection, gives null here as well.
    for (const RemoteKind* kind : {&kOdbcKind, &kHttpKind})
        if (ConnectionOf(*kind, source))
            return kind;
    return nullptr;
}

// A source triple: name, user and password.
struct SourceTriple {
    // The members must keep this order with nothing between them, because the address of name is
    // handed to the prompt as the start of the whole triple.
    Str255 name;
    Str255 userId;
    Str255 password;
};
static_assert(sizeof(SourceTriple) == 3 * sizeof(Str255), "a triple is three Str255 back to back");

void CopyTriple(SourceTriple* triple, const uint8* name, const uint8* userId, const uint8* password) {
    ReadFieldPString(triple->name, name, sizeof(Str255));
    ReadFieldPString(triple->userId, userId, sizeof(Str255));
    ReadFieldPString(triple->password, password, sizeof(Str255));
}

void TripleOfDefinition(const RemoteKind& kind, const DefinitionFixedPart& fixed, SourceTriple* triple) {
    CopyTriple(triple, fixed.*kind.fields.definitionSourceName, fixed.*kind.fields.definitionUserId,
               fixed.*kind.fields.definitionPassword);
}

bool ConnectionMatches(const SourceConnection& connection, const RemoteKind& kind,
                       const DefinitionFixedPart& fixed) {
    // The three statements count as much as name, user and password, so a change of the prologue
    // alone is enough for RefreshRemoteSource to reopen the connection.
    return SamePString(connection.sourceName, fixed.*kind.fields.definitionSourceName, sizeof(Str255)) &&
           SamePString(connection.userId, fixed.*kind.fields.definitionUserId, sizeof(Str255)) &&
           SamePString(connection.password, fixed.*kind.fields.definitionPassword, sizeof(Str255)) &&
           SameFlaggedText(connection.prologue, fixed.*kind.fields.prologue) &&
           SameFlaggedText(connection.epilogue, fixed.*kind.fields.epilogue) &&
           SameFlaggedText(connection.rowCount, fixed.*kind.fields.rowCount);
}

// Runs a stored statement of the source; true when the module ran it. The result text, when
// `result` is given, as a Pascal string.
bool RunStatement(const RemoteKind& kind, const SourceConnection& connection, ConstStringPtr statement,
                  StringPtr result) {
    Ptr data = nullptr;
    int32 dataLength = 0;
    // Starts at a failure value, so a call that leaves the result unset is not taken for success.
    int16 moduleResult = -1;
    const bool ran = kind.execute(connection.environment, connection.connection, connection.sourceName + 1,
                                  connection.sourceName[0], statement + 1, statement[0], nullptr, 0, nullptr,
                                  0, &data, &dataLength, &moduleResult) &&
                     moduleResult == 0;
    // A Pascal string holds at most 255 characters, so an answer of 300 bytes is cut to its first
    // 255. After a failed run the result is an empty string.
    if (result) {
        result[0] = 0;
        if (ran && data && dataLength > 0) {
            result[0] = static_cast<uint8>(dataLength < 255 ? dataLength : 255);
            TLWCopyBytes(result + 1, data, result[0]);
        }
    }
    // The block belongs to the caller of execute, so it is disposed of here whether or not the
    // statement succeeded.
    TLWDisposePtr(data);
    return ran;
}

bool StatementPending(const FlaggedStr255& statement, uint8 run) {
    // A statement that is switched on but has no text counts as nothing to run.
    return statement.on && statement.text[0] != 0 && !run;
}

// Asks whether to go on after a statement failed; the question's text is added to the report.
bool AskAfterStatementFailed(const char* key, ConstStringPtr statement, StringPtr report) {
    PMString argument;
    TLWPlatformPStringToPMString(argument, statement, 0);
    // The report gets its text before the prompt is shown, so it records the failure whichever way
    // the user answers.
    if (report) {
        PMString text(key, PMString::kTranslatable);
        text.Translate();
        ReplacePlaceholders(text, &argument);
        Str255 platform = {0};
        TLWPMStringToPlatformPString(text, platform, 255);
        TLWAppendPString(report, platform);
    }
    return ShowContinueAbortPrompt(key, &argument, nullptr, nullptr) == kPromptContinue;
}

OSErr RefreshRemoteSource(const RemoteKind& kind, SourceRingNode* node, const RecordDefinition* definition,
                          uint8 force, int16* answer, StringPtr report, OSErr status) {
    OpenSource* source = node->source;
    SourceConnection* connection = ConnectionOf(kind, source);
    // A connection opened for the first time is used at once; its prologue waits for a reopening.
    if (!connection)
        return kind.open(&node->pool, source, definition, &connection, status);
    // An unforced refresh with unchanged settings ends here: the connection stays as it is and no
    // statement runs.
    if (!force && ConnectionMatches(*connection, kind, definition->fixed))
        return status;

    // The epilogue has to run while the old connection is still open. It is marked as run
    // beforehand, so a failure is not tried again, and the user's answer is dropped, since the
    // connection is closed either way.
    if (StatementPending(connection->epilogue, connection->epilogueRun)) {
        connection->epilogueRun = 1;
        if (!RunStatement(kind, *connection, connection->epilogue.text, nullptr))
            AskAfterStatementFailed(kind.epilogueFailedKey, connection->epilogue.text, nullptr);
    }
    // Closing clears the source's connection pointer. Without that, the open below would hand back
    // the old connection instead of making a new one.
    status = kind.close(&node->pool, source, status);
    SourceTriple triple;
    TripleOfDefinition(kind, definition->fixed, &triple);
    // The source takes over the new triple because the ring is searched by it; with the old one
    // kept, SourceServes would not find this node for the changed definition.
    TLWCopyBytes(source->*kind.fields.sourceName, triple.name, sizeof(Str255));
    TLWCopyBytes(source->*kind.fields.userId, triple.userId, sizeof(Str255));
    TLWCopyBytes(source->*kind.fields.password, triple.password, sizeof(Str255));
    status = kind.open(&node->pool, source, definition, &connection, status);
    if (status != noErr || !connection)
        return status;
    // Going on after a failed prologue gives the answer 1 and aborting gives -4.
    // OpenSourceOfDefinition hands out no source for a negative answer, although the connection
    // itself is not closed here.
    if (StatementPending(connection->prologue, connection->prologueRun)) {
        connection->prologueRun = 1;
        if (!RunStatement(kind, *connection, connection->prologue.text, nullptr))
            *answer =
                AskAfterStatementFailed(kind.prologueFailedKey, connection->prologue.text, report) ? 1 : -4;
    }
    return status;
}

OSErr CountRemoteRows(const RemoteKind& kind, const SourceConnection& connection, int32* count,
                      OSErr status) {
    // HTTP sources report no row count.
    if (&kind != &kOdbcKind || !connection.rowCount.on || connection.rowCount.text[0] == 0)
        return status;
    Str255 result;
    // A statement that fails leaves count as the caller set it, which is 0 in CountRecords, and
    // does not change the status.
    if (RunStatement(kind, connection, connection.rowCount.text, result))
        TLWStringToNum(result, count);
    return status;
}

// The data source test of a remote source: configured (found) and able to connect (ready).
OSErr CheckRemoteSource(const RemoteKind& kind, const DefinitionFixedPart& fixed, uint8* found, uint8* ready,
                        StringPtr tripleOut, OSErr status) {
    SourceTriple triple;
    TripleOfDefinition(kind, fixed, &triple);
    // Copied before the name is tested, so the caller gets the triple even when the definition
    // names no source.
    if (tripleOut)
        TLWCopyBytes(tripleOut, &triple, sizeof triple);
    if (triple.name[0] == 0)
        return status;
    *found = 1;
    // The trial connection uses handles of its own and is torn down before returning, so sources
    // open in the ring are not involved.
    uint64 environment = 0;
    uint64 connection = 0;
    int16 result = -1;
    if (!kind.allocHandles(&environment, &connection, &result) || result != 0)
        return kind.allocHandlesErr;
    // A refused connection is not an error: found stays 1, ready stays 0 and the status passes
    // through. Only a failure to get handles returns an error code.
    if (kind.connect(environment, connection, triple.name + 1, triple.name[0], triple.userId + 1,
                     triple.userId[0], triple.password + 1, triple.password[0], &result) &&
        result == 0) {
        *ready = 1;
        kind.disconnect(environment, connection, &result);
    }
    // Also runs after a failed connect, since the handles exist from the allocation on.
    kind.freeHandles(&environment, &connection, &result);
    return status;
}

// ---- the ring of open sources ----

// What a definition's source is, before it is opened.
struct SourceSpec {
    int16 mode;
    char indexPath[kSourcePathSize];
    SourceTriple triple;

    // A file source is named by its index path and a remote one by the name in its triple; user
    // and password may be empty.
    bool IsSet() const { return mode == kAccessFile ? indexPath[0] != 0 : triple.name[0] != 0; }
};

void ReadSourceSpec(const RecordDefinition* definition, SourceSpec* spec) {
    // This is the mode that can be used, not the one stored. When the ODBC module does not answer,
    // a definition set to mode 1 is treated as a file source and its triple is cleared.
    spec->mode = GetDataAccessMode(definition->fixed.dataAccessMode);
    ReadFieldCString(spec->indexPath, definition->fixed.databasePath, sizeof spec->indexPath);
    const RemoteKind* kind = RemoteKindOfMode(spec->mode);
    if (kind)
        TripleOfDefinition(*kind, definition->fixed, &spec->triple);
    else
        TLWZeroBytes(&spec->triple, sizeof spec->triple);
}

bool SameTriple(const OpenSource* source, const RemoteKind& kind, const SourceTriple& triple) {
    return SamePString(source->*kind.fields.sourceName, triple.name, sizeof(Str255)) &&
           SamePString(source->*kind.fields.userId, triple.userId, sizeof(Str255)) &&
           SamePString(source->*kind.fields.password, triple.password, sizeof(Str255));
}

// Compares the exact bytes, so two spellings of one path that differ in case count as different
// sources.
bool SameIndexPath(const OpenSource* source, const char* path) {
    return std::strncmp(source->indexPath, path, kSourcePathSize) == 0;
}

// The source was made for what the definition names (a file node holds no triple, a remote one no
// index path).
bool SourceServes(const OpenSource* source, const SourceSpec& spec, const RemoteKind* kind) {
    return kind ? SameTriple(source, *kind, spec.triple) : SameIndexPath(source, spec.indexPath);
}

bool SourceIsOpen(const OpenSource* source, const RemoteKind* kind) {
    return kind ? ConnectionOf(*kind, source) != nullptr : source->database != nullptr;
}

// The ring's open source for what the definition names. An entry for it whose open failed before is
// taken again rather than doubled.
SourceRingNode* FindOpenSource(const SourceSpec& spec) {
    if (!gSourceRing)
        return nullptr;
    const RemoteKind* kind = RemoteKindOfMode(spec.mode);
    SourceRingNode* leftover = nullptr;
    SourceRingNode* node = gSourceRing;
    do {
        const OpenSource* source = node->source;
        // A refresh can leave the source with another index path than the one the definition
        // names. OpenSourceOfDefinition then keeps the definition's path in namedIndexPath, so a
        // later search by that path still finds the node.
        const bool moved = !kind && node->namedIndexPath[0] &&
                           std::strncmp(node->namedIndexPath, spec.indexPath, kSourcePathSize) == 0;
        if (source && (SourceServes(source, spec, kind) || moved)) {
            if (SourceIsOpen(source, kind))
                return node;
            // Only a node with nothing open of either kind may be taken again. The first such node
            // is remembered and the walk goes on, because a later node may be open for the same
            // definition.
            if (!leftover && !source->database && !RemoteKindOfSource(source))
                leftover = node;
        }
        node = node->next;
    } while (node != gSourceRing);
    return leftover;
}

void LinkIntoRing(SourceRingNode* node, SourceRingNode** ring) {
    // A first node links to itself, so walks round the ring need no test for null. Later ones go
    // in just before the head, which is the end: A, B plus C gives A, B, C, and the ring still
    // points to A.
    if (!*ring) {
        node->next = node->previous = node;
        *ring = node;
        return;
    }
    SourceRingNode* head = *ring;
    node->next = head;
    node->previous = head->previous;
    head->previous->next = node;
    head->previous = node;
}

OSErr NewSourceNode(const SourceSpec& spec, SourceRingNode** out, OSErr status) {
    auto* node = reinterpret_cast<SourceRingNode*>(TLWNewPtr(sizeof(SourceRingNode)));
    if (!node)
        return kSourceMemErr;
    TLWZeroBytes(node, sizeof *node);
    // The source lives in the node's own pool, so disposing of that pool later frees it together
    // with what else was allocated there.
    node->source = reinterpret_cast<OpenSource*>(TLWPoolNewPtr(sizeof(OpenSource), &node->pool));
    if (!node->source) {
        TLWPoolDisposeAll(&node->pool);
        TLWDisposePtr(reinterpret_cast<Ptr>(node));
        return kSourceMemErr;
    }
    OpenSource* source = node->source;
    TLWZeroBytes(source, sizeof *source);
    const RemoteKind* kind = RemoteKindOfMode(spec.mode);
    if (kind) {
        TLWCopyBytes(source->*kind->fields.sourceName, spec.triple.name, sizeof(Str255));
        TLWCopyBytes(source->*kind->fields.userId, spec.triple.userId, sizeof(Str255));
        TLWCopyBytes(source->*kind->fields.password, spec.triple.password, sizeof(Str255));
    } else {
        TLWCopyTextToCString(source->indexPath, kSourcePathSize, spec.indexPath,
                             strnlen(spec.indexPath, kSourcePathSize));
    }
    // Linked only when complete, so the failure paths above need not take a node out of the ring.
    LinkIntoRing(node, &gSourceRing);
    *out = node;
    return status;
}

// Asks for the source: the remote module's prompt, or the data file for a file source (which confirms
// the encoding itself).
OSErr LocateSource(const RecordDefinition* definition, uint8 chooseAnew, const char* candidatePath,
                   SourceSpec* spec, uint8* cancelled, int16* answer, OSErr status) {
    const RemoteKind* kind = RemoteKindOfMode(spec->mode);
    if (!kind) {
        // A source never opened is opened from the file its definition names when that file is there.
        const std::string known =
            candidatePath || chooseAnew ? std::string() : ExistingDataFileOf(definition);
        // The string lives until the end of this block, so the pointer stays valid during
        // LocateDataFile.
        if (!known.empty())
            candidatePath = known.c_str();
        Ptr pool = nullptr;
        status = LocateDataFile(&pool, definition->fixed.name, spec->indexPath, nullptr, chooseAnew,
                                cancelled, answer, candidatePath, status);
        // This pool serves only the search and is emptied whether or not a file was found.
        TLWPoolDisposeAll(&pool);
        return status;
    }
    // The prompt works on a copy, so a prompt that fails leaves the spec unchanged.
    SourceTriple triple = spec->triple;
    uint8 cancel = 0;
    status = kind->prompt(definition->fixed.name, triple.name, &cancel, status);
    if (status != noErr)
        return status;
    spec->triple = triple;
    *cancelled = kind->cancelledWithoutName ? triple.name[0] == 0 : cancel;
    return status;
}

OSErr RefreshFileSource(SourceRingNode* node, RecordDefinition* definition, uint8 doNotLocate,
                        uint8 askAboutLayout, uint8 force, uint8 confirmEncoding, int16* answer,
                        StringPtr report, OSErr status) {
    OpenSource* source = node->source;
    OpenDatabase* database = nullptr;
    status = OpenDatabaseFile(&node->pool, source, definition, &database, status);
    if (status != noErr)
        return status;
    // A null database is no error at this point: it goes on to the build just as a stale or forced
    // one does.
    if (database && !force) {
        uint8 current = 0;
        status = DatabaseIsCurrent(database, definition, &current, status);
        if (status != noErr)
            return status;
        if (current) {
            AdoptDefinition(database, definition);
            return status;
        }
    }
    // Closed before the build, so that the OpenDatabaseFile further down works on the new index
    // and not on the database still held in memory.
    status = CloseDatabaseFile(&node->pool, source, status);
    status = BuildDatabaseFile(definition, source, doNotLocate, askAboutLayout, confirmEncoding, answer,
                               report, status);
    // A negative answer ends the refresh without an error and without reopening the source.
    if (status != noErr || *answer < 0)
        return status;
    status = OpenDatabaseFile(&node->pool, source, definition, &database, status);
    if (status != noErr || !database)
        return status;
    // The new index is checked once more before the definition is adopted. An error of this second
    // check is not passed on; the definition is then simply not adopted.
    uint8 current = 0;
    if (DatabaseIsCurrent(database, definition, &current, noErr) == noErr && current)
        AdoptDefinition(database, definition);
    return status;
}

// ---- the delete queue ----

SourceRingNode* FindFileSourceUsing(const char* indexPath) {
    if (!gSourceRing)
        return nullptr;
    SourceRingNode* node = gSourceRing;
    do {
        // Only a node with an open database counts, since one that merely names the path has
        // nothing to close.
        if (node->source && node->source->database && SameIndexPath(node->source, indexPath))
            return node;
        node = node->next;
    } while (node != gSourceRing);
    return nullptr;
}

void UnlinkQueueNode(DeleteQueueNode* node) {
    // A node that is its own neighbour is the last one, so the queue becomes empty. Otherwise the
    // head moves on when it is the node removed, which keeps gDeleteQueue from pointing to freed
    // memory.
    if (node->next == node) {
        gDeleteQueue = nullptr;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (gDeleteQueue == node)
            gDeleteQueue = node->next;
    }
    TLWDisposePtr(reinterpret_cast<Ptr>(node));
}

// Drops the entries only; the files they name stay on disk.
void EmptyDeleteQueue() {
    while (gDeleteQueue)
        UnlinkQueueNode(gDeleteQueue);
}

void FreeHeaderBuffer() {
    TLWDisposePtr(reinterpret_cast<Ptr>(gIndexHeaderBuffer));
    // Null tells AllocateDatabaseHeaderBuffer to make a new block; with the old pointer left in
    // place it would keep using freed memory.
    gIndexHeaderBuffer = nullptr;
}

} // namespace

// Block 1 selects the picture substitutes and any other value the text substitutes. A disabled
// entry leaves buffer and length as the caller set them, which in FetchRecordFields means null and
// 0.
OSErr CopySubstituteText(int16 block, SubstituteTextIndex which, uint8 utf8Wanted, Ptr* buffer, int32* length,
                         OSErr status) {
    const SubstituteTextBlock& texts =
        block == 1 ? gMergePrefs.pictureSubstitutes : gMergePrefs.textSubstitutes;
    const SubstituteTextEntry& entry = texts.entries[which];
    if (!entry.enabled)
        return status;
    return CopyPStringToNewBuffer(entry.text, utf8Wanted, buffer, length, status);
}

void ResetDataAccessGlobals() {
    CloseAllDataSources(noErr);
    EmptyDeleteQueue();
    FreeHeaderBuffer();
    gCurrentDataFilePath[0] = 0;
}

bool IsDefinitionSourceOpen(const RecordDefinition* definition) {
    if (!definition)
        return false;
    SourceSpec spec;
    ReadSourceSpec(definition, &spec);
    if (!spec.IsSet())
        return false;
    const SourceRingNode* node = FindOpenSource(spec);
    // FindOpenSource may also return a leftover node whose opening failed, so finding a node does
    // not yet prove that the source is open.
    return node && node->source && SourceIsOpen(node->source, RemoteKindOfMode(spec.mode));
}

namespace {

OSErr OpenSourceOfDefinition(RecordDefinition* definition, uint8 doNotLocate, uint8 askAboutLayout,
                             uint8 chooseAnew, OpenSource** source, int16* answer, int16* dataType,
                             StringPtr report, OSErr status, const char* candidatePath) {
    gCurrentDataFilePath[0] = 0;
    *source = nullptr;
    *answer = 0;

    SourceSpec spec;
    ReadSourceSpec(definition, &spec);
    // The user is asked when the definition names no source yet or when a new choice is wanted;
    // doNotLocate rules out both.
    const bool locate = !doNotLocate && (!spec.IsSet() || chooseAnew);
    uint8 cancelled = 0;
    if (locate) {
        status = LocateSource(definition, chooseAnew, candidatePath, &spec, &cancelled, answer, status);
        if (status != noErr)
            return status;
    }
    if (cancelled || !spec.IsSet()) {
        // An answer the user gave while locating (an encoding prompt stopped) stands.
        if (*answer >= 0)
            *answer = -1;
        // Stopping here is not an error: the caller sees noErr, a null source and a negative
        // answer.
        return status;
    }

    // A node found here may be open or left over; the refresh below handles both, so no
    // distinction is made.
    SourceRingNode* node = FindOpenSource(spec);
    if (!node)
        status = NewSourceNode(spec, &node, status);
    // A located data file had its encoding confirmed already. Its placeholder may have taken the name
    // of an index that an open source still holds in memory: that source is rebuilt, not reused.
    const uint8 force = locate && !RemoteKindOfMode(spec.mode) ? 1 : 0;
    status = OpenOrRefreshDataSource(node, definition, doNotLocate, askAboutLayout, force, locate ? 0 : 1,
                                     answer, report, status);
    // After a failure the node stays in the ring without being handed out, and a later opening can
    // pick it up again through FindOpenSource.
    if (status != noErr || *answer < 0)
        return status;
    *source = node->source;
    if (!RemoteKindOfMode(spec.mode) && !SameIndexPath(node->source, spec.indexPath))
        TLWCopyTextToCString(node->namedIndexPath, kSourcePathSize, spec.indexPath,
                             strnlen(spec.indexPath, kSourcePathSize));
    // A source without a database, such as a remote one, leaves the path empty.
    if (node->source->database)
        ReadFieldCString(gCurrentDataFilePath, node->source->database->header.dataFilePath,
                         sizeof gCurrentDataFilePath);
    if (dataType && status == noErr)
        status = GetSourceDataType(definition, node->source, dataType);
    return status;
}

} // namespace

OSErr OpenDataSourceForDefinition(RecordDefinition* definition, uint8 doNotLocate, uint8 askAboutLayout,
                                  uint8 chooseAnew, OpenSource** source, int16* answer, int16* dataType,
                                  StringPtr report, OSErr status, const char* candidatePath) {
    // These early returns write nothing, so source and answer keep the caller's values.
    if (status != noErr || !definition || !source || !answer)
        return status;
    // Every merge, dialog and selector opens its source here. A failed heap allocation ends the opening
    // as a failed block does: what was made so far hangs in the ring of sources, which frees it.
    return TLWCatchMemoryFailure([&] {
        return OpenSourceOfDefinition(definition, doNotLocate, askAboutLayout, chooseAnew, source, answer,
                                      dataType, report, noErr, candidatePath);
    });
}

OSErr OpenOrRefreshDataSource(SourceRingNode* node, RecordDefinition* definition, uint8 doNotLocate,
                              uint8 askAboutLayout, uint8 force, uint8 confirmEncoding, int16* answer,
                              StringPtr report, OSErr status) {
    if (status != noErr || !node || !node->source || !definition || !answer)
        return status;
    *answer = 0;
    // The definition decides the kind, not what the node has open, so the node has to be one found
    // or made for this same definition.
    const RemoteKind* kind = RemoteKindOfMode(GetDataAccessMode(definition->fixed.dataAccessMode));
    if (kind)
        return RefreshRemoteSource(*kind, node, definition, force, answer, report, status);
    return RefreshFileSource(node, definition, doNotLocate, askAboutLayout, force, confirmEncoding, answer,
                             report, status);
}

OSErr FetchRecordFields(OpenSource* source, FetchRequest* request, uint8 utf8Wanted, Ptr* buffer,
                        int32* length, int16* fetchStatus, OSErr status) {
    if (status != noErr || !buffer || !length || !fetchStatus)
        return status;
    *buffer = nullptr;
    *length = 0;
    *fetchStatus = kFetchFound;
    // Without a source, a request or something to look up, the result is kFetchFound with a null
    // buffer, so callers have to test the buffer as well as the fetch status.
    if (!source || !request)
        return status;
    const RemoteKind* kind = RemoteKindOfSource(source);
    if (!source->database && !kind)
        return status;
    if (request->recordNumber < 0 && !request->key)
        return status;
    const int16 block = request->substituteBlock;
    // Criteria that were named but are not there must not reach FindRecord, where null criteria
    // would accept the first entry of the key's group.
    if (request->criteriaNamed && !request->searchCriteria) {
        *fetchStatus = kFetchBadTag;
        return CopySubstituteText(block, kSubstituteBadTag, utf8Wanted, buffer, length, status);
    }
    if (kind)
        return kind->fetch(ConnectionOf(*kind, source), request, utf8Wanted, buffer, length, fetchStatus,
                           status);

    OpenDatabase* database = source->database;
    const uint8* entry = nullptr;
    const uint8* bytes = nullptr;
    status = FindRecord(database, request, request->key, request->searchCriteria, &entry, &bytes, status);
    if (status != noErr)
        return status;
    // No entry together with noErr means that nothing matched, which is answered with a substitute
    // text and not with an error.
    if (!entry) {
        *fetchStatus = kFetchNoMatch;
        return CopySubstituteText(block, kSubstituteNoMatch, utf8Wanted, buffer, length, status);
    }
    const ExtractionRecord* extraction = request->extractionRecord;
    if (!extraction) {
        *fetchStatus = kFetchBadTag;
        return CopySubstituteText(block, kSubstituteBadTag, utf8Wanted, buffer, length, status);
    }

    // The name is looked up in the database's own copy of the definition, so edits made to the
    // definition while the source is open do not shift the field numbers.
    Str255 fieldName;
    ReadFieldPString(fieldName, extraction->field, sizeof(Str31));
    int32 start = 0;
    int32 fieldLength = 0;
    if (LocateField(ViewOfCheckedEntry(entry), GetFieldIndexByName(&database->definition, fieldName), &start,
                    &fieldLength) &&
        fieldLength > 0) {
        // The block has the size of the raw field, while length reports what CopyFieldText kept. A
        // value that is not empty passes to the caller with its block; an empty one is disposed of
        // below and treated like a missing field.
        Ptr value = TLWNewPtr(static_cast<uint32>(fieldLength));
        if (!value)
            return kValueMemErr;
        const DefinitionFixedPart& current = database->definition.fixed;
        Str255 qualifier;
        Str255 marker;
        ReadFieldPString(qualifier, current.textQualifier.text, sizeof(Str31));
        ReadFieldPString(marker, current.vtTranslation.text, sizeof(Str31));
        const int32 valueLength = CopyFieldText(reinterpret_cast<uint8*>(value), bytes + start, qualifier[0],
                                                qualifier + 1, current.vtTranslation.on, marker, fieldLength);
        if (valueLength > 0) {
            *buffer = value;
            *length = valueLength;
            return status;
        }
        TLWDisposePtr(value);
    }
    *fetchStatus = kFetchNoData;
    // The extraction record can bring its own text for missing data, which goes before the general
    // substitute. The fetch status is kFetchNoData either way, even when that text is empty.
    if (extraction->nodata == 3) {
        Str255 noData;
        ReadFieldPString(noData, extraction->nodatastring, sizeof(Str31));
        return CopyPStringToNewBuffer(noData, utf8Wanted, buffer, length, status);
    }
    return CopySubstituteText(block, kSubstituteNoData, utf8Wanted, buffer, length, status);
}

OSErr FindRecord(OpenDatabase* database, FetchRequest* request, ConstStringPtr key,
                 const SearchCriteria* criteria, const uint8** entry, const uint8** bytes, OSErr status) {
    if (status != noErr || !entry || !bytes)
        return status;
    *entry = nullptr;
    *bytes = nullptr;
    if (!database || !request)
        return status;

    int32 cOffset = 0;
    int32 remaining = 0;
    int16 mode = kRecordRunOne;
    if (request->recordNumber >= 0) {
        // Starts at -1, so a lookup that sets no offset ends as no match instead of reading from
        // the start of the group.
        int32 offsetInGroup = -1;
        status = LookupByRecordNumber(database, request->recordNumber, &cOffset, &remaining, &offsetInGroup,
                                      nullptr, status);
        if (status != noErr || offsetInGroup < 0 || offsetInGroup >= remaining)
            return status;
        // Moves from the start of the group to the record itself: a group at 400 with 120 bytes
        // and an offset of 48 gives 448 with 72 bytes left.
        cOffset += offsetInGroup;
        remaining -= offsetInGroup;
    } else {
        if (!key)
            return status;
        Str255 prefix;
        Str255 suffix;
        // The two buffers are filled only when their text is switched on, so they may be passed on
        // only then; null stands for no prefix or suffix.
        const bool withPrefix = criteria && criteria->prefix.on;
        const bool withSuffix = criteria && criteria->suffix.on;
        if (withPrefix)
            ReadFieldPString(prefix, criteria->prefix.text, sizeof(Str31));
        if (withSuffix)
            ReadFieldPString(suffix, criteria->suffix.text, sizeof(Str31));
        status = LookupByKey(database, key, withPrefix ? prefix : nullptr, withSuffix ? suffix : nullptr,
                             &cOffset, &remaining, status);
        // One key can lead to several entries, so the whole group is walked, while a record number
        // asks for a single entry.
        mode = kRecordRunGroup;
    }

    int32 counter = 0;
    // The outer loop steps from run to run and the inner one from entry to entry. A group of 300
    // bytes that comes as runs of 200 and 100 takes two rounds.
    while (status == noErr && remaining > 0) {
        int32 runLength = 0;
        status = ReadRecordEntryRun(database, cOffset, remaining, mode, &runLength, status);
        if (status != noErr || runLength <= 0)
            return status;
        // The entry and bytes handed out point into the index window and the data image, not at
        // copies, so they must not be used after the database is closed.
        const uint8* run = IndexWindowBytes(database->sectionC, cOffset, runLength);
        if (!run || runLength > remaining)
            return kIndexSectionCReadErr;
        for (int32 at = 0; at < runLength;) {
            RecordEntryView view;
            const uint8* recordBytes = nullptr;
            uint8 matched = 0;
            status = ReadCandidate(database, run + at, runLength - at, &view, &recordBytes);
            // A failed ReadCandidate needs no test of its own, because MatchSearchCriteria returns
            // a bad status before it looks at its other arguments. The counter runs on across
            // runs, so it is 0 only for the first entry of the group.
            status = MatchSearchCriteria(database, criteria, counter++, mode, run + at, recordBytes, &matched,
                                         status);
            if (status != noErr)
                return status;
            if (matched) {
                *entry = run + at;
                *bytes = recordBytes;
                // Writes the number found back into the request. A request that was used with a
                // key is therefore looked up by this number when it is used again, unless the
                // caller resets it to a negative value.
                request->recordNumber = view.recordNumber;
                return status;
            }
            if (mode == kRecordRunOne)
                return status;
            at += view.entrySize;
        }
        cOffset += runLength;
        remaining -= runLength;
    }
    return status;
}

OSErr MatchSearchCriteria(OpenDatabase* database, const SearchCriteria* criteria, int32 counter, int16 mode,
                          const uint8* entry, const uint8* bytes, uint8* matched, OSErr status) {
    if (status != noErr || !matched)
        return status;
    *matched = 1;
    // Without criteria the first entry of the group wins: counter 0 matches, 1 and above do not.
    if (mode == kRecordRunOne || !criteria) {
        *matched = counter == 0 ? 1 : 0;
        return status;
    }
    if (!database || !entry || !bytes) {
        *matched = 0;
        return status;
    }
    const RecordEntryView view = ViewOfCheckedEntry(entry);
    const bool anyOf = criteria->context == kContextOr;
    // Starts with the neutral value: true when every search has to match, false when one is
    // enough. With no search enabled, the first case accepts any entry and the second accepts
    // none.
    bool result = !anyOf;
    Str255 qualifier;
    ReadFieldPString(qualifier, database->definition.fixed.textQualifier.text, sizeof(Str31));
    for (const FieldSearch& search : criteria->fieldSearch) {
        if (!search.enable)
            continue;
        Str255 fieldName;
        Str255 text;
        ReadFieldPString(fieldName, search.field, sizeof(Str31));
        ReadFieldPString(text, search.string, sizeof(Str31));
        int32 start = 0;
        int32 length = 0;
        // A field that the record does not have counts as not found. That fails the entry when
        // every search has to match, but only adds nothing when one is enough.
        const bool found =
            LocateField(view, GetFieldIndexByName(&database->definition, fieldName), &start, &length) &&
            CompareFieldText(criteria->caseSense, bytes + start, length, text + 1, text[0], qualifier[0],
                             qualifier + 1) == 0;
        result = anyOf ? result || found : result && found;
    }
    *matched = result ? 1 : 0;
    return status;
}

OSErr CountRecords(OpenSource* source, uint8 skipTrailingEmpty, int32* count, OSErr status) {
    if (status != noErr || !count)
        return status;
    *count = 0;
    if (!source)
        return status;
    const RemoteKind* kind = RemoteKindOfSource(source);
    // A count of 0 can also mean that the remote source has no row count statement or that the
    // statement failed.
    if (kind)
        return CountRemoteRows(*kind, *ConnectionOf(*kind, source), count, status);
    OpenDatabase* database = source->database;
    if (!database)
        return status;
    const int32 records = IndexRecordCount(database);
    if (records <= 0)
        return status;
    *count = records;
    if (!skipTrailingEmpty)
        return status;
    // Walks back from the last record to the first one with content. With 10 records of which the
    // last 3 are empty, numbers 9, 8 and 7 are passed over and 6 ends the loop with a count of 7.
    // Empty records before that one still count. After an error the count reached so far is
    // returned with the status.
    for (int32 number = records - 1; number >= 0; --number) {
        FetchRequest request{};
        request.recordNumber = number;
        const uint8* entry = nullptr;
        const uint8* bytes = nullptr;
        status = FindRecord(database, &request, nullptr, nullptr, &entry, &bytes, status);
        *count = number + 1;
        if (status != noErr || (entry && (ViewOfCheckedEntry(entry).flags & kRecordHasContent)))
            return status;
    }
    *count = 0;
    // Reached only when no record has content; the loop itself would have left a count of 1.
    return status;
}

OSErr LookupRecordNumberByKey(OpenSource* source, ConstStringPtr key, const SearchCriteria* criteria,
                              int32* recordNumber, uint8* found, OSErr status) {
    if (status != noErr || !recordNumber || !found)
        return status;
    *recordNumber = -1;
    *found = 0;
    // A source without an open database, a remote one included, is answered with not found and -1,
    // not with an error.
    if (!source || !source->database || !key)
        return status;
    FetchRequest request{};
    // The negative number makes FindRecord search by key; it is overwritten with the number of the
    // record found.
    request.recordNumber = -1;
    request.key = key;
    const uint8* entry = nullptr;
    const uint8* bytes = nullptr;
    status = FindRecord(source->database, &request, key, criteria, &entry, &bytes, status);
    if (status == noErr && entry) {
        *recordNumber = request.recordNumber;
        *found = 1;
    }
    return status;
}

// Tests a definition's source without adding it to the ring. For a remote source, found means that
// a name is set and ready that a trial connection worked; for a file, found means that the data
// file is there and ready that its index can be used without a rebuild. dataFilePath, when given,
// has to hold kSourcePathSize bytes.
OSErr CheckDataSourceStatus(const RecordDefinition* definition, uint8* found, uint8* ready,
                            char* dataFilePath, StringPtr odbcTriple, StringPtr httpTriple, OSErr status) {
    if (status != noErr || !definition || !found || !ready)
        return status;
    *found = 0;
    *ready = 0;
    if (dataFilePath)
        dataFilePath[0] = 0;
    const DefinitionFixedPart& fixed = definition->fixed;
    const int16 mode = GetDataAccessMode(fixed.dataAccessMode);
    if (mode == kAccessODBC)
        return CheckRemoteSource(kOdbcKind, fixed, found, ready, odbcTriple, status);
    if (mode == kAccessHTTP)
        return CheckRemoteSource(kHttpKind, fixed, found, ready, httpTriple, status);

    char indexPath[kSourcePathSize];
    ReadFieldCString(indexPath, fixed.databasePath, sizeof indexPath);
    int16 refNum = -1;
    // When no index can be opened, the data file may still be there under its full path. It is
    // then found but not ready, since an index has to be built first.
    if (indexPath[0] == 0 || TLWOpenFile(indexPath, kTLWPermissionRead, &refNum, nullptr, noErr) != noErr) {
        char fullPath[kDefinitionPathSize];
        ReadFieldCString(fullPath, fixed.databaseFullPath, sizeof fullPath);
        if (fullPath[0] != 0 && TLWFileExists(fullPath)) {
            *found = 1;
            if (dataFilePath)
                ReadFieldCString(dataFilePath, fullPath, kSourcePathSize);
        }
        return status;
    }
    status = AllocateDatabaseHeaderBuffer(status);
    int32 count = kIndexHeaderSize;
    // A file shorter than a full header counts as unreadable and leaves found at 0. The outcome is
    // tested only after the file is closed, so neither way leaves it open.
    const bool read = status == noErr &&
                      TLWReadFile(refNum, gIndexHeaderBuffer, &count, nullptr, noErr) == noErr &&
                      count == kIndexHeaderSize;
    TLWCloseFile(refNum);
    if (!read)
        return status;
    const IndexFileHeader& header = *reinterpret_cast<const IndexFileHeader*>(gIndexHeaderBuffer);
    char path[kIndexDataPathSize];
    ReadFieldCString(path, header.dataFilePath, sizeof path);
    uint32 date = 0;
    // A date that cannot be read is taken for a missing data file here, whereas DatabaseIsCurrent
    // reports it as an error.
    if (TLWGetModificationDate(path, &date) != 0)
        return status;
    *found = 1;
    if (dataFilePath)
        ReadFieldCString(dataFilePath, path, kSourcePathSize);
    // An equal date still counts as current, as in DatabaseIsCurrent. The signature is tested
    // before the definition image is unpacked, since another kind of file would hold no such
    // image.
    if (header.dataFileDate < date || !HasIndexSignature(header))
        return status;
    StoredDefinition stored(header);
    if (!stored.Get())
        return kSourceMemErr;
    *ready = SameIndexLayout(stored.Get(), definition) ? 1 : 0;
    return status;
}

OSErr CopyPStringToNewBuffer(ConstStringPtr text, uint8 utf8Wanted, Ptr* buffer, int32* length,
                             OSErr status) {
    if (status != noErr || !buffer || !length)
        return status;
    *buffer = nullptr;
    *length = 0;
    // An empty text gives a null buffer and length 0 with the status unchanged; no block is made
    // for it.
    if (!text || text[0] == 0)
        return status;
    std::string bytes(reinterpret_cast<const char*>(text + 1), text[0]);
    // The conversion can change the length, for instance when an accented letter of one byte
    // becomes two in UTF-8, so the block is sized from the converted bytes and not from text[0].
    if (utf8Wanted)
        bytes = host::UTF16ToUTF8(host::PlatformToUTF16(bytes));
    Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
    if (!block)
        return kValueMemErr;
    TLWCopyBytes(block, bytes.data(), static_cast<int32>(bytes.size()));
    *buffer = block;
    *length = static_cast<int32>(bytes.size());
    return status;
}

OSErr CloseDataSource(SourceRingNode* node, SourceRingNode** ring, OSErr status) {
    if (!node || !ring)
        return status;
    if (node->source) {
        // Called with noErr and not with the caller's status, so an earlier error cannot hold back
        // a close.
        CloseOdbcConnection(&node->pool, node->source, noErr);
        CloseHttpConnection(&node->pool, node->source, noErr);
        CloseDatabaseFile(&node->pool, node->source, noErr);
    }
    // The source and its connection live in this pool, so it may go only after the closes have
    // used them. The node holds the pool and is freed last.
    TLWPoolDisposeAll(&node->pool);
    // The ring is moved off the node before the node is freed; CloseAllDataSources relies on this
    // to reach an empty ring and end its loop.
    if (node->next == node) {
        *ring = nullptr;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (*ring == node)
            *ring = node->next;
    }
    TLWDisposePtr(reinterpret_cast<Ptr>(node));
    return status;
}

OSErr CloseAllDataSources(OSErr status) {
    while (gSourceRing)
        CloseDataSource(gSourceRing, &gSourceRing, noErr);
    return status;
}

OSErr ShutdownDataSources(OSErr status) {
    CloseAllDataSources(noErr);
    // Files still queued stay for the pruning of the "Index Files" folder.
    EmptyDeleteQueue();
    FreeHeaderBuffer();
    return status;
}

OSErr AllocateDatabaseHeaderBuffer(OSErr status) {
    // An existing buffer is kept with its contents; only a new one is zeroed.
    if (status != noErr || gIndexHeaderBuffer)
        return status;
    gIndexHeaderBuffer = reinterpret_cast<uint8*>(TLWNewPtr(kIndexHeaderSize));
    if (!gIndexHeaderBuffer)
        return kHeaderBufferMemErr;
    TLWZeroBytes(gIndexHeaderBuffer, kIndexHeaderSize);
    return status;
}

OSErr QueueDatabaseFileForDeletion(const char* indexPath, OSErr status) {
    if (status != noErr || !indexPath || indexPath[0] == 0)
        return status;
    // The path is copied, so the caller's string need not last. A path queued twice does no harm:
    // the second time its file is gone and the entry is dropped without an error.
    auto* node = reinterpret_cast<DeleteQueueNode*>(TLWNewPtr(sizeof(DeleteQueueNode)));
    if (!node)
        return kDeleteQueueMemErr;
    TLWCopyTextToCString(node->path, kSourcePathSize, indexPath, strnlen(indexPath, kSourcePathSize));
    if (!gDeleteQueue) {
        node->next = node->previous = node;
        gDeleteQueue = node;
        return status;
    }
    node->next = gDeleteQueue;
    node->previous = gDeleteQueue->previous;
    gDeleteQueue->previous->next = node;
    gDeleteQueue->previous = node;
    return status;
}

OSErr DeleteQueuedDatabaseFiles(OSErr status) {
    // Stops at the first file that cannot be deleted; the entries behind it stay queued for the
    // next call.
    while (status == noErr && gDeleteQueue) {
        DeleteQueueNode* node = gDeleteQueue;
        // A path outside the index folder is not deleted; its entry is dropped like a finished
        // one.
        if (IsInIndexFilesFolder(node->path)) {
            // An open source may still be using the index, so its whole node is closed before the
            // file goes. Pointers to that OpenSource are invalid afterwards.
            SourceRingNode* user = FindFileSourceUsing(node->path);
            if (user)
                CloseDataSource(user, &gSourceRing, noErr);
            if (TLWFileExists(node->path) && TLWDeleteFile(node->path, nullptr, noErr) != noErr)
                status = kQueuedIndexDeleteErr;
        }
        // A file that cannot be deleted is reported once, not on every idle run.
        UnlinkQueueNode(node);
    }
    return status;
}
