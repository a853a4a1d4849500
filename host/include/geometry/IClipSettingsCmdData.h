// The data of the clip-settings command (kClipSettingsCmdBoss): the clip settings it stores on every
// item of its list, each a placed image or PDF page.
#pragma once

#include "HostIDs.h"
#include "IClipSettings.h"
#include "IPMUnknown.h"

class IClipSettingsCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLIPSETTINGSCMDDATA;

    virtual void Set(const IClipSettings::Settings& settings) = 0;
    virtual IClipSettings::Settings Get() const = 0;
};
