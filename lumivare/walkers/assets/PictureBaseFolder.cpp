#include "walkers/assets/PictureBaseFolder.h"

#include "data/access/MergeState.h"
#include "walkers/assets/LVTRAssetResolver.h"

int32 GetBaseFolderForPicturePaths(IDataBase* database, char* out, int32 length) {
    // The working document is a copy in the work folder: its pictures lie beside the template.
    if (gMergeState.workingDocument.IsValid())
        GetFolderPathOfFile(gMergeState.templateFile, out, length);
    else
        GetDocumentFolderPath(database, out, length);
    return 0;
}
