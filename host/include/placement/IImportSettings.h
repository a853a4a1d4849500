// The import options a placed image or PDF page was imported with (interface 0x8C1F): the first two
// options of the import command's data, kept so that a later re-place of the same frame imports its
// file the way the first place did.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IImportSettings : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTSETTINGS;

    virtual int16 GetOption1() const = 0;
    virtual int32 GetOption2() const = 0;
    virtual void SetOptions(int16 option1, int32 option2) = 0;
};
