// A database: the store that a set of persistent bosses belongs to (the session workspace, later each
// document). Changes to persistent implementations are made inside transactions, each after the
// implementation's PreDirty, so that an aborted transaction can put every changed implementation back
// as it was and the database knows it has changes to save.
#pragma once

#include "PMTypes.h"

class IPMUnknown;

class IDataBase {
public:
    virtual ~IDataBase() = default;

    // Transactions nest. Ending the outermost one keeps its changes; aborting a transaction restores
    // every implementation changed in it, at any depth, and the modified flag, to how they stood at its
    // beginning.
    virtual void BeginTransaction() = 0;
    virtual void EndTransaction() = 0;
    virtual void AbortTransaction() = 0;
    virtual int32 GetTransactionDepth() const = 0;

    // True once a change was marked since the database was loaded or last saved.
    virtual bool16 IsModified() const = 0;
};

// The database of the boss that `face` belongs to; null for a boss of no database, or no face.
IDataBase* GetDataBase(const IPMUnknown* face);
