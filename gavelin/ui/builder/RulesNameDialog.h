// The rule name dialog (view 253): asks for a rule's name and, where the caller wants it, its type. Its
// arguments are published before it opens and its result read after it closes.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

using RuleNameExistsTest = bool (*)(ConstStringPtr name);

struct RulesNameDialogArgs {
    StringPtr name = nullptr;              // 256 bytes, in and out
    ConstStringPtr previousName = nullptr; // the name the rule had; empty for a new rule
    PMString title;                        // the window's title when not empty
    int16 maximumLength = 31;
    RuleNameExistsTest nameExists = nullptr;
    int16 alertKind = 0;   // of the question asked when the name exists
    PMString alertText;    // a string key or a text
    int16* type = nullptr; // 1 link, 2 box, 3 page; in and out
    int16 showType = 0;
    int16 result = -1; // 0 applied, -1 cancelled
};
extern RulesNameDialogArgs gRulesNameDialog;

// Opens the dialog modally on the arguments; 0 when the user confirmed a name (the buffer then holds it
// and `*type` the chosen type), -1 otherwise.
int16 RunGetNameDialog(StringPtr name, ConstStringPtr previousName, const PMString& title,
                       int16 maximumLength, RuleNameExistsTest nameExists, int16 alertKind,
                       const PMString& alertText, int16* type, int32 option);
