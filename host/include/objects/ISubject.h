// Subjects: a boss that tells its attached observers what changed and through which interface.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IObserver;

class ISubject : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISUBJECT;

    // `interestedIn` is the protocol (an interface ID) whose changes the observer wants;
    // kInvalidInterfaceID takes every change. `asObserverIID` is the observer's interface on its boss.
    // The subject does not count its observers: an observer detaches before it goes.
    virtual void AttachObserver(IObserver* observer, PMIID interestedIn, PMIID asObserverIID) = 0;
    virtual void DetachObserver(IObserver* observer, PMIID interestedIn, PMIID asObserverIID) = 0;
    virtual bool16 IsAttached(const IObserver* observer, PMIID interestedIn, PMIID asObserverIID) const = 0;
    virtual int32 CountObservers() const = 0;

    // Calls Update on every observer attached for `protocol` (or for every protocol), in the order
    // they attached. Observers may attach and detach while it runs.
    virtual void Change(ClassID theChange, PMIID protocol, void* changedBy = nullptr) = 0;

    // List boxes take a selection flag through their subject: 0 lets one row be selected at a time,
    // anything else several. Other widgets keep the flag and ignore it.
    virtual void SetSelectionFlag(uint16 flag) = 0;
    virtual uint16 GetSelectionFlag() const = 0;
};
