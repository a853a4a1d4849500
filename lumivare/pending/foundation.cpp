// Temporary bodies for foundation routines whose owners are not built yet.
#include "LVTRMessages.h"

void GetMessageText(StringPtr destination, int16) {
    if (destination)
        destination[0] = 0;
}
void GetErrorText(StringPtr destination, int16) {
    if (destination)
        destination[0] = 0;
}
void ReplacePlaceholdersInPString(StringPtr, ConstStringPtr, ConstStringPtr, ConstStringPtr) {}
void ReplacePlaceholders(PMString&, const PMString*, const PMString*, const PMString*, const PMString*) {}
int16 ShowNumberedError(ConstStringPtr, int16) { return 0; }
int16 ShowNumberedErrorWithArgs(ConstStringPtr, int16, ConstStringPtr, ConstStringPtr, ConstStringPtr) { return 0; }
void ShowErrorByKey(const char*) {}
void ShowErrorString(PMString) {}
void ShowErrorStringWithArgs(PMString, const PMString*, const PMString*, const PMString*) {}
void ShowErrorByKeyWithArgs(const char*, const PMString*, const PMString*, const PMString*) {}
bool16 AskYesNoPString(ConstStringPtr, uint8, int16) { return kFalse; }
bool16 AskYesNoPStringWithArgs(ConstStringPtr, ConstStringPtr, ConstStringPtr, ConstStringPtr, uint8, int16) {
    return kFalse;
}
bool16 AskYesNoString(const PMString&, uint8, int16) { return kFalse; }
bool16 AskYesNo(const char*, uint8, int16) { return kFalse; }
