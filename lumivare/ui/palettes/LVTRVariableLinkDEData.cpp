// The dragged link's data: the record one drag item carries, and the data-exchange handler that names
// the private flavour and keeps its data in that record.
#include "CDataExchangeHandlerFor.h"
#include "CPMUnknown.h"
#include "IDragDropController.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/palettes/LVTRVariableLinkDragDrop.h"

#include <array>
#include <cstring>

namespace {
// Carries one link through a drag as a fixed block of bytes with a filled mark. The drag source
// puts the link in with Set; the handler passes the same bytes to and from the host with GetData
// and SetData; a drop target takes the link out through DraggedVariableLink. The handler keeps no
// data itself but looks up the data interface on its own object, so both implementations have to
// sit on the same boss.
class LVTRVariableLinkDEData : public CPMUnknown<ILVTRVariableLinkDEData> {
public:
    explicit LVTRVariableLinkDEData(IPMUnknown* boss) : CPMUnknown(boss) { Clear(); }

    int16 Clear() override {
        fRecord.fill(0);
        fEmpty = 1;
        return 1;
    }
    int32 Size() const override { return kLVTRDraggedLinkSize; }
    int16 IsEmpty() const override { return fEmpty; }
    // Zeroing first leaves no bytes of an earlier link behind the new one. The copy is bytewise
    // and relies on dbLinkRec staying a plain record no larger than the block, which the
    // static_assert in the header checks.
    int16 Set(const dbLinkRec& link) override {
        fRecord.fill(0);
        std::memcpy(fRecord.data(), &link, sizeof link);
        fEmpty = 0;
        return 0;
    }
    // The accepted size is the whole block, so the copy replaces every byte and needs no zeroing
    // first; 999 bytes would be refused.
    int16 SetBytes(const uint8* bytes, int32 size) override {
        if (!bytes || size != kLVTRDraggedLinkSize)
            return 1;
        std::memcpy(fRecord.data(), bytes, fRecord.size());
        fEmpty = 0;
        return 0;
    }
    // Does not look at the filled mark: an empty record gives a link of zeros, so callers ask
    // IsEmpty first.
    void Get(dbLinkRec* link) const override { std::memcpy(link, fRecord.data(), sizeof *link); }
    std::vector<uint8> GetBytes() const override {
        return std::vector<uint8>(fRecord.begin(), fRecord.end());
    }

private:
    int16 fEmpty = 1;
    std::array<uint8, kLVTRDraggedLinkSize> fRecord{};
};

class LVTRVariableLinkDEHandler : public CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;

    PMFlavor GetFlavor() const override { return kLVTRVariableLinkFlavor; }
    void Clear() override {
        if (InterfacePtr<ILVTRVariableLinkDEData> data = Data())
            data->Clear();
    }
    // A missing data interface counts as empty.
    bool16 IsEmpty() const override {
        InterfacePtr<ILVTRVariableLinkDEData> data = Data();
        return !data || data->IsEmpty() ? kTrue : kFalse;
    }
    // Data of another size is not a link record: it is refused and the record stays as it was.
    void SetData(const std::vector<uint8>& bytes) override {
        // An empty vector has size 0 and is refused as well, so it does not empty the record;
        // Clear does that.
        if (InterfacePtr<ILVTRVariableLinkDEData> data = Data())
            data->SetBytes(bytes.data(), static_cast<int32>(bytes.size()));
    }
    // An empty record gives no bytes at all, not 1000 zeros, which SetData on the receiving side
    // would take for a filled link.
    std::vector<uint8> GetData() const override {
        InterfacePtr<ILVTRVariableLinkDEData> data = Data();
        return data && !data->IsEmpty() ? data->GetBytes() : std::vector<uint8>();
    }

private:
    InterfacePtr<ILVTRVariableLinkDEData> Data() const {
        return InterfacePtr<ILVTRVariableLinkDEData>(this, UseDefaultIID());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRVariableLinkDEData, kLVTRVariableLinkDEDataImpl.Get());
REGISTER_IMPLEMENTATION(LVTRVariableLinkDEHandler, kLVTRVariableLinkDEHandlerImpl.Get());

// Writes *link only when it returns true, so a caller must test the result before using its
// record.
bool DraggedVariableLink(IDragDropController* controller, dbLinkRec* link) {
    if (!controller || !controller->OffersFlavor(kLVTRVariableLinkFlavor))
        return false;
    InterfacePtr<ILVTRVariableLinkDEData> data(controller->GetHandler(kLVTRVariableLinkFlavor),
                                               UseDefaultIID());
    if (!data || data->IsEmpty())
        return false;
    data->Get(link);
    return true;
}
