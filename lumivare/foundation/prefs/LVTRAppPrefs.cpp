#include "CPMUnknown.h"
#include "IDataBase.h"
#include "IPMStream.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "foundation/prefs/ILVTRAppPrefs.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"

#include <limits>
#include <vector>

namespace {
class LVTRAppPrefs : public CPMUnknown<ILVTRAppPrefs> {
public:
    explicit LVTRAppPrefs(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~LVTRAppPrefs() override { DisposeBlock(); }

    int16 GetValueA() const override { return fValueA; }
    void SetValueA(int16 value) override {
        if (value != fValueA)
            ChangeInTransaction([&] { fValueA = value; });
    }
    uint16 GetValueB() const override { return fValueB; }
    void SetValueB(uint16 value) override {
        if (value != fValueB)
            ChangeInTransaction([&] { fValueB = value; });
    }

    void SetBlock(Ptr block) override {
        ChangeInTransaction([&] {
            // Copied before the old block goes, so a caller handing back the stored block loses nothing.
            const uint32 size = block ? TLWGetPtrSize(block) : 0;
            Ptr copy = block && size <= kMaxBlockLength ? TLWNewPtr(size) : nullptr;
            if (copy)
                TLWBlockMove(block, copy, static_cast<int32>(size));
            DisposeBlock();
            if (copy)
                Keep(copy, static_cast<int32>(size));
        });
    }

    Ptr GetBlock() const override {
        if (!fBlock)
            return nullptr;
        Ptr copy = TLWNewPtr(static_cast<uint32>(fBlockLength));
        if (copy)
            TLWBlockMove(fBlock, copy, fBlockLength);
        return copy;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) override {
        stream->XferInt16(fValueA);
        stream->XferInt16(fValueB);
        int32 length = fBlockLength;
        stream->XferInt32(length);
        if (stream->IsWriting()) {
            if (fBlock)
                stream->XferByte(reinterpret_cast<uchar*>(fBlock), fBlockLength);
            return;
        }
        // The stored length decides the block: the bytes are read whole before a block of that length
        // replaces the old one, so length and block always agree, even after a damaged stream.
        DisposeBlock();
        // -1 is the stored "no block"; any other negative length is damage the reader must hear of.
        if (length < -1)
            stream->SetStreamState(IPMStream::kStreamEnd);
        if (length < 0 || !stream->IsGood())
            return;
        std::vector<uint8> bytes;
        if (!stream->ReadByteRun(length, bytes))
            return;
        Ptr block = TLWNewPtr(static_cast<uint32>(length));
        if (!block)
            return;
        TLWBlockMove(bytes.data(), block, length);
        Keep(block, length);
    }

private:
    static constexpr uint32 kMaxBlockLength = static_cast<uint32>(std::numeric_limits<int32>::max());

    template <class Change> void ChangeInTransaction(Change change) {
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
        IDataBase* database = GetDataBase(workspace.get());
        if (!database)
            return;
        database->BeginTransaction();
        PreDirty(kInvalidImpl, kTrue);
        change();
        database->EndTransaction();
    }

    void Keep(Ptr block, int32 length) {
        fBlock = block;
        fBlockLength = length;
    }

    // No block always goes with the length -1.
    void DisposeBlock() {
        if (fBlock)
            TLWDisposePtr(fBlock);
        fBlock = nullptr;
        fBlockLength = -1;
    }

    int16 fValueA = 0;
    uint16 fValueB = 0;
    int32 fBlockLength = -1;
    Ptr fBlock = nullptr;
};
} // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(LVTRAppPrefs, kLVTRAppPrefsImpl.Get());
