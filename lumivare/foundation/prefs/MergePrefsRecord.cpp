#include "foundation/prefs/MergePrefsRecord.h"

#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/interfaces/LVTRMenusAndPalette.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <cstring>
#include <string>

MergePrefsRecord gMergePrefs;

namespace {
constexpr int32 kDefaultOutputDeviceID = 1000;
// "®" of the platform the default device name was first written on.
constexpr char kDefaultOutputDeviceName[] = "PostScript\xA8 Driver Not Installed";

// 16.16 fixed: the main palette's height before and after it was first laid out.
constexpr int32 kPaletteHeightFirst = 256 << 16;
constexpr int32 kPaletteHeightLaidOut = 308 << 16;

const char* const kTextSubstituteKeys[kSubstituteTextCount] = {
    "0x1B9E00kLVTRDefaultNoDataString", "0x1B9E00kLVTRDefaultNoMatchString",
    "0x1B9E00kLVTRDefaultBadTagString", "0x1B9E00kLVTRDefaultMissingArticleString",
    "0x1B9E00kLVTRDefaultEOFString",    "0x1B9E00kLVTRDefaultStackPadString"};
const char* const kPictureSubstituteKeys[kSubstituteTextCount] = {
    "0x1B9E00kLVTRDefaultNoDataString", "0x1B9E00kLVTRDefaultNoMatchString",
    "0x1B9E00kLVTRDefaultBadTagString", "0x1B9E00kLVTRDefaultMissingPictureString",
    "0x1B9E00kLVTRDefaultEOFString",    "0x1B9E00kLVTRDefaultStackPadString"};
constexpr char kNoneKey[] = "0x1B9E00kLVTRDefaultNoneString";

struct FileKindDefault {
    int32 kind;
    const char* extension;
};
const FileKindDefault kOutputFileKindDefaults[] = {{1, ".indd"}, {2, ".eps"},  {3, ".pdf"},
                                                   {4, ".ps"},   {5, ".ppml"}, {7, ".vps"}};

// A Pascal field gets the text's length byte and characters; the bytes after them keep their values.
void SetPString(uint8* field, int32 fieldSize, const char* text) {
    Str255 pascal;
    TLWCStringToPString(pascal, text);
    TLWCopyPStringMax(field, pascal, fieldSize);
}

void SetTranslatedPString(uint8* field, int32 fieldSize, const char* key) {
    Str255 pascal;
    TLWGetTranslatedPString(key, pascal);
    TLWCopyPStringMax(field, pascal, fieldSize);
}

template <size_t N> void SetBytes(uint8 (&field)[N], const uint8 (&bytes)[N]) {
    TLWCopyBytes(field, bytes, static_cast<int32>(N));
}

void SetSubstituteDefaults(SubstituteTextBlock& block, const char* const (&keys)[kSubstituteTextCount]) {
    for (int32 i = 0; i < kSubstituteTextCount; ++i) {
        block.entries[i].enabled = 1;
        SetTranslatedPString(block.entries[i].text, sizeof block.entries[i].text, keys[i]);
    }
}

void SetDialogRequestDefaults(MergePrefsRecord& prefs) {
    PrefsExtractionRecordRequest& links = prefs.defaultExtractionRecordRequest;
    SetTranslatedPString(links.lookupName, sizeof links.lookupName, kNoneKey);
    SetTranslatedPString(links.name, sizeof links.name, kNoneKey);
    SetTranslatedPString(links.field, sizeof links.field, kNoneKey);
    links.value656 = 0;
    links.value2754 = 4 << 16;
    links.value2830 = 2;
    links.value2834 = 0;
    prefs.defaultStyleRecordRequest.checkPrice = 1;
}

void SetModeDependentDefaults(MergePrefsRecord& prefs) {
    const bool vdp = gOperatingMode == 0;
    prefs.fixedEmbeddedName = vdp ? 1 : 0;
    prefs.framesFirst = vdp ? 1 : 0;
    prefs.skipPasteboard = vdp ? 1 : 0;
    prefs.trimTextSelections = vdp ? 0 : 1;
    // In the other mode these keep what they hold (a full reset has cleared them).
    if (vdp) {
        prefs.askBeforeDeletingPlaceholders = 1;
        prefs.locateDataFile = 1;
        prefs.paletteExpanded = 1;
        prefs.paletteHeight = gPaletteLaidOut ? kPaletteHeightLaidOut : kPaletteHeightFirst;
    }
}

void SetFullResetOnlyDefaults(MergePrefsRecord& prefs) {
    prefs.priceTrim = 0;
    prefs.priceTrim2 = 0;
    prefs.stylesEnablerPresent = 0;
    prefs.state19643 = 0;
    prefs.brimsetPresent = 0;
    prefs.featureFlag19645 = 0;
    prefs.featureFlag19646 = 0;
    prefs.unnamed19647[0] = 0;
    prefs.option19648 = 1;
    prefs.state19649 = 0;
    prefs.featureFlag19650 = 0;
    prefs.featureFlag19651 = 0;
    prefs.httpAssetsEnabled = 0;
    prefs.reserved19653 = 0;

    OutputDeviceEntry& device = prefs.outputDevices[0];
    device.deviceID = kDefaultOutputDeviceID;
    device.registeredValue10 = 1;
    device.registeredValue12 = 0;
    SetPString(device.name, sizeof device.name, kDefaultOutputDeviceName);
    prefs.chosenDeviceID = kDefaultOutputDeviceID;
}

// The general options: prompts, copy-fit, tag bars and the progress shown.
void SetGeneralOptionDefaults(MergePrefsRecord& prefs) {
    prefs.promptMissingFiles = 1;
    prefs.copyFitEnabled = 1;
    prefs.copyFitSetIndex = 12;
    prefs.reportMissingLinkedDefinition = 0;
    prefs.option3130 = 1;
    prefs.askBeforeReplacingLink = 0;
    prefs.option3132 = 0;
    prefs.option3134 = 1;
    prefs.notesFieldCount = 1;
    prefs.paletteDialogButtonsEnabled = 1;
    prefs.checkDataFileLayout = 0;
    prefs.colourTagBarsByExtractionRecord = 1;
    prefs.prefixSuffixWithPriceStyles = 0;
    prefs.showProgress = 1;
    prefs.askWithProcessDialog = 1;
    prefs.option3145 = 0;
    prefs.indexRecordNumberSection = 1;
    prefs.option3147 = 1;
    prefs.option3148 = 1;
    prefs.option3151 = 0;
    prefs.reportAlwaysCollect = 0;
    prefs.option3158 = 1;
    prefs.drawTagBarsForPrint = 0;
    prefs.storeDefinitionsInDocuments = 1;
}

// The output options: assigning, pictures, output files and their naming, search folders.
void SetOutputOptionDefaults(MergePrefsRecord& prefs) {
    prefs.option8622 = 0;
    prefs.showValuesAfterAssign = 0;
    prefs.applyOnPick = 0;
    prefs.option8628 = 0;
    prefs.markMissingPictures = 1;
    prefs.restartSectionAfterFlaggedPage = 1;
    prefs.option8631 = 1;
    prefs.impositionMode = 1;
    prefs.option8756 = 1;
    prefs.namingTextPosition = 2;
    SetPString(prefs.namingText, sizeof prefs.namingText, "_");
    prefs.oneFileForAllRecords = 0;
    prefs.recordsPerOutputFile = 5;
    prefs.option8772 = 1;
    prefs.option8773 = 1;
    prefs.option8774 = 1;
    prefs.option8775 = 1;
    prefs.option8776 = 0;
    prefs.option8777 = 1;
    prefs.option8778 = 0;
    prefs.copyDocumentFonts = 1;
    prefs.option8780 = 1;
    prefs.option8782 = 1;
    prefs.option8784 = 1;
    prefs.option8785 = 1;
    SetPString(prefs.outputText8786, sizeof prefs.outputText8786, "!");
    prefs.option8790 = 2;
    prefs.searchDataFileFolder = 1;
    prefs.searchDocumentFolder = 1;
    prefs.searchExtraSwitch = 0;
    prefs.searchSubfolders = 1;
}

// The rules: link rules applied when values are fetched, the option the rules plug-in is handed, and
// values without a match flagged.
void SetRulesOptionDefaults(MergePrefsRecord& prefs) {
    prefs.rulesExchangeOption = 0;
    prefs.rulesEnabled = 1;
    prefs.option19043 = 0;
    prefs.option19044 = 1;
    prefs.flagNoMatch = 1;
    prefs.option19068 = 0;
    prefs.option19069 = 1;
}

// Group pictures and the data preview: the keys of links in a new group picture, and where the
// preview stands and what it shows.
void SetGroupPictureAndPreviewDefaults(MergePrefsRecord& prefs) {
    prefs.rekeyGroupPictures = 1;
    prefs.allowMasterSpreadGroupPictures = 1;
    prefs.previewTaggedText = 0;
    prefs.protectDataPreview = 1;
    prefs.dataPreviewLeft = -1;
    prefs.dataPreviewTop = -1;
}

// Data files and the operating modes: the index files kept, how much of a data file is read to check
// its encoding and to set it up, the mode whose options are active and the four options each mode
// keeps, with the options stored among them.
void SetDataFileAndModeDefaults(MergePrefsRecord& prefs) {
    prefs.maxIndexFiles = 100;
    prefs.encodingCheckBytes = -1;
    prefs.quickSetupReadBytes = -1;
    prefs.activeOptionsMode = -1;
    prefs.option19098 = 0;
    prefs.option19354 = 0;
    prefs.option19356 = 0;
    prefs.option19612 = 0;
    prefs.option19614 = 1;
    prefs.proofAfterChangingKeys = 0;
    prefs.showOversetCount = 0;
    SetBytes(prefs.savedModeOptions[0], {1, 0, 1, 1});
    SetBytes(prefs.savedModeOptions[1], {0, 1, 0, 0});
    prefs.paletteButtonRow = 0;
}

// Placed PDF pages, field values and the bars drawn over tagged items.
void SetPlacingAndDrawingDefaults(MergePrefsRecord& prefs) {
    prefs.pdfCropTo = 0;
    prefs.pdfTransparentBackground = 1;
    prefs.trimFieldValues = 1;
    prefs.drawRuleAndStyleBars = 1;
    prefs.drawTagBars = 1;
    prefs.orderFieldsByPosition = 0;
}

// Processing a document: what a process walks (master spreads, text and frames, layers) and the
// definition it uses.
void SetProcessOptionDefaults(MergePrefsRecord& prefs) {
    prefs.reportUseProcessOptions = 1;
    prefs.option19656 = 2;
    prefs.includeMasterSpreads = 0;
    prefs.textFramesMode = 0;
    prefs.batchUseDocumentDefinition = 1;
    SetPString(prefs.batchDefinitionName, sizeof prefs.batchDefinitionName, "Document");
    prefs.option19697 = 0;
    prefs.skipLayers = 1;
    prefs.processChoice = 0;
    prefs.option19702 = 1;
}

// Reports: the kind, its columns and sort, the file it writes.
void SetReportOptionDefaults(MergePrefsRecord& prefs) {
    prefs.reportKind = 1;
    SetBytes(prefs.reportColumns, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    prefs.reportSortType = 1;
    prefs.reportFullPath = 1;
    SetPString(prefs.reportFileType, sizeof prefs.reportFileType, "ttxt");
    prefs.openDataForReports = 0;
    prefs.option19730 = 0;
    prefs.option19731 = 0;
    prefs.reportUpperCaseKeys = 0;
    prefs.reportWriteBom = 0;
}

// Data export: how values are matched to tags and which are written.
void SetExportOptionDefaults(MergePrefsRecord& prefs) {
    prefs.option19735 = 1;
    prefs.exportAssociateByTags = 1;
    SetBytes(prefs.option19738, {2, 0, 2, 0});
    SetBytes(prefs.option19742, {2, 0, 2, 0});
    SetBytes(prefs.option19746, {0, 1, 1, 1});
    prefs.option19750 = 1;
    prefs.exportMatchTags = 1;
    prefs.exportLockedValues = 0;
    prefs.exportAdditionalKeys = 1;
    prefs.exportSharedMode = 1;
    prefs.exportNumberEmptyColumns = 0;
    prefs.exportValueSeparator[0] = 0;
}

// Batch processing: its report, the copy it saves and how it opens documents.
void SetBatchOptionDefaults(MergePrefsRecord& prefs) {
    prefs.batchReport = 0;
    prefs.batchSaveCopy = 1;
    SetPString(prefs.batchCopySuffix, sizeof prefs.batchCopySuffix, ".P");
    prefs.batchHideWindows = 0;
    prefs.batchOpenMode = 2;
    prefs.batchOpenErrors = 1;
    prefs.batchSingleReport = 0;
}

// Keys: what key rewriting keeps, adds and removes, and how placeholder ranges are trimmed.
void SetKeyOptionDefaults(MergePrefsRecord& prefs) {
    prefs.keyKeepDigits = 0;
    prefs.keyKeepLetters = 0;
    prefs.normalisePastedKeys = 0;
    prefs.keyPrefixMode = 1;
    prefs.keyPrefixText[0] = 0;
    prefs.keySuffixMode = 1;
    prefs.keySuffixText[0] = 0;
    prefs.skipDollarWhenTrimming = 0;
    prefs.numericTrimming = 1;
}

// The sequence table: its columns, the keys it takes and its layout.
void SetSequenceTableDefaults(MergePrefsRecord& prefs) {
    prefs.sequenceColumns = 20;
    prefs.sequenceAuxKeySource = 3;
    prefs.option20562 = 0;
    prefs.sequenceLayout = 1;
    prefs.skipSingleCellRows = 0;
}

// Change keys: both modifications replace and patterns compare case-sensitively; then the options
// stored after them and the EPS files' extension.
void SetChangeKeysDefaults(MergePrefsRecord& prefs) {
    prefs.changeKeys.keyModification = 1;
    prefs.changeKeys.auxKeyModification = 1;
    prefs.changeKeys.caseSensitive = 1;
    SetBytes(prefs.option21016, {1, 1});
    prefs.option21018 = 1;
    SetPString(prefs.epsExtension, sizeof prefs.epsExtension, ".eps");
}

// The options stored after the search folders, area by area in the record's order.
void SetDataOptionDefaults(MergePrefsRecord& prefs) {
    SetRulesOptionDefaults(prefs);
    SetGroupPictureAndPreviewDefaults(prefs);
    SetDataFileAndModeDefaults(prefs);
    SetPlacingAndDrawingDefaults(prefs);
    SetProcessOptionDefaults(prefs);
    SetReportOptionDefaults(prefs);
    SetExportOptionDefaults(prefs);
    SetBatchOptionDefaults(prefs);
    SetKeyOptionDefaults(prefs);
    SetSequenceTableDefaults(prefs);
    SetChangeKeysDefaults(prefs);
}

// The merge options: the palette and assign entries, the record range, the output module.
void SetMergeOptionDefaults(MergePrefsRecord& prefs) {
    prefs.paletteAuxEntry = 1;
    prefs.assignAuxEntry = 1;
    prefs.keyFieldDisabled = 1;
    prefs.headerOption = 1;
    prefs.mergeType = 1;
    prefs.option22136 = 1;
    prefs.option22140 = 0;
    prefs.preflightFileLinksOnly = 1;
    prefs.option22144 = 0;
    prefs.mergeUsesRangeString = 0;
    prefs.rangeFirstRecord = 0;
    prefs.rangeLastRecord = 0;
    prefs.recordsPerPage = 1;
    prefs.mergeRangeString[0] = '\0';
    prefs.option22416 = 1;
    SetBytes(prefs.option22420, {0, 1});
    prefs.option22422 = 0;
    SetPString(prefs.copiesLabel, sizeof prefs.copiesLabel, "Copies");
    prefs.option22487 = 0;
    SetPString(prefs.jobNameLabel, sizeof prefs.jobNameLabel, "Job Name");
    prefs.option22552 = 0;
    SetPString(prefs.outputModuleName, sizeof prefs.outputModuleName, "brimset");
    prefs.outputHandOff = 0;
}

// The sequence options and the untitled name.
void SetSequenceOptionDefaults(MergePrefsRecord& prefs) {
    prefs.option24128 = 1;
    SetBytes(prefs.option24129, {1, 1});
    prefs.option24132 = 99;
    SetBytes(prefs.option24136, {1, 0, 1, 0});
    SetBytes(prefs.option24142, {1, 0, 2, 0x0D});
    prefs.option24146 = 10;
    prefs.option24152 = 1;
    SetPString(prefs.untitledName, sizeof prefs.untitledName, "Untitled");
    prefs.resetOnStep = 1;
    prefs.seqOrder = 1;
    prefs.seqItemType = 1;
    prefs.seqScope = 1;
    prefs.seqStart = 1;
    prefs.seqIncrement = 1;
    prefs.seqTolerance = 72;
    prefs.seqProof = 0;
    prefs.seqRestartPerSpread = 0;
    prefs.seqGroupsAsItems = 1;
    prefs.customRangeText[0] = '\0';
}

void SetOptionDefaults(MergePrefsRecord& prefs) {
    SetGeneralOptionDefaults(prefs);
    SetOutputOptionDefaults(prefs);
    SetDataOptionDefaults(prefs);
    SetMergeOptionDefaults(prefs);
    SetSequenceOptionDefaults(prefs);
}

void SetOutputFileKindDefaults(MergePrefsRecord& prefs) {
    TLWZeroBytes(prefs.outputFileKinds, sizeof prefs.outputFileKinds);
    int32 n = 0;
    for (const FileKindDefault& kind : kOutputFileKindDefaults) {
        prefs.outputFileKinds[n].kind = kind.kind;
        SetPString(prefs.outputFileKinds[n].extension, sizeof prefs.outputFileKinds[n].extension,
                   kind.extension);
        ++n;
    }
}

void SetNumberingAndImpositionDefaults(MergePrefsRecord& prefs) {
    TLWZeroBytes(prefs.numberingStart, sizeof prefs.numberingStart);
    TLWZeroBytes(prefs.numberingEnd, sizeof prefs.numberingEnd);
    TLWZeroBytes(prefs.numberingPrefix, sizeof prefs.numberingPrefix);
    TLWZeroBytes(prefs.numberingSuffix, sizeof prefs.numberingSuffix);
    prefs.numberingWidth = 0;
    prefs.numberingPadChar = '0';

    prefs.labelSortAcross = 1;
    prefs.labelSortDown = 1;
    prefs.labelSortByRows = 0;
    prefs.labelSortBlanksOnLastSheet = 1;
    prefs.labelSortReverse = 0;
    prefs.labelSortEnabled = 0;
    prefs.duplicateRecords = 0;
    prefs.duplication26212 = 0;
    prefs.duplication26216 = 1;
    prefs.option26220 = 0;
    prefs.option26475 = 0;

    TLWZeroBytes(&prefs.varTableDefaults, sizeof prefs.varTableDefaults);
    TLWZeroBytes(&prefs.actionFrameDefaults, sizeof prefs.actionFrameDefaults);
    prefs.reserved30604 = 0;
    prefs.reserved30608 = 0;
    prefs.reserved30612 = 0;
}
} // namespace

void SetPrefsDefaults(int16 keep) {
    MergePrefsRecord& prefs = gMergePrefs;
    if (keep == 0)
        TLWZeroBytes(&prefs, sizeof prefs);
    SetPString(prefs.productName, sizeof prefs.productName, "Lumivare");
    prefs.version = kMergePrefsVersion;
    prefs.reserved36 = 0;
    SetSubstituteDefaults(prefs.textSubstitutes, kTextSubstituteKeys);
    SetSubstituteDefaults(prefs.pictureSubstitutes, kPictureSubstituteKeys);
    SetModeDependentDefaults(prefs);
    if (keep == 0)
        SetFullResetOnlyDefaults(prefs);
    SetOptionDefaults(prefs);
    SetOutputFileKindDefaults(prefs);
    SetDialogRequestDefaults(prefs);
    SetNumberingAndImpositionDefaults(prefs);
}

namespace {
constexpr size_t kLinkNameOffset = 26220;
constexpr size_t kLinkNameSize = 255;

uint8* LinkNameBytes(MergePrefsRecord& prefs) {
    return reinterpret_cast<uint8*>(&prefs) + kLinkNameOffset;
}
} // namespace

PMString GetDuplicationLinkName(const MergePrefsRecord& prefs) {
    const char* bytes = reinterpret_cast<const char*>(&prefs) + kLinkNameOffset;
    return PMString::FromUTF8(std::string(bytes, strnlen(bytes, kLinkNameSize)), PMString::kNoTranslate);
}

void SetDuplicationLinkName(MergePrefsRecord& prefs, const PMString& name) {
    std::string text = name.GetUTF8String();
    // Cut on a character's first byte, leaving room for the terminating NUL.
    if (text.size() > kLinkNameSize - 1) {
        size_t cut = kLinkNameSize - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    uint8* bytes = LinkNameBytes(prefs);
    std::memset(bytes, 0, kLinkNameSize);
    std::memcpy(bytes, text.data(), text.size());
}

namespace {
bool gCopyFitPresenceSettled = false;
} // namespace

void SettleCopyFitPresence() {
    if (gCopyFitPresenceSettled)
        return;
    uint8 name[32] = {0};
    gMergePrefs.brimsetPresent = FitGetSetName(name, 1) == 0 ? 1 : 0;
    gCopyFitPresenceSettled = true;
}

void ResetCopyFitPresence() {
    gCopyFitPresenceSettled = false;
}
