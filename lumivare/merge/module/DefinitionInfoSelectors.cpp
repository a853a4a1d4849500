// The long answers about the current record definitions: a definition's settings (593 / 599) and a
// variable link's settings (590 / 594).
#include "merge/module/ModuleSelectors.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/FieldText.h"
#include "data/delimited/TransTable.h"
#include "foundation/LVTRGlobals.h"
#include "links/keywords/FieldValues.h"
#include "merge/DocumentPasses.h"
#include "merge/module/ModuleServer.h"
#include "portability/TLWPascalStrings.h"

#include <string>
#include <vector>

namespace {
// The length comes from byte 0 and the characters from byte 1 on, so the bytes 3, 'a', 'b', 'c'
// give "abc" and a length of 0 gives an empty string.
std::string PText(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The path of a named translation table; empty when none is named.
std::string TransTablePath(const FlaggedStr255& table) {
    // Both the flag and a name are needed: a name still stored in a table that is switched off is
    // reported as no path.
    if (!table.on || !table.text[0])
        return std::string();
    // The zeroed buffer and the bounded strnlen below mean that an untouched buffer yields an
    // empty string and a completely filled one is not read past its end.
    char path[kTransTablePathSize] = {0};
    GetTransTableFolder(table.text, path, nullptr);
    return std::string(path, strnlen(path, sizeof path));
}

// Answers in one of two ways: for kinds 0 to 4 it returns a literal and leaves custom alone, for
// any other kind it fills custom and returns null. File type 1 returns ",", while 5 or -1 copies
// the definition's own delimiter.
const char* FieldDelimiterText(const DefinitionFixedPart& fixed, Str255 custom) {
    static const char* const kTexts[] = {"\t", ",", " ", ";", "^"};
    const int16 kind = fixed.fileType;
    // The upper bound must stay equal to the number of entries in kTexts.
    if (kind >= 0 && kind < 5)
        return kTexts[kind];
    TLWCopyPString(custom, fixed.fDelimiter);
    return nullptr;
}

// Only ever clears the flag, so one failed copy is remembered while the later slots are still
// filled. The caller has to start it at true.
void SetCText(const ModuleCall& call, int n, const std::string& text, bool* copied) {
    if (!call.HandOutCString(n, text.c_str()))
        *copied = false;
}

} // namespace

// A name in slot 2 wins over the index in slot 1; an index of -1 or an absent slot 1 selects the
// current definition. A result of 1 has two meanings: no definition was found and no output was
// written, or a C string could not be handed out though the other slots were served.
int16 ServeDefinitionInfo(const ModuleCall& call) {
    RecordDefinition* definition = nullptr;
    ConstStringPtr name = call.PString(2);
    const int32 index = call.Int32(1);
    if (name[0])
        FindDefinitionByName(name, &definition, noErr);
    else if (index == -1 || !call.Slot(1))
        definition = CurrentModuleDefinition();
    else
        GetCurrentSetDefinitionByIndex(index, &definition, noErr);
    if (!definition)
        return 1;
    const DefinitionFixedPart& fixed = definition->fixed;
    // Looked up again even when the caller gave an index, because the definition may have been
    // chosen by name or as the current one.
    int32 found = -1;
    GetCurrentSetDefinitionIndex(definition, &found, noErr);
    call.SetInt32(3, found);
    call.SetPString(4, fixed.name);
    call.SetInt32(5, fixed.dataAccessMode);
    call.SetPString(6, fixed.keyField);
    call.SetByte(7, fixed.useKeyfieldCase);
    call.SetInt32(8, fixed.fileType);
    Str255 custom = {0};
    // A null return means custom already holds the delimiter, so slot 9 is served from custom in
    // both cases.
    if (const char* text = FieldDelimiterText(fixed, custom))
        TLWCStringToPString(custom, text);
    call.SetPString(9, custom);
    // Stays an empty Pascal string when the qualifier is switched off, even if a text is still
    // stored.
    Str255 qualifier = {0};
    if (fixed.textQualifier.on)
        TLWCopyPString(qualifier, fixed.textQualifier.text);
    call.SetPString(10, qualifier);
    call.SetInt32(11, fixed.osType);
    bool copied = true;
    SetCText(call, 12, TransTablePath(fixed.transTableExport), &copied);
    SetCText(call, 13, TransTablePath(fixed.transTableImport), &copied);
    SetCText(call, 14,
             std::string(fixed.databaseFullPath, strnlen(fixed.databaseFullPath, kDefinitionPathSize)),
             &copied);
    call.SetPString(15, fixed.odbcDataSourceName);
    SetCText(call, 16, PText(fixed.sqlPrologue.text), &copied);
    SetCText(call, 17, PText(fixed.sqlEpilogue.text), &copied);
    SetCText(call, 18, PText(fixed.sqlRowCount.text), &copied);
    SetCText(call, 19,
             std::string(fixed.pictureSearch.searchPath,
                         strnlen(fixed.pictureSearch.searchPath, kDefinitionPathSize)),
             &copied);
    call.SetByte(20, fixed.pictureSearch.subDirs);
    call.SetByte(21, fixed.pictureSearch.enable);
    call.SetInt32(22, fixed.dataType);
    call.SetPString(23, fixed.httpDataSourceName);
    SetCText(call, 24, PText(fixed.reqPrologue.text), &copied);
    SetCText(call, 25, PText(fixed.reqEpilogue.text), &copied);
    SetCText(call, 26, PText(fixed.reqRowCount.text), &copied);
    return copied ? 0 : 1;
}

// Slot 9 carries two different answers: the number of link records when neither a name nor a
// usable index is given, otherwise the uses of the chosen link in a document.
int16 ServeLinkInfo(const ModuleCall& call) {
    const RecordDefinition* definition = CurrentModuleDefinition();
    if (!definition)
        return 1;
    ConstStringPtr name = call.PString(3);
    const int32* index = call.SlotAs<const int32>(2);
    if (!name[0] && (!index || *index < 0)) {
        int32 count = 0;
        // The bound is tested before the entry is read, and the first null entry ends the count:
        // two records followed by a null give 2.
        while (count < kMaxExtractionRecords && definition->extractionRecords[count])
            ++count;
        call.SetInt32(9, count);
        return 0;
    }
    ExtractionRecord* link = nullptr;
    if (name[0])
        FindExtractionRecordByName(definition, name, &link, noErr);
    else
        GetExtractionRecordByIndex(definition, *index, &link, noErr);
    if (!link)
        return 1;
    int32 found = -1;
    GetExtractionRecordIndex(definition, link, &found, noErr);
    call.SetInt32(5, found);
    call.SetPString(6, link->name);
    call.SetInt32(7, GetFieldIndexByName(definition, link->field));
    call.SetInt32(8, link->type);
    // Uses are counted only on request, with a document reference, a nonzero byte 4 and a place
    // for the answer; otherwise slot 9 is left as it was. A reference that yields no document
    // reports 0.
    if (call.Slot(1) && call.Byte(4) && call.Slot(9)) {
        InterfacePtr<IDocument> document(call.Ref(1), UseDefaultIID());
        int32 uses = 0;
        if (document) {
            CountTextLinks(document.get(), link->name, &uses);
            CountFrameLinks(document.get(), link->name, &uses);
        }
        call.SetInt32(9, uses);
    }
    // Reduced to a yes or no: 2 becomes 1, while 0 and negative values become 0.
    call.SetByte(10, link->deleteline > 0 ? 1 : 0);
    call.SetInt32(11, link->nodata);
    call.SetPString(12, link->nodatastring);
    call.SetInt32(13, link->picturePosition);
    call.SetInt32(14, link->importFilter);
    call.SetInt32(15, link->pdfExportType);
    call.SetPString(16, link->notes);
    call.SetByte(17, link->locked);
    call.SetPString(18, link->prefix.text);
    call.SetPString(19, link->suffix.text);
    call.SetInt32(20, link->pictureBoxAction);
    call.SetByte(21, link->addPicBoxToGroup);
    call.SetInt32(22, link->importPosition);
    call.SetPString(23, link->dataFunction);
    call.SetPString(24, link->dataFormat);
    call.SetByte(25, link->dataFormatOn);
    return 0;
}
