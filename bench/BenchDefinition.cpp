#include "BenchDefinition.h"

#include "BenchHost.h"
#include "data/DataAccess.h"
#include "data/DefinitionStore.h"
#include "data/RecordDefinition.h"
#include "foundation/LVTRCurrentDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>
#include <fstream>

namespace {
void SetPString(StringPtr field, int32 size, const std::string& text) {
    const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
    field[0] = static_cast<uint8>(length);
    std::memcpy(field + 1, text.data(), length);
}
} // namespace

bool OpenBenchDefinition(const char* name, const char* valueField, int32 records,
                         std::string (*valueOf)(int32), const char* fileName, BenchDefinition* out) {
    SetPrefsDefaults(0);
    gMergePrefs.checkDataFileLayout = 0;
    gMergePrefs.headerOption = 0;
    RecordDefinitionSet* set = nullptr;
    if (NewDefinitionSet(reinterpret_cast<ConstStringPtr>("\022Record Definitions"), &out->ring, &set,
                         noErr) != noErr)
        return false;
    gDefinitionSets = out->ring;
    ResetDataAccessGlobals();
    if (AllocateDatabaseHeaderBuffer(noErr) != noErr)
        return false;
    Str255 definitionName, field, id;
    SetPString(definitionName, sizeof(Str31), name);
    SetPString(field, sizeof(Str31), valueField);
    SetPString(id, sizeof(Str31), "Id");
    DefinitionNode* node = nullptr;
    if (CreateRecordDefinition(set, definitionName, nullptr, nullptr, nullptr, nullptr, &node, noErr) !=
        noErr)
        return false;
    out->definition = &node->definition;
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
    return SyncDefinitionWithDataSource(definitionName, out->source, &out->definition, noErr) == noErr &&
           out->definition;
}

void CloseBenchDefinition(BenchDefinition* bench) {
    ShutdownDataSources(noErr);
    gDefinitionSets = nullptr;
    DisposeDefinitionRing(&bench->ring);
}
