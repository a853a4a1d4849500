// Error strings come from the error-string services the modules register, each for its own ID block.
#include "IErrorStringService.h"

#include "HostRegistration.h"
#include "IK2ServiceProvider.h"
#include "InterfacePtr.h"
#include "ServiceRegistry.h"
#include "StringTable.h"

#include <cstdio>

namespace {
// A service answers for the codes from its plug-in ID up to 255 above it: with fPlugin at 0x1A00,
// 0x1AFF is served and 0x1B00 is not.
constexpr uint32 kBlockSize = 256;

class ErrorStringServiceImpl : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    void GetName(PMString* name) override { *name = PMString("Error strings", PMString::kNoTranslate); }
    ServiceID GetServiceID() override { return kErrorStringService; }
};
} // namespace

bool16 CErrorStringService::IsErrorCodeServed(ErrorCode code) const {
    const uint32 value = static_cast<uint32>(code);
    // The lower bound comes first because the unsigned difference would wrap for a smaller code.
    return value >= fPlugin.Get() && value - fPlugin.Get() < kBlockSize ? kTrue : kFalse;
}

PMString CErrorStringService::GetErrorStringKey(ErrorCode code) const {
    if (!IsErrorCodeServed(code))
        return PMString("", PMString::kNoTranslate);
    char key[48];
    // Table 1 and code 0x1A05 give the key "1:0x1A05", with upper-case hex digits and no padding;
    // the string table must spell its keys the same way to be found.
    std::snprintf(key, sizeof key, "%d:0x%X", static_cast<int>(fTable), static_cast<unsigned>(code));
    return PMString(key, PMString::kTranslatable);
}

PMString ErrorStringUtils::GetErrorString(ErrorCode code) {
    for (const host::ServiceEntry* entry : host::ServiceRegistry::Get().ProvidersOf(kErrorStringService)) {
        InterfacePtr<IErrorStringService> service(entry->provider, UseDefaultIID());
        if (!service || !service->IsErrorCodeServed(code))
            continue;
        const PMString key = service->GetErrorStringKey(code);
        std::u16string text;
        // A service that claims the code but whose key has no entry does not end the search; later
        // providers still get their turn, and the empty string is returned once none is left.
        if (host::StringTable::Lookup(key.GetUTF16(), &text))
            return PMString(text, PMString::kNoTranslate);
    }
    return PMString("", PMString::kNoTranslate);
}

namespace host {
void RegisterErrorStringImplementation() {
    RegisterHostImplementation<ErrorStringServiceImpl>(kErrorStringServiceImpl);
}
} // namespace host
