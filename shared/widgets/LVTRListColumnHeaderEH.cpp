/*
 * Turns the released click into an Update on the observer found through the widget's parent, with
 * the header's own subject as sender. Without a parent or observer the click still counts as
 * handled.
 */
#include "widgets/LVTRListColumnHeaderEH.h"

#include "IObserver.h"
#include "ISubject.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"

bool16 LVTRListColumnHeaderEH::LButtonUp() {
    InterfacePtr<IWidgetParent> parent(this, UseDefaultIID());
    InterfacePtr<IObserver> observer(parent ? static_cast<IObserver*>(parent->QueryParentFor(IID_IOBSERVER))
                                            : nullptr);
    InterfacePtr<ISubject> header(this, UseDefaultIID());
    if (observer)
        observer->Update(kTrueStateMessage, header.get(), IID_IBOOLEANCONTROLDATA, nullptr);
    return kTrue;
}
