// How a PDF page is placed: which page, the box it is cropped to and whether its background shows.
// A setting of the session workspace.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IPDFPlacePrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFPLACEPREFS;

    enum PDFCrop : int32 {
        kCropToContent = 0, // the bounding box of the visible page content
        kCropToContentAllLayers = 1,
        kCropToArt = 2,
        kCropToCrop = 3,
        kCropToTrim = 4,
        kCropToBleed = 5,
        kCropToMedia = 6,
        kCropToPage = 7,
    };

    // 1-based.
    virtual int32 GetPageNumber() const = 0;
    virtual void SetPageNumber(int32 page) = 0;
    virtual PDFCrop GetCrop() const = 0;
    // A value outside the enumeration is refused (the setting stays).
    virtual void SetCrop(PDFCrop crop) = 0;
    virtual bool16 GetTransparentBackground() const = 0;
    virtual void SetTransparentBackground(bool16 transparent) = 0;
};
