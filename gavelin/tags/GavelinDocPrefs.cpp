// The rules plug-in's persistent data on the document workspace.
#include "CPMUnknown.h"
#include "IPMStream.h"
#include "engine/IGavelinAppPrefs.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"

#include "tags/IGavelinDocPrefs.h"

// Keeps two settings and one block of bytes. fFields.length carries a state of its own: negative
// means that there is no data, while 0 means that there is data and it is empty.
class LVTRDocPrefs : public CPMUnknown<ILVTRDocPrefs> {
public:
    using CPMUnknown::CPMUnknown;

    int16 GetSettingA() const override { return fFields.settingA; }
    void SetSettingA(int16 value) override { SetSetting(fFields.settingA, value); }
    int16 GetSettingB() const override { return fFields.settingB; }
    void SetSettingB(int16 value) override { SetSetting(fFields.settingB, value); }

    // Gives a new block, not a view of the stored bytes. Null can mean no data or no memory;
    // HasData tells the two apart.
    Ptr CopyData() const override {
        if (fFields.length < 0)
            return nullptr;
        Ptr copy = TLWNewPtr(static_cast<uint32>(fFields.bytes.size()));
        if (copy && !fFields.bytes.empty())
            TLWCopyBytes(copy, fFields.bytes.data(), static_cast<int32>(fFields.bytes.size()));
        return copy;
    }

    bool16 HasData() const override { return fFields.length >= 0 ? kTrue : kFalse; }

    void SetData(Ptr data) override {
        // Must come before the first change, so that the host can still record the old state for
        // undo.
        PreDirty(kLVTRDocPrefsImpl);
        fFields.bytes.clear();
        // Reset first, so that a null `data` ends here with HasData false. A block of 0 bytes goes
        // on and ends with length 0, for which HasData is true.
        fFields.length = -1;
        if (!data)
            return;
        const uint32 size = TLWGetPtrSize(data);
        const auto* bytes = reinterpret_cast<const uint8*>(data);
        fFields.bytes.assign(bytes, bytes + size);
        fFields.length = static_cast<int32>(size);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferDocPrefs(stream, fFields); }

private:
    void SetSetting(int16& field, int16 value) {
        // An unchanged value returns before PreDirty and so does not mark the document as
        // modified.
        if (field == value)
            return;
        PreDirty(kLVTRDocPrefsImpl);
        field = value;
    }

    DocPrefsFields fFields;
};

// The order of these calls is the stored layout, for reading as well as writing. Swapping or
// inserting a field would make data saved earlier read wrongly.
void XferDocPrefs(IPMStream* stream, DocPrefsFields& fields) {
    stream->XferInt16(fields.settingA);
    stream->XferInt16(fields.settingB);
    XferRulesAppPrefs(stream, &fields.bytes, &fields.length);
}

REGISTER_PERSISTENT_IMPLEMENTATION(LVTRDocPrefs, kLVTRDocPrefsImpl.Get());
