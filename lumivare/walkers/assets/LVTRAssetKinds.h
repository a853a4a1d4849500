// What the asset resolver tells about a link value: the kind of file it names, and the outcome of an
// HTTP fetch. Both are kept in every entry of the asset list.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

// AssetKind
constexpr int32 kAssetGenericFile = 0;
constexpr int32 kAssetGroupPicture = 1; // ".indd" or ".gp", any case
constexpr int32 kAssetMasterSpread = 2; // no file: the name of one of the document's master spreads
constexpr int32 kAssetBarcode = 3;      // the caller marked the value as a barcode graphic

// The fetch codes besides an HTTP status or a transfer error.
constexpr int32 kAssetNotFetched = -1;
constexpr int32 kAssetFetchedOK = 200;

// The preflight's word on an entry.
constexpr int32 kAssetNotVerified = 0;
constexpr int32 kAssetVerifiedPlaced = 1;
constexpr int32 kAssetVerifiedMissing = 2;

struct AssetFetchInfo {
    int32 code = kAssetNotFetched; // -1, an HTTP status, or the download module's transfer error
    PMString message;              // "HTTP STATUS: OK", "HTTP STATUS: Error n" or "cURL ERROR: n - text"
    IDFile file;                   // the local file the fetch wrote or was to write
    int32 verified = kAssetNotVerified;
};

// Link values, resolved paths and folders are C strings in buffers of this size.
constexpr int32 kAssetPathSize = 1024;
