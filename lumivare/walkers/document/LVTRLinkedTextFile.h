// The text of a file a link names, found as the link's pictures are and read through the host's
// import filters.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class IDataBase;
struct AssetFetchInfo;
struct RecordDefinition;

// Resolves the file a link value names (UTF-8 when valueIsUtf8 is 1, else platform text; a value over
// kAssetPathSize bytes is not found, never cut) through the asset resolver with the definition's own
// picture folder, and, unless resolveOnly, reads its text into *out. A missing file is offered to the
// user in the four-button prompt when the preference asks, *keepPrompting (may be null) is not 0 and no
// module keeps alerts to the log: Choose File reads the file chosen, Abort sets *abort, No Prompt clears
// *keepPrompting. 0 when the text was read (with resolveOnly: the file was found), else 1.
int32 ReadLinkedTextFile(const PMString& value, IDataBase* database, int16 valueIsUtf8, int16 resolveOnly,
                         const RecordDefinition* definition, ConstStringPtr linkName, int16* keepPrompting,
                         AssetFetchInfo* fetchInfo, int32* entryIndex, int16* abort, PMString* out);
