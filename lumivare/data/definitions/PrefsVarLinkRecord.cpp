/*
 * Moves the default for new variable links between the preference block and the record that
 * definitions use. ReadPrefsVarLinkDefault lifts the request out as a byte copy, and
 * ExtractionRecordFromPrefs turns the record inside it into an ExtractionRecord; edits travel back
 * through PrefsFromExtractionRecord and WritePrefsVarLinkDefault. One template lists the shared
 * fields for both directions, so a field missing from it reads as zero after either conversion.
 */
#include "data/definitions/PrefsVarLinkRecord.h"

#include <cstring>

namespace {
// The whole text buffer is copied, length byte and unused tail included, so both texts must have
// the same size. The overload below serves the opposite direction.
void CopyFlagged(FlaggedStr255* to, const PrefsFlaggedStr255& from) {
    to->on = from.on;
    std::memcpy(to->text, from.text, sizeof to->text);
}

void CopyFlagged(PrefsFlaggedStr255* to, const FlaggedStr255& from) {
    to->on = from.on;
    std::memcpy(to->text, from.text, sizeof to->text);
}

// The fields both forms share, each copied by its own type; `Source` and `Target` are the two records.
template <class Source, class Target> void CopyVarLinkFields(const Source& from, Target* to) {
    // The copy length comes from the target, so the source array must be at least as long.
    std::memcpy(to->name, from.name, sizeof to->name);
    to->useColorAttr = from.useColorAttr;
    // The cast reads a plain value from either kind of field, and the assignment stores it in the
    // target's own byte order. A memcpy would carry the source's byte order across.
    for (int32 i = 0; i < 3; ++i)
        to->colorAttr[i] = static_cast<uint16>(from.colorAttr[i]);
    std::memcpy(to->field, from.field, sizeof to->field);
    CopyFlagged(&to->sqlFragment, from.sqlFragment);
    CopyFlagged(&to->reqFragment, from.reqFragment);
    to->locked = from.locked;
    to->associateMe = from.associateMe;
    to->shared = from.shared;
    to->mailMerge = from.mailMerge;
    to->ignoreLink = from.ignoreLink;
    to->type = static_cast<int16>(from.type);
    to->pdfExportType = static_cast<int16>(from.pdfExportType);
    std::memcpy(to->notes, from.notes, sizeof to->notes);
    to->nodata = static_cast<int16>(from.nodata);
    std::memcpy(to->nodatastring, from.nodatastring, sizeof to->nodatastring);
    to->deleteline = static_cast<int16>(from.deleteline);
    CopyFlagged(&to->prefix, from.prefix);
    CopyFlagged(&to->suffix, from.suffix);
    for (int32 i = 0; i < 3; ++i)
        to->magicKey[i] = static_cast<int16>(from.magicKey[i]);
    std::memcpy(to->magicKeyText, from.magicKeyText, sizeof to->magicKeyText);
    to->missingasset = static_cast<int16>(from.missingasset);
    std::memcpy(to->missingassetstring, from.missingassetstring, sizeof to->missingassetstring);
    to->importFilter = static_cast<int16>(from.importFilter);
    to->articleImportFilter = static_cast<int16>(from.articleImportFilter);
    to->resetStyles = from.resetStyles;
    to->isafile = from.isafile;
    std::memcpy(to->dataFunction, from.dataFunction, sizeof to->dataFunction);
    to->dataFunctionNumber = static_cast<int16>(from.dataFunctionNumber);
    std::memcpy(to->dataFormat, from.dataFormat, sizeof to->dataFormat);
    to->dataFormatOn = from.dataFormatOn;
    to->dataFormatNumber = static_cast<int16>(from.dataFormatNumber);
    to->picturePosition = static_cast<int16>(from.picturePosition);
    to->hAlign = static_cast<int16>(from.hAlign);
    to->vAlign = static_cast<int16>(from.vAlign);
    to->pictureBoxAction = static_cast<int16>(from.pictureBoxAction);
    to->addPicBoxToGroup = from.addPicBoxToGroup;
    to->importPosition = static_cast<int16>(from.importPosition);
}
} // namespace

PrefsVarLinkRequest ReadPrefsVarLinkDefault(const MergePrefsRecord& prefs) {
    PrefsVarLinkRequest request;
    // The result is a separate copy, so edits reach the preferences through
    // WritePrefsVarLinkDefault. The size check in the header keeps this copy within the source
    // field.
    std::memcpy(&request, &prefs.defaultExtractionRecordRequest, sizeof request);
    return request;
}

// Replaces the lookup name, operation and result as well as the record, so start from
// ReadPrefsVarLinkDefault to keep them.
void WritePrefsVarLinkDefault(const PrefsVarLinkRequest& request, MergePrefsRecord* prefs) {
    std::memcpy(&prefs->defaultExtractionRecordRequest, &request, sizeof request);
}

void ExtractionRecordFromPrefs(const PrefsVarLinkRecord& source, ExtractionRecord* record) {
    // Clearing comes first because the field copy leaves bytes it doesn't name untouched.
    std::memset(record, 0, sizeof *record);
    CopyVarLinkFields(source, record);
}

void PrefsFromExtractionRecord(const ExtractionRecord& source, PrefsVarLinkRecord* record) {
    // Whatever the reserved bytes held before is not carried through a round trip.
    std::memset(record, 0, sizeof *record);
    CopyVarLinkFields(source, record);
}
