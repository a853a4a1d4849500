/*
 * Keeps an observer on the session's document list, using the number of open documents to decide
 * when to attach and detach. Each change first asks the subject whether the observer is attached,
 * so repeated calls do no harm.
 */
#include "docwatch/LVTRDocumentListObserver.h"

#include "IDocumentList.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"

namespace {
int32 CountOpenDocuments() {
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    return list ? list->GetDocCount() : 0;
}

InterfacePtr<ISubject> DocumentListSubject() {
    return InterfacePtr<ISubject>(GetExecutionContextSession(), UseDefaultIID());
}
} // namespace

LVTRDocumentListObserver::~LVTRDocumentListObserver() {
    Detach();
}

void LVTRDocumentListObserver::AutoAttach() {
    CObserver::AutoAttach();
    // The document just opened is already counted, so 1 still means the first.
    if (CountOpenDocuments() > 1)
        return;
    InterfacePtr<ISubject> subject = DocumentListSubject();
    if (subject && !subject->IsAttached(this, IID_IDOCUMENTLIST, GetAttachIID()))
        subject->AttachObserver(this, IID_IDOCUMENTLIST, GetAttachIID());
}

void LVTRDocumentListObserver::AutoDetach() {
    CObserver::AutoDetach();
    if (CountOpenDocuments() == 0)
        Detach();
}

void LVTRDocumentListObserver::Detach() {
    // Reached from both AutoDetach and the destructor; the second call finds nothing attached.
    InterfacePtr<ISubject> subject = DocumentListSubject();
    if (subject && subject->IsAttached(this, IID_IDOCUMENTLIST, GetAttachIID()))
        subject->DetachObserver(this, IID_IDOCUMENTLIST, GetAttachIID());
}
