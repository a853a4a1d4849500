// The record behind every variable link placed in text, on a frame or in a table cell. The whole plug-in
// passes it around by value, and the module interface hands it to other modules, so its layout is
// binding and pinned. Callers zero all of it before filling it. In documents it is kept as a link tag
// blob (links/LVTRLinkTagCodec.h).
#pragma once

#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

// Longest texts of the fixed string fields (their size less the length byte).
constexpr int16 kLinkKeyMaxLength = 64;
constexpr int16 kLinkNameMaxLength = 31;

struct dbLinkRec {
    int16 origin;  // set by the creator of a new record; the codec never touches it
    int16 status;  // -1 while no link has been read (readers preset it), 0 after a decode
    int16 variant; // 0, 1 or 2; variant 1 keeps only the flags in documents
    uint8 locked;  // 0/1: the link's value is not replaced when the link is filled
    uint8 associateMe;
    uint8 key[kLinkKeyMaxLength + 1];               // Pascal
    uint8 searchCriteria[kLinkNameMaxLength + 1];   // Pascal, a search criteria of the current definition
    uint8 extractionRecord[kLinkNameMaxLength + 1]; // Pascal, the user's "Variable Link"
    uint8 styleRecord[kLinkNameMaxLength + 1];      // Pascal, a price style
    Str255 match1;
    Str255 match2;
    Str255 match3;
    uint8 ruleName[kLinkNameMaxLength + 1]; // Pascal, empty for none
    uint8 reserved969[7];
    // Consecutive Pascal strings of at most 64 characters; 0 or 1 byte means none. Lent by the caller:
    // the record never owns it.
    Handle auxKeys;
};
TLW_PIN(dbLinkRec, origin, 0, 2);
TLW_PIN(dbLinkRec, status, 2, 2);
TLW_PIN(dbLinkRec, variant, 4, 2);
TLW_PIN(dbLinkRec, locked, 6, 1);
TLW_PIN(dbLinkRec, associateMe, 7, 1);
TLW_PIN(dbLinkRec, key, 8, 65);
TLW_PIN(dbLinkRec, searchCriteria, 73, 32);
TLW_PIN(dbLinkRec, extractionRecord, 105, 32);
TLW_PIN(dbLinkRec, styleRecord, 137, 32);
TLW_PIN(dbLinkRec, match1, 169, 256);
TLW_PIN(dbLinkRec, match2, 425, 256);
TLW_PIN(dbLinkRec, match3, 681, 256);
TLW_PIN(dbLinkRec, ruleName, 937, 32);
TLW_PIN(dbLinkRec, auxKeys, 976, 8);
static_assert(sizeof(dbLinkRec) == 984, "a link record is 984 bytes");
