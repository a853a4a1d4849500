// Where an error's status is made and its alert is shown later and elsewhere (the idle task, the end of
// a merge start): the details that make the alert say what is wrong, such as the file, the record and
// the limit.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// The next alert of error n shown from its own text (ShowNumberedError and ShowNumberedErrorWithArgs
// without a text), wherever that is, shows instead the key's text after ReplacePlaceholders with the
// arguments, once. The key's text keeps error n's number; it is not cut to 255 bytes, so that a long path
// cannot push the number out.
void SetErrorDetail(int16 n, const char* key, const PMString* argument0, const PMString* argument1 = nullptr,
                    const PMString* argument2 = nullptr);
// A detail that was not shown (the status was answered in another way) is dropped.
void ClearErrorDetail();
