// The rules preferences: one 72-byte record in process-wide memory, kept in the file "Gavelin.prf" as it
// lies in memory.
#pragma once

#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

struct RulesPrefsRecord {
    uint8 productName[32]; // Pascal, "Gavelin"
    LEInt32 version;       // 103
    uint8 reserved36[12];
    uint8 testRuleOption;
    uint8 rulesBuilderOption;
    uint8 reserved50;
    uint8 paletteOption;   // 1 at every start-up
    LEInt32 paletteLayout; // 16.16 fixed point
    LEInt32 testRuleWindow[4];
};
TLW_PIN(RulesPrefsRecord, productName, 0, 32);
TLW_PIN(RulesPrefsRecord, version, 32, 4);
TLW_PIN(RulesPrefsRecord, testRuleOption, 48, 1);
TLW_PIN(RulesPrefsRecord, rulesBuilderOption, 49, 1);
TLW_PIN(RulesPrefsRecord, paletteOption, 51, 1);
TLW_PIN(RulesPrefsRecord, paletteLayout, 52, 4);
TLW_PIN(RulesPrefsRecord, testRuleWindow, 56, 16);
static_assert(sizeof(RulesPrefsRecord) == 72, "the rules preferences are 72 bytes");

constexpr int32 kRulesPrefsVersion = 103;

extern RulesPrefsRecord gRulesPrefs;

// "Gavelin", version 103, the palette option set and its layout 313.0; the rest zero.
void DefaultRulesPrefs();
// Reads the file into gRulesPrefs. A missing or empty file gives defaults, written back; a foreign,
// older or short one a warning too. A file that exists but cannot be read gives defaults that are never
// written over it this session. Returns 0.
int16 LoadRulesPrefs();
// Writes gRulesPrefs, unless the file could not be read at start-up; a failed write is not reported.
int16 SaveRulesPrefsFile();
// Defaults, saved, and the palette told (selector 2034).
int16 ResetRulesPrefs();
