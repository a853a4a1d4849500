// A database: the store that a set of persistent bosses belongs to (the session workspace, each
// document). Changes to persistent implementations are made inside transactions, each after the
// implementation's PreDirty, so that an aborted transaction can put every changed implementation back
// as it was and the database knows it has changes to save. A document's database also names its
// objects by UID.
#pragma once

#include "PMTypes.h"
#include "UIDRef.h"

class IPMUnknown;

class IDataBase {
public:
    virtual ~IDataBase() = default;

    // Transactions nest. Ending the outermost one keeps its changes; aborting a transaction restores
    // every implementation changed in it, at any depth, every object it created or deleted, and the
    // modified flag, to how they stood at its beginning.
    virtual void BeginTransaction() = 0;
    virtual void EndTransaction() = 0;
    virtual void AbortTransaction() = 0;
    virtual int32 GetTransactionDepth() const = 0;

    // True once a change was marked since the database was loaded or last saved.
    virtual bool16 IsModified() const = 0;

    // The object the database belongs to (a document's database: the document); kInvalidUID for a
    // database of no UIDs.
    virtual UID GetRootUID() const = 0;
    virtual bool16 IsValidUID(UID uid) const = 0;
    // kInvalidClass for no such object.
    virtual ClassID GetClass(UID uid) const = 0;
    // Interface `iid` of the object (counted), or null.
    virtual IPMUnknown* Instantiate(UID uid, PMIID iid) const = 0;
    // A new object of class `cls` that the database keeps until it is deleted; kInvalidUID when the
    // class is not defined, or when the database has no UID left (the host's "no UID left" error is
    // then posted). Inside a transaction the creation is recorded like any change.
    virtual UID NewUID(ClassID cls) = 0;
    // False for no such object.
    virtual bool16 DeleteUID(UID uid) = 0;
};

// The database of the boss that `face` belongs to; null for a boss of no database, or no face.
IDataBase* GetDataBase(const IPMUnknown* face);
