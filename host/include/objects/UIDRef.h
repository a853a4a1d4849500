// Objects of a database are named by UIDs. A UIDRef names one object anywhere (its database and UID); a
// UIDList names several objects of one database, in order.
#pragma once

#include "PMTypes.h"

#include <vector>

class IDataBase;
class IPMUnknown;

class UID {
public:
    constexpr UID() : fValue(0) {}
    constexpr explicit UID(uint32 value) : fValue(value) {}
    constexpr uint32 Get() const { return fValue; }
    constexpr bool IsValid() const { return fValue != 0; }
    constexpr bool operator==(UID other) const { return fValue == other.fValue; }
    constexpr bool operator!=(UID other) const { return fValue != other.fValue; }
    constexpr bool operator<(UID other) const { return fValue < other.fValue; }

private:
    uint32 fValue;
};

constexpr UID kInvalidUID{0};

class UIDRef {
public:
    UIDRef() = default;
    UIDRef(IDataBase* database, UID uid) : fDataBase(database), fUID(uid) {}

    IDataBase* GetDataBase() const { return fDataBase; }
    UID GetUID() const { return fUID; }
    // A database and a valid UID; whether the object still exists is ExistsInDB's question.
    bool16 IsValid() const { return fDataBase && fUID.IsValid() ? kTrue : kFalse; }
    bool16 ExistsInDB() const;

    bool operator==(const UIDRef& other) const { return fDataBase == other.fDataBase && fUID == other.fUID; }
    bool operator!=(const UIDRef& other) const { return !(*this == other); }

private:
    IDataBase* fDataBase = nullptr;
    UID fUID;
};

// Call blocks of the module protocol carry a UIDRef in 16 bytes.
static_assert(sizeof(UIDRef) == 16, "a UIDRef is a database address and a UID in 16 bytes");

class UIDList {
public:
    UIDList() = default;
    explicit UIDList(IDataBase* database) : fDataBase(database) {}
    explicit UIDList(const UIDRef& item) : fDataBase(item.GetDataBase()) {
        if (item.GetUID().IsValid())
            fUIDs.push_back(item.GetUID());
    }

    IDataBase* GetDataBase() const { return fDataBase; }
    int32 Length() const { return static_cast<int32>(fUIDs.size()); }
    bool IsEmpty() const { return fUIDs.empty(); }
    // kInvalidUID outside the list.
    UID At(int32 index) const {
        return index >= 0 && index < Length() ? fUIDs[static_cast<size_t>(index)] : kInvalidUID;
    }
    UID operator[](int32 index) const { return At(index); }
    UIDRef GetRef(int32 index) const { return UIDRef(fDataBase, At(index)); }
    // The index of the first entry for `uid`, or -1.
    int32 Location(UID uid) const;

    void Append(UID uid) { fUIDs.push_back(uid); }
    // Nothing outside the list.
    void Remove(int32 index);
    void Clear() { fUIDs.clear(); }

    bool operator==(const UIDList& other) const {
        return fDataBase == other.fDataBase && fUIDs == other.fUIDs;
    }

private:
    IDataBase* fDataBase = nullptr;
    std::vector<UID> fUIDs;
};

// The UID of the object an interface belongs to; kInvalidUID for an object of no database.
UID GetUID(const IPMUnknown* face);
// Its database and UID; the null UIDRef for an object of no database.
UIDRef GetUIDRef(const IPMUnknown* face);
