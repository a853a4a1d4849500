/*
 * Lets the user pick a text file and hands its content back as a record range. The file passes a
 * size test on disk, then a length test once its text is prepared, then a trial parse. The
 * caller's text is written only after the last test, so each refusal leaves it as it was.
 */
#include "ui/dialogs/records/LVTRRangeFileImport.h"

#include "FileChooser.h"
#include "data/access/RangeImport.h"
#include "data/access/RecordRanges.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"

#include <boost/filesystem.hpp>

#include <string>
#include <vector>

namespace {
constexpr char kImportTitleKey[] = "0x1B9E00kLVTREditRecordRangeDialogImportDialogTitleKey";
constexpr char kImportTooLargeKey[] = "0x1B9E00kLVTRRecordRangeImportFileTooLargeErrorKey";

PMString Literal(const std::string& utf8) {
    return PMString::FromUTF8(utf8, PMString::kNoTranslate);
}
} // namespace

bool16 ImportRecordRangeFile(PMString* text) {
    IDFile file;
    const std::vector<host::FileFilter> filters = {
        {0, "", Literal("TEXT file(text)")},
        {0, "txt", Literal("TEXT file(txt)")},
    };
    if (!host::ChooseFileToOpen(PMString(kImportTitleKey, PMString::kTranslatable), filters, &file))
        return kFalse;
    const PMString limit = Literal(std::to_string(kRangeImportLimit));
    boost::system::error_code error;
    const uintmax_t size = boost::filesystem::file_size(file.GetPath(), error);
    // A size that cannot be read does not refuse the file; the read below then decides, and empty
    // text ends the import. Both alerts name the character limit, not this file size limit.
    if (!error && size > kRangeImportFileLimit) {
        ShowErrorByKeyWithArgs(kImportTooLargeKey, nullptr, &limit, nullptr);
        return kFalse;
    }
    PMString imported;
    ReadTextFileToString(imported, file);
    if (imported.empty())
        return kFalse;
    if (!PrepareImportedRangeText(imported)) {
        ShowErrorByKeyWithArgs(kImportTooLargeKey, nullptr, &limit, nullptr);
        return kFalse;
    }
    int32 first = 0;
    int32 last = 0;
    // The parse serves only as a test: the bounds it finds are dropped and the text itself is
    // returned.
    if (ParseRecordRange(imported, &first, &last, nullptr, nullptr) != kRangeOK)
        return kFalse;
    *text = imported;
    return kTrue;
}
