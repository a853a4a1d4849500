/*
 * Stores, reads and removes the PDF options kept on a frame, and opens the dialog that edits them.
 * Writing encodes the values as JSON and puts the text on the frame through the slug store;
 * reading looks for that record first, then for the older one, and falls back to the merge
 * preferences for what neither supplies. Setting and removing each run inside a named command
 * sequence together with the change to the frame's adornment. Callers get the values through
 * optional output pointers, and the dialog gets its frame through a global.
 */
#include "walkers/document/LVTRPdfImportOptions.h"
#include "JsonAllocator.h"

#include "HostIDs.h"
#include "ICommandSequence.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRAdornmentCommands.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWMemory.h"
#include "portability/TLWTextConversions.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>
#include <string>

UIDRef gPdfPageDialogFrame;

namespace {
constexpr const char* kRootMember = "pdfImportOptions";
constexpr const char* kVersionMember = "version";
constexpr const char* kPageNumberMember = "pageNumber";
constexpr const char* kCropToMember = "cropTo";
constexpr const char* kTransparentBackgroundMember = "transparentBackground";
constexpr const char* kFormatVersion = "2";
constexpr uint32 kOldPageNumberSize = 4;

// Copied to and from the frame's bytes with memcpy, so its layout is the stored format: a field
// added here would change what old documents are read as.
struct OldPageNumberRecord {
    LEInt32 pageNumber;
};
TLW_PIN(OldPageNumberRecord, pageNumber, 0, 4);
static_assert(sizeof(OldPageNumberRecord) == kOldPageNumberSize, "the old record is 4 bytes");

// Reads, writes and the existence test all take their mode from here, so for one record type and
// operating mode they address the same record.
int16 RecordMode(uint32 type) {
    return GetSlugRecordMode(type, gOperatingMode);
}

// The record's bytes, or false when the frame has none.
bool ReadRecord(const UIDRef& frame, uint32 type, std::string* bytes) {
    Ptr data = nullptr;
    uint32 size = 0;
    if (!ReadSlugRecord(frame, kSlugOnPageItem, type, &data, &size, RecordMode(type)))
        return false;
    // A record that exists but holds nothing gives true and an empty string, which
    // GetPDFImportOptions treats differently from no record. The length is passed along because
    // the text has no terminating zero.
    bytes->assign(data ? data : "", data ? size : 0);
    TLWDisposePtr(data);
    return true;
}

// Null bytes mean removal: the store then gets a null pointer and size 0. When the copy cannot be
// allocated nothing is written, and the frame keeps the record it had.
void WriteRecord(const UIDRef& frame, uint32 type, const void* bytes, uint32 size) {
    Ptr data = nullptr;
    if (bytes) {
        data = TLWNewPtr(size);
        if (!data)
            return;
        std::memcpy(data, bytes, size);
    }
    WriteSlugRecord(frame, kSlugOnPageItem, type, data, bytes ? size : 0, RecordMode(type));
}

// Removing a record the frame does not have would still rewrite its storage: it is left alone.
void RemoveRecordIfAny(const UIDRef& frame, uint32 type) {
    // With null outputs the read only answers whether the record exists; no copy of its bytes is
    // requested.
    if (ReadSlugRecord(frame, kSlugOnPageItem, type, nullptr, nullptr, RecordMode(type)))
        WriteRecord(frame, type, nullptr, 0);
}

void DecodeUTF8Json(const std::string& bytes, int32* pageNumber, int32* cropTo,
                    uint16* transparentBackground) {
    PMString json("", PMString::kNoTranslate);
    TLWUTF8StringToPMString(bytes, json);
    DecodePdfImportOptions(json, pageNumber, cropTo, transparentBackground);
}

// Leaves *out alone unless the member is a JSON integer that fits an int32, so the caller's preset
// survives 3000000000 or "3" in quotes. A null out is allowed.
void TakeInt32(const JsonValue& options, const char* member, int32* out) {
    const auto found = options.FindMember(member);
    if (out && found != options.MemberEnd() && found->value.IsInt())
        *out = found->value.GetInt();
}
} // namespace

// Page 3, crop 2 and transparency 5 give pageNumber 3, cropTo 2 and transparentBackground true.
// The version is written as a string, which DecodePdfImportOptions insists on.
void EncodePdfImportOptions(int32 pageNumber, int32 cropTo, int16 transparentBackground, PMString* out) {
    if (!out)
        return;
    JsonStringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key(kRootMember);
    writer.StartObject();
    writer.Key(kVersionMember);
    writer.String(kFormatVersion);
    writer.Key(kPageNumberMember);
    writer.Int(pageNumber);
    writer.Key(kCropToMember);
    writer.Int(cropTo);
    writer.Key(kTransparentBackgroundMember);
    writer.Bool(transparentBackground != 0);
    writer.EndObject();
    writer.EndObject();
    *out = PMString("", PMString::kNoTranslate);
    // The buffer's own size is used, so the text is taken whole without relying on a terminator.
    TLWUTF8StringToPMString(std::string(buffer.GetString(), buffer.GetSize()), *out);
}

void DecodePdfImportOptions(const PMString& json, int32* pageNumber, int32* cropTo,
                            uint16* transparentBackground) {
    const std::string text = json.GetUTF8String();
    JsonDocument document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject())
        return;
    const auto root = document.FindMember(kRootMember);
    if (root == document.MemberEnd() || !root->value.IsObject())
        return;
    const JsonValue& options = root->value;
    // The version is checked before any output is touched, so an object of another version, or one
    // whose version is the number 2 instead of the string, leaves all three values as they were.
    const auto version = options.FindMember(kVersionMember);
    if (version == options.MemberEnd() || !version->value.IsString() ||
        std::string(version->value.GetString(), version->value.GetStringLength()) != kFormatVersion)
        return;
    TakeInt32(options, kPageNumberMember, pageNumber);
    TakeInt32(options, kCropToMember, cropTo);
    // Presence decides here, unlike for the two numbers: a member that is there sets the output,
    // to 1 for true and to 0 for anything else.
    const auto transparent = options.FindMember(kTransparentBackgroundMember);
    if (transparentBackground && transparent != options.MemberEnd())
        *transparentBackground = transparent->value.IsTrue() ? 1 : 0;
}

int32 GetPDFImportOptions(const UIDRef& frame, int32* pageNumber, int32* cropTo,
                          uint16* transparentBackground, int16* fromJson) {
    // The defaults are set before any record is read, so a record that decodes only in part, or
    // not at all, still leaves usable values.
    int32 page = 1;
    int32 crop = gMergePrefs.pdfCropTo;
    uint16 transparent = static_cast<uint16>(static_cast<int16>(gMergePrefs.pdfTransparentBackground));
    int16 json = 0;
    int32 result = 0;
    std::string bytes;
    // The newer record wins by existing: even when it is empty the older one is not consulted, the
    // defaults stand and the result is 0.
    if (ReadRecord(frame, kSlugPDFImportOptions, &bytes)) {
        if (!bytes.empty()) {
            DecodeUTF8Json(bytes, &page, &crop, &transparent);
            json = 1;
        }
    } else if (ReadRecord(frame, kSlugPDFPageNumber, &bytes)) {
        // Size tells the two old forms apart: 4 bytes are a page number, 5 or more are JSON, and
        // fewer than 4 leave the defaults while the result is still 0.
        if (bytes.size() == kOldPageNumberSize) {
            OldPageNumberRecord record;
            std::memcpy(&record, bytes.data(), sizeof record);
            page = record.pageNumber;
        } else if (bytes.size() > kOldPageNumberSize) {
            DecodeUTF8Json(bytes, &page, &crop, &transparent);
            json = 1;
        }
    } else {
        result = -1;
    }
    if (pageNumber)
        *pageNumber = page;
    if (cropTo)
        *cropTo = crop;
    if (transparentBackground)
        *transparentBackground = transparent;
    if (fromJson)
        *fromJson = json;
    return result;
}

int32 GetPDFImportOptionsOfItem(const IPMUnknown* item, int32* pageNumber, int32* cropTo,
                                uint16* transparentBackground, int16* fromJson) {
    InterfacePtr<IPMUnknown> hierarchy(item, IID_IHIERARCHY);
    const UIDRef frame = hierarchy ? ::GetUIDRef(hierarchy.get()) : UIDRef();
    if (!frame.IsValid())
        return -1;
    return GetPDFImportOptions(frame, pageNumber, cropTo, transparentBackground, fromJson);
}

void SetPDFPageNumber(const UIDRef& frame, int32 pageNumber, const int32* cropTo,
                      const int16* transparentBackground) {
    if (!frame.IsValid())
        return;
    // A sequence that cannot begin does not keep the options from being stored.
    ICommandSequence* sequence = BeginNamedCommandSequence("0x1B9D00kLVTRSetPDFPageNumberMenuKey");
    int32 currentPage = 1;
    int32 crop = 0;
    uint16 transparent = 0;
    // The stored options are read only when the caller left one out, and before the write below
    // replaces them. The page read back is not used, since pageNumber replaces it.
    if (!cropTo || !transparentBackground)
        GetPDFImportOptions(frame, &currentPage, &crop, &transparent, nullptr);
    if (cropTo)
        crop = *cropTo;
    if (transparentBackground)
        transparent = static_cast<uint16>(*transparentBackground);
    PMString json;
    EncodePdfImportOptions(pageNumber, crop, transparent != 0 ? 1 : 0, &json);
    const std::string bytes = json.GetUTF8String();
    WriteRecord(frame, kSlugPDFImportOptions, bytes.data(), static_cast<uint32>(bytes.size()));
    std::string old;
    // The old record is updated only where it already exists. It is rewritten as the 4-byte form,
    // even if it held JSON before.
    if (ReadRecord(frame, kSlugPDFPageNumber, &old)) {
        OldPageNumberRecord record;
        record.pageNumber = pageNumber;
        WriteRecord(frame, kSlugPDFPageNumber, &record, sizeof record);
    }
    AddPageItemAdornment(UIDList(frame), kLVTRPDFPageTextAdornmentBoss);
    EndCommandSequenceIfAny(sequence);
}

void RemovePDFPageNumber(const UIDRef& frame) {
    if (!frame.IsValid())
        return;
    ICommandSequence* sequence = BeginNamedCommandSequence("0x1B9D00kLVTRRemovePDFPageNumberMenuKey");
    // Both records must go: with the older one left behind, GetPDFImportOptions would find it and
    // report the frame as still having options.
    RemoveRecordIfAny(frame, kSlugPDFImportOptions);
    RemoveRecordIfAny(frame, kSlugPDFPageNumber);
    RemovePageItemAdornment(UIDList(frame), kLVTRPDFPageTextAdornmentBoss);
    EndCommandSequenceIfAny(sequence);
}

int16 OpenPDFPageDialog(const UIDRef& frame) {
    // Must be set before the dialog runs, since the frame is not among the arguments passed to it.
    gPdfPageDialogFrame = frame;
    return RunDialogById(kPDFPageDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0) ? 1 : 0;
}
