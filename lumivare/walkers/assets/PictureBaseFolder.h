// The folder that "./" picture values and downloaded assets are taken relative to.
#pragma once

#include "portability/TLWTypes.h"

class IDataBase;

// While a merge builds into a working document, the folder of the merge's template file; otherwise
// the folder of the database's document (GetDocumentFolderPath). UTF-8 into `out`, never cut: empty
// when there is none (a document never saved) or it does not fit `length`. Returns 0.
int32 GetBaseFolderForPicturePaths(IDataBase* database, char* out, int32 length);
