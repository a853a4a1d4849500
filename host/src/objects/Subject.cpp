// Subjects: the observers attached to a boss, told of its changes.
#include "ISubject.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IObserver.h"
#include "InterfacePtr.h"
#include "WidgetSupport.h"

#include <algorithm>
#include <vector>

namespace host {
namespace {
// An attachment is the triple of observer, protocol and asObserverIID, and observers are called in
// the order they were attached. The list holds plain pointers and takes no reference, so an
// observer has to be detached before it is destroyed.
class SubjectImpl : public CPMUnknown<ISubject> {
public:
    using CPMUnknown::CPMUnknown;

    // A null observer or a triple already in the list is ignored. The same observer may be
    // attached under two protocols, and each of the two entries is then matched on its own.
    void AttachObserver(IObserver* observer, PMIID interestedIn, PMIID asObserverIID) override {
        if (observer && !IsAttached(observer, interestedIn, asObserverIID))
            fObservers.push_back(Attachment{observer, interestedIn, asObserverIID});
    }

    // Only the exact triple goes; the same observer attached under another protocol stays.
    void DetachObserver(IObserver* observer, PMIID interestedIn, PMIID asObserverIID) override {
        const Attachment wanted{observer, interestedIn, asObserverIID};
        fObservers.erase(std::remove(fObservers.begin(), fObservers.end(), wanted), fObservers.end());
    }

    bool16 IsAttached(const IObserver* observer, PMIID interestedIn, PMIID asObserverIID) const override {
        const Attachment wanted{const_cast<IObserver*>(observer), interestedIn, asObserverIID};
        return std::find(fObservers.begin(), fObservers.end(), wanted) != fObservers.end() ? kTrue : kFalse;
    }

    int32 CountObservers() const override { return static_cast<int32>(fObservers.size()); }

    void Change(ClassID theChange, PMIID protocol, void* changedBy) override {
        // The subject may lose its last other reference while an observer reacts (a dialog closes). The
        // reference goes however the telling ends.
        GetBoss()->AddRef();
        const InterfacePtr<IPMUnknown> held(GetBoss());
        // An Update may attach or detach observers, which would invalidate iterators into
        // fObservers, so the loop walks a copy. An observer attached during the round is first
        // told at the next change.
        const std::vector<Attachment> snapshot = fObservers;
        for (const Attachment& attachment : snapshot) {
            // An attachment whose protocol is not valid hears changes of every protocol.
            if (attachment.protocol.IsValid() && attachment.protocol != protocol)
                continue;
            // One detached by an earlier observer's update is not called any more.
            if (std::find(fObservers.begin(), fObservers.end(), attachment) == fObservers.end())
                continue;
            // Asked just before the call, so an observer disabled by an earlier one in the same
            // round is skipped.
            if (!attachment.observer->IsEnabled())
                continue;
            CallPlugIn("an observer's Update",
                       [&] { attachment.observer->Update(theChange, this, protocol, changedBy); });
        }
    }

    void SetSelectionFlag(uint16 flag) override { fSelectionFlag = flag; }
    uint16 GetSelectionFlag() const override { return fSelectionFlag; }

private:
    struct Attachment {
        IObserver* observer;
        PMIID protocol;
        // Part of the attachment's identity only: Change neither filters by it nor passes it on.
        PMIID asObserverIID;
        bool operator==(const Attachment& other) const {
            return observer == other.observer && protocol == other.protocol &&
                   asObserverIID == other.asObserverIID;
        }
    };
    std::vector<Attachment> fObservers;
    uint16 fSelectionFlag = 0;
};
} // namespace

void RegisterSubjectImplementation() {
    RegisterHostImplementation<SubjectImpl>(kSubjectImpl);
}
} // namespace host
