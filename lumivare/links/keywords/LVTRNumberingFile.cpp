/*
 * Writes a run of consecutive numbers to a text file the user picks. WriteNumberingFile gets the
 * path, opens the replacing file, reads the settings from gMergePrefs and lets WriteNumberLines
 * write the header and lines. Commit comes last and is reached only when every write succeeded.
 */
#include "links/keywords/LVTRNumberingFile.h"

#include "IDFile.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextFileChooser.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWReplacingFile.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr size_t kNumberingPathSize = 1024;

struct NumberingSettings {
    int32 start = 0;
    int32 end = 0;
    PMString prefix;
    PMString suffix;
    int32 width = 0;
    PMString pad;
};

// The field may fill all 64 bytes without a terminating null, so strnlen bounds the read.
// kNoTranslate keeps the user's text from being taken for a string key.
PMString PrefsText(const char (&field)[64]) {
    return PMString(std::string(field, strnlen(field, sizeof field)).c_str(), PMString::kNoTranslate);
}

NumberingSettings ReadNumberingSettings() {
    NumberingSettings settings;
    settings.start = PrefsText(gMergePrefs.numberingStart).GetAsNumber();
    settings.end = PrefsText(gMergePrefs.numberingEnd).GetAsNumber();
    settings.prefix = PrefsText(gMergePrefs.numberingPrefix);
    settings.suffix = PrefsText(gMergePrefs.numberingSuffix);
    settings.width = gMergePrefs.numberingWidth;
    // A pad character of 0 makes an empty string, so no padding appears whatever the width.
    const char pad[2] = {static_cast<char>(gMergePrefs.numberingPadChar), '\0'};
    settings.pad = PMString(pad, PMString::kNoTranslate);
    return settings;
}

bool ChooseNumberingFile(std::string* path) {
    return ChooseTextFileToSave("0x1B9B00kLVTRNumberingUtilitySaveFileDialogTitleKey",
                                "0x1B9B00kLVTRNumberingUtilitySaveFileNameStringKey", path);
}

// Does nothing once a status has failed and passes it on, so the first error survives.
OSErr WriteText(TLWReplacingFile* file, const PMString& text, OSErr status) {
    if (status != noErr)
        return status;
    const std::string bytes = text.GetPlatformString();
    return file->Write(bytes.data(), bytes.size());
}

// Every number of the run, one line each, the header before the first. Counted in 64 bits, so that a
// run ending at either end of int32 stops after its last number.
// The progress names the file the numbers go to ("Writing the numbers to Numbers.txt").
OSErr WriteNumberLines(TLWReplacingFile* file, const std::string& path, const NumberingSettings& settings,
                       OSErr status) {
    const int64 start = settings.start;
    const int64 end = settings.end;
    // With start = end the step is -1 but is never applied, as the loop ends after the first
    // number.
    const int64 step = start < end ? 1 : -1;
    // Both ends count: 5 to 8 and 8 to 5 each give 4 lines.
    const int64 lineCount = (start < end ? end - start : start - end) + 1;
    // A tenth of the larger end's absolute value, at least 1 so that the remainder below never
    // divides by zero. For 1 to 500 it is 50; at number 50 the progress is 50 * 100 / 500 = 10
    // percent.
    const int64 progressStep = std::max<int64>(1, std::llabs(start < end ? end : start) / 10);
    uint8 message[256];
    GetMessageText(message, lvmsg::kNumberingProgress);
    Str255 name;
    TLWPMStringToPlatformPString(PMString::FromUTF8(IDFile(path).GetName(), PMString::kNoTranslate), name,
                                 255);
    ReplacePlaceholdersInPString(message, name, nullptr, nullptr);
    ShowProgress(message, 0, 1, 0, noErr, 0);

    PMString text("0x1B9B00kLVTRNumberingUtilityDataFileHeaderStringKey");
    text.Translate();
    text.SetTranslatable(kFalse);
    text.Append("\r\n");
    int64 written = 0;
    for (int64 number = start;; number += step) {
        // On the first pass text still holds the header, so header and first number go out in one
        // write; afterwards it is cleared for each line.
        AppendPaddedNumber(text, static_cast<int32>(number), settings.prefix, settings.suffix, settings.width,
                           settings.pad);
        text.Append("\r\n");
        status = WriteText(file, text, status);
        text.Clear();
        ++written;
        if (number % progressStep == 0)
            ShowProgress(message, static_cast<int16>(std::min<int64>(100, written * 100 / lineCount)), 1, 0,
                         noErr, 0);
        // Tested before the step is added, so the end number itself is written.
        if (number == end || status != noErr)
            break;
    }
    ShowProgress(message, -1, 1, 0, noErr, 0);
    return status;
}
} // namespace

void AppendPaddedNumber(PMString& out, int32 number, const PMString& prefix, const PMString& suffix,
                        int32 width, const PMString& pad) {
    PMString digits("", PMString::kNoTranslate);
    digits.AppendNumber(number);
    out.Append(prefix);
    // Prefix and suffix do not count towards the width. With width 5 and pad "0", 42 becomes 00042
    // and -42 becomes 00-42, the pad standing before the minus sign.
    for (int32 count = std::min(width, kNumberingMaxWidth) - digits.CharCount(); count > 0; --count)
        out.Append(pad);
    out.Append(digits);
    out.Append(suffix);
}

int16 WriteNumberingFile() {
    std::string path;
    if (!ChooseNumberingFile(&path))
        return 0;
    // A path of 1023 bytes is accepted, one of 1024 refused.
    if (path.size() >= kNumberingPathSize)
        return kNumberingCreateFailed;
    TLWReplacingFile file;
    if (file.Open(path) != noErr)
        return kNumberingCreateFailed;
    const OSErr status = WriteNumberLines(&file, path, ReadNumberingSettings(), noErr);
    if (status != noErr)
        return status;
    // The swap can fail too, so its status is the result.
    return file.Commit();
}
