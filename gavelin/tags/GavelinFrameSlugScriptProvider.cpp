// The 'GVsd' script property of page items: the item's rule tag data as hexadecimal text, so that a
// script can copy a rule tag from item to item. A set goes through the frame set-data command alone,
// so that undoing it brings the old tag and adornment back.
#include "CPMUnknown.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IScriptProvider.h"
#include "InterfacePtr.h"
#include "engine/GavelinID.h"
#include "portability/TLWHexText.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"
#include "tags/IGavelinFrameTagData.h"
#include "tags/RuleSlugStore.h"

#include <cstring>
#include <vector>

namespace {
constexpr ScriptID kRuleTagScriptProperty{0x47567364}; // 'GVsd'
constexpr ErrorCode kRuleTagScriptRefused = 1;
} // namespace

// Offers one property. Reading turns the stored bytes into text; setting turns the text back into
// a block and hands it to StoreRuleTagBlob.
class LVTRRulesFrameSlugScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 GetNthProperty(int32 n, ScriptID* property, PMIID* objectInterface) const override {
        // Index 0 is the only valid one: n = 0 fills both outputs, while n = 1 answers kFalse and
        // leaves them untouched.
        if (n != 0)
            return kFalse;
        *property = kRuleTagScriptProperty;
        *objectInterface = IID_ILVTRFRAMETAGDATA;
        return kTrue;
    }

    ErrorCode AccessProperty(ScriptID property, ScriptRequest* request, const UIDRef& object) override {
        // A property of another provider gets an answer different from a refusal, so the caller
        // can tell "not mine" from "failed".
        if (property != kRuleTagScriptProperty)
            return kScriptRequestNotHandled;
        InterfacePtr<ILVTRFrameTagData> tag(object, UseDefaultIID());
        InterfacePtr<IHierarchy> node(object, UseDefaultIID());
        // The object must have both rule tag data and a place in the hierarchy. The hierarchy is
        // only tested for and not used further.
        if (!request || !tag || !node)
            return kRuleTagScriptRefused;
        if (request->IsGet()) {
            const Ptr data = tag->GetData();
            // An item without data passes length 0 along with the null pointer, so no byte is
            // read.
            const std::string text =
                TLWBytesToHexText(reinterpret_cast<const uint8*>(data), data ? TLWGetPtrSize(data) : 0);
            request->SetAnswer(PMString(text.c_str(), PMString::kNoTranslate));
            return kSuccess;
        }
        return Set(object, request->GetText());
    }

private:
    static ErrorCode Set(const UIDRef& object, const PMString& value) {
        const std::string text = value.GetPlatformString();
        std::vector<uint8> bytes;
        // The three outcomes are kept apart: invalid text is refused, an odd number of digits
        // leaves the tag as it was and still answers kSuccess, and only whole bytes go on to the
        // store.
        switch (TLWHexTextToBytes(text.data(), text.size(), &bytes)) {
        case kHexTextInvalid:
            return kRuleTagScriptRefused;
        case kHexTextOddDigits:
            return kSuccess;
        case kHexTextBytes:
            break;
        }
        Ptr blob = TLWNewPtr(static_cast<uint32>(bytes.size()));
        // A null block counts as out of memory only when there are bytes to hold. Empty text goes
        // on with whatever TLWNewPtr gave for size 0, and the copy is skipped.
        if (!blob && !bytes.empty())
            return kRuleTagScriptRefused;
        if (!bytes.empty())
            std::memcpy(blob, bytes.data(), bytes.size());
        bool created = false;
        const ErrorCode error = StoreRuleTagBlob(object, kRuleSlugOnFrame, blob, &created);
        return created ? error : kSuccess;
    }
};

REGISTER_IMPLEMENTATION(LVTRRulesFrameSlugScriptProvider, kLVTRRulesFrameSlugScriptProviderImpl.Get());
