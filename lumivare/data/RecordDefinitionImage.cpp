// The stored image of a definition in index files. Offsets are those of the in-memory record, pinned
// in RecordDefinition.h; every integer goes through an explicit little-endian byte order.
#include "data/RecordDefinition.h"

#include "portability/TLWByteOrder.h"
#include "portability/TLWMemory.h"

namespace {
// Offsets are taken as they come: neither this class nor ImageReader checks them against the image
// size, so callers must pass offsets and sizes that stay inside kRecordDefinitionImageSize bytes.
class ImageWriter {
public:
    explicit ImageWriter(uint8* image) : fImage(image) {}
    void Bytes(size_t offset, const void* bytes, size_t size) {
        TLWCopyBytes(fImage + offset, bytes, static_cast<int32>(size));
    }
    void Int16(size_t offset, int16 value) {
        // The cast to uint16 keeps the bit pattern of a negative value: -2 becomes 0xFFFE, is
        // stored as the bytes FE FF, and ImageReader::Int16 casts it back to -2.
        TLWPutLittleEndian(fImage + offset, static_cast<uint16>(value), 2);
    }
    void Int32(size_t offset, int32 value) {
        TLWPutLittleEndian(fImage + offset, static_cast<uint32>(value), 4);
    }

private:
    uint8* fImage;
};

class ImageReader {
public:
    explicit ImageReader(const uint8* image) : fImage(image) {}
    void Bytes(size_t offset, void* bytes, size_t size) const {
        TLWCopyBytes(bytes, fImage + offset, static_cast<int32>(size));
    }
    int16 Int16(size_t offset) const { return static_cast<int16>(TLWGetLittleEndian(fImage + offset, 2)); }
    int32 Int32(size_t offset) const { return static_cast<int32>(TLWGetLittleEndian(fImage + offset, 4)); }

private:
    const uint8* fImage;
};

#define FIELD(member) offsetof(DefinitionFixedPart, member)

// Byte fields (texts, flags and paths) in image order; the integers are handled one by one.
struct ByteField {
    size_t offset;
    size_t size;
};
// Packing and unpacking both walk this table, so a field added here travels in both directions.
// Multi-byte integers must stay out of it, since these bytes are copied without byte-order
// conversion. A field that is neither listed here nor handled by hand comes back as zero.
constexpr ByteField kByteFields[] = {
    {FIELD(databasePath), kDefinitionPathSize},
    {FIELD(databaseFullPath), kDefinitionPathSize},
    {FIELD(odbcDataSourceName), sizeof(Str255)},
    {FIELD(odbcUserId), sizeof(Str255)},
    {FIELD(odbcPassword), sizeof(Str255)},
    {FIELD(httpDataSourceName), sizeof(Str255)},
    {FIELD(httpUserId), sizeof(Str255)},
    {FIELD(httpPassword), sizeof(Str255)},
    {FIELD(name), sizeof(Str31)},
    {FIELD(keyField), sizeof(Str31)},
    {FIELD(useKeyfieldCase), 1},
    {FIELD(fDelimiter), sizeof(Str31)},
    {FIELD(textQualifier), sizeof(FlaggedStr31)},
    {FIELD(vtTranslation), sizeof(FlaggedStr31)},
    {FIELD(transTableImport), sizeof(FlaggedStr255)},
    {FIELD(transTableExport), sizeof(FlaggedStr255)},
    {FIELD(bsrSetFirst), sizeof(FlaggedStr31)},
    {FIELD(bsrSetSecond), sizeof(FlaggedStr31)},
    {FIELD(ruleSet), sizeof(FlaggedStr31)},
    {FIELD(sqlPrologue), sizeof(FlaggedStr255)},
    {FIELD(sqlEpilogue), sizeof(FlaggedStr255)},
    {FIELD(sqlRowCount), sizeof(FlaggedStr255)},
    {FIELD(reqPrologue), sizeof(FlaggedStr255)},
    {FIELD(reqEpilogue), sizeof(FlaggedStr255)},
    {FIELD(reqRowCount), sizeof(FlaggedStr255)},
    {FIELD(pictureSearch) + offsetof(PictureSearchEntry, enable), 1},
    {FIELD(pictureSearch) + offsetof(PictureSearchEntry, searchPath), kDefinitionPathSize},
    {FIELD(pictureSearch) + offsetof(PictureSearchEntry, subDirs), 1},
};
constexpr size_t kFieldEntrySize = sizeof(FieldNameEntry);
} // namespace

void PackRecordDefinitionImage(const RecordDefinition* definition, uint8* image) {
    // Bytes that no field below covers, such as padding and the signature and ruleSetData2
    // pointers, stay zero, so neither a memory address nor leftover memory ends up in the image.
    TLWZeroBytes(image, kRecordDefinitionImageSize);
    ImageWriter out(image);
    const DefinitionFixedPart& fixed = definition->fixed;
    out.Int32(FIELD(lastUpdate), fixed.lastUpdate);
    for (const ByteField& field : kByteFields)
        out.Bytes(field.offset, reinterpret_cast<const uint8*>(&fixed) + field.offset, field.size);
    for (int32 i = 0; i < kMaxFieldNames; ++i) {
        // The number lies at the start of an entry, so the entry's own offset serves for it; entry
        // 2, for example, begins 2 * kFieldEntrySize bytes after fieldName.
        const size_t entry = FIELD(fieldName) + i * kFieldEntrySize;
        out.Int16(entry, fixed.fieldName[i].number);
        out.Bytes(entry + offsetof(FieldNameEntry, name), fixed.fieldName[i].name, sizeof(Str31));
    }
    out.Int16(FIELD(dataAccessMode), fixed.dataAccessMode);
    out.Int16(FIELD(dataType), fixed.dataType);
    out.Int16(FIELD(fileType), fixed.fileType);
    out.Int16(FIELD(osType), fixed.osType);
}

void UnpackRecordDefinitionImage(const uint8* image, RecordDefinition* definition) {
    // Clears the whole record, not only its fixed part, so that members the image does not carry,
    // pointers among them, come out null or zero whatever the caller's memory held.
    TLWZeroBytes(definition, sizeof(RecordDefinition));
    ImageReader in(image);
    DefinitionFixedPart& fixed = definition->fixed;
    // These steps mirror PackRecordDefinitionImage; an integer added on one side has to be added
    // on the other with the same offset and width.
    fixed.lastUpdate = in.Int32(FIELD(lastUpdate));
    for (const ByteField& field : kByteFields)
        in.Bytes(field.offset, reinterpret_cast<uint8*>(&fixed) + field.offset, field.size);
    for (int32 i = 0; i < kMaxFieldNames; ++i) {
        const size_t entry = FIELD(fieldName) + i * kFieldEntrySize;
        fixed.fieldName[i].number = in.Int16(entry);
        in.Bytes(entry + offsetof(FieldNameEntry, name), fixed.fieldName[i].name, sizeof(Str31));
    }
    fixed.dataAccessMode = in.Int16(FIELD(dataAccessMode));
    fixed.dataType = in.Int16(FIELD(dataType));
    fixed.fileType = in.Int16(FIELD(fileType));
    fixed.osType = in.Int16(FIELD(osType));
}
