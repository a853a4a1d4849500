/*
 * Builds the report as one text in memory and only then encodes and writes it. Both ways of
 * writing a file go through WritePreflightReportToFile between opening and closing a replacing
 * file, and the close is told whether the write succeeded. SavePreflightReport adds the dialog and
 * takes the encoding from the file type picked there.
 */
#include "merge/preflight/PreflightReport.h"

#include "SDKFileHelper.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "merge/PreflightFiles.h"
#include "merge/preflight/AssetTracking.h"
#include "portability/TLWFourCharCode.h"
#include "widgets/TLWFileSaveChooser.h"

#include <new>

namespace {
PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

void AppendTab(PMString& text) {
    text.Append(static_cast<UTF16TextChar>('\t'));
}

// A value other than the two UTF-8 encodings falls back to the platform's own text. The mark adds
// three bytes in front of otherwise identical UTF-8 text.
std::string EncodedText(const PMString& text, int16 encoding) {
    if (encoding != kReportUTF8 && encoding != kReportUTF8WithBOM)
        return text.GetPlatformString();
    std::string bytes = encoding == kReportUTF8WithBOM ? std::string("\xEF\xBB\xBF") : std::string();
    bytes += text.GetUTF8String();
    return bytes;
}
} // namespace

void AppendPreflightReportLines(PMString& text) {
    const PMString newLine = Translated("0x1B9B00kLVTRPreFltRptWriteReportNewLineStringKey");
    PMString fileName, status, path, message;
    int32 code = -1;
    // The rows are numbered from 0, and the first number without a row ends the loop.
    for (int32 n = 0; GetAssetUseDisplay(n, 1, &fileName, nullptr, nullptr, nullptr, &status, &path, &code,
                                         &message, nullptr);
         ++n) {
        text.Append(fileName);
        AppendTab(text);
        text.Append(status);
        AppendTab(text);
        // For an asset without a path the third column reads "a.pdf [message]", or just "a.pdf"
        // when the code is -1.
        if (path.empty()) {
            text.Append(fileName);
            if (code != -1) {
                text.Append(PMString(" [", PMString::kNoTranslate));
                text.Append(message);
                text.Append(static_cast<UTF16TextChar>(']'));
            }
        } else {
            text.Append(path);
        }
        text.Append(newLine);
    }
}

// The titles are three columns parted by two tabs and must stay in step with the columns of the
// use lines.
PMString MakePreflightReportText() {
    PMString text = Translated("0x1B9B00kLVTRPreFltRptWriteReportFileNameColumnTitleKeyy");
    AppendTab(text);
    text.Append(Translated("0x1B9B00kLVTRPreFltRptWriteReportLinkStatusColumnTitleKey"));
    AppendTab(text);
    text.Append(Translated("0x1B9B00kLVTRPreFltRptWriteReportAdditionalInfoColumnTitleKey"));
    text.Append(Translated("0x1B9B00kLVTRPreFltRptWriteReportNewLineStringKey"));
    AppendPreflightReportLines(text);
    return text;
}

int16 WritePreflightReportToFile(TLWReplacingFile* file, int16 status, int16 encoding) {
    if (status != noErr)
        return status;
    std::string bytes;
    // Text is built and encoded before the first write, so running out of memory here leaves the
    // file without content from this report.
    try {
        bytes = EncodedText(MakePreflightReportText(), encoding);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return file->Write(bytes.data(), bytes.size());
}

void WritePreflightReportFile(const std::string& path, int16 encoding) {
    TLWReplacingFile file;
    if (OpenReplacingFile(path, &file) != noErr)
        return;
    const int16 status = WritePreflightReportToFile(&file, noErr, encoding);
    // The close is needed after a failed write too; its second argument is then false.
    CloseReplacingFile(&file, status == noErr, status);
}

int16 SavePreflightReport(int16* saved, int16 status) {
    if (saved)
        *saved = 0;
    if (status != noErr)
        return status;
    SDKFileSaveChooser chooser;
    SetFileChooserTitle(chooser, PMString("0x1B9B00kLVTRPreFltRptSaveReportDialogTitleKey"));
    SetFileChooserDefaultName(chooser, PMString("0x1B9B00kLVTRPreFltRptSaveReportFileNameStringKey"));
    // The order has to match the kReport constants, because the chosen filter index is used as the
    // encoding: 0 for "ASCII", 1 for "UTF-8", 2 for "UTF-8 BOM".
    for (const char* name : {"ASCII", "UTF-8", "UTF-8 BOM"})
        chooser.AddFilter(TLWFourCharCode("TEXT"), PMString("txt", PMString::kNoTranslate),
                          PMString(name, PMString::kNoTranslate));
    // Only a preselection that the user can change. Data types 1 and 2 start on UTF-8, others on
    // platform text, and without a definition the chooser keeps its own default.
    if (const RecordDefinition* definition = FindCurrentDefinition()) {
        const int16 dataType = definition->fixed.dataType;
        chooser.SetFilterIndex(dataType == 1 || dataType == 2 ? kReportUTF8 : kReportPlatformText);
    }
    chooser.ShowDialog();
    if (!chooser.IsChosen())
        return status;
    const int32 filter = chooser.GetFilterIndex();
    // An index outside 0 to 2 falls back to platform text.
    const int16 encoding =
        filter >= 0 && filter <= kReportUTF8WithBOM ? static_cast<int16>(filter) : kReportPlatformText;
    const std::string path = chooser.GetPath().GetUTF8String();
    TLWReplacingFile file;
    const int16 opened = OpenReplacingFile(path, &file);
    if (opened != noErr)
        return opened;
    status = WritePreflightReportToFile(&file, status, encoding);
    // The write's status goes through the close, whose result replaces it and is what the caller
    // gets.
    status = CloseReplacingFile(&file, status == noErr, status);
    if (saved)
        *saved = 1;
    return status;
}
