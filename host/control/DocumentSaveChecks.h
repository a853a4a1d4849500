// Whether document saves check the document first (host::DocumentFile, HostDocumentFiles.h).
#pragma once

namespace host {
namespace DocumentFile {
// Whether a save first checks the whole document as opening its file would (the structure, the UIDs)
// and refuses to write a damaged one, naming the damage. A save writes in one pass and reads nothing
// back, so the whole check is off unless a user asks for it (`dtphost --check-saves`) or the build is a
// debug build; the layout hierarchy (parents and children that agree, no loop) is checked on every save.
void SetSaveChecks(bool on);
bool SaveChecks();
} // namespace DocumentFile
} // namespace host
