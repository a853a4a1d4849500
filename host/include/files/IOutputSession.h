// What the session keeps around output work: a setting that keeps output alerts quiet, and the font
// download cache. Output code turns both on around an export and back afterwards.
#pragma once

#include "IPMUnknown.h"
#include "OutputIDs.h"

class IOutputSession : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOUTPUTSESSION;

    virtual int32 GetQuietOutput() const = 0;
    virtual void SetQuietOutput(int32 quiet) = 0;
    // On (1) keeps the font programs an export reads for the next one; `keepAcrossDocuments` lets them
    // stay after the document closes. Off (0) drops them.
    virtual void SetFontDownloadCache(int32 on, int32 keepAcrossDocuments = 0) = 0;
    virtual bool16 IsFontDownloadCacheOn() const = 0;
};
