// A counted reference to one interface; releases on every path.
#pragma once

#include "IPMUnknown.h"

#include <utility>

struct UseDefaultIID {};

template <class T> class InterfacePtr {
public:
    InterfacePtr() : fFace(nullptr) {}
    // Adopts an already counted interface (as CreateObject and QueryInterface hand them out).
    explicit InterfacePtr(T* adopted) : fFace(adopted) {}
    // Queries `from` for interface `iid`.
    InterfacePtr(const IPMUnknown* from, PMIID iid) : fFace(Query(from, iid)) {}
    InterfacePtr(const IPMUnknown* from, UseDefaultIID) : fFace(Query(from, T::kDefaultIID)) {}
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
