/*
 * Turns action-frame and variable-table records into JSON text and back, and stores, fetches and
 * removes them through the data tag manager. Both kinds share the Encode and Decode templates; a
 * RecordNames constant supplies the member names and messages that differ. A get fetches a copy of
 * the stored block and lets Decode free it, while a set encodes a new block and gives it away to
 * the manager. Callers have to look at the record's status as well as the answer: an answer of 0
 * with status -1 means there was no usable record.
 */
#include "links/LVTRAttributeRecords.h"
#include "JsonAllocator.h"

#include "ISession.h"
#include "ITableModel.h"
#include "InterfacePtr.h"
#include "foundation/messages/LVTRMessages.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>

namespace {
// The member names and messages of one kind of record.
struct RecordNames {
    const char* record;
    const char* critList;
    const char* actionList;
    const char* decoder;
    const char* parseError;
    const char* encodeError;
};

constexpr RecordNames kActionFrameNames{
    "actionFrameAttrRec",
    "actionFrameCritList",
    "actionFrameActionList",
    "DecodeActionFrameAttrRec",
    "DecodeActionFrameAttrRec(): Cannot parse actionFrameAttrRec JSON buffer.",
    "EncodeActionFrameAttrRec(): Could not allocate memory for ActionFrameAttrRec JSON buffer."};

constexpr RecordNames kVarTableNames{
    "varTableAttrRec",
    "varTableCritList",
    "varTableActionList",
    "DecodeVarTableAttrRec",
    "DecodeVarTableAttrRec(): Cannot parse VarTableAttrRec JSON buffer.",
    "EncodeVarTableAttrRec(): Could not allocate memory for VarTableAttrRec JSON buffer."};

constexpr const char* kApplyFailedKey = "0x1B9B00kLVTRErrorApplySequenceFailed";

// Never reset: a caller reads it before and after a decode and looks for a difference. It rises
// for text that does not parse and for a missing or malformed member, even when alerts are off;
// null and empty text leave it alone.
uint32 gDecodeFailures = 0;

void Alert(const std::string& text, int16 alerts) {
    if (alerts)
        ShowErrorString(PMString::FromUTF8(text, PMString::kNoTranslate));
}

void AlertMissing(const RecordNames& names, const char* member, int16 alerts) {
    ++gDecodeFailures;
    Alert(std::string(names.decoder) + "(): JSON object missing member '" + member + "'.", alerts);
}

using Writer = JsonWriter;

void WriteList(Writer& writer, const char* name, const std::vector<CritActionItem>& list) {
    writer.Key(name);
    writer.StartArray();
    for (const CritActionItem& element : list) {
        const std::string arg = element.arg.GetUTF8String();
        writer.StartObject();
        writer.Key("item");
        writer.Int(element.item);
        writer.Key("arg");
        // The length is passed along so that a zero character inside the argument does not cut it
        // short; ReadList takes the length back in the same way.
        writer.String(arg.data(), static_cast<rapidjson::SizeType>(arg.size()));
        writer.Key("context");
        writer.Int(element.context);
        writer.EndObject();
    }
    writer.EndArray();
}

// Writes an object with "version" 1 and one member named after the record, which holds the
// criteria list and the action list. Decode does not look at the version. The output is null until
// the block is complete, so a failure hands out nothing to free; on success the block belongs to
// the caller.
template <typename Record> int Encode(const Record* record, Ptr* out, const RecordNames& names) {
    if (!record || !out)
        return 1;
    *out = nullptr;
    JsonStringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("version");
    writer.Int(1);
    writer.Key(names.record);
    writer.StartObject();
    WriteList(writer, names.critList, record->critList);
    WriteList(writer, names.actionList, record->actionList);
    writer.EndObject();
    writer.EndObject();
    // Excludes a terminating zero: the block holds the bare text and its size is the one record of
    // where the text ends.
    const uint32 length = static_cast<uint32>(buffer.GetSize());
    // A zero-sized block may come back null; the text is never empty.
    Ptr block = TLWNewPtr(length);
    if (!block) {
        Alert(names.encodeError, 1);
        return 1;
    }
    std::memcpy(block, buffer.GetString(), length);
    *out = block;
    return 0;
}

// Reads one list; false when it is not an array of objects of an int32 "item" and "context" and a
// string "arg": such a list counts as missing. What was read before the fault stays in the list.
bool ReadList(const JsonValue& list, std::vector<CritActionItem>* out) {
    if (!list.IsArray())
        return false;
    for (const JsonValue& element : list.GetArray()) {
        if (!element.IsObject())
            return false;
        const auto item = element.FindMember("item");
        const auto arg = element.FindMember("arg");
        const auto context = element.FindMember("context");
        // IsInt also refuses a number outside int32, such as 3000000000, and one written with a
        // fraction, such as 1.0. One bad element fails the whole list.
        if (item == element.MemberEnd() || !item->value.IsInt() || arg == element.MemberEnd() ||
            !arg->value.IsString() || context == element.MemberEnd() || !context->value.IsInt())
            return false;
        // Without an output the list is still checked in full, which lets Decode test a text with
        // a null record.
        if (out) {
            CritActionItem read;
            read.item = item->value.GetInt();
            read.arg = PMString::FromUTF8(std::string(arg->value.GetString(), arg->value.GetStringLength()),
                                          PMString::kNoTranslate);
            read.context = context->value.GetInt();
            out->push_back(std::move(read));
        }
    }
    return true;
}

// Answers 1 for null or unparsable text and 0 otherwise, including text that lacks a member. The
// text {} for an action frame, for instance, adds one decoding failure, names actionFrameAttrRec
// in the alert and answers 0 with status -1. With freeText set the block is freed on failure too.
template <typename Record>
int Decode(Ptr text, int16 freeText, Record* record, const RecordNames& names, int16 alerts) {
    // Leaves before the record is touched, so its old status and lists remain.
    if (!text)
        return 1;
    if (record) {
        record->status = -1;
        record->critList.clear();
        record->actionList.clear();
    }
    // Sized by the block, as the text has no terminator. Once copied, the block can be freed at
    // once and the returns below have nothing to release.
    const std::string copy(text, TLWGetPtrSize(text));
    if (freeText)
        TLWDisposePtr(text);
    // An empty block means no record: no alert and no counted failure, with the status left at -1.
    if (copy.empty())
        return 0;
    JsonDocument document;
    // Iterative: a stored text of any depth cannot run the stack out.
    document.Parse<rapidjson::kParseIterativeFlag>(copy.data(), copy.size());
    if (document.HasParseError()) {
        ++gDecodeFailures;
        Alert(names.parseError, alerts);
        return 1;
    }
    const JsonValue* body = nullptr;
    // FindMember may only be asked of an object, so the root's type is tested first. A root or
    // record member of another type is reported as a missing record.
    if (document.IsObject()) {
        const auto member = document.FindMember(names.record);
        if (member != document.MemberEnd() && member->value.IsObject())
            body = &member->value;
    }
    if (!body) {
        AlertMissing(names, names.record, alerts);
        return 0;
    }
    const JsonValue& lists = *body;
    const auto criteria = lists.FindMember(names.critList);
    if (criteria == lists.MemberEnd() || !ReadList(criteria->value, record ? &record->critList : nullptr)) {
        AlertMissing(names, names.critList, alerts);
        return 0;
    }
    const auto actions = lists.FindMember(names.actionList);
    if (actions == lists.MemberEnd() || !ReadList(actions->value, record ? &record->actionList : nullptr)) {
        AlertMissing(names, names.actionList, alerts);
        return 0;
    }
    // Set last, so that 0 vouches for both lists having been read to the end; after a fault the
    // lists may be partly filled while the status stays -1.
    if (record)
        record->status = 0;
    return 0;
}

// The reference gained from QueryInterface passes to the caller, whose InterfacePtr releases it.
// Null without a session.
ILVTRDataTagManager* QueryManager() {
    ISession* session = GetExecutionContextSession();
    return session ? static_cast<ILVTRDataTagManager*>(session->QueryInterface(IID_ILVTRDATATAGMANAGER))
                   : nullptr;
}

tagDataRec TableIdentity() {
    tagDataRec identity;
    InitTagDataRec(&identity, 0);
    return identity;
}
} // namespace

uint32 CountAttrRecordDecodeFailures() {
    return gDecodeFailures;
}

int EncodeActionFrameAttrRec(const ActionFrameAttrRec* record, Ptr* out) {
    return Encode(record, out, kActionFrameNames);
}

int EncodeVarTableAttrRec(const VarTableAttrRec* record, Ptr* out) {
    return Encode(record, out, kVarTableNames);
}

int DecodeActionFrameAttrRec(Ptr text, int16 freeText, ActionFrameAttrRec* record, int16 alerts) {
    return Decode(text, freeText, record, kActionFrameNames, alerts);
}

int DecodeVarTableAttrRec(Ptr text, int16 freeText, VarTableAttrRec* record, int16 alerts) {
    return Decode(text, freeText, record, kVarTableNames, alerts);
}

// Answers 1 for an invalid frame or a missing manager, the manager's own error, or Decode's
// answer. Since 1 can mean several of these, CollectActionFrames compares the failure count as
// well.
int32 GetActionFrameAttrRec(const UIDRef& frame, ActionFrameAttrRec* record, int16 alerts) {
    // Set ahead of the checks, so that the early returns below also leave the record marked as not
    // read.
    if (record)
        record->status = -1;
    InterfacePtr<ILVTRDataTagManager> manager(QueryManager());
    if (!frame.IsValid() || !manager)
        return 1;
    Ptr data = nullptr;
    const int32 read = manager->GetActionFrameData(frame, nullptr, &data);
    if (read != 0) {
        // A block may have been handed over along with an error, and it is still this function's
        // to free.
        if (data)
            TLWDisposePtr(data);
        return read;
    }
    if (!data)
        return 0;
    return DecodeActionFrameAttrRec(data, 1, record, alerts);
}

// The record is not const because its status reports the outcome: -1 from the start, 0 once the
// manager has stored the text.
int32 SetActionFrameAttrRec(const UIDRef& frame, ActionFrameAttrRec* record) {
    if (record)
        record->status = -1;
    InterfacePtr<ILVTRDataTagManager> manager(QueryManager());
    if (!frame.IsValid() || !record || !manager)
        return 1;
    // Encode fails here only for want of memory and has then shown its own alert, so none is
    // added.
    Ptr block = nullptr;
    if (EncodeActionFrameAttrRec(record, &block) != 0)
        return 1;
    // The manager takes the block whatever the outcome.
    const int32 written = manager->SetActionFrameData(frame, nullptr, block);
    if (written != 0) {
        ShowErrorByKey(kApplyFailedKey);
        return written;
    }
    record->status = 0;
    return 0;
}

// An answer of 0 says no more than that the frame was valid; a missing manager and the removal's
// own answer are not passed on.
int32 RemoveActionFrameAttrRec(const UIDRef& frame) {
    if (!frame.IsValid())
        return 1;
    InterfacePtr<ILVTRDataTagManager> manager(QueryManager());
    if (manager)
        manager->RemoveActionFrameData(frame);
    return 0;
}

// Text that is not JSON answers 1, which ends ApplyVarTables; a table without a record, or with an
// incomplete one, answers 0 with status -1 and is passed over.
int32 GetVarTableAttrRec(ITableModel* table, VarTableAttrRec* record) {
    if (record)
        record->status = -1;
    InterfacePtr<ILVTRDataTagManager> manager(QueryManager());
    if (!table || !manager)
        return 1;
    // Goes in initialised and comes back with the strings of the table's attribute, which the
    // owner test below depends on.
    tagDataRec identity = TableIdentity();
    Ptr data = nullptr;
    const int32 read = manager->GetTableTagData(table, &identity, &data);
    if (read != 0) {
        if (data)
            TLWDisposePtr(data);
        return read;
    }
    if (!data)
        return 0;
    // An attribute of another owner counts as no record. Its data is a copy made for this call and
    // has to be freed before leaving.
    if (identity.owner != PMString("Tessaro", PMString::kNoTranslate)) {
        TLWDisposePtr(data);
        return 0;
    }
    return DecodeVarTableAttrRec(data, 1, record);
}

int32 SetVarTableAttrRec(ITableModel* table, VarTableAttrRec* record) {
    if (record)
        record->status = -1;
    InterfacePtr<ILVTRDataTagManager> manager(QueryManager());
    if (!table || !record || !manager)
        return 1;
    Ptr block = nullptr;
    if (EncodeVarTableAttrRec(record, &block) != 0)
        return 1;
    // Supplies the strings stored with the attribute; GetVarTableAttrRec accepts the data later
    // only if the owner among them is the one it tests for.
    const tagDataRec identity = TableIdentity();
    const int32 written = manager->SetTableTagData(table, &identity, block);
    // The block is not freed on this path, since the manager has taken it even when the write
    // failed.
    if (written != 0) {
        ShowErrorByKey(kApplyFailedKey);
        return written;
    }
    record->status = 0;
    return 0;
}

int32 RemoveVarTableAttrRec(ITableModel* table) {
    if (!table)
        return 1;
    InterfacePtr<ILVTRDataTagManager> manager(QueryManager());
    if (manager) {
        // The manager replaces the attribute by one without data, so a later GetVarTableAttrRec
        // gets a null block and reports no record.
        const tagDataRec identity = TableIdentity();
        manager->ClearTableTagDataCommand(table, &identity);
    }
    return 0;
}
