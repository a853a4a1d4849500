// A counted reference to one interface; releases on every path.
#pragma once

#include "IPMUnknown.h"
#include "UIDRef.h"

#include <utility>

struct UseDefaultIID {};

// Interface `iid` of object `uid` of the database (counted), or null for no database, an invalid or
// unknown UID, or an object without that interface.
IPMUnknown* InstantiateObject(const IDataBase* database, UID uid, PMIID iid);

template <class T> class InterfacePtr {
public:
    InterfacePtr() : fFace(nullptr) {}
    // Adopts an already counted interface (as CreateObject and QueryInterface hand them out).
    explicit InterfacePtr(T* adopted) : fFace(adopted) {}
    // Queries `from` for interface `iid`.
    InterfacePtr(const IPMUnknown* from, PMIID iid) : fFace(Query(from, iid)) {}
    InterfacePtr(const IPMUnknown* from, UseDefaultIID) : fFace(Query(from, T::kDefaultIID)) {}
    // The interface of an object of a database, named by database and UID or by a UIDRef.
    InterfacePtr(const IDataBase* database, UID uid, PMIID iid)
        : fFace(static_cast<T*>(InstantiateObject(database, uid, iid))) {}
    InterfacePtr(const IDataBase* database, UID uid, UseDefaultIID)
        : InterfacePtr(database, uid, T::kDefaultIID) {}
    InterfacePtr(const UIDRef& ref, PMIID iid) : InterfacePtr(ref.GetDataBase(), ref.GetUID(), iid) {}
    InterfacePtr(const UIDRef& ref, UseDefaultIID)
        : InterfacePtr(ref.GetDataBase(), ref.GetUID(), T::kDefaultIID) {}
    InterfacePtr(const InterfacePtr& other) : fFace(other.fFace) {
        if (fFace)
            fFace->AddRef();
    }
    InterfacePtr(InterfacePtr&& other) noexcept : fFace(other.forget()) {}
    InterfacePtr& operator=(const InterfacePtr& other) {
        if (other.fFace)
            other.fFace->AddRef();
        reset(other.fFace);
        return *this;
    }
    InterfacePtr& operator=(InterfacePtr&& other) noexcept {
        if (this != &other)
            reset(other.forget());
        return *this;
    }
    ~InterfacePtr() { reset(nullptr); }

    T* get() const { return fFace; }
    T* operator->() const { return fFace; }
    T& operator*() const { return *fFace; }
    explicit operator bool() const { return fFace != nullptr; }
    bool operator==(std::nullptr_t) const { return fFace == nullptr; }
    bool operator!=(std::nullptr_t) const { return fFace != nullptr; }

    // Gives up the reference without releasing it.
    T* forget() { return std::exchange(fFace, nullptr); }
    void reset(T* adopted = nullptr) {
        T* old = std::exchange(fFace, adopted);
        if (old)
            old->Release();
    }

private:
    static T* Query(const IPMUnknown* from, PMIID iid) {
        return from ? static_cast<T*>(from->QueryInterface(iid)) : nullptr;
    }

    T* fFace;
};
