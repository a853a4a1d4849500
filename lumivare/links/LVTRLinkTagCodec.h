// The stored form of a link record: the link tag blob, kept as the data of a data tag on text and as
// the frame-link slug record. Documents of earlier versions must keep decoding, so the decoder accepts
// entries the encoder no longer writes.
//
// A LinkTagBlob, every integer big-endian, no padding:
//   0  u32  total length, these 8 header bytes included
//   4  u16  version, 1
//   6  u16  kind, 2 x variant + locked
//   8  entries up to the total length, each:
//        0      u16    entry length, these 2 bytes included
//        2      1 + n  name, a Pascal string (every name in use has 5 characters)
//        3 + n  rest   value
//
// Entries ("r1" is the only revision): "lk.r1" and "am.r1" set locked and associateMe (value: one 0
// byte, ignored); "ky.r1", "sc.r1", "er.r1", "rl.r1", "sr.r1" (always written for variants 0 and 2)
// and "m1.r1".."m3.r1" (only when not empty) hold the record's Pascal strings; "ak.r1" holds the raw
// bytes of the aux keys; "ms.r1", "mp.r1", "cn.r1" come from older versions and are skipped. Names
// are matched bytewise, case and length included.
//
// Blobs come from documents: the decoder takes the blob's size from the memory service and refuses a
// blob whose header or any entry disagrees with it, so a damaged blob never makes it read outside the
// block or write outside the record.
#pragma once

#include "links/LVTRLinkRecord.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

using LinkTagWord = BigEndianField<uint16>;

struct LinkTagBlobHeader {
    BEUInt32 totalLength;
    LinkTagWord version;
    LinkTagWord kind;
};
TLW_PIN(LinkTagBlobHeader, totalLength, 0, 4);
TLW_PIN(LinkTagBlobHeader, version, 4, 2);
TLW_PIN(LinkTagBlobHeader, kind, 6, 2);
static_assert(sizeof(LinkTagBlobHeader) == 8, "a link tag blob header is 8 bytes");

// The fixed part of an entry; the name's characters and the value follow.
struct LinkTagEntryHeader {
    LinkTagWord length;
    uint8 nameLength;
};
TLW_PIN(LinkTagEntryHeader, length, 0, 2);
TLW_PIN(LinkTagEntryHeader, nameLength, 2, 1);
static_assert(sizeof(LinkTagEntryHeader) == 3, "an entry header is 3 bytes");

constexpr uint16 kLinkTagBlobVersion = 1;
// The largest blob the encoder makes; aux keys that would make it larger are refused.
constexpr uint32 kLinkTagBlobMaxLength = 16384;

// An unknown entry name, and any damage to a blob (lengths that disagree with its block or with the
// record's fields): both mean the blob cannot be read as a link.
constexpr OSErr kLinkTagBadEntryErr = 95;
// Memory exhausted, or aux keys too large for a blob.
constexpr OSErr kLinkTagMemoryErr = 129;

// Builds the blob of a record in a new memory-service block, stored in *blob (null on failure); the
// caller frees it with TLWDisposePtr. A non-zero incoming status is returned at once; a null record or
// output gives 0 and writes nothing. 0 or kLinkTagMemoryErr.
OSErr EncodeLinkTag(const dbLinkRec* record, Ptr* blob, OSErr status);

// Decodes a blob into a record, then frees the blob when freeBlob is non-zero, also on failure (not
// when the incoming status is returned at once).
OSErr DecodeLinkTag(Ptr blob, int16 freeBlob, dbLinkRec* record, OSErr status);

// The decoder, for readers that keep the blob or want its header. A non-zero incoming status is
// returned at once; a null blob or record gives 0 and changes nothing. Otherwise every stored field is
// cleared (origin and status kept, the aux keys emptied), the kind word is returned once the header
// holds, and the entries are applied in order; on success the total length is returned, status is set
// to 0 and 0 returned. kLinkTagBadEntryErr or kLinkTagMemoryErr stop the walk: the fields decoded
// before stay, the others stay cleared, and the aux keys are never left holding older keys.
OSErr DecodeLinkTagBlob(Ptr blob, dbLinkRec* record, uint32* totalLength, uint16* kind, OSErr status);
