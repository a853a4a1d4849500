// The 'LVsd' script property of page items: the item's whole Catalog-mode tag blob as hexadecimal
// text, so that a script can read and copy the marks the system keeps on a frame. A set stores the
// blob and the marks it calls for in one undoable step.
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IPageItemTagData.h"
#include "IScriptProvider.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRAdornmentCommands.h"
#include "links/LVTRAdornmentIDs.h"
#include "links/LVTRScriptValues.h"
#include "portability/TLWHexText.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>
#include <vector>

namespace {
constexpr ScriptID kFrameSlugProperty{0x4C567364}; // 'LVsd'
constexpr ImplementationID kLVFrameSlugScriptProviderImpl{0xE2B02};
constexpr ErrorCode kRefused = 1;

InterfacePtr<IPageItemTagData> CatalogStorage(const UIDRef& object) {
    IDataBase* database = object.GetDataBase();
    return InterfacePtr<IPageItemTagData>(database && object.GetUID().IsValid()
                                              ? static_cast<IPageItemTagData*>(database->Instantiate(
                                                    object.GetUID(), IID_ICATALOGPAGEITEMTAGDATA))
                                              : nullptr);
}

bool HoldsRecord(Ptr blob, uint32 type) {
    return FindSlugRecord(blob, type, nullptr, nullptr) != 0;
}

// The marks a blob calls for; the ones the item carries already stay as they are.
ErrorCode AddAdornmentsFor(const UIDRef& item, Ptr blob) {
    std::vector<ClassID> adornments;
    if (HoldsRecord(blob, kSlugVariableItem))
        adornments.push_back(kLVVariableItemAdornmentBoss);
    if (HoldsRecord(blob, kSlugChartTag)) {
        adornments.push_back(kLVChartTagAdornmentBoss);
        adornments.push_back(kLVChartTagTextAdornmentBoss);
    }
    if (HoldsRecord(blob, kSlugControlBox))
        adornments.push_back(kLVControlBoxTextAdornmentBoss);
    for (ClassID adornment : adornments) {
        const ErrorCode error = AddPageItemAdornment(UIDList(item), adornment);
        if (error != kSuccess)
            return error;
    }
    return kSuccess;
}

ErrorCode StoreBlob(const UIDRef& item, const std::vector<uint8>& bytes) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetCatalogPageItemTagDataCmdBoss));
    InterfacePtr<IPageItemTagData> data(command.get(), IID_IPAGEITEMTAGDATA);
    if (!command || !data)
        return kRefused;
    data->SetOwnerName(PMString("Valorin", PMString::kNoTranslate));
    data->SetBlob(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32>(bytes.size()));
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command.get());
}
} // namespace

class LVFrameSlugScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 GetNthProperty(int32 n, ScriptID* property, PMIID* objectInterface) const override {
        if (n != 0)
            return kFalse;
        *property = kFrameSlugProperty;
        *objectInterface = IID_ICATALOGPAGEITEMTAGDATA;
        return kTrue;
    }

    ErrorCode AccessProperty(ScriptID property, ScriptRequest* request, const UIDRef& object) override {
        if (property != kFrameSlugProperty)
            return kScriptRequestNotHandled;
        InterfacePtr<IPageItemTagData> storage = CatalogStorage(object);
        if (!request || !storage)
            return kRefused;
        if (request->IsGet()) {
            Ptr blob = static_cast<Ptr>(storage->CopyBlob());
            const std::string text =
                TLWBytesToHexText(reinterpret_cast<const uint8*>(blob), blob ? TLWGetPtrSize(blob) : 0);
            TLWDisposePtr(blob);
            request->SetAnswer(PMString(text.c_str(), PMString::kNoTranslate));
            return kSuccess;
        }
        return Set(object, request->GetText().GetPlatformString());
    }

private:
    static ErrorCode Set(const UIDRef& item, const std::string& text) {
        std::vector<uint8> bytes;
        if (!ReadScriptHexText(text, &bytes))
            return kRefused;
        // Every reader of the item's records would refuse a blob the store cannot walk: it is not
        // stored, rather than lose what the item holds now.
        Ptr blob = nullptr;
        if (!bytes.empty()) {
            blob = TLWNewPtr(static_cast<uint32>(bytes.size()));
            if (!blob)
                return kRefused;
            std::memcpy(blob, bytes.data(), bytes.size());
            if (!IsWellFormedSlugBlob(blob)) {
                TLWDisposePtr(blob);
                return kRefused;
            }
        }
        CmdUtils::SequenceContext sequence;
        ErrorCode error = StoreBlob(item, bytes);
        if (error == kSuccess && blob)
            error = AddAdornmentsFor(item, blob);
        TLWDisposePtr(blob);
        return error;
    }
};

REGISTER_IMPLEMENTATION(LVFrameSlugScriptProvider, kLVFrameSlugScriptProviderImpl);
