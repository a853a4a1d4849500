// The dump handed on line by line (host::DocumentFile, HostDocumentFiles.h): a dump of a large document
// never holds all its text at once.
#pragma once

#include "IDFile.h"

#include <functional>
#include <string>

class IDocument;

namespace host {
namespace DocumentFile {
// The lines of DumpFile, each handed to `line` as soon as it is made. Nothing is handed on when the file
// cannot be read.
bool DumpFile(const IDFile& file, const std::function<void(const std::string&)>& line, std::string* problem);
// The lines of Dump for a document in memory, each handed to `line` as soon as it is made.
void Dump(IDocument* document, const std::function<void(const std::string&)>& line);
} // namespace DocumentFile

// The lines of AppendStoryLines (HostText.h), each handed to `line` as it is made.
void AppendStoryLines(IDocument* document, const std::function<void(std::string&&)>& line);
} // namespace host
