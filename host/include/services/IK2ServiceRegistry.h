// The session's list of service providers by service ID, in module load order.
#pragma once

#include "HostIDs.h"
#include "IK2ServiceProvider.h"

class IK2ServiceRegistry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IK2SERVICEREGISTRY;

    virtual int32 GetServiceProviderCount(ServiceID service) const = 0;
    // The n-th provider of `service` (counted), or null past the end.
    virtual IK2ServiceProvider* QueryNthServiceProvider(ServiceID service, int32 n) const = 0;
};
