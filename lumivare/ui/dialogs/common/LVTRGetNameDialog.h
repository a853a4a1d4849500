// The get-name dialog (view 253): how it opens, and what it asks for and answers, set by its opener just
// before it runs and read right after.
#pragma once

#include "HostIDs.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

#include <string>

constexpr int32 kLVTRGetNameDialogRsrcID = 253;
constexpr ClassID kLVTRGetNameDialogBoss{0x1B9B15};
constexpr ImplementationID kLVTRGetNameDialogControllerImpl{0x1B9B15};
constexpr ImplementationID kLVTRGetNameDialogObserverImpl{0x1B9B16};
constexpr WidgetID kLVTRGetNameTitleWidgetID{0x1B9B66};
constexpr WidgetID kLVTRGetNameTextWidgetID{0x1B9B67};

struct GetNameDialogState {
    PMString title;           // the title line, a string key or a text
    StringPtr name = nullptr; // in: the name shown first; out after OK: the name, cut to nameSize - 1
    int32 nameSize = 0;       // bytes of the name buffer, length byte included
    uint8 anyCharacters = 0;  // 0: the forbidden name characters are refused
    int16 minimumLength = 0;
    int16 lengthLimit = 256; // the name may have at most lengthLimit - 1 characters
    int16 result = -1;       // 0 after OK, -1 after Cancel
};
extern GetNameDialogState gGetNameDialogState;

// The name checks of the name dialogs, on the name as the platform text the buffer will hold: shorter
// than the minimum or holding a forbidden character (each one shown) numbered error 86, longer than
// the limit minus 1 error 87. True when the name was refused.
bool RefuseTypedName(const std::string& name, uint8 anyCharacters, int16 minimumLength, int16 lengthLimit);

// Runs the get-name dialog (view 253) over the Pascal name buffer of nameSize bytes. anyCharacters set
// lets names hold the characters names may not hold; the name needs minimumLength characters and may
// have at most lengthLimit - 1. Returns the dialog's cancel flag: 1 when cancelled (buffer untouched).
uint8 ShowGetNameDialog(const PMString& title, uint8 anyCharacters, int16 minimumLength, int16 lengthLimit,
                        StringPtr name, int32 nameSize);
