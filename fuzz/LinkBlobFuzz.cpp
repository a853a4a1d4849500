// The link blob of a variable link, as documents and other modules hand it over: decoded from exactly
// its bytes (a memory-service block of that size, so that a read past it is caught); a blob that
// decodes is encoded again, and that blob must decode.
#include "FuzzHost.h"

#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"

#include <cstdlib>
#include <cstring>

namespace {
// A record whose aux keys are a handle of its own, as the readers keep them.
struct OwnedLink {
    dbLinkRec link{};
    OwnedLink() { link.auxKeys = TLWNewHandle(0); }
    ~OwnedLink() {
        if (link.auxKeys)
            TLWDisposeHandle(link.auxKeys);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > (1u << 20))
        return 0;
    Ptr blob = TLWNewPtr(static_cast<uint32>(size));
    if (!blob)
        return 0;
    std::memcpy(blob, data, size);
    OwnedLink first;
    if (DecodeLinkTag(blob, 1, &first.link, noErr) != noErr)
        return 0;
    Ptr again = nullptr;
    if (EncodeLinkTag(&first.link, &again, noErr) != noErr || !again)
        return 0;
    OwnedLink second;
    if (DecodeLinkTag(again, 1, &second.link, noErr) != noErr)
        std::abort();
    return 0;
}
