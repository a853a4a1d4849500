// The host's database of persistent bosses: transactions with PreDirty snapshots, the modified flag,
// and streaming implementations through their ReadWrite routines. The session workspace has one;
// documents build on the same class.
#pragma once

#include "IDataBase.h"
#include "ObjectModel.h"

#include <vector>

namespace host {
// The implementation's persistent state as its ReadWrite routine writes it.
std::vector<uint8> StreamOutImplementation(const CreatedImplementation& implementation);
// Reads `bytes` back through the ReadWrite routine; false when the routine wanted more bytes than
// there are or found them damaged.
bool StreamInImplementation(const CreatedImplementation& implementation, const std::vector<uint8>& bytes);

class PersistentDataBase : public IDataBase {
public:
    void BeginTransaction() override;
    void EndTransaction() override;
    void AbortTransaction() override;
    int32 GetTransactionDepth() const override;
    bool16 IsModified() const override;

    // Cleared once the database is saved.
    void SetModified(bool16 modified);
    // PreDirty's work for one implementation of a boss of this database.
    void RecordBeforeChange(const CreatedImplementation& implementation, bool16 markModified);

private:
    struct Snapshot {
        CreatedImplementation implementation;
        std::vector<uint8> bytes;
    };
    struct Level {
        std::vector<Snapshot> snapshots;
        bool16 modifiedAtBegin;
    };

    std::vector<Level> fLevels;
    bool16 fModified = kFalse;
};
} // namespace host
