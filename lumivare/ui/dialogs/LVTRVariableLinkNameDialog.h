// The variable-link name dialog (view 283): a new variable link's name with its prefix and suffix.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// Runs the modal dialog over the caller's buffers (Pascal strings; prefix and suffix of 256 bytes) and
// returns its cancel flag: 1 when cancelled, the buffers then untouched.
uint8 ShowVariableLinkNameDialog(const PMString& title, uint8 anyCharacters, int16 minimumLength,
                                 int16 lengthLimit, StringPtr name, int32 nameSize, StringPtr prefix,
                                 StringPtr suffix);
