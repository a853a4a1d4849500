// The body the four rule tag data objects share (frame and page, in memory and persistent). The
// persistent ones mark themselves dirty before a change, and only when something changes, so that the
// host saves and undoes them; the in-memory ones, on the set-data commands, only carry values.
#pragma once

#include "CPMUnknown.h"
#include "portability/TLWMemory.h"

#include "tags/RuleTagData.h"

// Whether an object is persistent depends only on `persistAs`: with the default invalid ID,
// BeforeChange does nothing and the setters merely store. A setter that changes a streamed field
// must call BeforeChange before it assigns, because the host has to be told while the old value is
// still in place. The object owns the block in `fFields.data` and frees it on replacement and
// destruction.
template <class Interface> class RuleTagDataImpl : public CPMUnknown<Interface> {
public:
    RuleTagDataImpl(IPMUnknown* boss, ImplementationID persistAs = kInvalidImpl)
        : CPMUnknown<Interface>(boss), fPersistAs(persistAs) {}
    ~RuleTagDataImpl() override { FreeRuleTagBuffer(&fFields.data); }

    void SetName(const PMString& name) override {
        // SetString answers false for an equal name, so the flag is touched only after a real
        // change, and only on a persistent object.
        if (SetString(fFields.name, name) && fPersistAs.IsValid())
            fFields.name.SetTranslatable(kFalse);
    }
    const PMString& GetName() const override { return fFields.name; }
    const PMString& GetOwner() const override { return fFields.owner; }
    void SetOwner(const PMString& owner) override { SetString(fFields.owner, owner); }
    const PMString& GetAttr1() const override { return fFields.attr1; }
    void SetAttr1(const PMString& attr) override { SetString(fFields.attr1, attr); }
    const PMString& GetAttr2() const override { return fFields.attr2; }
    void SetAttr2(const PMString& attr) override { SetString(fFields.attr2, attr); }
    const PMString& GetSpare() const override { return fFields.spare; }
    void SetSpare(const PMString& spare) override { SetString(fFields.spare, spare); }

    // Rebuilt on each call and kept in the object so that a reference can be returned; a later
    // call overwrites what that reference shows. Owner A, attributes B and C and an empty spare
    // give "<A_B_C_>".
    const PMString& GetDisplayString() override {
        PMString display("<", PMString::kNoTranslate);
        display += fFields.owner;
        display += PMString("_", PMString::kNoTranslate);
        display += fFields.attr1;
        display += PMString("_", PMString::kNoTranslate);
        display += fFields.attr2;
        display += PMString("_", PMString::kNoTranslate);
        display += fFields.spare;
        display += PMString(">", PMString::kNoTranslate);
        fFields.display = display;
        return fFields.display;
    }

    void SetKind(const int32& kind) override {
        if (kind == fFields.kind)
            return;
        BeforeChange();
        fFields.kind = kind;
    }
    const int32& GetKind() const override { return fFields.kind; }
    int32 GetDataLength() const override { return fFields.length; }
    // The pointer is good only until another block is set or the object goes away.
    Ptr GetData() const override { return fFields.data; }
    Ptr CopyData() const override { return CopyRuleTagBuffer(fFields.data, fFields.length); }

    // Counts as a change even when `data` is the block already held; there is no comparison here
    // as in the other setters.
    void SetData(Ptr data) override {
        BeforeChange();
        Adopt(data);
    }

protected:
    void SetAllFields(const PMString& owner, const PMString& attr1, const PMString& attr2,
                      const PMString& spare, const int32& kind, Ptr data) {
        // One comparison over all six values means at most one PreDirty call for the whole set.
        // The buffer is compared by address, so a different block with equal bytes still counts as
        // a change.
        const bool same = owner == fFields.owner && attr1 == fFields.attr1 && attr2 == fFields.attr2 &&
                          spare == fFields.spare && kind == fFields.kind && data == fFields.data;
        if (!same)
            BeforeChange();
        fFields.owner = owner;
        fFields.attr1 = attr1;
        fFields.attr2 = attr2;
        fFields.spare = spare;
        fFields.kind = kind;
        Adopt(data);
    }

    void BeforeChange() {
        if (fPersistAs.IsValid())
            this->PreDirty(fPersistAs);
    }

    RuleTagDataFields fFields;

private:
    bool SetString(PMString& field, const PMString& value) {
        if (field == value)
            return false;
        BeforeChange();
        field = value;
        return true;
    }

    void Adopt(Ptr data) {
        // Being handed the block already held must not free it, or the field would point at
        // released memory.
        if (data != fFields.data)
            FreeRuleTagBuffer(&fFields.data);
        fFields.data = data;
        // The length is taken from the block itself, so `data` must be the start of a
        // memory-service block, not a pointer into one.
        fFields.length = data ? static_cast<int32>(TLWGetPtrSize(data)) : 0;
    }

    ImplementationID fPersistAs;
};
