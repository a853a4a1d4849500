// The script property 'BRsd' of page items that can carry a tag: the stored tag as hexadecimal text.
// A set goes through the set-tag command alone, so the icon follows and undo brings back what was there.
#include "CPMUnknown.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IScriptProvider.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include "engine/FrameTag.h"
#include "engine/FrameTagCommands.h"
#include "engine/IBrimsetFrameTagData.h"

#include <vector>

namespace {
constexpr ScriptID kFrameTagProperty{0x42527364}; // 'BRsd'

class BrimsetFrameSlugScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 GetNthProperty(int32 n, ScriptID* property, PMIID* objectInterface) const override {
        if (n != 0)
            return kFalse;
        *property = kFrameTagProperty;
        *objectInterface = IID_IBRIMSETFRAMETAGDATA;
        return kTrue;
    }

    ErrorCode AccessProperty(ScriptID property, ScriptRequest* request, const UIDRef& object) override {
        if (property != kFrameTagProperty)
            return kScriptRequestNotHandled;
        IDataBase* database = object.GetDataBase();
        InterfacePtr<IDocument> document(
            database ? static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT))
                     : nullptr);
        InterfacePtr<IBrimsetFrameTagData> holder(HolderOf(object));
        if (!document || !holder)
            return kFailure;
        if (request->IsGet()) {
            const auto* bytes = static_cast<const uint8*>(holder->GetRecord());
            request->SetAnswer(PMString::FromUTF8(
                holder->IsValid() ? FormatFrameTagHex(bytes, sizeof(brimsetslug)) : std::string(),
                PMString::kNoTranslate));
            return kSuccess;
        }
        if (!request->IsSet())
            return kFailure;
        std::vector<uint8> bytes;
        if (!ParseFrameTagHex(request->GetText().GetUTF8String(), &bytes))
            return kFailure;
        if (bytes.empty())
            return kSuccess;
        // Anything but a whole record would be read past its end or leave a part of the old one.
        if (bytes.size() != sizeof(brimsetslug))
            return kFailure;
        return ProcessSetFrameTagCommand(UIDList(object), bytes.data());
    }

private:
    // The holder of the item's tag host: every frame of a story shows the story's one tag.
    static IBrimsetFrameTagData* HolderOf(const UIDRef& object) {
        const UIDRef host = GetTagHost(object);
        const UIDRef holder = host.IsValid() ? host : object;
        return static_cast<IBrimsetFrameTagData*>(
            holder.GetDataBase()->Instantiate(holder.GetUID(), IID_IBRIMSETFRAMETAGDATA));
    }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetFrameSlugScriptProvider, kBrimsetFrameSlugScriptProviderImpl.Get());
