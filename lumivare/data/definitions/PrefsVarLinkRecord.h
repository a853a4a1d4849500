// The preference record's default for new variable links (2846 bytes at offset 3162 of the preference
// block), with every field named. Its record is the earlier 2810-byte form of the definitions' variable
// link: 32 bytes longer than `ExtractionRecord`, with the integers little-endian as the preference file
// keeps them. New links are made from it and the default is edited through it, field by field.
#pragma once

#include "data/definitions/RecordDefinition.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWByteOrder.h"

struct PrefsFlaggedStr255 {
    uint8 on;
    Str255 text;
};
static_assert(sizeof(PrefsFlaggedStr255) == 257, "a flagged text is 257 bytes");

struct PrefsVarLinkRecord {
    Str31 name;
    uint8 useColorAttr;
    uint8 reserved1;
    LittleEndianField<uint16> colorAttr[3];
    Str31 field;
    uint8 reserved72[32];
    PrefsFlaggedStr255 sqlFragment;
    PrefsFlaggedStr255 reqFragment;
    uint8 locked;
    uint8 associateMe;
    uint8 shared;
    uint8 mailMerge;
    uint8 ignoreLink;
    uint8 reserved2;
    LEInt16 type;
    LEInt16 pdfExportType;
    Str255 notes;
    LEInt16 nodata;
    Str31 nodatastring;
    LEInt16 deleteline;
    PrefsFlaggedStr255 prefix;
    PrefsFlaggedStr255 suffix;
    LEInt16 magicKey[3];
    Str255 magicKeyText;
    LEInt16 missingasset;
    char missingassetstring[kDefinitionPathSize];
    LEInt16 importFilter;
    LEInt16 articleImportFilter;
    uint8 resetStyles;
    uint8 isafile;
    Str31 dataFunction;
    LEInt16 dataFunctionNumber;
    Str31 dataFormat;
    uint8 dataFormatOn;
    uint8 reserved3;
    LEInt16 dataFormatNumber;
    LEInt16 picturePosition;
    LEInt16 hAlign;
    LEInt16 vAlign;
    LEInt16 pictureBoxAction;
    uint8 addPicBoxToGroup;
    uint8 reserved4;
    LEInt16 importPosition;
};
TLW_PIN(PrefsVarLinkRecord, name, 0, 32);
TLW_PIN(PrefsVarLinkRecord, useColorAttr, 32, 1);
TLW_PIN(PrefsVarLinkRecord, colorAttr, 34, 6);
TLW_PIN(PrefsVarLinkRecord, field, 40, 32);
TLW_PIN(PrefsVarLinkRecord, reserved72, 72, 32);
TLW_PIN(PrefsVarLinkRecord, sqlFragment, 104, 257);
TLW_PIN(PrefsVarLinkRecord, reqFragment, 361, 257);
TLW_PIN(PrefsVarLinkRecord, locked, 618, 1);
TLW_PIN(PrefsVarLinkRecord, associateMe, 619, 1);
TLW_PIN(PrefsVarLinkRecord, shared, 620, 1);
TLW_PIN(PrefsVarLinkRecord, mailMerge, 621, 1);
TLW_PIN(PrefsVarLinkRecord, ignoreLink, 622, 1);
TLW_PIN(PrefsVarLinkRecord, reserved2, 623, 1);
TLW_PIN(PrefsVarLinkRecord, type, 624, 2);
TLW_PIN(PrefsVarLinkRecord, pdfExportType, 626, 2);
TLW_PIN(PrefsVarLinkRecord, notes, 628, 256);
TLW_PIN(PrefsVarLinkRecord, nodata, 884, 2);
TLW_PIN(PrefsVarLinkRecord, nodatastring, 886, 32);
TLW_PIN(PrefsVarLinkRecord, deleteline, 918, 2);
TLW_PIN(PrefsVarLinkRecord, prefix, 920, 257);
TLW_PIN(PrefsVarLinkRecord, suffix, 1177, 257);
TLW_PIN(PrefsVarLinkRecord, magicKey, 1434, 6);
TLW_PIN(PrefsVarLinkRecord, magicKeyText, 1440, 256);
TLW_PIN(PrefsVarLinkRecord, missingasset, 1696, 2);
TLW_PIN(PrefsVarLinkRecord, missingassetstring, 1698, 1024);
TLW_PIN(PrefsVarLinkRecord, importFilter, 2722, 2);
TLW_PIN(PrefsVarLinkRecord, articleImportFilter, 2724, 2);
TLW_PIN(PrefsVarLinkRecord, resetStyles, 2726, 1);
TLW_PIN(PrefsVarLinkRecord, isafile, 2727, 1);
TLW_PIN(PrefsVarLinkRecord, dataFunction, 2728, 32);
TLW_PIN(PrefsVarLinkRecord, dataFunctionNumber, 2760, 2);
TLW_PIN(PrefsVarLinkRecord, dataFormat, 2762, 32);
TLW_PIN(PrefsVarLinkRecord, dataFormatOn, 2794, 1);
TLW_PIN(PrefsVarLinkRecord, dataFormatNumber, 2796, 2);
TLW_PIN(PrefsVarLinkRecord, picturePosition, 2798, 2);
TLW_PIN(PrefsVarLinkRecord, hAlign, 2800, 2);
TLW_PIN(PrefsVarLinkRecord, vAlign, 2802, 2);
TLW_PIN(PrefsVarLinkRecord, pictureBoxAction, 2804, 2);
TLW_PIN(PrefsVarLinkRecord, addPicBoxToGroup, 2806, 1);
TLW_PIN(PrefsVarLinkRecord, importPosition, 2808, 2);
static_assert(sizeof(PrefsVarLinkRecord) == 2810, "the preference form of a variable link is 2810 bytes");

struct PrefsVarLinkRequest {
    Str31 lookupName;
    PrefsVarLinkRecord record;
    LEInt16 operation;
    LEInt16 result;
};
TLW_PIN(PrefsVarLinkRequest, lookupName, 0, 32);
TLW_PIN(PrefsVarLinkRequest, record, 32, 2810);
TLW_PIN(PrefsVarLinkRequest, operation, 2842, 2);
TLW_PIN(PrefsVarLinkRequest, result, 2844, 2);
static_assert(sizeof(PrefsVarLinkRequest) == sizeof(PrefsExtractionRecordRequest),
              "the named default fills the preference record's place");

// The preference default with its fields named, and back: the two are the same 2846 bytes.
PrefsVarLinkRequest ReadPrefsVarLinkDefault(const MergePrefsRecord& prefs);
void WritePrefsVarLinkDefault(const PrefsVarLinkRequest& request, MergePrefsRecord* prefs);

// Field by field between the preference form and the definitions' record (the 32 reserved bytes of
// the preference form have no place in a definition and are written as zero).
void ExtractionRecordFromPrefs(const PrefsVarLinkRecord& source, ExtractionRecord* record);
void PrefsFromExtractionRecord(const ExtractionRecord& source, PrefsVarLinkRecord* record);
