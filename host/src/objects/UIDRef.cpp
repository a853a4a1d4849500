/*
 * Finds and removes identifiers in a list and reaches objects through their database, where a null
 * database gives kFalse or a null pointer.
 */
#include "UIDRef.h"

#include "IDataBase.h"

#include <algorithm>

bool16 UIDRef::ExistsInDB() const {
    return fDataBase && fDataBase->IsValidUID(fUID) ? kTrue : kFalse;
}

int32 UIDList::Location(UID uid) const {
    const auto found = std::find(fUIDs.begin(), fUIDs.end(), uid);
    return found == fUIDs.end() ? -1 : static_cast<int32>(found - fUIDs.begin());
}

// An index out of range, such as the -1 from Location, changes nothing.
void UIDList::Remove(int32 index) {
    if (index >= 0 && index < Length())
        fUIDs.erase(fUIDs.begin() + index);
}

IPMUnknown* InstantiateObject(const IDataBase* database, UID uid, PMIID iid) {
    return database && uid.IsValid() ? database->Instantiate(uid, iid) : nullptr;
}
