// The main plug-in's preference record: one process-wide record of 30616 bytes that every subsystem
// reads and writes directly, that the preference dialogs copy whole, and whose bytes are the
// preference file "Config/Lumivare.prf" (integers little-endian, Pascal strings as a length byte and
// the characters, C strings ending in a NUL). Every field is made of bytes, so the record has no
// padding and its bytes are the file; each value is read and written through an explicit byte order.
// Bytes no routine names are kept as they are by every copy.
#pragma once

#include "PMString.h"
#include "foundation/prefs/MergePrefsParts.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

#include <cstddef>
#include <type_traits>

constexpr int32 kMergePrefsRecordSize = 30616;
constexpr int32 kMergePrefsVersion = 211;
// Written by the reset selector: the next start takes the defaults without a warning.
constexpr int32 kMergePrefsResetVersion = -1;

// Texts that stand in for a value when it cannot be fetched.
struct SubstituteTextEntry {
    uint8 enabled;
    // Pascal string.
    uint8 text[256];
};

struct SubstituteTextBlock {
    SubstituteTextEntry entries[kSubstituteTextCount];
};

// The extension the merge gives its output files of one kind.
struct OutputFileKind {
    // 1 native document, 2 EPS, 3 PDF, 4 PostScript, 5 PPML, 7 VPS; 0 for an empty entry.
    LEInt32 kind;
    // Pascal string of at most 7 characters.
    uint8 extension[8];
};

// An output device that an output module registered.
struct OutputDeviceEntry {
    // 0: the slot is free, and no entry follows.
    LEInt32 deviceID;
    LEInt32 registeredValue4;
    LEInt16 registeredValue8;
    LEInt16 registeredValue10;
    LEInt16 registeredValue12;
    // Pascal string of at most 65 characters.
    uint8 name[66];
    // The four-character code of the device's module; 0 for none.
    LEInt32 moduleCode;
};

// How links are rewritten by the change-keys command. Names and patterns are Pascal strings; a
// pattern or from-name "*" matches any.
struct ChangeKeysOptions {
    uint8 modifyKey;
    uint8 keyPattern[32];
    uint8 unnamed33;
    LEInt16 keyModification;
    // Remove links whose key or variable-link name becomes empty
    uint8 removeEmptiedLinks;
    uint8 keyOperand[32];
    uint8 modifyAuxKeys;
    uint8 auxKeyPattern[32];
    LEInt16 auxKeyModification;
    uint8 unnamed104;
    uint8 auxKeyOperand[32];
    // Key and aux-key patterns compare case-sensitively.
    uint8 caseSensitive;
    uint8 renameExtractionRecord;
    uint8 extractionRecordFrom[32];
    uint8 extractionRecordTo[32];
    uint8 renameSearchCriteria;
    uint8 searchCriteriaFrom[32];
    uint8 searchCriteriaTo[32];
    uint8 renameStyleRecord;
    uint8 styleRecordFrom[32];
    uint8 styleRecordTo[32];
};

// The criterion and action that fill the edit dialog of a variable table or an action frame that has
// no record yet. Arguments are UTF-8 C strings.
struct DefaultCriterionAndAction {
    LEInt32 criterionCode;
    char criterionArgument[1024];
    LEInt32 criterionContext;
    LEInt32 actionCode;
    char actionArgument[1024];
    LEInt32 actionContext;
};

// The dialogs' requests for new records, each kept whole in the record. They follow an earlier layout
// of the record definitions' request blocks: only the fields the defaults set are named. Names are
// Pascal strings.
struct PrefsExtractionRecordRequest {
    uint8 lookupName[32];
    uint8 name[32];
    uint8 unnamed64[8];
    // The field a new variable link takes its value from.
    uint8 field[32];
    uint8 unnamed104[552];
    LEInt16 value656;
    uint8 unnamed658[2096];
    // 16.16 fixed
    LEInt32 value2754;
    uint8 unnamed2758[72];
    LEInt32 value2830;
    LEInt16 value2834;
    uint8 unnamed2836[10];
};

struct PrefsSearchCriteriaRequest {
    uint8 lookupName[32];
    uint8 name[32];
    uint8 unnamed64[784];
};

struct PrefsStyleRecordRequest {
    uint8 lookupName[32];
    uint8 name[32];
    uint8 checkPrice;
    uint8 unnamed65[1699];
};

// The mode options: each mode keeps its own four, and the active four live in the record's option
// bytes (fixedEmbeddedName, trimTextSelections, framesFirst, skipPasteboard).
enum ModeOptionIndex {
    kModeOptionFixedEmbeddedName = 0,
    kModeOptionTrimTextSelections = 1,
    kModeOptionFramesFirst = 2,
    kModeOptionSkipPasteboard = 3,
    kModeOptionCount = 4,
};

struct MergePrefsRecord {
    // Pascal string. "Lumivare"
    uint8 productName[32];
    // 211; a stored -1 asks for the defaults without a warning
    LEInt32 version;
    uint8 reserved36;
    uint8 unnamed37[3];
    // Texts that stand in for a value
    SubstituteTextBlock textSubstitutes;
    // Texts that stand in for a picture
    SubstituteTextBlock pictureSubstitutes;
    // Prompt when a file named by a link is missing
    uint8 promptMissingFiles;
    uint8 copyFitEnabled;
    // 1-10; 12 the copy-fit panel's set
    LEInt16 copyFitSetIndex;
    // A document's linked definition missing from the set leaves error 64
    uint8 reportMissingLinkedDefinition;
    // Documents use their embedded definition under the fixed name; mode option 1
    uint8 fixedEmbeddedName;
    uint8 option3130;
    uint8 askBeforeReplacingLink;
    uint8 option3132;
    // Trim white space of typed keys and text selections (the smart-tag option); mode option 2
    uint8 trimTextSelections;
    uint8 option3134;
    uint8 unnamed3135[1];
    // Also the Catalog palette size, 1 to 3
    LEInt16 notesFieldCount;
    uint8 paletteDialogButtonsEnabled;
    // Check the data file layout before indexing
    uint8 checkDataFileLayout;
    uint8 colourTagBarsByExtractionRecord;
    // Add the prefix and suffix also when a price style is used
    uint8 prefixSuffixWithPriceStyles;
    uint8 showProgress;
    // When a merge is started from the menu
    uint8 askWithProcessDialog;
    // Mode option 3
    uint8 framesFirst;
    uint8 option3145;
    // Index files get their record-number section
    uint8 indexRecordNumberSection;
    uint8 option3147;
    LEInt16 option3148;
    uint8 askBeforeDeletingPlaceholders;
    uint8 option3151;
    uint8 reportAlwaysCollect;
    uint8 unnamed3153[3];
    // Mode option 4
    uint8 skipPasteboard;
    uint8 unnamed3157[1];
    uint8 option3158;
    uint8 drawTagBarsForPrint;
    uint8 storeDefinitionsInDocuments;
    uint8 unnamed3161[1];
    // The variable-links dialog's request for new links, copied whole
    PrefsExtractionRecordRequest defaultExtractionRecordRequest;
    // The search-criteria dialog's request for new records, copied whole
    PrefsSearchCriteriaRequest defaultSearchCriteriaRequest;
    // The price-style dialog's request for new records, copied whole
    PrefsStyleRecordRequest defaultStyleRecordRequest;
    uint8 unnamed8620[1];
    // Locate (verify) the data file before opening it
    uint8 locateDataFile;
    uint8 option8622;
    uint8 unnamed8623[3];
    uint8 showValuesAfterAssign;
    uint8 applyOnPick;
    uint8 option8628;
    uint8 markMissingPictures;
    uint8 restartSectionAfterFlaggedPage;
    uint8 option8631;
    // 1, 3, 4, 5
    LEInt32 impositionMode;
    OutputFileKind outputFileKinds[10];
    uint8 option8756;
    uint8 unnamed8757[1];
    // 1: the naming text ends the naming part, which precedes the file name; 2: it leads the naming
    // part, which follows the file name
    LEInt16 namingTextPosition;
    // Pascal string.
    uint8 namingText[4];
    uint8 oneFileForAllRecords;
    uint8 unnamed8765[3];
    // At most 250
    LEInt32 recordsPerOutputFile;
    uint8 option8772;
    uint8 option8773;
    uint8 option8774;
    uint8 option8775;
    uint8 option8776;
    uint8 option8777;
    uint8 option8778;
    // Copy the "Document fonts" folder
    uint8 copyDocumentFonts;
    LEInt16 option8780;
    LEInt16 option8782;
    uint8 option8784;
    uint8 option8785;
    // Pascal string.
    uint8 outputText8786[4];
    LEInt16 option8790;
    uint8 searchDataFileFolder;
    uint8 searchDocumentFolder;
    uint8 searchExtraSwitch;
    uint8 searchSubfolders;
    // UTF-8
    char globalSearchPaths[10][1024];
    uint8 unnamed19036[5];
    // Exchanged with the rules plug-in in box, link and page rule calls
    uint8 rulesExchangeOption;
    // Apply link rules when fetching values
    uint8 rulesEnabled;
    uint8 option19043;
    uint8 option19044;
    uint8 flagNoMatch;
    uint8 unnamed19046[22];
    uint8 option19068;
    uint8 option19069;
    // Links inside a new group picture take the caller's key
    uint8 rekeyGroupPictures;
    uint8 allowMasterSpreadGroupPictures;
    // The ID-tags preview
    uint8 previewTaggedText;
    // Refuse to save or revert the data-preview document while the preview is open
    uint8 protectDataPreview;
    uint8 unnamed19074[2];
    LEInt32 dataPreviewLeft;
    LEInt32 dataPreviewTop;
    // Older index files are deleted
    LEInt32 maxIndexFiles;
    // -1 the whole file
    LEInt32 encodingCheckBytes;
    // -1 the whole file
    LEInt32 quickSetupReadBytes;
    // Mode whose options are active: 0, 1, or -1 never switched
    LEInt16 activeOptionsMode;
    uint8 option19098;
    uint8 unnamed19099[255];
    LEInt16 option19354;
    uint8 option19356;
    uint8 unnamed19357[255];
    LEInt16 option19612;
    uint8 option19614;
    uint8 proofAfterChangingKeys;
    uint8 showOversetCount;
    // The four mode options kept for mode 0 and for mode 1
    uint8 savedModeOptions[2][4];
    uint8 paletteButtonRow;
    uint8 unnamed19626[2];
    LEInt32 pdfCropTo;
    LEInt16 pdfTransparentBackground;
    uint8 unnamed19634[2];
    // Trim leading and trailing spaces of field values
    uint8 trimFieldValues;
    uint8 drawRuleAndStyleBars;
    uint8 drawTagBars;
    uint8 orderFieldsByPosition;
    // With priceTrim2 and skipDollarWhenTrimming, "$" is trimmed from placeholder ranges
    uint8 priceTrim;
    uint8 priceTrim2;
    // The styles-enabler module answered when the last merge started
    uint8 stylesEnablerPresent;
    uint8 state19643;
    // The copy-fit plug-in answered the idle task's probe
    uint8 brimsetPresent;
    uint8 featureFlag19645;
    uint8 featureFlag19646;
    uint8 unnamed19647[1];
    uint8 option19648;
    uint8 state19649;
    uint8 featureFlag19650;
    uint8 featureFlag19651;
    uint8 httpAssetsEnabled;
    uint8 reserved19653;
    uint8 reportUseProcessOptions;
    uint8 unnamed19655[1];
    LEInt16 option19656;
    LEInt16 includeMasterSpreads;
    // 0 text and frames, 1 text only, 2 frames only
    LEInt16 textFramesMode;
    uint8 batchUseDocumentDefinition;
    // Pascal string.
    uint8 batchDefinitionName[34];
    uint8 option19697;
    uint8 skipLayers;
    uint8 unnamed19699[1];
    LEInt16 processChoice;
    uint8 option19702;
    uint8 unnamed19703[1];
    // 1 placeholder list, 2 and 3 data export
    LEInt16 reportKind;
    // On/off per report column
    uint8 reportColumns[12];
    // 1..13
    LEInt16 reportSortType;
    uint8 reportFullPath;
    // Pascal string. its four characters are read as one int32
    uint8 reportFileType[5];
    uint8 unnamed19726[3];
    // The data side and the report lists know this byte by different names.
    union {
        uint8 openDataForReports;
        uint8 reportExceptionList;
    };
    uint8 option19730;
    uint8 option19731;
    uint8 reportUpperCaseKeys;
    uint8 reportWriteBom;
    uint8 unnamed19734[1];
    uint8 option19735;
    uint8 exportAssociateByTags;
    uint8 unnamed19737[1];
    uint8 option19738[4];
    uint8 option19742[4];
    uint8 option19746[4];
    uint8 option19750;
    uint8 exportMatchTags;
    uint8 exportLockedValues;
    uint8 exportAdditionalKeys;
    LEInt16 exportSharedMode;
    uint8 unnamed19756[1];
    uint8 exportNumberEmptyColumns;
    // Pascal string.
    uint8 exportValueSeparator[256];
    uint8 batchReport;
    uint8 batchSaveCopy;
    // Pascal string.
    uint8 batchCopySuffix[8];
    uint8 batchHideWindows;
    uint8 unnamed20025[1];
    LEInt16 batchOpenMode;
    LEInt16 batchOpenErrors;
    LEInt16 batchSingleReport;
    uint8 unnamed20032[1];
    // Key rewriting keeps digits
    uint8 keyKeepDigits;
    // Key rewriting keeps ASCII letters
    uint8 keyKeepLetters;
    uint8 normalisePastedKeys;
    // 1 add, 2 remove, 3 remove the longest matching entry of a list
    LEInt16 keyPrefixMode;
    // Pascal string. mode 3: a comma-separated list
    uint8 keyPrefixText[256];
    // As keyPrefixMode
    LEInt16 keySuffixMode;
    // Pascal string.
    uint8 keySuffixText[256];
    uint8 skipDollarWhenTrimming;
    uint8 unnamed20553[1];
    // 2 leading, 3 trailing, 4 both, other none
    LEInt16 numericTrimming;
    LEInt32 sequenceColumns;
    // 1 placeholders with aux keys are ignored, 2 only placeholder keys, other both
    LEInt16 sequenceAuxKeySource;
    uint8 option20562;
    uint8 unnamed20563[1];
    LEInt16 sequenceLayout;
    // Text sequences skip rows of a single cell
    uint8 skipSingleCellRows;
    uint8 unnamed20567[1];
    ChangeKeysOptions changeKeys;
    uint8 unnamed20901[115];
    uint8 option21016[2];
    uint8 option21018;
    uint8 unnamed21019[1033];
    // Pascal string.
    uint8 epsExtension[64];
    // Auxiliary entry shown by the palette
    LEInt16 paletteAuxEntry;
    // Auxiliary entry shown by the assign-placeholder dialog
    LEInt16 assignAuxEntry;
    uint8 paletteExpanded;
    uint8 unnamed22121[3];
    // 16.16 fixed
    LEInt32 paletteHeight;
    uint8 keyFieldDisabled;
    uint8 unnamed22129[1];
    // The first record of the data holds the field names
    uint8 headerOption;
    uint8 unnamed22131[1];
    LEInt32 mergeType;
    LEInt32 option22136;
    uint8 option22140;
    uint8 preflightFileLinksOnly;
    uint8 unnamed22142[2];
    uint8 option22144;
    // The current merge takes the range string
    uint8 mergeUsesRangeString;
    uint8 unnamed22146[2];
    LEInt32 rangeFirstRecord;
    LEInt32 rangeLastRecord;
    LEInt32 recordsPerPage;
    char mergeRangeString[256];
    LEInt32 option22416;
    uint8 option22420[2];
    uint8 option22422;
    // Pascal string.
    uint8 copiesLabel[64];
    uint8 option22487;
    // Pascal string.
    uint8 jobNameLabel[64];
    uint8 option22552;
    // Pascal string.
    uint8 outputModuleName[67];
    // 1000 = none chosen
    LEInt32 chosenDeviceID;
    // Read by the output hand-off
    LEInt32 outputHandOff;
    // An entry with device ID 0 ends the table
    OutputDeviceEntry outputDevices[10];
    uint8 unnamed23468[660];
    uint8 option24128;
    uint8 option24129[2];
    uint8 unnamed24131[1];
    LEInt32 option24132;
    uint8 option24136[4];
    uint8 unnamed24140[2];
    uint8 option24142[4];
    uint8 option24146;
    uint8 unnamed24147[5];
    LEInt32 option24152;
    uint8 unnamed24156[128];
    // Pascal string.
    uint8 untitledName[320];
    uint8 resetOnStep;
    uint8 unnamed24605[7];
    LEInt16 seqOrder;
    LEInt16 seqItemType;
    LEInt16 seqScope;
    uint8 unnamed24618[2];
    LEInt32 seqStart;
    LEInt32 seqIncrement;
    LEInt32 seqTolerance;
    uint8 seqProof;
    uint8 seqRestartPerSpread;
    uint8 seqGroupsAsItems;
    uint8 unnamed24635[1];
    // Most recent first
    RecentRecordRange recentRanges[10];
    // The merge dialog's current range as text
    char customRangeText[1024];
    // The same range as a range record
    RecentRecordRange customRange;
    char numberingStart[64];
    char numberingEnd[64];
    char numberingPrefix[64];
    char numberingSuffix[64];
    LEInt32 numberingWidth;
    uint8 numberingPadChar;
    uint8 unnamed26185[3];
    // The label-sort settings, laid out as LabelSortSettings (merge/records/RecordOrder.h); labelSortEnabled
    // non-zero turns label sorting on.
    LEInt32 labelSortAcross;
    LEInt32 labelSortDown;
    LEInt32 labelSortByRows;
    LEInt16 labelSortBlanksOnLastSheet;
    LEInt16 labelSortReverse;
    LEInt16 labelSortEnabled;
    uint8 unnamed26206[2];
    uint8 duplicateRecords;
    uint8 unnamed26209[3];
    LEInt32 duplication26212;
    LEInt32 duplication26216;
    uint8 option26220;
    uint8 unnamed26221[254];
    uint8 option26475;
    // New variable tables
    DefaultCriterionAndAction varTableDefaults;
    // New action frames
    DefaultCriterionAndAction actionFrameDefaults;
    LEInt32 reserved30604;
    LEInt32 reserved30608;
    LEInt32 reserved30612;
};

// Each named field's offset and size are those of the stored record; the unnamed gaps lie between them.
TLW_PIN(SubstituteTextEntry, enabled, 0, 1);
TLW_PIN(SubstituteTextEntry, text, 1, 256);
static_assert(sizeof(SubstituteTextEntry) == 257, "a substitute text entry is 257 bytes");
TLW_PIN(SubstituteTextBlock, entries, 0, 1542);
static_assert(sizeof(SubstituteTextBlock) == 1542, "a substitute text block is 1542 bytes");
TLW_PIN(OutputFileKind, kind, 0, 4);
TLW_PIN(OutputFileKind, extension, 4, 8);
static_assert(sizeof(OutputFileKind) == 12, "an output file kind is 12 bytes");
TLW_PIN(OutputDeviceEntry, deviceID, 0, 4);
TLW_PIN(OutputDeviceEntry, registeredValue4, 4, 4);
TLW_PIN(OutputDeviceEntry, registeredValue8, 8, 2);
TLW_PIN(OutputDeviceEntry, registeredValue10, 10, 2);
TLW_PIN(OutputDeviceEntry, registeredValue12, 12, 2);
TLW_PIN(OutputDeviceEntry, name, 14, 66);
TLW_PIN(OutputDeviceEntry, moduleCode, 80, 4);
static_assert(sizeof(OutputDeviceEntry) == 84, "an output device entry is 84 bytes");
TLW_PIN(ChangeKeysOptions, modifyKey, 0, 1);
TLW_PIN(ChangeKeysOptions, keyPattern, 1, 32);
TLW_PIN(ChangeKeysOptions, keyModification, 34, 2);
TLW_PIN(ChangeKeysOptions, removeEmptiedLinks, 36, 1);
TLW_PIN(ChangeKeysOptions, keyOperand, 37, 32);
TLW_PIN(ChangeKeysOptions, modifyAuxKeys, 69, 1);
TLW_PIN(ChangeKeysOptions, auxKeyPattern, 70, 32);
TLW_PIN(ChangeKeysOptions, auxKeyModification, 102, 2);
TLW_PIN(ChangeKeysOptions, auxKeyOperand, 105, 32);
TLW_PIN(ChangeKeysOptions, caseSensitive, 137, 1);
TLW_PIN(ChangeKeysOptions, renameExtractionRecord, 138, 1);
TLW_PIN(ChangeKeysOptions, extractionRecordFrom, 139, 32);
TLW_PIN(ChangeKeysOptions, extractionRecordTo, 171, 32);
TLW_PIN(ChangeKeysOptions, renameSearchCriteria, 203, 1);
TLW_PIN(ChangeKeysOptions, searchCriteriaFrom, 204, 32);
TLW_PIN(ChangeKeysOptions, searchCriteriaTo, 236, 32);
TLW_PIN(ChangeKeysOptions, renameStyleRecord, 268, 1);
TLW_PIN(ChangeKeysOptions, styleRecordFrom, 269, 32);
TLW_PIN(ChangeKeysOptions, styleRecordTo, 301, 32);
static_assert(sizeof(ChangeKeysOptions) == 333, "the change-keys options are 333 bytes");
TLW_PIN(DefaultCriterionAndAction, criterionCode, 0, 4);
TLW_PIN(DefaultCriterionAndAction, criterionArgument, 4, 1024);
TLW_PIN(DefaultCriterionAndAction, criterionContext, 1028, 4);
TLW_PIN(DefaultCriterionAndAction, actionCode, 1032, 4);
TLW_PIN(DefaultCriterionAndAction, actionArgument, 1036, 1024);
TLW_PIN(DefaultCriterionAndAction, actionContext, 2060, 4);
static_assert(sizeof(DefaultCriterionAndAction) == 2064, "a default criterion and action are 2064 bytes");
TLW_PIN(PrefsExtractionRecordRequest, lookupName, 0, 32);
TLW_PIN(PrefsExtractionRecordRequest, name, 32, 32);
TLW_PIN(PrefsExtractionRecordRequest, field, 72, 32);
TLW_PIN(PrefsExtractionRecordRequest, value656, 656, 2);
TLW_PIN(PrefsExtractionRecordRequest, value2754, 2754, 4);
TLW_PIN(PrefsExtractionRecordRequest, value2830, 2830, 4);
TLW_PIN(PrefsExtractionRecordRequest, value2834, 2834, 2);
static_assert(sizeof(PrefsExtractionRecordRequest) == 2846, "the variable-link request is 2846 bytes");
TLW_PIN(PrefsSearchCriteriaRequest, lookupName, 0, 32);
TLW_PIN(PrefsSearchCriteriaRequest, name, 32, 32);
static_assert(sizeof(PrefsSearchCriteriaRequest) == 848, "the search-criteria request is 848 bytes");
TLW_PIN(PrefsStyleRecordRequest, lookupName, 0, 32);
TLW_PIN(PrefsStyleRecordRequest, name, 32, 32);
TLW_PIN(PrefsStyleRecordRequest, checkPrice, 64, 1);
static_assert(sizeof(PrefsStyleRecordRequest) == 1764, "the price-style request is 1764 bytes");

TLW_PIN(MergePrefsRecord, productName, 0, 32);
TLW_PIN(MergePrefsRecord, version, 32, 4);
TLW_PIN(MergePrefsRecord, reserved36, 36, 1);
TLW_PIN(MergePrefsRecord, textSubstitutes, 40, 1542);
TLW_PIN(MergePrefsRecord, pictureSubstitutes, 1582, 1542);
TLW_PIN(MergePrefsRecord, promptMissingFiles, 3124, 1);
TLW_PIN(MergePrefsRecord, copyFitEnabled, 3125, 1);
TLW_PIN(MergePrefsRecord, copyFitSetIndex, 3126, 2);
TLW_PIN(MergePrefsRecord, reportMissingLinkedDefinition, 3128, 1);
TLW_PIN(MergePrefsRecord, fixedEmbeddedName, 3129, 1);
TLW_PIN(MergePrefsRecord, option3130, 3130, 1);
TLW_PIN(MergePrefsRecord, askBeforeReplacingLink, 3131, 1);
TLW_PIN(MergePrefsRecord, option3132, 3132, 1);
TLW_PIN(MergePrefsRecord, trimTextSelections, 3133, 1);
TLW_PIN(MergePrefsRecord, option3134, 3134, 1);
TLW_PIN(MergePrefsRecord, notesFieldCount, 3136, 2);
TLW_PIN(MergePrefsRecord, paletteDialogButtonsEnabled, 3138, 1);
TLW_PIN(MergePrefsRecord, checkDataFileLayout, 3139, 1);
TLW_PIN(MergePrefsRecord, colourTagBarsByExtractionRecord, 3140, 1);
TLW_PIN(MergePrefsRecord, prefixSuffixWithPriceStyles, 3141, 1);
TLW_PIN(MergePrefsRecord, showProgress, 3142, 1);
TLW_PIN(MergePrefsRecord, askWithProcessDialog, 3143, 1);
TLW_PIN(MergePrefsRecord, framesFirst, 3144, 1);
TLW_PIN(MergePrefsRecord, option3145, 3145, 1);
TLW_PIN(MergePrefsRecord, indexRecordNumberSection, 3146, 1);
TLW_PIN(MergePrefsRecord, option3147, 3147, 1);
TLW_PIN(MergePrefsRecord, option3148, 3148, 2);
TLW_PIN(MergePrefsRecord, askBeforeDeletingPlaceholders, 3150, 1);
TLW_PIN(MergePrefsRecord, option3151, 3151, 1);
TLW_PIN(MergePrefsRecord, reportAlwaysCollect, 3152, 1);
TLW_PIN(MergePrefsRecord, skipPasteboard, 3156, 1);
TLW_PIN(MergePrefsRecord, option3158, 3158, 1);
TLW_PIN(MergePrefsRecord, drawTagBarsForPrint, 3159, 1);
TLW_PIN(MergePrefsRecord, storeDefinitionsInDocuments, 3160, 1);
TLW_PIN(MergePrefsRecord, defaultExtractionRecordRequest, 3162, 2846);
TLW_PIN(MergePrefsRecord, defaultSearchCriteriaRequest, 6008, 848);
TLW_PIN(MergePrefsRecord, defaultStyleRecordRequest, 6856, 1764);
TLW_PIN(MergePrefsRecord, locateDataFile, 8621, 1);
TLW_PIN(MergePrefsRecord, option8622, 8622, 1);
TLW_PIN(MergePrefsRecord, showValuesAfterAssign, 8626, 1);
TLW_PIN(MergePrefsRecord, applyOnPick, 8627, 1);
TLW_PIN(MergePrefsRecord, option8628, 8628, 1);
TLW_PIN(MergePrefsRecord, markMissingPictures, 8629, 1);
TLW_PIN(MergePrefsRecord, restartSectionAfterFlaggedPage, 8630, 1);
TLW_PIN(MergePrefsRecord, option8631, 8631, 1);
TLW_PIN(MergePrefsRecord, impositionMode, 8632, 4);
TLW_PIN(MergePrefsRecord, outputFileKinds, 8636, 120);
TLW_PIN(MergePrefsRecord, option8756, 8756, 1);
TLW_PIN(MergePrefsRecord, namingTextPosition, 8758, 2);
TLW_PIN(MergePrefsRecord, namingText, 8760, 4);
TLW_PIN(MergePrefsRecord, oneFileForAllRecords, 8764, 1);
TLW_PIN(MergePrefsRecord, recordsPerOutputFile, 8768, 4);
TLW_PIN(MergePrefsRecord, option8772, 8772, 1);
TLW_PIN(MergePrefsRecord, option8773, 8773, 1);
TLW_PIN(MergePrefsRecord, option8774, 8774, 1);
TLW_PIN(MergePrefsRecord, option8775, 8775, 1);
TLW_PIN(MergePrefsRecord, option8776, 8776, 1);
TLW_PIN(MergePrefsRecord, option8777, 8777, 1);
TLW_PIN(MergePrefsRecord, option8778, 8778, 1);
TLW_PIN(MergePrefsRecord, copyDocumentFonts, 8779, 1);
TLW_PIN(MergePrefsRecord, option8780, 8780, 2);
TLW_PIN(MergePrefsRecord, option8782, 8782, 2);
TLW_PIN(MergePrefsRecord, option8784, 8784, 1);
TLW_PIN(MergePrefsRecord, option8785, 8785, 1);
TLW_PIN(MergePrefsRecord, outputText8786, 8786, 4);
TLW_PIN(MergePrefsRecord, option8790, 8790, 2);
TLW_PIN(MergePrefsRecord, searchDataFileFolder, 8792, 1);
TLW_PIN(MergePrefsRecord, searchDocumentFolder, 8793, 1);
TLW_PIN(MergePrefsRecord, searchExtraSwitch, 8794, 1);
TLW_PIN(MergePrefsRecord, searchSubfolders, 8795, 1);
TLW_PIN(MergePrefsRecord, globalSearchPaths, 8796, 10240);
TLW_PIN(MergePrefsRecord, rulesExchangeOption, 19041, 1);
TLW_PIN(MergePrefsRecord, rulesEnabled, 19042, 1);
TLW_PIN(MergePrefsRecord, option19043, 19043, 1);
TLW_PIN(MergePrefsRecord, option19044, 19044, 1);
TLW_PIN(MergePrefsRecord, flagNoMatch, 19045, 1);
TLW_PIN(MergePrefsRecord, option19068, 19068, 1);
TLW_PIN(MergePrefsRecord, option19069, 19069, 1);
TLW_PIN(MergePrefsRecord, rekeyGroupPictures, 19070, 1);
TLW_PIN(MergePrefsRecord, allowMasterSpreadGroupPictures, 19071, 1);
TLW_PIN(MergePrefsRecord, previewTaggedText, 19072, 1);
TLW_PIN(MergePrefsRecord, protectDataPreview, 19073, 1);
TLW_PIN(MergePrefsRecord, dataPreviewLeft, 19076, 4);
TLW_PIN(MergePrefsRecord, dataPreviewTop, 19080, 4);
TLW_PIN(MergePrefsRecord, maxIndexFiles, 19084, 4);
TLW_PIN(MergePrefsRecord, encodingCheckBytes, 19088, 4);
TLW_PIN(MergePrefsRecord, quickSetupReadBytes, 19092, 4);
TLW_PIN(MergePrefsRecord, activeOptionsMode, 19096, 2);
TLW_PIN(MergePrefsRecord, option19098, 19098, 1);
TLW_PIN(MergePrefsRecord, option19354, 19354, 2);
TLW_PIN(MergePrefsRecord, option19356, 19356, 1);
TLW_PIN(MergePrefsRecord, option19612, 19612, 2);
TLW_PIN(MergePrefsRecord, option19614, 19614, 1);
TLW_PIN(MergePrefsRecord, proofAfterChangingKeys, 19615, 1);
TLW_PIN(MergePrefsRecord, showOversetCount, 19616, 1);
TLW_PIN(MergePrefsRecord, savedModeOptions, 19617, 8);
TLW_PIN(MergePrefsRecord, paletteButtonRow, 19625, 1);
TLW_PIN(MergePrefsRecord, pdfCropTo, 19628, 4);
TLW_PIN(MergePrefsRecord, pdfTransparentBackground, 19632, 2);
TLW_PIN(MergePrefsRecord, trimFieldValues, 19636, 1);
TLW_PIN(MergePrefsRecord, drawRuleAndStyleBars, 19637, 1);
TLW_PIN(MergePrefsRecord, drawTagBars, 19638, 1);
TLW_PIN(MergePrefsRecord, orderFieldsByPosition, 19639, 1);
TLW_PIN(MergePrefsRecord, priceTrim, 19640, 1);
TLW_PIN(MergePrefsRecord, priceTrim2, 19641, 1);
TLW_PIN(MergePrefsRecord, stylesEnablerPresent, 19642, 1);
TLW_PIN(MergePrefsRecord, state19643, 19643, 1);
TLW_PIN(MergePrefsRecord, brimsetPresent, 19644, 1);
TLW_PIN(MergePrefsRecord, featureFlag19645, 19645, 1);
TLW_PIN(MergePrefsRecord, featureFlag19646, 19646, 1);
TLW_PIN(MergePrefsRecord, option19648, 19648, 1);
TLW_PIN(MergePrefsRecord, state19649, 19649, 1);
TLW_PIN(MergePrefsRecord, featureFlag19650, 19650, 1);
TLW_PIN(MergePrefsRecord, featureFlag19651, 19651, 1);
TLW_PIN(MergePrefsRecord, httpAssetsEnabled, 19652, 1);
TLW_PIN(MergePrefsRecord, reserved19653, 19653, 1);
TLW_PIN(MergePrefsRecord, reportUseProcessOptions, 19654, 1);
TLW_PIN(MergePrefsRecord, option19656, 19656, 2);
TLW_PIN(MergePrefsRecord, includeMasterSpreads, 19658, 2);
TLW_PIN(MergePrefsRecord, textFramesMode, 19660, 2);
TLW_PIN(MergePrefsRecord, batchUseDocumentDefinition, 19662, 1);
TLW_PIN(MergePrefsRecord, batchDefinitionName, 19663, 34);
TLW_PIN(MergePrefsRecord, option19697, 19697, 1);
TLW_PIN(MergePrefsRecord, skipLayers, 19698, 1);
TLW_PIN(MergePrefsRecord, processChoice, 19700, 2);
TLW_PIN(MergePrefsRecord, option19702, 19702, 1);
TLW_PIN(MergePrefsRecord, reportKind, 19704, 2);
TLW_PIN(MergePrefsRecord, reportColumns, 19706, 12);
TLW_PIN(MergePrefsRecord, reportSortType, 19718, 2);
TLW_PIN(MergePrefsRecord, reportFullPath, 19720, 1);
TLW_PIN(MergePrefsRecord, reportFileType, 19721, 5);
TLW_PIN(MergePrefsRecord, openDataForReports, 19729, 1);
TLW_PIN(MergePrefsRecord, reportExceptionList, 19729, 1);
TLW_PIN(MergePrefsRecord, option19730, 19730, 1);
TLW_PIN(MergePrefsRecord, option19731, 19731, 1);
TLW_PIN(MergePrefsRecord, reportUpperCaseKeys, 19732, 1);
TLW_PIN(MergePrefsRecord, reportWriteBom, 19733, 1);
TLW_PIN(MergePrefsRecord, option19735, 19735, 1);
TLW_PIN(MergePrefsRecord, exportAssociateByTags, 19736, 1);
TLW_PIN(MergePrefsRecord, option19738, 19738, 4);
TLW_PIN(MergePrefsRecord, option19742, 19742, 4);
TLW_PIN(MergePrefsRecord, option19746, 19746, 4);
TLW_PIN(MergePrefsRecord, option19750, 19750, 1);
TLW_PIN(MergePrefsRecord, exportMatchTags, 19751, 1);
TLW_PIN(MergePrefsRecord, exportLockedValues, 19752, 1);
TLW_PIN(MergePrefsRecord, exportAdditionalKeys, 19753, 1);
TLW_PIN(MergePrefsRecord, exportSharedMode, 19754, 2);
TLW_PIN(MergePrefsRecord, exportNumberEmptyColumns, 19757, 1);
TLW_PIN(MergePrefsRecord, exportValueSeparator, 19758, 256);
TLW_PIN(MergePrefsRecord, batchReport, 20014, 1);
TLW_PIN(MergePrefsRecord, batchSaveCopy, 20015, 1);
TLW_PIN(MergePrefsRecord, batchCopySuffix, 20016, 8);
TLW_PIN(MergePrefsRecord, batchHideWindows, 20024, 1);
TLW_PIN(MergePrefsRecord, batchOpenMode, 20026, 2);
TLW_PIN(MergePrefsRecord, batchOpenErrors, 20028, 2);
TLW_PIN(MergePrefsRecord, batchSingleReport, 20030, 2);
TLW_PIN(MergePrefsRecord, keyKeepDigits, 20033, 1);
TLW_PIN(MergePrefsRecord, keyKeepLetters, 20034, 1);
TLW_PIN(MergePrefsRecord, normalisePastedKeys, 20035, 1);
TLW_PIN(MergePrefsRecord, keyPrefixMode, 20036, 2);
TLW_PIN(MergePrefsRecord, keyPrefixText, 20038, 256);
TLW_PIN(MergePrefsRecord, keySuffixMode, 20294, 2);
TLW_PIN(MergePrefsRecord, keySuffixText, 20296, 256);
TLW_PIN(MergePrefsRecord, skipDollarWhenTrimming, 20552, 1);
TLW_PIN(MergePrefsRecord, numericTrimming, 20554, 2);
TLW_PIN(MergePrefsRecord, sequenceColumns, 20556, 4);
TLW_PIN(MergePrefsRecord, sequenceAuxKeySource, 20560, 2);
TLW_PIN(MergePrefsRecord, option20562, 20562, 1);
TLW_PIN(MergePrefsRecord, sequenceLayout, 20564, 2);
TLW_PIN(MergePrefsRecord, skipSingleCellRows, 20566, 1);
TLW_PIN(MergePrefsRecord, changeKeys, 20568, 333);
TLW_PIN(MergePrefsRecord, option21016, 21016, 2);
TLW_PIN(MergePrefsRecord, option21018, 21018, 1);
TLW_PIN(MergePrefsRecord, epsExtension, 22052, 64);
TLW_PIN(MergePrefsRecord, paletteAuxEntry, 22116, 2);
TLW_PIN(MergePrefsRecord, assignAuxEntry, 22118, 2);
TLW_PIN(MergePrefsRecord, paletteExpanded, 22120, 1);
TLW_PIN(MergePrefsRecord, paletteHeight, 22124, 4);
TLW_PIN(MergePrefsRecord, keyFieldDisabled, 22128, 1);
TLW_PIN(MergePrefsRecord, headerOption, 22130, 1);
TLW_PIN(MergePrefsRecord, mergeType, 22132, 4);
TLW_PIN(MergePrefsRecord, option22136, 22136, 4);
TLW_PIN(MergePrefsRecord, option22140, 22140, 1);
TLW_PIN(MergePrefsRecord, preflightFileLinksOnly, 22141, 1);
TLW_PIN(MergePrefsRecord, option22144, 22144, 1);
TLW_PIN(MergePrefsRecord, mergeUsesRangeString, 22145, 1);
TLW_PIN(MergePrefsRecord, rangeFirstRecord, 22148, 4);
TLW_PIN(MergePrefsRecord, rangeLastRecord, 22152, 4);
TLW_PIN(MergePrefsRecord, recordsPerPage, 22156, 4);
TLW_PIN(MergePrefsRecord, mergeRangeString, 22160, 256);
TLW_PIN(MergePrefsRecord, option22416, 22416, 4);
TLW_PIN(MergePrefsRecord, option22420, 22420, 2);
TLW_PIN(MergePrefsRecord, option22422, 22422, 1);
TLW_PIN(MergePrefsRecord, copiesLabel, 22423, 64);
TLW_PIN(MergePrefsRecord, option22487, 22487, 1);
TLW_PIN(MergePrefsRecord, jobNameLabel, 22488, 64);
TLW_PIN(MergePrefsRecord, option22552, 22552, 1);
TLW_PIN(MergePrefsRecord, outputModuleName, 22553, 67);
TLW_PIN(MergePrefsRecord, chosenDeviceID, 22620, 4);
TLW_PIN(MergePrefsRecord, outputHandOff, 22624, 4);
TLW_PIN(MergePrefsRecord, outputDevices, 22628, 840);
TLW_PIN(MergePrefsRecord, option24128, 24128, 1);
TLW_PIN(MergePrefsRecord, option24129, 24129, 2);
TLW_PIN(MergePrefsRecord, option24132, 24132, 4);
TLW_PIN(MergePrefsRecord, option24136, 24136, 4);
TLW_PIN(MergePrefsRecord, option24142, 24142, 4);
TLW_PIN(MergePrefsRecord, option24146, 24146, 1);
TLW_PIN(MergePrefsRecord, option24152, 24152, 4);
TLW_PIN(MergePrefsRecord, untitledName, 24284, 320);
TLW_PIN(MergePrefsRecord, resetOnStep, 24604, 1);
TLW_PIN(MergePrefsRecord, seqOrder, 24612, 2);
TLW_PIN(MergePrefsRecord, seqItemType, 24614, 2);
TLW_PIN(MergePrefsRecord, seqScope, 24616, 2);
TLW_PIN(MergePrefsRecord, seqStart, 24620, 4);
TLW_PIN(MergePrefsRecord, seqIncrement, 24624, 4);
TLW_PIN(MergePrefsRecord, seqTolerance, 24628, 4);
TLW_PIN(MergePrefsRecord, seqProof, 24632, 1);
TLW_PIN(MergePrefsRecord, seqRestartPerSpread, 24633, 1);
TLW_PIN(MergePrefsRecord, seqGroupsAsItems, 24634, 1);
TLW_PIN(MergePrefsRecord, recentRanges, 24636, 240);
TLW_PIN(MergePrefsRecord, customRangeText, 24876, 1024);
TLW_PIN(MergePrefsRecord, customRange, 25900, 24);
TLW_PIN(MergePrefsRecord, numberingStart, 25924, 64);
TLW_PIN(MergePrefsRecord, numberingEnd, 25988, 64);
TLW_PIN(MergePrefsRecord, numberingPrefix, 26052, 64);
TLW_PIN(MergePrefsRecord, numberingSuffix, 26116, 64);
TLW_PIN(MergePrefsRecord, numberingWidth, 26180, 4);
TLW_PIN(MergePrefsRecord, numberingPadChar, 26184, 1);
TLW_PIN(MergePrefsRecord, labelSortAcross, 26188, 4);
TLW_PIN(MergePrefsRecord, labelSortDown, 26192, 4);
TLW_PIN(MergePrefsRecord, labelSortByRows, 26196, 4);
TLW_PIN(MergePrefsRecord, labelSortBlanksOnLastSheet, 26200, 2);
TLW_PIN(MergePrefsRecord, labelSortReverse, 26202, 2);
TLW_PIN(MergePrefsRecord, labelSortEnabled, 26204, 2);
TLW_PIN(MergePrefsRecord, duplicateRecords, 26208, 1);
TLW_PIN(MergePrefsRecord, duplication26212, 26212, 4);
TLW_PIN(MergePrefsRecord, duplication26216, 26216, 4);
TLW_PIN(MergePrefsRecord, option26220, 26220, 1);
TLW_PIN(MergePrefsRecord, option26475, 26475, 1);
TLW_PIN(MergePrefsRecord, varTableDefaults, 26476, 2064);
TLW_PIN(MergePrefsRecord, actionFrameDefaults, 28540, 2064);
TLW_PIN(MergePrefsRecord, reserved30604, 30604, 4);
TLW_PIN(MergePrefsRecord, reserved30608, 30608, 4);
TLW_PIN(MergePrefsRecord, reserved30612, 30612, 4);
static_assert(sizeof(MergePrefsRecord) == kMergePrefsRecordSize && alignof(MergePrefsRecord) == 1,
              "the record is its 30616 stored bytes");
static_assert(std::is_standard_layout<MergePrefsRecord>::value &&
                  std::is_trivially_copyable<MergePrefsRecord>::value,
              "the record copies as bytes");

// The record of the process, for the whole session.
extern MergePrefsRecord gMergePrefs;

// The stored link name (255 bytes of UTF-8, NUL-terminated within them) of a preference record.
PMString GetDuplicationLinkName(const MergePrefsRecord& prefs);
void SetDuplicationLinkName(MergePrefsRecord& prefs, const PMString& name);

// keep = 0: a full reset, the whole record zeroed first. keep = 1 (restore defaults): only the fields
// that have defaults are written, and not those a full reset alone sets (bytes 19640 to 19653, the
// output-device table and the chosen device). The mode-dependent options follow gOperatingMode.
void SetPrefsDefaults(int16 keep);
// Reads the preference file into the record, or sets the defaults and writes a new file: 0. When no
// memory could be had to read the file, the record gets the defaults and memFullErr is returned; the
// file is then left as it is for the rest of the session.
int16 LoadPrefsFile();
// Writes the whole record to the preference file (not while the file went unread). Failures are not
// reported.
void SavePrefsFile();

// Asks the copy-fit plug-in, once a session, whether it is present, into the live preference record's
// presence flag; the idle task's probe then saves it. What reads the flag before the task first ran (a
// merge or a processing dialog opened straight after start-up) settles it first.
void SettleCopyFitPresence();
// Start-up makes the question due again.
void ResetCopyFitPresence();
