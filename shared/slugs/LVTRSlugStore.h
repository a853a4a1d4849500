// The slug store: small tagged records kept on documents and page items in one blob per object.
//
// A SlugBlob, every integer big-endian:
//   0  u32  N, the length of the record area that follows  } SlugBlobHeader
//   4  u32  version, 1                                      }
//   8  N bytes of records, each {u32 size, u32 type (a SlugRecordHeader), size bytes of data}, with no
//      padding.
// A blob is valid only when the block holding it is exactly N + 8 bytes; an invalid blob holds no
// records. Blobs and record copies handed out are memory-service pointer blocks the caller frees.
// Sizes come from documents: every walk is overflow-safe, stops at a record header that does not fit,
// and never finds a record whose data runs past the record area.
#pragma once

#include "UIDRef.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWFourCharCode.h"
#include "portability/TLWTypes.h"

class IDocument;

struct SlugBlobHeader {
    BEUInt32 length; // N
    BEUInt32 version;
};

struct SlugRecordHeader {
    BEUInt32 size;
    BEUInt32 type;
};

constexpr uint32 kSlugBlobHeaderSize = 8;
constexpr uint32 kSlugRecordHeaderSize = 8;
constexpr uint32 kSlugBlobVersion = 1;
TLW_PIN(SlugBlobHeader, length, 0, 4);
TLW_PIN(SlugBlobHeader, version, 4, 4);
static_assert(sizeof(SlugBlobHeader) == kSlugBlobHeaderSize, "a blob header is 8 bytes");
TLW_PIN(SlugRecordHeader, size, 0, 4);
TLW_PIN(SlugRecordHeader, type, 4, 4);
static_assert(sizeof(SlugRecordHeader) == kSlugRecordHeaderSize, "a record header is 8 bytes");

// Where a record is kept (the `where` of ReadSlugRecord and WriteSlugRecord).
constexpr int16 kSlugOnDocument = 0;
constexpr int16 kSlugOnPageItem = 1;

// Record types.
constexpr uint32 kSlugEmbeddedDefinitions = TLWFourCharCode("AQMg"); // record-definitions text
constexpr uint32 kSlugDefinitionLink = TLWFourCharCode("AQMs");      // DocumentDDFLink, 620 bytes
constexpr uint32 kSlugLabelSort = TLWFourCharCode("zidN");           // label-sort settings, 20 bytes
constexpr uint32 kSlugPreflightResults = TLWFourCharCode("zidO");    // UTF-8 text
constexpr uint32 kSlugFrameLink = TLWFourCharCode("AQMp");           // LinkTagBlob
constexpr uint32 kSlugChartTag = TLWFourCharCode("AQMq");            // scrivelTagRec
constexpr uint32 kSlugActionFrame = TLWFourCharCode("zidP");         // action-frame JSON
constexpr uint32 kSlugControlBox = TLWFourCharCode("zidG");          // control-box mark, int32 kind
constexpr uint32 kSlugVariableItem = TLWFourCharCode("zidH");        // variable-item mark
constexpr uint32 kSlugPassThroughImage = TLWFourCharCode("zidL");    // pass-through image mark, 4 bytes
constexpr uint32 kSlugPictureCache = TLWFourCharCode("zidI");        // {int32 entry, int16 placed now}
constexpr uint32 kSlugNamedObject = TLWFourCharCode("zidJ");         // named-object record
constexpr uint32 kSlugThreadOrder = TLWFourCharCode("zidK");         // text-frame thread order
constexpr uint32 kSlugPDFPageNumber = TLWFourCharCode("zidM");       // 4 bytes, or JSON when longer
constexpr uint32 kSlugPDFImportOptions = TLWFourCharCode("zidQ");    // pdfImportOptions JSON

// Which storage a record type is read and written with.
enum SlugModeRule : int16 {
    kSlugAlwaysVDP = 0,   // the VDP storage whatever the mode
    kSlugActiveMode = 1,  // the storage of the active operating mode
    kSlugCallersMode = 2, // the mode the caller chooses
};

struct SlugRecordType {
    uint32 type;
    int16 where;
    SlugModeRule modeRule;
};

// Every record type the system keeps.
extern const SlugRecordType kSlugRecordTypes[15];
// The entry of a type, or null for a type the system does not keep.
const SlugRecordType* FindSlugRecordType(uint32 type);
// The mode to read or write a type with: the active mode for mode-dependent types and for types whose
// mode is the caller's, 0 (VDP) for the others and for unknown types.
int16 GetSlugRecordMode(uint32 type, int16 activeMode);

// Removes the first record of the type and, with data, appends the new record at the end. *blob may
// be replaced by a new block; an invalid or null blob starts a fresh one. A record area that stops
// being well-formed is cut where it does (no walk can read past that point), so that the new record
// can be found. 1 on success, 0 when memory runs out (the blob then still holds what it held, less a
// removed record).
int16 ReplaceSlugRecord(Ptr* blob, uint32 type, const void* data, uint32 size);
// 1 when the blob holds a record of the type, with a copy of its data in a new pointer block when
// `data` is given and its size when `size` is given; 0 for a null or invalid blob, no such record, or
// no memory for the copy.
//
// Each reader sets *noMemory (when given) to whether its 0 came from memory running out: a record that
// could not be read then is not an absent one, and the caller stops rather than acting on its absence.
int16 FindSlugRecord(Ptr blob, uint32 type, Ptr* data, uint32* size, bool* noMemory = nullptr);

// 1 when the blob is valid and its record area is whole: every record's header and data fit and the
// last one ends where the area does. 0 for anything else, which some records of could not be read.
int16 IsWellFormedSlugBlob(Ptr blob);

// The read operations set *data (when given) to null and *size to 0 on failure. Mode 1 is the
// Catalog mode, any other the VDP mode.
int16 ReadDocumentSlugRecord(const UIDRef& document, uint32 type, Ptr* data, uint32* size, int16 mode,
                             bool* noMemory = nullptr);
int16 ReadItemSlugRecord(const UIDRef& item, uint32 type, Ptr* data, uint32* size, int16 mode,
                         bool* noMemory = nullptr);
// The write operations take the data block (a memory-service block, or null to remove the record) and
// free it on every path. 1 on success.
int16 WriteDocumentSlugRecord(const UIDRef& document, uint32 type, Ptr data, uint32 size);
int16 WriteItemSlugRecord(const UIDRef& item, uint32 type, Ptr data, uint32 size, int16 mode);
// What the rest of the system calls: `where` is kSlugOnDocument or kSlugOnPageItem; any other value
// gives 0 (and a write still frees the data).
int16 ReadSlugRecord(const UIDRef& object, int16 where, uint32 type, Ptr* data, uint32* size, int16 mode,
                     bool* noMemory = nullptr);
int16 WriteSlugRecord(const UIDRef& object, int16 where, uint32 type, Ptr data, uint32 size, int16 mode);

// The operations of AccessEmbeddedDdf and AccessDdfLinkRecord.
constexpr int16 kSlugRead = 1;
constexpr int16 kSlugWrite = 2;

// Reading gives the embedded record definitions ('AQMg') in a new handle (when `handle` is given);
// writing replaces them by the handle's contents, or removes them for a null or empty handle. 1, or 0
// for a null document, a missing record on reading, any other operation, or no memory.
int16 AccessEmbeddedDdf(IDocument* document, int16 operation, Handle* handle, int16 mode,
                        bool* noMemory = nullptr);

// The document's link to its record definition ('AQMs'), kept in memory in host byte order. Stored
// big-endian (StoredDocumentDDFLink): only the integers are swapped, the string fields are copied as
// they are, each Pascal length clamped to its field.
struct DocumentDDFLink {
    int16 reservedWords[4];
    int32 reservedLong;
    uint8 reservedName[48];
    uint8 definitionName[48];
    uint8 reservedText1[256];
    uint8 reservedText2[256];
};

struct StoredDocumentDDFLink {
    BEInt16 reservedWords[4];
    BEInt32 reservedLong;
    uint8 reservedName[48];
    uint8 definitionName[48];
    uint8 reservedText1[256];
    uint8 reservedText2[256];
};

constexpr uint32 kDocumentDDFLinkSize = 620;
TLW_PIN(DocumentDDFLink, reservedWords, 0, 8);
TLW_PIN(DocumentDDFLink, reservedLong, 8, 4);
TLW_PIN(DocumentDDFLink, reservedName, 12, 48);
TLW_PIN(DocumentDDFLink, definitionName, 60, 48);
TLW_PIN(DocumentDDFLink, reservedText1, 108, 256);
TLW_PIN(DocumentDDFLink, reservedText2, 364, 256);
static_assert(sizeof(DocumentDDFLink) == kDocumentDDFLinkSize, "DocumentDDFLink is 620 bytes");
TLW_PIN(StoredDocumentDDFLink, reservedWords, 0, 8);
TLW_PIN(StoredDocumentDDFLink, reservedLong, 8, 4);
TLW_PIN(StoredDocumentDDFLink, reservedName, 12, 48);
TLW_PIN(StoredDocumentDDFLink, definitionName, 60, 48);
TLW_PIN(StoredDocumentDDFLink, reservedText1, 108, 256);
TLW_PIN(StoredDocumentDDFLink, reservedText2, 364, 256);
static_assert(sizeof(StoredDocumentDDFLink) == kDocumentDDFLinkSize, "a stored link is 620 bytes");

// The process-wide link record: the document last read or written.
extern DocumentDDFLink gDocumentDDFLink;

void EncodeDocumentDDFLink(const DocumentDDFLink& record, uint8 (&bytes)[kDocumentDDFLinkSize]);
void DecodeDocumentDDFLink(const uint8 (&bytes)[kDocumentDDFLinkSize], DocumentDDFLink* record);

// Reading converts the stored 'AQMs' record into *record; a record shorter than 620 bytes counts as
// missing. Writing converts *record and stores it. 1, or 0 for a null document or record, a missing
// record on reading, any other operation, or no memory.
int16 AccessDdfLinkRecord(IDocument* document, int16 operation, DocumentDDFLink* record, int16 mode,
                          bool* noMemory = nullptr);
