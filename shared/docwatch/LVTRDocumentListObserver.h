// The base of both plug-ins' doc watch observers: attached to the application's document list while
// documents are open, detached when the last one closes. The doc watch responder attaches it after a
// document is created or opened and detaches it after one is closed.
#pragma once

#include "IObserver.h"

class LVTRDocumentListObserver : public CObserver {
public:
    LVTRDocumentListObserver(IPMUnknown* boss, PMIID attachIID) : CObserver(boss, attachIID) {}
    // The subject does not count its observers: one still attached must not outlive its boss.
    ~LVTRDocumentListObserver() override;

    // Attaches when this is the first document open and it is not attached yet.
    void AutoAttach() override;
    // Detaches once no document is open.
    void AutoDetach() override;

private:
    void Detach();
};
