#include "merge/preflight/PreflightResults.h"

#include "data/RecordRanges.h"
#include "foundation/LVTRCurrentDefinition.h"
#include "merge/preflight/AssetTables.h"
#include "portability/TLWFileLayer.h"
#include "walkers/assets/LVTRAssetList.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace {
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void String(JsonWriter& writer, const char* key, const PMString& value) {
    const std::string utf8 = value.GetUTF8String();
    writer.Key(key);
    writer.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

void Asset(JsonWriter& writer, const PMString& path, const PMString& data, int32 fileType) {
    writer.StartObject();
    String(writer, "path", path);
    String(writer, "data", data);
    String(writer, "status", PMString(path.empty() ? "Missing" : "OK", PMString::kNoTranslate));
    writer.Key("fileType");
    writer.Int(fileType);
    writer.EndObject();
}

void Database(JsonWriter& writer) {
    const std::string path = GetDataFilePathText().GetUTF8String();
    uint32 modified = 0;
    if (TLWGetModificationDate(path.c_str(), &modified) != 0)
        modified = 0;
    const int32 size = TLWGetFileSize(path.c_str(), nullptr);
    writer.Key("database");
    writer.StartObject();
    writer.Key("path");
    writer.String(path.data(), static_cast<rapidjson::SizeType>(path.size()));
    writer.Key("lastModified");
    writer.Uint(modified);
    writer.Key("size");
    writer.Int(size);
    writer.EndObject();
}
} // namespace

void WritePreflightResults(PMString* text, int16 fromStoredRecords, const PMString* rangeText) {
    if (!text)
        return;
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("preflightResults");
    writer.StartObject();
    writer.Key("version");
    writer.String("7");
    Database(writer);
    PMString range;
    if (rangeText)
        range = *rangeText;
    else
        GetRecordRangeText(range);
    String(writer, "recordRange", range);

    writer.Key("assets");
    writer.StartArray();
    if (fromStoredRecords) {
        for (const PreflightAssetRecord& record : gPreflightAssets)
            Asset(writer, record.path, record.data, record.fileType);
    } else {
        PMString name, path;
        int32 kind = 0;
        for (uint32 i = 0; GetAssetEntry(i, &name, &path, nullptr, &kind, nullptr); ++i)
            Asset(writer, path, name, kind);
    }
    writer.EndArray();

    writer.Key("objects");
    writer.StartArray();
    for (const FrameAssetUseEntry& object : gFrameAssetUses) {
        writer.StartObject();
        writer.Key("uid");
        writer.Uint(static_cast<uint32>(object.frameUID));
        writer.Key("cloneList");
        writer.StartArray();
        for (const FrameAssetUse& use : object.uses) {
            writer.StartObject();
            writer.Key("index");
            writer.Int(use.assetIndex);
            writer.Key("page");
            writer.Int(use.pdfPage);
            writer.Key("cropTo");
            writer.Int(use.pdfCropTo);
            writer.Key("transparentBackground");
            writer.Bool(use.pdfTransparent != 0);
            writer.Key("useCount");
            writer.Int(use.useCount);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();
    *text = PMString::FromUTF8(std::string(buffer.GetString(), buffer.GetSize()), PMString::kNoTranslate);
}
