// Numbered messages and errors, placeholders, error alerts (logged while another module drives the
// plug-in) and questions.
#pragma once

#include "PMString.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWTypes.h"
#include "widgets/TLWAlertsSwitchedOn.h"

// The string keys of message n (1..236) and error n (1..377); null outside the ranges.
const char* GetMessageKey(int16 n);
const char* GetErrorKey(int16 n);

// Texts of message n (1..236) and error n (1..377); empty outside the ranges.
void GetMessageText(StringPtr destination, int16 n);
void GetErrorText(StringPtr destination, int16 n);
// Message n as a host string, for the dialogs and prompts that take one.
PMString GetMessageString(int16 n);

// "^0".."^3" in a host string: the non-null arguments in turn, each into the earliest-numbered marker
// still in the text. Text that an argument brought in is never taken for a marker.
void ReplacePlaceholders(PMString& text, const PMString* argument0, const PMString* argument1 = nullptr,
                         const PMString* argument2 = nullptr, const PMString* argument3 = nullptr);

// Error alerts: shown even while the host's alerts are switched off; while another module drives the
// plug-in, appended to the alert log and shown only when that module asked for alerts.
// `text` when given, else error n's text; nothing for no text and n out of range. Returns 0.
int16 ShowNumberedError(ConstStringPtr text, int16 n);
// The same after "^1".."^3"; 0 when nothing was shown or logged for lack of a text, else 1.
int16 ShowNumberedErrorWithArgs(ConstStringPtr text, int16 n, ConstStringPtr argument1,
                                ConstStringPtr argument2, ConstStringPtr argument3);
void ShowErrorByKey(const char* key);
void ShowErrorString(PMString text);
// The first "^0", "^1" and "^2" of the text take the arguments; a null argument leaves its marker.
void ShowErrorStringWithArgs(PMString text, const PMString* argument0, const PMString* argument1,
                             const PMString* argument2);
// The key's text after ReplacePlaceholders.
void ShowErrorByKeyWithArgs(const char* key, const PMString* argument0, const PMString* argument1,
                            const PMString* argument2);

// Questions, always shown and never logged: true when the first button (Yes, or Continue) is chosen.
// `yesNo` set gives "Yes" and "No", clear Continue and Abort; `icon` is the host alert's icon.
bool16 AskYesNoPString(ConstStringPtr message, uint8 yesNo, int16 icon);
bool16 AskYesNoPStringWithArgs(ConstStringPtr message, ConstStringPtr argument1, ConstStringPtr argument2,
                               ConstStringPtr argument3, uint8 yesNo, int16 icon);
bool16 AskYesNoString(const PMString& message, uint8 yesNo, int16 icon);
bool16 AskYesNo(const char* key, uint8 yesNo, int16 icon);

// The data record a prompt is about, named after the message: number -1 for none.
struct PromptRecordReference {
    int32 number = -1;
    PMString label;
};

// Answers of the four-button prompts (dialog 306); kPromptNoAnswer when the dialog closed without a
// button (Escape) or could not be shown.
constexpr int16 kPromptContinue = 0;
constexpr int16 kPromptAbort = 1;
constexpr int16 kPromptNoPrompt = 2;
constexpr int16 kPromptChooseFile = 3; // the file is in PromptDialogFields.chosenFilePath
constexpr int16 kPromptNoAnswer = -1;

// The message (a string key or a text) after ReplacePlaceholders with argument 0, argument 1 and
// " [label]" of the record (nothing when there is none), under Continue, Abort, No Prompt and Choose
// File.
int16 ShowMultiChoicePrompt(const PMString& message, const PMString* argument0, ConstStringPtr argument1,
                            const PromptRecordReference* record);
// The key's text after ReplacePlaceholders with the three arguments, under the same four buttons.
int16 ShowContinueAbortPrompt(const char* key, const PMString* argument0, const PMString* argument1,
                              const PMString* argument2);

// While another module or the batch processor drives the plug-in, error alerts go to the alert log
// instead of being shown, unless the driving module asked for them to be shown too.
extern uint8 gModuleMode;
extern uint8 gShowAlertsInModuleMode;
// The alert (error) log path: a UTF-8 C string in a memory-service block, or null.
extern char* gErrorLogPath;

// The parameter text of the error the idle task shows next: a Pascal string in a 256-byte
// memory-service block, or null when the block could not be allocated.
extern StringPtr gPendingErrorText;
// Makes `text` (cut to 255 bytes) the parameter of the error the idle task shows next; nothing when
// the block is missing.
void SetPendingErrorText(ConstStringPtr text);
