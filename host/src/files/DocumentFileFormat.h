// The document file: reading and writing the JSON text of a document's database, and the objects as
// that text sees them (host fields by name, other implementations as streams).
#pragma once

#include "HostDocumentFiles.h"
#include "PersistentDataBase.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host {
// An object as the file holds it.
struct FileObject {
    UID uid;
    ClassID cls;
    // Host implementations as their groups' fields: (group, the fields as compact JSON text per field).
    struct Group {
        const HostFieldGroup* group;
        std::vector<std::string> values;
    };
    std::vector<Group> groups;
    // Every other persistent implementation: its stream, by implementation ID; those of modules not
    // loaded now included, unchanged since the file was read.
    std::map<uint32, std::vector<uint8>> streams;
};

// The database's objects in UID order, one at a time: a document of a hundred thousand objects never
// has more than one object's text alive.
void VisitFileObjects(const PersistentDataBase& database,
                      const std::function<void(const FileObject&)>& visit);
// Takes the file's text in pieces, in order; false stops the writing.
using TextPieceWriter = std::function<bool(const char* text, size_t size)>;
// The file's text made in one pass, object by object, and handed on in pieces as it is made: neither the
// whole text nor more than one object's streams are held, and nothing written is read back. False when
// `write` refused a piece. What the text holds is taken as it is: CheckDocumentForWriting is for a caller
// that wants a save checked.
bool WriteDocumentFileText(const PersistentDataBase& database, const TextPieceWriter& write);
// The same text whole (tests, checks).
std::string DocumentFileText(const PersistentDataBase& database);
// A database read from the text, its modified flag clear; null, with `problem` naming the place,
// when the text is refused. The database's root is the document.
std::unique_ptr<PersistentDataBase> ReadDocumentFileText(const std::string& text, std::string* problem);
// Refuses, with `problem` naming the object and field, a document whose references name objects of the
// wrong kind, whose pages lie on more than one spread, or whose layout hierarchy is no tree (parents and
// children that disagree, loops, objects deeper than kMaxHierarchyDepth).
bool CheckDocumentStructure(const PersistentDataBase& database, std::string* problem);
// The layout hierarchy part of CheckDocumentStructure alone: parents and children agree, no loops, no
// object deeper than kMaxHierarchyDepth. Linear in the objects, and cheap enough for every save.
bool CheckLayoutHierarchy(const PersistentDataBase& database, std::string* problem);
// What a file written now would be refused for on reading: CheckDocumentStructure, and UIDs that are
// not all below the next UID.
bool CheckDocumentForWriting(const PersistentDataBase& database, std::string* problem);
// The same from a file: `problem` then starts "document file PATH: ". A file that is not a regular
// file (a folder, a device, a pipe) is refused without being read.
std::unique_ptr<PersistentDataBase> ReadDocumentFile(const IDFile& file, std::string* problem);
// The streams a database carries for implementations no loaded module registered go with it.
void ForgetCarriedStreams(const PersistentDataBase* database);
} // namespace host
