// Numbered messages and errors, placeholders, error alerts (logged while another module drives the
// plug-in) and questions.
#pragma once

#include "PMString.h"
#include "TLWTypes.h"

// Texts of message n (1..236) and error n (1..377); empty outside the ranges.
void GetMessageText(StringPtr destination, int16 n);
void GetErrorText(StringPtr destination, int16 n);

// "^1".."^3" in a Pascal string, in place; each argument may be null.
void ReplacePlaceholdersInPString(StringPtr text, ConstStringPtr argument1, ConstStringPtr argument2,
                                  ConstStringPtr argument3);
// "^0".."^3" in a host string; each argument may be null.
void ReplacePlaceholders(PMString& text, const PMString* argument0, const PMString* argument1 = nullptr,
                         const PMString* argument2 = nullptr, const PMString* argument3 = nullptr);

// Error alerts.
int16 ShowNumberedError(ConstStringPtr text, int16 n);
int16 ShowNumberedErrorWithArgs(ConstStringPtr text, int16 n, ConstStringPtr argument1, ConstStringPtr argument2,
                                ConstStringPtr argument3);
void ShowErrorByKey(const char* key);
void ShowErrorString(PMString text);
void ShowErrorStringWithArgs(PMString text, const PMString* argument0, const PMString* argument1,
                             const PMString* argument2);
void ShowErrorByKeyWithArgs(const char* key, const PMString* argument0, const PMString* argument1,
                            const PMString* argument2);

// Questions, always shown: true when the first button (Yes, or Continue) is chosen.
bool16 AskYesNoPString(ConstStringPtr message, uint8 yesNo, int16 icon);
bool16 AskYesNoPStringWithArgs(ConstStringPtr message, ConstStringPtr argument1, ConstStringPtr argument2,
                               ConstStringPtr argument3, uint8 yesNo, int16 icon);
bool16 AskYesNoString(const PMString& message, uint8 yesNo, int16 icon);
bool16 AskYesNo(const char* key, uint8 yesNo, int16 icon);
