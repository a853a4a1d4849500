// Service providers: bosses that offer a service by ID (start-up and shutdown, document signals, …).
#pragma once

#include "CPMUnknown.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

#include <vector>

class IK2ServiceProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IK2SERVICEPROVIDER;

    virtual void GetName(PMString* name) = 0;
    // The provider's (first) service ID.
    virtual ServiceID GetServiceID() = 0;
    virtual bool16 IsDefaultServiceProvider() = 0;
    virtual int32 GetInstantiationPolicy() = 0;
    // True when the provider serves several IDs; GetServiceIDs then appends them all.
    virtual bool16 HasMultipleIDs() const = 0;
    virtual void GetServiceIDs(std::vector<ServiceID>& serviceIDs) = 0;
    virtual int32 GetThreadingPolicy() const = 0;
};

// Base of service-provider implementations: one service ID unless overridden.
class CServiceProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown<IK2ServiceProvider>::CPMUnknown;
    bool16 IsDefaultServiceProvider() override { return kFalse; }
    int32 GetInstantiationPolicy() override { return 0; }
    bool16 HasMultipleIDs() const override { return kFalse; }
    void GetServiceIDs(std::vector<ServiceID>& serviceIDs) override { serviceIDs.push_back(GetServiceID()); }
    int32 GetThreadingPolicy() const override { return 0; }
};
