// Documents as the application handles them: made, opened from their files, saved, reverted and
// closed, each with its document signals sent to the responders (IResponder), and dumped as text.
// The file format is docs/document-format.md.
#pragma once

#include "ErrorCode.h"
#include "HostDocuments.h"
#include "IDFile.h"
#include "PMTypes.h"

#include <string>
#include <vector>

class IDocument;

namespace host {
// A responder refused the save or the revert (the code it left is also the global error code).
constexpr ErrorCode kDocumentSignalRefusedError = 0xFE0301;

// One field of a host implementation's stream, in stream order.
struct HostField {
    enum Type { kString, kUID, kUIDs, kInt16, kInt32, kBool, kOptionalBytes };
    const char* name;
    Type type;
};

// A host implementation whose state the file keeps as named JSON fields.
struct HostFieldGroup {
    ImplementationID id;
    const char* name;
    std::vector<HostField> fields;
};

// Every host implementation the file keeps as fields (docs/document-format.md lists them).
const std::vector<HostFieldGroup>& GetHostFieldGroups();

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

// One stable line per fact: the layout (masters, spreads, pages, page items), then every object with
// its host fields and the streams of the other implementations as hex.
std::vector<std::string> Dump(IDocument* document);
// The dump of a file, read without opening it as a document (no signal is sent).
bool DumpFile(const IDFile& file, std::vector<std::string>* lines, std::string* problem);
} // namespace DocumentFile
} // namespace host
