// The rule tag record ('AQMf', objectRuleSlugRec of modules/RulesModuleRecords.h) as it lies in a tag
// data buffer: byte for byte in the writer's (native) order. Version 2 is written; version 1 is read
// and converted.
#pragma once

#include "PMString.h"
#include "modules/RulesModuleRecords.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWFourCharCode.h"

constexpr uint32 kRuleTagSlugType = TLWFourCharCode("AQMf");
constexpr int32 kRuleTagVersion = 2;
constexpr int32 kRuleTagVersion1 = 1;

// The older rule tag (version 1) still found in documents: read, never written. Native order, as the
// version 2 record.
struct objectRuleSlugRecV1 {
    int32 version; // 1
    uint8 flag;
    Str255 ruleName;
    uint8 keyText[64]; // Pascal, at most 63 characters
    uint8 reserved325[3];
    int32 status;
};
TLW_PIN(objectRuleSlugRecV1, version, 0, 4);
TLW_PIN(objectRuleSlugRecV1, flag, 4, 1);
TLW_PIN(objectRuleSlugRecV1, ruleName, 5, 256);
TLW_PIN(objectRuleSlugRecV1, keyText, 261, 64);
TLW_PIN(objectRuleSlugRecV1, status, 328, 4);
static_assert(sizeof(objectRuleSlugRecV1) == 332, "a version 1 rule tag record is 332 bytes");
constexpr int16 kRuleTagNoMemory = 327;

// The identity of a rule tag: owner, attribute 1, attribute 2, spare.
struct RuleTagIdentity {
    PMString strings[4];
};

// Owner "Gavelin" and spare "Spare"; the attributes stay as they are.
void InitRuleTagAttrStrings(RuleTagIdentity* identity);
PMString RuleTagOwner();

// Decodes `buffer` (a memory-service block) into `*record`. A non-zero `status` comes back at once; a
// missing buffer or record gives 0 and changes nothing. A version 2 buffer of at least 588 bytes is
// copied, a version 1 buffer of at least 332 converted; any other buffer leaves the record as it was
// (readers zero the record first and take only version 2). Pascal lengths are held to their fields.
// The buffer is freed when `freeBuffer` is set. 0.
int16 DecodeRuleTag(Ptr buffer, int16 freeBuffer, objectRuleSlugRec* record, int16 status);
// A new 588-byte buffer holding `record` byte for byte; 327 without memory.
int16 EncodeRuleTag(const objectRuleSlugRec* record, Ptr* buffer, int16 status);
