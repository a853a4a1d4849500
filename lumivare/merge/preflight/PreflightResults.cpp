/*
 * Converts the preflight tables to JSON text and back. WritePreflightResults stores the data
 * file's identity, the record range, the assets and the frames with their uses;
 * ReadPreflightResults checks the same members and refills gPreflightAssets and gFrameAssetUses. A
 * use names its asset by position in the asset array, so both directions keep the order. Clone
 * UIDs and clone indexes are not stored and have to be prepared again after each read.
 */
#include "merge/preflight/PreflightResults.h"
#include "JsonAllocator.h"

#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/RecordRanges.h"
#include "merge/assets/AssetTables.h"
#include "portability/TLWFileLayer.h"
#include "walkers/assets/LVTRAssetList.h"

#include <string>

namespace {

// The length is passed along, so the text is written whole even if it contains a null character.
void String(JsonWriter& writer, const char* key, const PMString& value) {
    const std::string utf8 = value.GetUTF8String();
    writer.Key(key);
    writer.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

// The status is derived from the path alone: an empty path is stored as "Missing", anything else
// as "OK". A status held in a stored record is not consulted when results are rewritten.
void Asset(JsonWriter& writer, const PMString& path, const PMString& data, int32 fileType) {
    writer.StartObject();
    String(writer, "path", path);
    String(writer, "data", data);
    String(writer, "status", PMString(path.empty() ? "Missing" : "OK", PMString::kNoTranslate));
    writer.Key("fileType");
    writer.Int(fileType);
    writer.EndObject();
}

// Writes what CheckDatabase later compares: path, modification date and size. A date that cannot
// be read is stored as 0, so a readable date found later counts as newer.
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
    JsonStringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("preflightResults");
    writer.StartObject();
    writer.Key("version");
    // A string, not a number, and it must equal the one ReadPreflightResults compares with. A
    // change to the layout needs both places changed together.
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
    // Stored records are used to write back tables that were read and rechecked; otherwise the
    // assets come from the current asset list. The objects below come from gFrameAssetUses in both
    // cases, so their indexes must belong to the source chosen here.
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
        // Written unsigned so that a UID above 2147483647, negative in the int32 field, survives
        // the round trip through ReadObject.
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

#include "foundation/messages/LVTRFolders.h"

namespace {

// A member of another type than the one asked for counts as missing: stored results are outside input.
const JsonValue* Member(const JsonValue& object, const char* name) {
    // Looking up a member is only allowed on an object, so this test has to come first. The
    // pointer returned points into the parsed document and lasts only as long as it does.
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// Like the two number readers below, leaves *out alone on failure, so a caller's default survives.
bool StringMember(const JsonValue& object, const char* name, PMString* out) {
    const JsonValue* value = Member(object, name);
    if (!value || !value->IsString())
        return false;
    *out =
        PMString::FromUTF8(std::string(value->GetString(), value->GetStringLength()), PMString::kNoTranslate);
    return true;
}

bool IntMember(const JsonValue& object, const char* name, int32* out) {
    const JsonValue* value = Member(object, name);
    // A whole number within int32 is required: 12 passes, while 12.5, "12" and 3000000000 count as
    // missing.
    if (!value || !value->IsInt())
        return false;
    *out = value->GetInt();
    return true;
}

bool UintMember(const JsonValue& object, const char* name, uint32* out) {
    const JsonValue* value = Member(object, name);
    // Takes 0 to 4294967295 and refuses negative numbers. Dates and UIDs use this reader because
    // they may exceed the int32 range.
    if (!value || !value->IsUint())
        return false;
    *out = value->GetUint();
    return true;
}

// "/data/list.csv" gives "list.csv", and a path without a slash is returned whole.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Tells whether the current data file is the one preflighted. For the same path the date decides,
// for a different path the name and size.
int16 CheckDatabase(const JsonValue& database) {
    PMString storedPath;
    if (!StringMember(database, "path", &storedPath))
        return kPreflightResultsMissing;
    const PMString currentPath = GetDataFilePathText();
    const std::string current = currentPath.GetUTF8String();
    if (PathsReferToSameFile(storedPath, currentPath)) {
        uint32 stored = 0;
        if (!UintMember(database, "lastModified", &stored))
            return kPreflightResultsMissing;
        uint32 modified = 0;
        if (TLWGetModificationDate(current.c_str(), &modified) != 0)
            modified = 0;
        // Only a later date counts as a change. With 500 stored, 501 means modified, while 500 and
        // 499 are both valid.
        return modified > stored ? kPreflightResultsDataModified : kPreflightResultsValid;
    }
    // A data file moved to another folder is still the one preflighted when its name and length agree.
    int32 storedSize = 0;
    // Without a usable size the file cannot be recognised after a move, and the answer is other
    // data instead of a missing member. The date is not compared for a moved file.
    const bool sized = IntMember(database, "size", &storedSize);
    const std::string stored = storedPath.GetUTF8String();
    if (sized && !current.empty() && FileNameOf(stored) == FileNameOf(current) &&
        storedSize == TLWGetFileSize(current.c_str(), nullptr))
        return kPreflightResultsValid;
    return kPreflightResultsOtherData;
}

// All four members are required, and the record is added only once they have all been read. Its
// position in the table is the index the uses refer to.
bool ReadAsset(const JsonValue& element) {
    PreflightAssetRecord record;
    if (!StringMember(element, "path", &record.path) || !StringMember(element, "data", &record.data) ||
        !StringMember(element, "status", &record.status) || !IntMember(element, "fileType", &record.fileType))
        return false;
    gPreflightAssets.push_back(record);
    return true;
}

bool ReadObject(const JsonValue& element) {
    uint32 uid = 0;
    const JsonValue* clones = Member(element, "cloneList");
    if (!UintMember(element, "uid", &uid) || !clones || !clones->IsArray())
        return false;
    // The entry is added before its uses are read, so a faulty use leaves a partly filled entry
    // behind. The reader then returns the missing code, after which the tables are not to be used.
    gFrameAssetUses.emplace_back();
    FrameAssetUseEntry& entry = gFrameAssetUses.back();
    entry.frameUID = static_cast<int32>(uid);
    for (const JsonValue& clone : clones->GetArray()) {
        FrameAssetUse use;
        if (!IntMember(clone, "index", &use.assetIndex) || !IntMember(clone, "useCount", &use.useCount) ||
            !IntMember(clone, "page", &use.pdfPage) || !IntMember(clone, "cropTo", &use.pdfCropTo))
            return false;
        // The one optional member of a use: if it is absent or not a true boolean, the background
        // counts as not transparent.
        const JsonValue* transparent = Member(clone, "transparentBackground");
        use.pdfTransparent = transparent && transparent->IsTrue() ? 1 : 0;
        entry.uses.Append(use);
    }
    return true;
}
} // namespace

// Fills the tables and judges the results in one pass. Faults in the text end the reading at once,
// while doubts about the data file or the range are kept in result until both tables are complete.
int16 ReadPreflightResults(const PMString& text, int32 firstRecord, int32 lastRecord, PMString* rangeText) {
    // Clearing comes first, so even a failed read discards the records of an earlier one.
    ClearAssetTables();
    const std::string utf8 = text.GetUTF8String();
    JsonDocument document;
    document.Parse(utf8.c_str(), utf8.size());
    if (document.HasParseError())
        return kPreflightResultsParse;
    const JsonValue* results = Member(document, "preflightResults");
    if (!results)
        return kPreflightResultsMissing;
    const JsonValue* version = Member(*results, "version");
    if (!version)
        return kPreflightResultsMissing;
    // A version given as the number 7 is treated as missing; a string other than "7" is reported
    // as another version.
    if (!version->IsString())
        return kPreflightResultsMissing;
    if (std::string(version->GetString(), version->GetStringLength()) != "7")
        return kPreflightResultsVersion;

    const JsonValue* database = Member(*results, "database");
    if (!database || !database->IsObject())
        return kPreflightResultsMissing;
    // Another or a changed data file and an uncovered range are answered once the tables are read:
    // the clone step prepares them all the same.
    int16 result = CheckDatabase(*database);
    if (result == kPreflightResultsMissing)
        return result;

    PMString range;
    if (!StringMember(*results, "recordRange", &range))
        return kPreflightResultsMissing;
    // An uncovered range is reported only if the data file was in order, so an earlier finding
    // about the file wins. *rangeText is written only when the range covers the records asked for.
    if (!RecordRangeCovers(range, &firstRecord, &lastRecord)) {
        if (result == kPreflightResultsValid)
            result = kPreflightResultsUncovered;
    } else if (rangeText) {
        *rangeText = range;
    }

    const JsonValue* assets = Member(*results, "assets");
    if (!assets || !assets->IsArray())
        return kPreflightResultsMissing;
    // One faulty asset rejects the whole text, because skipping it would shift the positions of
    // those after it and the uses would point to the wrong assets.
    for (const JsonValue& element : assets->GetArray())
        if (!ReadAsset(element))
            return kPreflightResultsMissing;
    const JsonValue* objects = Member(*results, "objects");
    if (!objects || !objects->IsArray())
        return kPreflightResultsMissing;
    for (const JsonValue& element : objects->GetArray())
        if (!ReadObject(element))
            return kPreflightResultsMissing;
    return result;
}
