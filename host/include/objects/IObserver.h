// Observers: told by the subjects they attach to about changes.
#pragma once

#include "CPMUnknown.h"
#include "HostIDs.h"

class ISubject;

class IObserver : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBSERVER;

    virtual void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) = 0;
    // Attach to and detach from the subjects the observer watches (a dialog's observer: when the
    // dialog opens and closes).
    virtual void AutoAttach() = 0;
    virtual void AutoDetach() = 0;
    // The interface ID under which the observer attaches (its own on its boss).
    virtual void SetAttachIID(PMIID iid) = 0;
    virtual PMIID GetAttachIID() const = 0;
    // A disabled observer is skipped by the subjects it is attached to.
    virtual void SetEnabled(bool16 enabled) = 0;
    virtual bool16 IsEnabled() const = 0;
    // Changes a subject sends lazily; the headless host sends none, so the base ignores them.
    virtual void LazyUpdate(ISubject* theSubject, PMIID protocol, void* changedBy) = 0;
};

// Base of observer implementations: attaching does nothing until a derived class says what it watches.
class CObserver : public CPMUnknown<IObserver> {
public:
    explicit CObserver(IPMUnknown* boss, PMIID attachIID = IID_IOBSERVER)
        : CPMUnknown<IObserver>(boss), fAttachIID(attachIID) {}

    void Update(ClassID, ISubject*, PMIID, void*) override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    void SetAttachIID(PMIID iid) override { fAttachIID = iid; }
    PMIID GetAttachIID() const override { return fAttachIID; }
    void SetEnabled(bool16 enabled) override { fEnabled = enabled ? kTrue : kFalse; }
    bool16 IsEnabled() const override { return fEnabled; }
    void LazyUpdate(ISubject*, PMIID, void*) override {}

private:
    PMIID fAttachIID;
    bool16 fEnabled = kTrue;
};
