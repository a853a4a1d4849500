// What a placed image or PDF page (the content item of a frame) holds of its file: the file's kind and
// path, the PDF page shown, the size it was placed at, the file's stamp when it was placed, and, once
// its link is embedded, the file's bytes. A change is a direct, undoable change of the item.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

#include <string>
#include <vector>

class IPlacedContent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEDCONTENT;

    enum Kind : int32 { kNoFile = 0, kPNGFile = 1, kJPEGFile = 2, kPDFFile = 3, kTIFFFile = 4 };
    // The file as it was when it was placed (or last brought up to date): its size in bytes and its
    // modification time in nanoseconds since the epoch.
    struct FileStamp {
        int64 size = -1;
        int64 modified = 0;
        bool operator==(const FileStamp& other) const {
            return size == other.size && modified == other.modified;
        }
    };
    struct Placement {
        Kind kind = kNoFile;
        std::string path;  // UTF-8, absolute
        int32 pdfPage = 0; // from 1; 0 for an image
        PMReal width = 0;  // points
        PMReal height = 0;
        FileStamp stamp;
    };

    virtual const Placement& GetPlacement() const = 0;
    virtual void SetPlacement(const Placement& placement) = 0;
    virtual bool16 IsEmbedded() const = 0;
    virtual const std::vector<uint8>& GetEmbeddedBytes() const = 0;
    // Keeps the file's bytes in the document; the link then no longer depends on the file.
    virtual void Embed(const std::vector<uint8>& bytes) = 0;
};
