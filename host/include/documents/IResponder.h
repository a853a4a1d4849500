// A responder: a boss that serves document-signal services through its service provider and is
// called for each signal of those services.
#pragma once

#include "CPMUnknown.h"
#include "HostIDs.h"
#include "IK2ServiceProvider.h"
#include "ISignalMgr.h"
#include "InterfacePtr.h"

class IResponder : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRESPONDER;

    // The first service ID its boss's service provider serves.
    virtual ServiceID GetResponderService() = 0;
    // Called for every signal of the services it serves. A responder refuses a refusable signal by
    // setting the global error code (ErrorUtils::PMSetGlobalErrorCode).
    virtual void Respond(ISignalMgr* signalMgr) = 0;
    // Called when a later responder refused the operation this responder already answered.
    virtual void SignalFailed(ISignalMgr* signalMgr) = 0;
};

// Base of responders: the service is its boss's provider's, and a refused operation needs nothing.
class CResponder : public CPMUnknown<IResponder> {
public:
    using CPMUnknown<IResponder>::CPMUnknown;
    ServiceID GetResponderService() override {
        InterfacePtr<IK2ServiceProvider> provider(this, UseDefaultIID());
        return provider ? provider->GetServiceID() : ServiceID(0);
    }
    void SignalFailed(ISignalMgr*) override {}
};
