// How pages are exported as EPS: four preferences and the largest font embedded. A setting of the
// session workspace; the export command reads it.
#pragma once

#include "IPMUnknown.h"
#include "OutputIDs.h"

class IEPSExportPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEPSEXPORTPREFS;

    enum Preference : int32 {
        kFontEmbedding = 0,   // kEmbedNone or kEmbedComplete
        kDataFormat = 1,      // kBinaryData or kASCIIData: how embedded font programs are written
        kPostScriptLevel = 2, // kLevel2 or kLevel3
        kPreview = 3,         // kNoPreview: the host writes no preview
    };
    static constexpr int32 kEmbedNone = 0;
    static constexpr int32 kEmbedComplete = 27;
    static constexpr int32 kASCIIData = 4;
    static constexpr int32 kBinaryData = 5;
    static constexpr int32 kLevel2 = 8;
    static constexpr int32 kLevel3 = 16;
    static constexpr int32 kNoPreview = 9;

    // -1 for a preference that does not exist.
    virtual int32 GetPreference(Preference which) const = 0;
    // A value the preference does not take is refused (the setting stays): false.
    virtual bool16 SetPreference(Preference which, int32 value) = 0;
    // Fonts whose file is larger than this many KiB are not embedded but named as needed (at least 0).
    virtual int32 GetLargestEmbeddedFont() const = 0;
    virtual void SetLargestEmbeddedFont(int32 kibibytes) = 0;
};
