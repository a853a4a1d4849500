// What the clipboard holds (on the session, beside the controller): its flavour, whether it is empty,
// and the scratch database the scrap's page items (IPageItemScrapData) live in.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDataBase;

// Flavours of the clipboard's content.
enum ScrapFlavor : int32 { kNoFlavor = 0, kTextFlavor = 1, kPageItemFlavor = 2 };

class IScrapData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRAPDATA;

    virtual ScrapFlavor GetFlavor() const = 0;
    virtual bool16 IsEmpty() const = 0;
    // The scratch database (never null while the session lives).
    virtual IDataBase* GetDataBase() const = 0;
    // What a paste of the scrap hands on to the copy data: the copy mode (0, copies) and whether the
    // pasted items keep their position (kFalse: the paste places them).
    virtual int32 GetCopyMode() const = 0;
    virtual bool16 GetKeepsPosition() const = 0;
};
