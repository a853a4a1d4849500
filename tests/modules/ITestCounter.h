// An interface the fixture modules implement, so tests can create and use their bosses.
#pragma once

#include "IPMUnknown.h"

class ITestCounter : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x7FFF01};
    virtual int32 Increment() = 0;
    virtual std::string GetModuleName() const = 0;
    // Through the session's memory service, from inside the module.
    virtual void* AllocateBlock(uint32 size) = 0;
    virtual void DisposeBlock(void* block) = 0;
};
