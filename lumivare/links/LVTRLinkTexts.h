// The two texts of a link the system makes (placed, converted from a typed tag, filled by a merge): the
// display text (the highlight string of its identity) is the link's field name, the variable link its
// blob names, and the spare is its value, the text it shows. Toggling the link display shows the one
// or the other; the tag identity's default texts stand for neither.
#pragma once

#include "PMString.h"
#include "links/LVTRTagIdentity.h"

// Sets the highlight string to the link's field name and the spare to `value`; false, with the record
// left as it is, for a blob that is no link.
bool SetLinkTexts(tagDataRec* record, const void* blob, const PMString& value);
// Whether the record still holds the texts InitTagDataRec gives: a link being made.
bool HasDefaultLinkTexts(const tagDataRec& record);
