// The data interfaces that command bosses carry for their commands.
#include "CPMUnknown.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IUIDData.h"
#include "InterfacePtr.h"

namespace host {
namespace {
class BoolDataImpl : public CPMUnknown<IBoolData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(bool16 value) override { fValue = value; }
    bool16 GetBool() const override { return fValue; }

private:
    bool16 fValue = kFalse;
};

// Keeps a database and UID instead of an interface pointer; all three Set overloads replace that
// one reference whole.
class UIDDataImpl : public CPMUnknown<IUIDData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const IPMUnknown* face) override { fRef = GetUIDRef(face); }
    void Set(const UIDRef& reference) override { fRef = reference; }
    void Set(IDataBase* database, UID uid) override { fRef = UIDRef(database, uid); }
    IDataBase* GetItemDataBase() const override { return fRef.GetDataBase(); }
    UID GetItem() const override { return fRef.GetUID(); }
    UIDRef GetRef() const override { return fRef; }
    IPMUnknown* Instantiate(PMIID iid) const override {
        // Without a database there is nothing to ask, so the result is null; otherwise each call
        // asks the database again, as no result is cached here.
        return fRef.GetDataBase() ? fRef.GetDataBase()->Instantiate(fRef.GetUID(), iid) : nullptr;
    }

private:
    UIDRef fRef;
};
} // namespace

// Both classes sit in an unnamed namespace, so code elsewhere cannot name them and depends on the
// IDs registered here.
void RegisterCommandDataImplementations() {
    RegisterHostImplementation<BoolDataImpl>(kBoolDataImpl);
    RegisterHostImplementation<UIDDataImpl>(kUIDDataImpl);
}
} // namespace host
