/*
 * Handles one batch item: runs the preprocessing script, opens the report, processes the document
 * and saves a copy in the same folder. Each step depends on the result of the ones before it, and
 * a copy that fails to save sets the cancel flag, so the rest of the list is not opened.
 */
#include "merge/batch/ProcessDocCallback.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/batch/ProcessDocument.h"
#include "merge/output/MergeScripts.h"
#include "merge/reports/ReportRecords.h"
#include "portability/TLWStringUtils.h"
#include "walkers/document/LVTRLayoutHelper.h"

namespace {
constexpr char kDefaultCopySuffix[] = ".P";
} // namespace

std::string BatchCopyPath(const std::string& path, const std::string& suffix) {
    // The conditional makes a new string in both cases; binding it to a const reference keeps it
    // alive to the end of the function.
    const std::string& insert = suffix.empty() ? std::string(kDefaultCopySuffix) : suffix;
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Only the file name's own '.': one in a folder's name would put the copy into another folder.
    const size_t dot = path.find_last_of('.');
    // With an empty suffix, "/v1.2/list" has its last dot at 3, before the name at 6, and becomes
    // "/v1.2/list.P", while "/jobs/May.indd" becomes "/jobs/May.P.indd".
    if (dot == std::string::npos || dot < nameStart)
        return path + insert;
    return path.substr(0, dot) + insert + path.substr(dot);
}

int32 LVTRProcessDocCallback::ProcessItem(IDFile file, UIDRef* reference, int16 last, int16* cancel) {
    Str255 name;
    TLWPMStringToPlatformPString(PMString::FromUTF8(file.GetName(), PMString::kNoTranslate), name, 255);
    InterfacePtr<IDocument> document;
    if (reference && reference->GetDataBase())
        document = InterfacePtr<IDocument>(*reference, UseDefaultIID());
    // A non-zero answer passes the item over without a report line, and the 0 returned makes it no
    // error.
    if (RunPreprocessingScript() != 0)
        return 0;
    int16 status = OpenReportDocument(name, noErr);
    if (status != noErr)
        return status;
    int16 processed = 0;
    status = ProcessDocument(document.get(), name, last, cancel, &processed, noErr);
    // Comes before the status test, so that a failed document does not leave its lists to the next
    // one. A single report keeps them until the last item.
    if (!gMergePrefs.batchSingleReport || last)
        ClearReportLists();
    if (status != noErr)
        return status;
    if (gMergePrefs.batchSaveCopy && processed && document) {
        PMString suffix;
        TLWPlatformPStringToPMString(suffix, gMergePrefs.batchCopySuffix, 0);
        const IDFile copy(BatchCopyPath(file.GetPath(), suffix.GetUTF8String()));
        TLXLayoutHelper helper;
        const ErrorCode saved = helper.SaveDocumentAs(*reference, copy, 0);
        if (saved != kSuccess) {
            LastStatus = kProcessCopyNotSaved;
            *cancel = 1;
            return saved;
        }
    }
    return 0;
}
