// The rules plug-in's doc watch observer: follows the document list while documents are open. Nothing
// of the rules depends on its changes yet.
#include "docwatch/LVTRDocumentListObserver.h"
#include "engine/GavelinID.h"
#include "registration/ImplementationRegistration.h"

class LVTRDocWatchObserver : public LVTRDocumentListObserver {
public:
    explicit LVTRDocWatchObserver(IPMUnknown* boss)
        : LVTRDocumentListObserver(boss, IID_ILVTRRULESDOCWATCHOBSERVER) {}
};

REGISTER_IMPLEMENTATION(LVTRDocWatchObserver, kLVTRRulesDocWatchObserverImpl);
