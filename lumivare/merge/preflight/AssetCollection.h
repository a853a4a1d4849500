// What follows a preflight: collecting the assets it found (each copied beside an XML list of them all,
// URLs that only answered fetched, each file test-placed when asked), verifying them, and the two
// checks of stored results against a document: are the assets still there, are the linked frames still
// those the preflight saw.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <string>

class TLWReplacingFile;

// Copy results of a line.
constexpr int16 kAssetCopyOK = 0;
constexpr int16 kAssetCopyFailed = 1;

// Copies every found asset into the folder of the list at `listPath` (UTF-8; empty for no list and no
// copies), under its own file name, or under the next free name with "-2", "-3", … before the extension
// where the list, an earlier copy or a file already in the folder has it (no file is ever replaced),
// and writes the list, which names each copy. `download` is the fetch mode of a URL that answered
// without being fetched; `placeTest` test-places each found file. 0, or -1 when the list cannot be made
// or put in place (an error alert names it; the old one is kept).
int16 CollectAssets(const std::string& listPath, int32 download, int16 placeTest, uint8 modalProgress);
// One line of the list: the name, source and copy (escaped), and the status: "MISSING" without a
// source, else "OK" or "IOERROR" by the copy result. The write's status.
int16 WriteAssetXmlLine(TLWReplacingFile* file, const PMString& name, const PMString& source,
                        const PMString& destination, int16 copyResult);
// &, <, > and " as XML references; every other byte as it is.
std::string EscapeXmlAttribute(const std::string& value);
// Test-places every asset that has a path and records the outcome in its place check.
void VerifyAssets();
// Resolves every stored asset's name again: 1 when one is missing or the document cannot be reached.
// *changed (may be null) is set when there was a record to check.
int16 RecheckPreflightAssets(const UIDRef& document, uint8* changed);
// Whether the document's linked picture frames are still those the stored objects name: 0 when they
// are (objects of up to 6 deleted frames are dropped, *changed set), else 1 or the walk's status.
int32 ReconcilePreflightObjects(const UIDRef& document, uint8* changed);
