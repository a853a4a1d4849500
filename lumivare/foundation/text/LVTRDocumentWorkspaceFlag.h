// The document workspace's flag that text imports take over (IDocWorkspaceFlag), set through the host's
// command so that the change is undone with the sequence it ran in.
#pragma once

#include "ErrorCode.h"
#include "portability/TLWTypes.h"

class IDocument;

// Sets the flag of the document's workspace: 0, the command's error, or kFailure without a document or
// command.
ErrorCode SetDocumentWorkspaceFlag(IDocument* document, uint16 on);
