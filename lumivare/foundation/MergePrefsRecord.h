// The main plug-in's preference record: one process-wide record of 30616 bytes that every subsystem
// reads and writes directly, that the preference dialogs copy whole, and whose bytes are the
// preference file "Config/Lumivare.prf" (integers little-endian, Pascal strings as a length byte and
// the characters, C strings ending in a NUL). Every field is made of bytes, so the record has no
// padding and its bytes are the file; each value is read and written through an explicit byte order.
// Bytes no routine names are kept as they are by every copy.
#pragma once

#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

#include <cstddef>
#include <type_traits>

constexpr int32 kMergePrefsRecordSize = 30616;
constexpr int32 kMergePrefsVersion = 211;
// Written by the reset selector: the next start takes the defaults without a warning.
constexpr int32 kMergePrefsResetVersion = -1;

// The entries of a substitute-text block, in stored order.
enum SubstituteTextIndex {
    kSubstituteNoData = 0,
    kSubstituteNoMatch = 1,
    kSubstituteBadTag = 2,
    // A missing article in the text block, a missing picture in the picture block.
    kSubstituteMissingItem = 3,
    kSubstituteEndOfFile = 4,
    kSubstituteStackPadding = 5,
    kSubstituteTextCount = 6,
};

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

// A record range of a merge: one of the recent ranges, or the merge dialog's current one.
struct RecentRecordRange {
    // 1 when the slot holds a range.
    LEInt32 used;
    // From 0 to 0 means all records.
    LEInt32 from;
    LEInt32 to;
    // Every n-th record.
    LEInt32 step;
    // The header option when the range was stored.
    LEInt32 skipFirst;
    // 0 and 1 are described with their step, 3 cut and stack, 4 stack range, 5 stack subset, 6 label
    // Sort.
    LEInt32 mode;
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
    uint8 defaultExtractionRecordRequest[2846];
    // The search-criteria dialog's request for new records, copied whole
    uint8 defaultSearchCriteriaRequest[848];
    // The price-style dialog's request for new records, copied whole
    uint8 defaultStyleRecordRequest[1764];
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
    // 1 after, 2 before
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
    uint8 unnamed19642[1];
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
    LEInt32 labelSort26188;
    LEInt32 labelSort26192;
    LEInt32 labelSort26196;
    LEInt16 labelSort26200;
    LEInt16 labelSort26202;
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

// Each field's offset and size are those of the stored record.
#define LVTR_PIN_FIELD(Record, field, offset, size)                                                          \
    static_assert(offsetof(Record, field) == (offset) && sizeof(Record::field) == (size),                    \
                  #Record "::" #field " lies at " #offset ", " #size " bytes")
#define LVTR_PIN_PREFS_FIELD(field, offset, size) LVTR_PIN_FIELD(MergePrefsRecord, field, offset, size)

LVTR_PIN_FIELD(SubstituteTextEntry, text, 1, 256);
static_assert(sizeof(SubstituteTextEntry) == 257, "a substitute text entry is 257 bytes");
static_assert(sizeof(SubstituteTextBlock) == 1542, "a substitute text block is 1542 bytes");
LVTR_PIN_FIELD(OutputFileKind, extension, 4, 8);
static_assert(sizeof(OutputFileKind) == 12, "an output file kind is 12 bytes");
LVTR_PIN_FIELD(OutputDeviceEntry, registeredValue4, 4, 4);
LVTR_PIN_FIELD(OutputDeviceEntry, registeredValue8, 8, 2);
LVTR_PIN_FIELD(OutputDeviceEntry, registeredValue10, 10, 2);
LVTR_PIN_FIELD(OutputDeviceEntry, registeredValue12, 12, 2);
LVTR_PIN_FIELD(OutputDeviceEntry, name, 14, 66);
LVTR_PIN_FIELD(OutputDeviceEntry, moduleCode, 80, 4);
static_assert(sizeof(OutputDeviceEntry) == 84, "an output device entry is 84 bytes");
LVTR_PIN_FIELD(RecentRecordRange, mode, 20, 4);
static_assert(sizeof(RecentRecordRange) == 24, "a record range is 24 bytes");
LVTR_PIN_FIELD(ChangeKeysOptions, keyPattern, 1, 32);
LVTR_PIN_FIELD(ChangeKeysOptions, keyModification, 34, 2);
LVTR_PIN_FIELD(ChangeKeysOptions, removeEmptiedLinks, 36, 1);
LVTR_PIN_FIELD(ChangeKeysOptions, keyOperand, 37, 32);
LVTR_PIN_FIELD(ChangeKeysOptions, modifyAuxKeys, 69, 1);
LVTR_PIN_FIELD(ChangeKeysOptions, auxKeyPattern, 70, 32);
LVTR_PIN_FIELD(ChangeKeysOptions, auxKeyModification, 102, 2);
LVTR_PIN_FIELD(ChangeKeysOptions, auxKeyOperand, 105, 32);
LVTR_PIN_FIELD(ChangeKeysOptions, caseSensitive, 137, 1);
LVTR_PIN_FIELD(ChangeKeysOptions, renameExtractionRecord, 138, 1);
LVTR_PIN_FIELD(ChangeKeysOptions, extractionRecordFrom, 139, 32);
LVTR_PIN_FIELD(ChangeKeysOptions, extractionRecordTo, 171, 32);
LVTR_PIN_FIELD(ChangeKeysOptions, renameSearchCriteria, 203, 1);
LVTR_PIN_FIELD(ChangeKeysOptions, searchCriteriaFrom, 204, 32);
LVTR_PIN_FIELD(ChangeKeysOptions, searchCriteriaTo, 236, 32);
LVTR_PIN_FIELD(ChangeKeysOptions, renameStyleRecord, 268, 1);
LVTR_PIN_FIELD(ChangeKeysOptions, styleRecordFrom, 269, 32);
LVTR_PIN_FIELD(ChangeKeysOptions, styleRecordTo, 301, 32);
static_assert(sizeof(ChangeKeysOptions) == 333, "the change-keys options are 333 bytes");
LVTR_PIN_FIELD(DefaultCriterionAndAction, criterionArgument, 4, 1024);
LVTR_PIN_FIELD(DefaultCriterionAndAction, criterionContext, 1028, 4);
LVTR_PIN_FIELD(DefaultCriterionAndAction, actionCode, 1032, 4);
LVTR_PIN_FIELD(DefaultCriterionAndAction, actionArgument, 1036, 1024);
LVTR_PIN_FIELD(DefaultCriterionAndAction, actionContext, 2060, 4);
static_assert(sizeof(DefaultCriterionAndAction) == 2064, "a default criterion and action are 2064 bytes");

LVTR_PIN_PREFS_FIELD(productName, 0, 32);
LVTR_PIN_PREFS_FIELD(version, 32, 4);
LVTR_PIN_PREFS_FIELD(reserved36, 36, 1);
LVTR_PIN_PREFS_FIELD(textSubstitutes, 40, 1542);
LVTR_PIN_PREFS_FIELD(pictureSubstitutes, 1582, 1542);
LVTR_PIN_PREFS_FIELD(promptMissingFiles, 3124, 1);
LVTR_PIN_PREFS_FIELD(copyFitEnabled, 3125, 1);
LVTR_PIN_PREFS_FIELD(copyFitSetIndex, 3126, 2);
LVTR_PIN_PREFS_FIELD(reportMissingLinkedDefinition, 3128, 1);
LVTR_PIN_PREFS_FIELD(fixedEmbeddedName, 3129, 1);
LVTR_PIN_PREFS_FIELD(option3130, 3130, 1);
LVTR_PIN_PREFS_FIELD(askBeforeReplacingLink, 3131, 1);
LVTR_PIN_PREFS_FIELD(option3132, 3132, 1);
LVTR_PIN_PREFS_FIELD(trimTextSelections, 3133, 1);
LVTR_PIN_PREFS_FIELD(option3134, 3134, 1);
LVTR_PIN_PREFS_FIELD(notesFieldCount, 3136, 2);
LVTR_PIN_PREFS_FIELD(paletteDialogButtonsEnabled, 3138, 1);
LVTR_PIN_PREFS_FIELD(checkDataFileLayout, 3139, 1);
LVTR_PIN_PREFS_FIELD(colourTagBarsByExtractionRecord, 3140, 1);
LVTR_PIN_PREFS_FIELD(prefixSuffixWithPriceStyles, 3141, 1);
LVTR_PIN_PREFS_FIELD(showProgress, 3142, 1);
LVTR_PIN_PREFS_FIELD(askWithProcessDialog, 3143, 1);
LVTR_PIN_PREFS_FIELD(framesFirst, 3144, 1);
LVTR_PIN_PREFS_FIELD(option3145, 3145, 1);
LVTR_PIN_PREFS_FIELD(indexRecordNumberSection, 3146, 1);
LVTR_PIN_PREFS_FIELD(option3147, 3147, 1);
LVTR_PIN_PREFS_FIELD(option3148, 3148, 2);
LVTR_PIN_PREFS_FIELD(askBeforeDeletingPlaceholders, 3150, 1);
LVTR_PIN_PREFS_FIELD(option3151, 3151, 1);
LVTR_PIN_PREFS_FIELD(reportAlwaysCollect, 3152, 1);
LVTR_PIN_PREFS_FIELD(skipPasteboard, 3156, 1);
LVTR_PIN_PREFS_FIELD(option3158, 3158, 1);
LVTR_PIN_PREFS_FIELD(drawTagBarsForPrint, 3159, 1);
LVTR_PIN_PREFS_FIELD(storeDefinitionsInDocuments, 3160, 1);
LVTR_PIN_PREFS_FIELD(defaultExtractionRecordRequest, 3162, 2846);
LVTR_PIN_PREFS_FIELD(defaultSearchCriteriaRequest, 6008, 848);
LVTR_PIN_PREFS_FIELD(defaultStyleRecordRequest, 6856, 1764);
LVTR_PIN_PREFS_FIELD(locateDataFile, 8621, 1);
LVTR_PIN_PREFS_FIELD(option8622, 8622, 1);
LVTR_PIN_PREFS_FIELD(showValuesAfterAssign, 8626, 1);
LVTR_PIN_PREFS_FIELD(applyOnPick, 8627, 1);
LVTR_PIN_PREFS_FIELD(option8628, 8628, 1);
LVTR_PIN_PREFS_FIELD(markMissingPictures, 8629, 1);
LVTR_PIN_PREFS_FIELD(restartSectionAfterFlaggedPage, 8630, 1);
LVTR_PIN_PREFS_FIELD(option8631, 8631, 1);
LVTR_PIN_PREFS_FIELD(impositionMode, 8632, 4);
LVTR_PIN_PREFS_FIELD(outputFileKinds, 8636, 120);
LVTR_PIN_PREFS_FIELD(option8756, 8756, 1);
LVTR_PIN_PREFS_FIELD(namingTextPosition, 8758, 2);
LVTR_PIN_PREFS_FIELD(namingText, 8760, 4);
LVTR_PIN_PREFS_FIELD(oneFileForAllRecords, 8764, 1);
LVTR_PIN_PREFS_FIELD(recordsPerOutputFile, 8768, 4);
LVTR_PIN_PREFS_FIELD(option8772, 8772, 1);
LVTR_PIN_PREFS_FIELD(option8773, 8773, 1);
LVTR_PIN_PREFS_FIELD(option8774, 8774, 1);
LVTR_PIN_PREFS_FIELD(option8775, 8775, 1);
LVTR_PIN_PREFS_FIELD(option8776, 8776, 1);
LVTR_PIN_PREFS_FIELD(option8777, 8777, 1);
LVTR_PIN_PREFS_FIELD(option8778, 8778, 1);
LVTR_PIN_PREFS_FIELD(copyDocumentFonts, 8779, 1);
LVTR_PIN_PREFS_FIELD(option8780, 8780, 2);
LVTR_PIN_PREFS_FIELD(option8782, 8782, 2);
LVTR_PIN_PREFS_FIELD(option8784, 8784, 1);
LVTR_PIN_PREFS_FIELD(option8785, 8785, 1);
LVTR_PIN_PREFS_FIELD(outputText8786, 8786, 4);
LVTR_PIN_PREFS_FIELD(option8790, 8790, 2);
LVTR_PIN_PREFS_FIELD(searchDataFileFolder, 8792, 1);
LVTR_PIN_PREFS_FIELD(searchDocumentFolder, 8793, 1);
LVTR_PIN_PREFS_FIELD(searchExtraSwitch, 8794, 1);
LVTR_PIN_PREFS_FIELD(searchSubfolders, 8795, 1);
LVTR_PIN_PREFS_FIELD(globalSearchPaths, 8796, 10240);
LVTR_PIN_PREFS_FIELD(rulesExchangeOption, 19041, 1);
LVTR_PIN_PREFS_FIELD(rulesEnabled, 19042, 1);
LVTR_PIN_PREFS_FIELD(option19043, 19043, 1);
LVTR_PIN_PREFS_FIELD(option19044, 19044, 1);
LVTR_PIN_PREFS_FIELD(flagNoMatch, 19045, 1);
LVTR_PIN_PREFS_FIELD(option19068, 19068, 1);
LVTR_PIN_PREFS_FIELD(option19069, 19069, 1);
LVTR_PIN_PREFS_FIELD(rekeyGroupPictures, 19070, 1);
LVTR_PIN_PREFS_FIELD(allowMasterSpreadGroupPictures, 19071, 1);
LVTR_PIN_PREFS_FIELD(previewTaggedText, 19072, 1);
LVTR_PIN_PREFS_FIELD(protectDataPreview, 19073, 1);
LVTR_PIN_PREFS_FIELD(dataPreviewLeft, 19076, 4);
LVTR_PIN_PREFS_FIELD(dataPreviewTop, 19080, 4);
LVTR_PIN_PREFS_FIELD(maxIndexFiles, 19084, 4);
LVTR_PIN_PREFS_FIELD(encodingCheckBytes, 19088, 4);
LVTR_PIN_PREFS_FIELD(quickSetupReadBytes, 19092, 4);
LVTR_PIN_PREFS_FIELD(activeOptionsMode, 19096, 2);
LVTR_PIN_PREFS_FIELD(option19098, 19098, 1);
LVTR_PIN_PREFS_FIELD(option19354, 19354, 2);
LVTR_PIN_PREFS_FIELD(option19356, 19356, 1);
LVTR_PIN_PREFS_FIELD(option19612, 19612, 2);
LVTR_PIN_PREFS_FIELD(option19614, 19614, 1);
LVTR_PIN_PREFS_FIELD(proofAfterChangingKeys, 19615, 1);
LVTR_PIN_PREFS_FIELD(showOversetCount, 19616, 1);
LVTR_PIN_PREFS_FIELD(savedModeOptions, 19617, 8);
LVTR_PIN_PREFS_FIELD(paletteButtonRow, 19625, 1);
LVTR_PIN_PREFS_FIELD(pdfCropTo, 19628, 4);
LVTR_PIN_PREFS_FIELD(pdfTransparentBackground, 19632, 2);
LVTR_PIN_PREFS_FIELD(trimFieldValues, 19636, 1);
LVTR_PIN_PREFS_FIELD(drawRuleAndStyleBars, 19637, 1);
LVTR_PIN_PREFS_FIELD(drawTagBars, 19638, 1);
LVTR_PIN_PREFS_FIELD(orderFieldsByPosition, 19639, 1);
LVTR_PIN_PREFS_FIELD(priceTrim, 19640, 1);
LVTR_PIN_PREFS_FIELD(priceTrim2, 19641, 1);
LVTR_PIN_PREFS_FIELD(state19643, 19643, 1);
LVTR_PIN_PREFS_FIELD(brimsetPresent, 19644, 1);
LVTR_PIN_PREFS_FIELD(featureFlag19645, 19645, 1);
LVTR_PIN_PREFS_FIELD(featureFlag19646, 19646, 1);
LVTR_PIN_PREFS_FIELD(option19648, 19648, 1);
LVTR_PIN_PREFS_FIELD(state19649, 19649, 1);
LVTR_PIN_PREFS_FIELD(featureFlag19650, 19650, 1);
LVTR_PIN_PREFS_FIELD(featureFlag19651, 19651, 1);
LVTR_PIN_PREFS_FIELD(httpAssetsEnabled, 19652, 1);
LVTR_PIN_PREFS_FIELD(reserved19653, 19653, 1);
LVTR_PIN_PREFS_FIELD(reportUseProcessOptions, 19654, 1);
LVTR_PIN_PREFS_FIELD(option19656, 19656, 2);
LVTR_PIN_PREFS_FIELD(includeMasterSpreads, 19658, 2);
LVTR_PIN_PREFS_FIELD(textFramesMode, 19660, 2);
LVTR_PIN_PREFS_FIELD(batchUseDocumentDefinition, 19662, 1);
LVTR_PIN_PREFS_FIELD(batchDefinitionName, 19663, 34);
LVTR_PIN_PREFS_FIELD(option19697, 19697, 1);
LVTR_PIN_PREFS_FIELD(skipLayers, 19698, 1);
LVTR_PIN_PREFS_FIELD(processChoice, 19700, 2);
LVTR_PIN_PREFS_FIELD(option19702, 19702, 1);
LVTR_PIN_PREFS_FIELD(reportKind, 19704, 2);
LVTR_PIN_PREFS_FIELD(reportColumns, 19706, 12);
LVTR_PIN_PREFS_FIELD(reportSortType, 19718, 2);
LVTR_PIN_PREFS_FIELD(reportFullPath, 19720, 1);
LVTR_PIN_PREFS_FIELD(reportFileType, 19721, 5);
LVTR_PIN_PREFS_FIELD(openDataForReports, 19729, 1);
LVTR_PIN_PREFS_FIELD(reportExceptionList, 19729, 1);
LVTR_PIN_PREFS_FIELD(option19730, 19730, 1);
LVTR_PIN_PREFS_FIELD(option19731, 19731, 1);
LVTR_PIN_PREFS_FIELD(reportUpperCaseKeys, 19732, 1);
LVTR_PIN_PREFS_FIELD(reportWriteBom, 19733, 1);
LVTR_PIN_PREFS_FIELD(option19735, 19735, 1);
LVTR_PIN_PREFS_FIELD(exportAssociateByTags, 19736, 1);
LVTR_PIN_PREFS_FIELD(option19738, 19738, 4);
LVTR_PIN_PREFS_FIELD(option19742, 19742, 4);
LVTR_PIN_PREFS_FIELD(option19746, 19746, 4);
LVTR_PIN_PREFS_FIELD(option19750, 19750, 1);
LVTR_PIN_PREFS_FIELD(exportMatchTags, 19751, 1);
LVTR_PIN_PREFS_FIELD(exportLockedValues, 19752, 1);
LVTR_PIN_PREFS_FIELD(exportAdditionalKeys, 19753, 1);
LVTR_PIN_PREFS_FIELD(exportSharedMode, 19754, 2);
LVTR_PIN_PREFS_FIELD(exportNumberEmptyColumns, 19757, 1);
LVTR_PIN_PREFS_FIELD(exportValueSeparator, 19758, 256);
LVTR_PIN_PREFS_FIELD(batchReport, 20014, 1);
LVTR_PIN_PREFS_FIELD(batchSaveCopy, 20015, 1);
LVTR_PIN_PREFS_FIELD(batchCopySuffix, 20016, 8);
LVTR_PIN_PREFS_FIELD(batchHideWindows, 20024, 1);
LVTR_PIN_PREFS_FIELD(batchOpenMode, 20026, 2);
LVTR_PIN_PREFS_FIELD(batchOpenErrors, 20028, 2);
LVTR_PIN_PREFS_FIELD(batchSingleReport, 20030, 2);
LVTR_PIN_PREFS_FIELD(keyKeepDigits, 20033, 1);
LVTR_PIN_PREFS_FIELD(keyKeepLetters, 20034, 1);
LVTR_PIN_PREFS_FIELD(normalisePastedKeys, 20035, 1);
LVTR_PIN_PREFS_FIELD(keyPrefixMode, 20036, 2);
LVTR_PIN_PREFS_FIELD(keyPrefixText, 20038, 256);
LVTR_PIN_PREFS_FIELD(keySuffixMode, 20294, 2);
LVTR_PIN_PREFS_FIELD(keySuffixText, 20296, 256);
LVTR_PIN_PREFS_FIELD(skipDollarWhenTrimming, 20552, 1);
LVTR_PIN_PREFS_FIELD(numericTrimming, 20554, 2);
LVTR_PIN_PREFS_FIELD(sequenceColumns, 20556, 4);
LVTR_PIN_PREFS_FIELD(sequenceAuxKeySource, 20560, 2);
LVTR_PIN_PREFS_FIELD(option20562, 20562, 1);
LVTR_PIN_PREFS_FIELD(sequenceLayout, 20564, 2);
LVTR_PIN_PREFS_FIELD(skipSingleCellRows, 20566, 1);
LVTR_PIN_PREFS_FIELD(changeKeys, 20568, 333);
LVTR_PIN_PREFS_FIELD(option21016, 21016, 2);
LVTR_PIN_PREFS_FIELD(option21018, 21018, 1);
LVTR_PIN_PREFS_FIELD(epsExtension, 22052, 64);
LVTR_PIN_PREFS_FIELD(paletteAuxEntry, 22116, 2);
LVTR_PIN_PREFS_FIELD(assignAuxEntry, 22118, 2);
LVTR_PIN_PREFS_FIELD(paletteExpanded, 22120, 1);
LVTR_PIN_PREFS_FIELD(paletteHeight, 22124, 4);
LVTR_PIN_PREFS_FIELD(keyFieldDisabled, 22128, 1);
LVTR_PIN_PREFS_FIELD(headerOption, 22130, 1);
LVTR_PIN_PREFS_FIELD(mergeType, 22132, 4);
LVTR_PIN_PREFS_FIELD(option22136, 22136, 4);
LVTR_PIN_PREFS_FIELD(option22140, 22140, 1);
LVTR_PIN_PREFS_FIELD(preflightFileLinksOnly, 22141, 1);
LVTR_PIN_PREFS_FIELD(option22144, 22144, 1);
LVTR_PIN_PREFS_FIELD(mergeUsesRangeString, 22145, 1);
LVTR_PIN_PREFS_FIELD(rangeFirstRecord, 22148, 4);
LVTR_PIN_PREFS_FIELD(rangeLastRecord, 22152, 4);
LVTR_PIN_PREFS_FIELD(recordsPerPage, 22156, 4);
LVTR_PIN_PREFS_FIELD(mergeRangeString, 22160, 256);
LVTR_PIN_PREFS_FIELD(option22416, 22416, 4);
LVTR_PIN_PREFS_FIELD(option22420, 22420, 2);
LVTR_PIN_PREFS_FIELD(option22422, 22422, 1);
LVTR_PIN_PREFS_FIELD(copiesLabel, 22423, 64);
LVTR_PIN_PREFS_FIELD(option22487, 22487, 1);
LVTR_PIN_PREFS_FIELD(jobNameLabel, 22488, 64);
LVTR_PIN_PREFS_FIELD(option22552, 22552, 1);
LVTR_PIN_PREFS_FIELD(outputModuleName, 22553, 67);
LVTR_PIN_PREFS_FIELD(chosenDeviceID, 22620, 4);
LVTR_PIN_PREFS_FIELD(outputHandOff, 22624, 4);
LVTR_PIN_PREFS_FIELD(outputDevices, 22628, 840);
LVTR_PIN_PREFS_FIELD(option24128, 24128, 1);
LVTR_PIN_PREFS_FIELD(option24129, 24129, 2);
LVTR_PIN_PREFS_FIELD(option24132, 24132, 4);
LVTR_PIN_PREFS_FIELD(option24136, 24136, 4);
LVTR_PIN_PREFS_FIELD(option24142, 24142, 4);
LVTR_PIN_PREFS_FIELD(option24146, 24146, 1);
LVTR_PIN_PREFS_FIELD(option24152, 24152, 4);
LVTR_PIN_PREFS_FIELD(untitledName, 24284, 320);
LVTR_PIN_PREFS_FIELD(resetOnStep, 24604, 1);
LVTR_PIN_PREFS_FIELD(seqOrder, 24612, 2);
LVTR_PIN_PREFS_FIELD(seqItemType, 24614, 2);
LVTR_PIN_PREFS_FIELD(seqScope, 24616, 2);
LVTR_PIN_PREFS_FIELD(seqStart, 24620, 4);
LVTR_PIN_PREFS_FIELD(seqIncrement, 24624, 4);
LVTR_PIN_PREFS_FIELD(seqTolerance, 24628, 4);
LVTR_PIN_PREFS_FIELD(seqProof, 24632, 1);
LVTR_PIN_PREFS_FIELD(seqRestartPerSpread, 24633, 1);
LVTR_PIN_PREFS_FIELD(seqGroupsAsItems, 24634, 1);
LVTR_PIN_PREFS_FIELD(recentRanges, 24636, 240);
LVTR_PIN_PREFS_FIELD(customRangeText, 24876, 1024);
LVTR_PIN_PREFS_FIELD(customRange, 25900, 24);
LVTR_PIN_PREFS_FIELD(numberingStart, 25924, 64);
LVTR_PIN_PREFS_FIELD(numberingEnd, 25988, 64);
LVTR_PIN_PREFS_FIELD(numberingPrefix, 26052, 64);
LVTR_PIN_PREFS_FIELD(numberingSuffix, 26116, 64);
LVTR_PIN_PREFS_FIELD(numberingWidth, 26180, 4);
LVTR_PIN_PREFS_FIELD(numberingPadChar, 26184, 1);
LVTR_PIN_PREFS_FIELD(labelSort26188, 26188, 4);
LVTR_PIN_PREFS_FIELD(labelSort26192, 26192, 4);
LVTR_PIN_PREFS_FIELD(labelSort26196, 26196, 4);
LVTR_PIN_PREFS_FIELD(labelSort26200, 26200, 2);
LVTR_PIN_PREFS_FIELD(labelSort26202, 26202, 2);
LVTR_PIN_PREFS_FIELD(labelSortEnabled, 26204, 2);
LVTR_PIN_PREFS_FIELD(duplicateRecords, 26208, 1);
LVTR_PIN_PREFS_FIELD(duplication26212, 26212, 4);
LVTR_PIN_PREFS_FIELD(duplication26216, 26216, 4);
LVTR_PIN_PREFS_FIELD(option26220, 26220, 1);
LVTR_PIN_PREFS_FIELD(option26475, 26475, 1);
LVTR_PIN_PREFS_FIELD(varTableDefaults, 26476, 2064);
LVTR_PIN_PREFS_FIELD(actionFrameDefaults, 28540, 2064);
LVTR_PIN_PREFS_FIELD(reserved30604, 30604, 4);
LVTR_PIN_PREFS_FIELD(reserved30608, 30608, 4);
LVTR_PIN_PREFS_FIELD(reserved30612, 30612, 4);
static_assert(sizeof(MergePrefsRecord) == kMergePrefsRecordSize && alignof(MergePrefsRecord) == 1,
              "the record is its 30616 stored bytes");
static_assert(std::is_standard_layout<MergePrefsRecord>::value &&
                  std::is_trivially_copyable<MergePrefsRecord>::value,
              "the record copies as bytes");

// The record of the process, for the whole session.
extern MergePrefsRecord gMergePrefs;

// keep = 0: a full reset, the whole record zeroed first. keep = 1 (restore defaults): only the fields
// that have defaults are written, and not those a full reset alone sets (bytes 19640 to 19653, the
// output-device table and the chosen device). The mode-dependent options follow gOperatingMode.
void SetPrefsDefaults(int16 keep);
// Reads the preference file into the record, or sets the defaults and writes a new file. Always 0.
int16 LoadPrefsFile();
// Writes the whole record to the preference file. Failures are not reported.
void SavePrefsFile();
