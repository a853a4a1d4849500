// Documents as the application handles them: made, opened from their files, saved, reverted and
// closed, each with its document signals sent to the responders (IResponder), and dumped as text.
// The file format is docs/document-format.md.
#pragma once

#include "ErrorCode.h"
#include "HostDocuments.h"
#include "IDFile.h"
#include "PMRect.h"
#include "PMTypes.h"

#include <string>
#include <vector>

class IDocument;

namespace host {
// A responder refused the save or the revert (the code it left is also the global error code).
constexpr ErrorCode kDocumentSignalRefusedError = 0xFE0301;
// A document has handed out its last UID: it makes no new object (NewUID answers kInvalidUID and posts
// this code as the global error code, so the command or sequence making the object fails).
constexpr ErrorCode kNoUIDLeftError = 0xFE0302;

// One field of a host implementation's stream, in stream order: how the stream holds it, and the JSON
// value the file holds it as. Numbers are big-endian.
struct HostField {
    enum Type {
        kString,        // int32 byte count and UTF-8; a string
        kUTF16,         // int32 count of UTF-16 units and the units; a string
        kUID,           // int32, a reference (0 for none); a whole number
        kUIDs,          // int32 count and the references; a list of whole numbers
        kInt16,         // a whole number
        kInt32,         // a whole number
        kInt64,         // a whole number
        kReal,          // IEEE 754 double; a number (not a NaN or an infinity)
        kBool,          // one byte, 0 or 1; true or false
        kOptionalBytes, // byte 0 or 1, int32 length and the bytes; null or hexadecimal byte pairs
        kRecords,       // int32 count and each record's `fields` in order; a list of objects
        kBosses,        // int32 count and each nested boss (class, implementations); a list of objects
    };
    HostField(const char* fieldName, Type fieldType, std::vector<HostField> recordFields = {},
              bool mayBeAbsent = false)
        : name(fieldName), type(fieldType), fields(std::move(recordFields)), optional(mayBeAbsent) {}

    const char* name;
    Type type;
    // kRecords: the fields of every record.
    std::vector<HostField> fields;
    // kRecords and kUIDs only: a file may leave the field out, for an empty list (files written before
    // it existed); files and dumps leave it out when it is empty. kInt32 likewise, for 0.
    bool optional = false;
    bool LeftOut(const std::string& json) const {
        return optional && (json == "[]" || (type == kInt32 && json == "0"));
    }
};

// A host implementation whose state the file keeps as named JSON fields.
struct HostFieldGroup {
    ImplementationID id;
    const char* name;
    std::vector<HostField> fields;
};

// Every host implementation the file keeps as fields (docs/document-format.md lists them).
const std::vector<HostFieldGroup>& GetHostFieldGroups();
// A group's stream as its fields, one compact JSON object; false when the stream is not exactly what
// the fields describe (the file then keeps it as a stream).
bool HostFieldsFromStream(const HostFieldGroup& group, const std::vector<uint8>& bytes, std::string* json);
// The stream of a group's fields given as a JSON object; false with `problem` naming the field.
bool HostFieldsToStream(const HostFieldGroup& group, const std::string& json, std::vector<uint8>* bytes,
                        std::string* problem);

// "LEFT TOP RIGHT BOTTOM", each number as host::FormatReal writes it: how dumps and listings show bounds.
std::string FormatBounds(const PMRect& bounds);

namespace DocumentFile {
// NewDocument with the new-document signals; null when no document could be made.
IDocument* New(const NewDocumentSettings& settings);
// The document of the file, opened with its UIDs and everything its file holds; a file already open
// answers its open document. Null with `problem` set when the file cannot be read or is refused;
// nothing changes then.
IDocument* Open(const IDFile& file, bool window, std::string* problem);
// Writes the document to its file. A refused save and a failed write leave the file as it was.
ErrorCode Save(IDocument* document, std::string* problem);
// Writes the document to `file`, which becomes its file.
ErrorCode SaveAs(IDocument* document, const IDFile& file, std::string* problem);
// Writes the document to `file`; the document keeps its file and its modified state.
ErrorCode SaveACopy(IDocument* document, const IDFile& file, std::string* problem);
// Puts the document back as its file holds it. The reverted document is a new object: the answer
// replaces `document`, in the document list and in its windows. Null with `problem` set when the
// revert was refused or the file cannot be read; the document is then as it was.
IDocument* Revert(IDocument* document, std::string* problem);
// CloseDocument with the close signals.
ErrorCode Close(IDocument* document);

// One stable line per fact: the layout (layers, masters, spreads, pages, spread layers, page items),
// then every object with its host fields and the streams of the other implementations as hex.
std::vector<std::string> Dump(IDocument* document);
// The dump of a file, read without opening it as a document (no signal is sent).
bool DumpFile(const IDFile& file, std::vector<std::string>* lines, std::string* problem);
} // namespace DocumentFile
} // namespace host
