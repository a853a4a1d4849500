// An interface the fixture modules implement, so tests can create and use their bosses.
#pragma once

#include "IPMUnknown.h"

class ITestCounter : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x7FFF01};
    virtual int32 Increment() = 0;
    virtual std::string GetModuleName() const = 0;
};
