/*
 * Turns numbers, string keys, Pascal strings and host strings into finished texts and puts them
 * before the user as alerts, questions or a four-button prompt. A number becomes a key through a
 * table built at first use, and the key a translated text whose markers then take the arguments.
 * Error alerts end in PresentErrorAlert, which chooses between screen and log, questions in
 * AskQuestion, and prompts in RunPrompt. SetErrorDetail parks one text for one error number; the
 * next alert for that number without a text of its own takes it and empties the slot.
 */
#include "foundation/messages/LVTRMessages.h"

#include "CAlert.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRErrorDetail.h"
#include "foundation/messages/LVTRFolders.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

uint8 gModuleMode = 0;
uint8 gShowAlertsInModuleMode = 0;
char* gErrorLogPath = nullptr;
StringPtr gPendingErrorText = nullptr;

namespace {
constexpr int16 kMessageCount = 236;
constexpr int16 kErrorCount = 377;
// Keys of these numbers end in "Keyy": the string tables have always spelt them so.
constexpr int16 kMessageKeyyNumbers[] = {65, 87, 88, 122, 158, 232};
constexpr int16 kErrorKeyyNumbers[] = {124, 234, 247, 328, 363};

constexpr int32 kModalAlertDialogRsrcID = 306;
constexpr const char* kProductName = "Lumivare";
constexpr const char* kContinueKey = "0x1B9B00kLVTRContinueButtonTitleKey";
constexpr const char* kAbortKey = "0x1B9B00kLVTRAbortButtonTitleKey";
constexpr const char* kNoPromptKey = "0x1B9B00kLVTRNoPromptButtonTitleKey";
constexpr const char* kChooseFileKey = "0x1B9B00kLVTRChooseFileButtonTitleKey";

template <size_t N>
std::vector<std::string> BuildKeys(const char* stem, int16 count, const int16 (&keyyNumbers)[N]) {
    // Slot 0 stays empty so that a number is its own index. Message 65 is in the list and becomes
    // "0x1B9B00kLVTRMsgStr65Keyy"; message 66 is not and ends in "66Key".
    std::vector<std::string> keys(count + 1);
    for (int16 n = 1; n <= count; ++n) {
        const bool keyy =
            std::find(std::begin(keyyNumbers), std::end(keyyNumbers), n) != std::end(keyyNumbers);
        keys[n] = stem + std::to_string(n) + (keyy ? "Keyy" : "Key");
    }
    return keys;
}

const std::vector<std::string>& MessageKeys() {
    // Built at the first call and never changed afterwards, so the pointers that KeyOf takes from
    // it stay valid.
    static const std::vector<std::string> keys =
        BuildKeys("0x1B9B00kLVTRMsgStr", kMessageCount, kMessageKeyyNumbers);
    return keys;
}

const std::vector<std::string>& ErrorKeys() {
    static const std::vector<std::string> keys =
        BuildKeys("0x1B9B00kLVTRErrStr", kErrorCount, kErrorKeyyNumbers);
    return keys;
}

const char* KeyOf(const std::vector<std::string>& keys, int16 n) {
    // With 236 messages the table has 237 slots: 236 is the last number that gives a key, while 0
    // and 237 give null.
    return n >= 1 && n < static_cast<int16>(keys.size()) ? keys[n].c_str() : nullptr;
}

void GetKeyText(StringPtr destination, const char* key) {
    if (!destination)
        return;
    // The length byte is cleared first, so a null key leaves an empty string and not what the
    // buffer held before.
    destination[0] = 0;
    if (key)
        TLWGetTranslatedPString(key, destination);
}

PMString Translated(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    return text;
}

PMString HostTextOf(ConstStringPtr platform) {
    PMString text;
    TLWPlatformPStringToPMString(text, platform, 0);
    return text;
}

// The one way every error alert goes: shown unless a driving module keeps alerts to the log, logged
// while a module drives the plug-in.
void PresentErrorAlert(PMString text) {
    text.Translate();
    // Module mode off: shown, not logged. Module mode on: logged, and shown as well only when
    // gShowAlertsInModuleMode is set.
    if (!gModuleMode || gShowAlertsInModuleMode) {
        const AlertsSwitchedOn alerts;
        CAlert::ErrorAlert(text);
    }
    if (gModuleMode) {
        Str255 line;
        line[0] = 0;
        // 255 is the most that one length byte can count. The log gets that length separately,
        // since a Pascal string has no terminating NUL.
        TLWPMStringToPlatformPString(text, line, 255);
        AppendToErrorLogFile(reinterpret_cast<const char*>(line + 1), line[0]);
    }
}

bool16 AskQuestion(PMString message, uint8 yesNo, int16 icon) {
    message.Translate();
    const PMString first = yesNo ? PMString("Yes", PMString::kNoTranslate) : Translated(kContinueKey);
    const PMString second = yesNo ? PMString("No", PMString::kNoTranslate) : Translated(kAbortKey);
    const AlertsSwitchedOn alerts;
    return CAlert::ModalAlert(message, first, second, PMString("", PMString::kNoTranslate), 1, icon) == 1
               ? kTrue
               : kFalse;
}

// Where `marker` first stands in the text as the text's own, not brought in by an argument; -1 when
// it does not.
int32 FindOwnMarker(const PMString& text, const std::vector<bool>& brought, const PMString& marker) {
    // There is one flag per character of the text, and both characters of a marker must be the
    // text's own. If "^01" takes the argument "^" it becomes "^1", whose caret is flagged, so it
    // is passed over and the search goes on one character further.
    for (int32 at = text.IndexOfString(marker); at >= 0; at = text.IndexOfString(marker, at + 1))
        if (!brought[at] && !brought[at + 1])
            return at;
    return -1;
}

void ReplaceMarker(PMString& text, std::vector<bool>& brought, int32 at, const PMString& value) {
    // Text and flags must change together, or later positions would meet the wrong flags. Putting
    // "xyz" at 2 in "a ^0 b" turns 6 characters into 7: two flags go and three set ones come in.
    text.Replace(at, 2, value);
    brought.erase(brought.begin() + at, brought.begin() + at + 2);
    brought.insert(brought.begin() + at, value.CharCount(), true);
}

PMString Marker(int32 digit) {
    PMString marker("^", PMString::kNoTranslate);
    marker.Append(static_cast<UTF16TextChar>(u'0' + digit));
    return marker;
}

int16 RunPrompt(const PMString& message) {
    PromptDialogFields.title = PMString(kProductName, PMString::kNoTranslate);
    // The order fixes the answers, so it must match kPromptContinue to kPromptChooseFile.
    const char* const buttonKeys[4] = {kContinueKey, kAbortKey, kNoPromptKey, kChooseFileKey};
    for (int32 i = 0; i < 4; ++i) {
        PromptDialogFields.buttonTitles[i] = Translated(buttonKeys[i]);
        PromptDialogFields.buttonTitles[i].SetTranslatable(kFalse);
    }
    PromptDialogFields.defaultButton = 1;
    PromptDialogFields.message = message;
    PromptDialogFields.message.SetTranslatable(kFalse);
    // A prompt that cannot be shown must not answer what the previous one was answered.
    PromptDialogFields.answer = 0;
    RunDialogById(kModalAlertDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    // Answers count from 1: 1 becomes kPromptContinue, 4 becomes kPromptChooseFile, and the 0 set
    // above becomes kPromptNoAnswer.
    return static_cast<int16>(PromptDialogFields.answer - 1);
}
} // namespace

const char* GetMessageKey(int16 n) {
    return KeyOf(MessageKeys(), n);
}

const char* GetErrorKey(int16 n) {
    return KeyOf(ErrorKeys(), n);
}

void GetMessageText(StringPtr destination, int16 n) {
    GetKeyText(destination, GetMessageKey(n));
}

void GetErrorText(StringPtr destination, int16 n) {
    GetKeyText(destination, GetErrorKey(n));
}

PMString GetMessageString(int16 n) {
    Str255 text;
    GetMessageText(text, n);
    PMString string;
    TLWPlatformPStringToPMString(string, text, 0);
    return string;
}

void ReplacePlaceholders(PMString& text, const PMString* argument0, const PMString* argument1,
                         const PMString* argument2, const PMString* argument3) {
    std::vector<bool> brought(text.CharCount(), false);
    // Each argument starts again at "^0" and takes the lowest marker left, so its place in the
    // list does not tie it to a digit: "Copy ^1 to ^2" with A and B gives "Copy A to B", and "^0
    // ^0" gives "A B". An argument that finds no marker is dropped.
    for (const PMString* value : {argument0, argument1, argument2, argument3}) {
        if (!value)
            continue;
        for (int32 digit = 0; digit <= 3; ++digit) {
            const int32 at = FindOwnMarker(text, brought, Marker(digit));
            if (at >= 0) {
                ReplaceMarker(text, brought, at, *value);
                break;
            }
        }
    }
}

void SetPendingErrorText(ConstStringPtr text) {
    if (gPendingErrorText && text)
        TLWCopyPStringMax(gPendingErrorText, text, 256);
}

namespace {
// The text that stands for error n at its next alert.
struct ErrorDetail {
    int16 n = 0;
    PMString text;
};
ErrorDetail gErrorDetail;

// Error n's detailed text, once; false when none was set for n.
bool ShowErrorDetail(int16 n) {
    // An empty slot has n 0, so error 0 must be turned away first or it would match.
    if (n == 0 || gErrorDetail.n != n)
        return false;
    ErrorDetail taken;
    // The slot is emptied before the alert goes up, so an alert raised meanwhile for the same
    // number does not find this text again.
    std::swap(taken, gErrorDetail);
    PresentErrorAlert(taken.text);
    return true;
}
} // namespace

void SetErrorDetail(int16 n, const char* key, const PMString* argument0, const PMString* argument1,
                    const PMString* argument2) {
    gErrorDetail.n = n;
    gErrorDetail.text = Translated(key);
    ReplacePlaceholders(gErrorDetail.text, argument0, argument1, argument2);
    // PresentErrorAlert translates once more; the cleared flag keeps the filled-in text from being
    // taken for a key.
    gErrorDetail.text.SetTranslatable(kFalse);
}

void ClearErrorDetail() {
    gErrorDetail = ErrorDetail();
}

int16 ShowNumberedError(ConstStringPtr text, int16 n) {
    // A text from the caller wins and leaves a waiting detail where it is. Without one, the detail
    // for n comes before n's own string.
    if (text)
        PresentErrorAlert(HostTextOf(text));
    else if (!ShowErrorDetail(n) && GetErrorKey(n))
        PresentErrorAlert(Translated(GetErrorKey(n)));
    return 0;
}

int16 ShowNumberedErrorWithArgs(ConstStringPtr text, int16 n, ConstStringPtr argument1,
                                ConstStringPtr argument2, ConstStringPtr argument3) {
    // A detail already took its arguments in SetErrorDetail, so the ones passed here go unused.
    if (!text && ShowErrorDetail(n))
        return 1;
    Str255 shown;
    if (text)
        TLWCopyPString(shown, text);
    else if (GetErrorKey(n))
        GetErrorText(shown, n);
    else
        return 0;
    ReplacePlaceholdersInPString(shown, argument1, argument2, argument3);
    PresentErrorAlert(HostTextOf(shown));
    return 1;
}

void ShowErrorByKey(const char* key) {
    if (key)
        PresentErrorAlert(Translated(key));
}

void ShowErrorString(PMString text) {
    PresentErrorAlert(text);
}

void ShowErrorStringWithArgs(PMString text, const PMString* argument0, const PMString* argument1,
                             const PMString* argument2) {
    // Translation comes first because the markers stand in the translated text, and the flags are
    // sized to it.
    text.Translate();
    std::vector<bool> brought(text.CharCount(), false);
    const PMString* arguments[3] = {argument0, argument1, argument2};
    // Here argument and digit are tied, unlike in ReplacePlaceholders: for "Copy ^1" with A and B,
    // A finds no "^0" and is left out, and B fills "^1".
    for (int32 digit = 0; digit < 3; ++digit) {
        if (!arguments[digit])
            continue;
        const int32 at = FindOwnMarker(text, brought, Marker(digit));
        if (at >= 0)
            ReplaceMarker(text, brought, at, *arguments[digit]);
    }
    PresentErrorAlert(text);
}

void ShowErrorByKeyWithArgs(const char* key, const PMString* argument0, const PMString* argument1,
                            const PMString* argument2) {
    if (!key)
        return;
    PMString text = Translated(key);
    ReplacePlaceholders(text, argument0, argument1, argument2);
    PresentErrorAlert(text);
}

bool16 AskYesNoPString(ConstStringPtr message, uint8 yesNo, int16 icon) {
    return AskQuestion(HostTextOf(message), yesNo, icon);
}

bool16 AskYesNoPStringWithArgs(ConstStringPtr message, ConstStringPtr argument1, ConstStringPtr argument2,
                               ConstStringPtr argument3, uint8 yesNo, int16 icon) {
    Str255 text;
    // A null message still asks the question, with an empty text.
    text[0] = 0;
    if (message)
        TLWCopyPString(text, message);
    ReplacePlaceholdersInPString(text, argument1, argument2, argument3);
    return AskQuestion(HostTextOf(text), yesNo, icon);
}

bool16 AskYesNoString(const PMString& message, uint8 yesNo, int16 icon) {
    return AskQuestion(message, yesNo, icon);
}

bool16 AskYesNo(const char* key, uint8 yesNo, int16 icon) {
    return AskQuestion(PMString(key, PMString::kTranslatable), yesNo, icon);
}

int16 ShowMultiChoicePrompt(const PMString& message, const PMString* argument0, ConstStringPtr argument1,
                            const PromptRecordReference* record) {
    // Without a record this stays empty but is still passed below, so its marker is taken out of
    // the message. With the label "Row 7" the marker becomes " [Row 7]".
    PMString recordText("", PMString::kNoTranslate);
    if (record && record->number != -1) {
        recordText.Append(" [");
        recordText.Append(record->label);
        recordText.Append("]");
    }
    PMString argument1Text;
    if (argument1)
        argument1Text = HostTextOf(argument1);
    PMString text = message;
    text.Translate();
    // A null argument is skipped, and the ones after it move down to the lower markers.
    ReplacePlaceholders(text, argument0, argument1 ? &argument1Text : nullptr, &recordText);
    return RunPrompt(text);
}

int16 ShowContinueAbortPrompt(const char* key, const PMString* argument0, const PMString* argument1,
                              const PMString* argument2) {
    PMString text = Translated(key);
    ReplacePlaceholders(text, argument0, argument1, argument2);
    return RunPrompt(text);
}
