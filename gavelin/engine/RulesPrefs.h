// The rules preferences: one 72-byte record in process-wide memory, kept in the file "Gavelin.prf" as it
// lies in memory.
#pragma once

#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

struct RulesPrefsRecord {
    uint8 productName[32]; // Pascal, "Gavelin"
    int32 version;         // 103
    uint8 reserved36[12];
    uint8 testRuleOption;
    uint8 rulesBuilderOption;
    uint8 reserved50;
    uint8 paletteOption; // 1 at every start-up
    int32 paletteLayout; // 16.16 fixed point
    int32 testRuleWindow[4];
};
TLW_PIN(RulesPrefsRecord, productName, 0, 32);
TLW_PIN(RulesPrefsRecord, version, 32, 4);
TLW_PIN(RulesPrefsRecord, testRuleOption, 48, 1);
TLW_PIN(RulesPrefsRecord, rulesBuilderOption, 49, 1);
TLW_PIN(RulesPrefsRecord, paletteOption, 51, 1);
TLW_PIN(RulesPrefsRecord, paletteLayout, 52, 4);
TLW_PIN(RulesPrefsRecord, testRuleWindow, 56, 16);
static_assert(sizeof(RulesPrefsRecord) == 72, "the rules preferences are 72 bytes");

extern RulesPrefsRecord gRulesPrefs;

// Reads the file into gRulesPrefs (defaults, written back, when it is missing or foreign).
int16 LoadRulesPrefs();
int16 SaveRulesPrefsFile();
// Defaults, saved, and the palette told (selector 2034).
int16 ResetRulesPrefs();
