/*
 * Builds a one-definition set over a generated data file, opens the file through the engine and
 * ties the two together; a separate routine tags story text with a link. Opening and closing work
 * on engine globals (preferences, the definition sets, the data access state), so one bench
 * definition can be live at a time. The caller's BenchDefinition carries the ring, the definition
 * and the source from the open to the close.
 */
#include "BenchDefinition.h"

#include "BenchHost.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "ICommand.h"
#include "ITagAttr.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextIDs.h"
#include "UtilsBoss.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>
#include <fstream>

// The first byte is the length, so size - 1 characters fit: 40 characters for a 32-byte field are
// cut to 31. size must lie between 1 and 256, for the length has to fit one byte. Bytes after the
// text are left as they were.
void SetBenchPString(StringPtr field, int32 size, const std::string& text) {
    const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
    field[0] = static_cast<uint8>(length);
    std::memcpy(field + 1, text.data(), length);
}

// Returns without a message when the link cannot be encoded or the attribute cannot be created;
// the story is then unchanged.
void TagKeyedNameLink(ITextModel* model, int32 start, int32 length, int32 id, int32 record) {
    dbLinkRec link{};
    SetBenchPString(link.extractionRecord, sizeof link.extractionRecord, "Name");
    SetBenchPString(link.key, sizeof link.key, std::to_string(record));
    Ptr blob = nullptr;
    if (EncodeLinkTag(&link, &blob, 0) != 0)
        return;
    InterfacePtr<IDataTagAttr> tag(CreateObject2<IDataTagAttr>(kDataTagAttrBoss));
    if (!tag)
        return;
    tag->SetOwner(PMString("Tessaro", PMString::kNoTranslate));
    tag->SetData(blob);
    tag->SetUniqueID(&id);
    AttributeBossList list;
    list.ApplyAttribute(tag.get());
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    InterfacePtr<ICommand> apply(
        utils->BuildApplyTextAttrCmd(model, start, length, &list, kCharAttrStrandBoss));
    CmdUtils::ProcessCommand(apply.get());
}

bool OpenBenchDefinition(const char* name, const char* valueField, int32 records,
                         std::string (*valueOf)(int32), const char* fileName, BenchDefinition* out) {
    // The defaults come first because they would overwrite the two preferences set after them.
    SetPrefsDefaults(0);
    gMergePrefs.checkDataFileLayout = 0;
    gMergePrefs.headerOption = 0;
    RecordDefinitionSet* set = nullptr;
    // The octal 022 is 18, the length byte of the name that follows; it must change with the text.
    if (NewDefinitionSet(reinterpret_cast<ConstStringPtr>("\022Record Definitions"), &out->ring, &set,
                         noErr) != noErr)
        return false;
    // A failure from here on returns at once and undoes nothing, so out->ring may be set although
    // the result is false.
    gDefinitionSets = out->ring;
    ResetDataAccessGlobals();
    if (AllocateDatabaseHeaderBuffer(noErr) != noErr)
        return false;
    Str255 definitionName, field, id;
    // The names are cut to the size of a Str31 although the buffers are larger, because
    // TLWCopyPString below is given no limit for its targets.
    SetBenchPString(definitionName, sizeof(Str31), name);
    SetBenchPString(field, sizeof(Str31), valueField);
    SetBenchPString(id, sizeof(Str31), "Id");
    DefinitionNode* node = nullptr;
    if (CreateRecordDefinition(set, definitionName, nullptr, nullptr, nullptr, nullptr, &node, noErr) !=
        noErr)
        return false;
    out->definition = &node->definition;
    // Positions count from 1 and follow the columns of the lines written below.
    InsertFieldNameEntry(out->definition, 1, id);
    InsertFieldNameEntry(out->definition, 2, field);
    TLWCopyPString(out->definition->fixed.keyField, id);
    out->definition->fixed.fileType = 1;
    out->definition->fixed.osType = 2;
    ExtractionRecord* extraction = NewExtractionRecord(set, field);
    if (!extraction)
        return false;
    TLWCopyPString(extraction->field, field);
    InsertExtractionRecordByName(out->definition, extraction);
    TLWCopyPStringMax(GetCurrentDefinitionName(), definitionName, 256);

    const std::string path = BenchFolder() + "/" + fileName;
    {
        // The enclosing block closes the stream, so the lines are on disk before the engine opens
        // the file by its path. Values are written unquoted and must hold no comma or line break.
        std::ofstream file(path, std::ios::binary);
        for (int32 record = 1; record <= records; ++record)
            file << record << ',' << valueOf(record) << '\n';
    }
    int16 answer = 0;
    if (OpenDataSourceForDefinition(out->definition, 0, 0, 0, &out->source, &answer, nullptr, nullptr, noErr,
                                    path.c_str()) != noErr ||
        !out->source)
        return false;
    TLWCopyTextToCString(out->definition->fixed.databasePath, kDefinitionPathSize, out->source->indexPath,
                         std::strlen(out->source->indexPath));
    // The sync gets the address of the definition pointer and may change it, hence the null test
    // afterwards.
    return SyncDefinitionWithDataSource(definitionName, out->source, &out->definition, noErr) == noErr &&
           out->definition;
}

// The sources are shut down while their definitions still exist, and the global is cleared before
// the ring it points to goes. The definition and source pointers in bench are not reset and must
// not be used again.
void CloseBenchDefinition(BenchDefinition* bench) {
    ShutdownDataSources(noErr);
    gDefinitionSets = nullptr;
    DisposeDefinitionRing(&bench->ring);
}
