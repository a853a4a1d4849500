/*
 * Stands in for the platform's clipboard, keyboard, beep and network adapter calls with state held
 * inside the process. The control classes change the same state that the platform-like calls read,
 * so a held key, an unavailable clipboard or an injected adapter list shows at the next call. Only
 * the adapter query reaches the real machine, and only when neither a failure nor a list has been
 * injected. That state lasts as long as the process, so a caller that wants a fresh start must use
 * the reset calls.
 */
#include "PlatformServices.h"

#include "PlatformControls.h"
#include "TextEncoding.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <memory>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <map>

namespace host {
namespace {
// The clipboard holds a text or an image, never both: each setter drops the other kind. The flags
// tell an empty text that was set from no text at all.
struct ClipboardState {
    std::u16string text;
    bool hasText = false;
    std::vector<uint8> image; // a TIFF file's bytes
    bool hasImage = false;
    bool open = false;
    bool unavailable = false;
    // Open refuses a second opening and Close ignores a spare one, so this is 1 while the
    // clipboard is open and 0 otherwise.
    int32 unbalancedOpens = 0;
};

ClipboardState& TheClipboard() {
    static ClipboardState clipboard;
    return clipboard;
}

// A key that is missing counts as up, the same as one stored with false.
std::map<Key, bool>& HeldKeys() {
    static std::map<Key, bool> held;
    return held;
}

int32 gBeeps = 0;

// A failure other than 0 takes precedence over the list. The flag is separate from the list so
// that an injected empty list still replaces the machine's own.
struct AdapterInjection {
    bool injected = false;
    std::vector<NetworkAdapter> adapters;
    int32 failure = 0;
};

AdapterInjection& Injection() {
    static AdapterInjection injection;
    return injection;
}

bool IsAllZero(const std::vector<uint8>& address) {
    return std::all_of(address.begin(), address.end(), [](uint8 byte) { return byte == 0; });
}

// The machine's adapters from the kernel's link-level addresses, in the order it lists them.
int32 ListMachineAdapters(std::vector<NetworkAdapter>* adapters) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return errno ? errno : kNoAdapterData;
    // Freed however the listing ends, a failed allocation of an adapter's name or address included.
    const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owner(list, freeifaddrs);
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may come without an address, so the null test must precede the look at its
        // family. Entries of other families, such as the IP ones, are passed over, as they carry
        // no link-level address.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        NetworkAdapter adapter;
        adapter.name = entry->ifa_name ? entry->ifa_name : "";
        adapter.interfaceIndex = static_cast<uint32>(link->sll_ifindex);
        // The kernel's length can be greater than the eight bytes this structure holds: a 20-byte
        // hardware address is cut to its first 8 instead of being read past the end.
        const size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
        adapter.address.assign(link->sll_addr, link->sll_addr + length);
        adapter.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        adapters->push_back(adapter);
    }
    return 0;
}
} // namespace

bool Clipboard::Open() {
    ClipboardState& clipboard = TheClipboard();
    // Openings do not nest: a second one fails until Close, even from the same caller.
    if (clipboard.unavailable || clipboard.open)
        return false;
    clipboard.open = true;
    ++clipboard.unbalancedOpens;
    return true;
}

void Clipboard::Close() {
    ClipboardState& clipboard = TheClipboard();
    // Returning here keeps the count from falling below 0 when Close comes without an Open.
    if (!clipboard.open)
        return;
    clipboard.open = false;
    --clipboard.unbalancedOpens;
}

bool Clipboard::IsOpen() {
    return TheClipboard().open;
}

void Clipboard::SetUnicodeText(const std::u16string& text) {
    TheClipboard().text = text;
    TheClipboard().hasText = true;
    TheClipboard().image.clear();
    TheClipboard().hasImage = false;
}

void Clipboard::SetPlatformText(const std::string& text) {
    // Only UTF-16 is stored; GetPlatformText converts back when asked.
    SetUnicodeText(PlatformToUTF16(text));
}

void Clipboard::Clear() {
    TheClipboard().text.clear();
    TheClipboard().hasText = false;
    TheClipboard().image.clear();
    TheClipboard().hasImage = false;
}

void Clipboard::SetTIFFImage(const std::vector<uint8>& bytes) {
    Clear();
    TheClipboard().image = bytes;
    TheClipboard().hasImage = true;
}

// On false the caller's buffer is left as it was; on true it receives its own copy.
bool Clipboard::GetTIFFImage(std::vector<uint8>* bytes) {
    if (!TheClipboard().hasImage)
        return false;
    *bytes = TheClipboard().image;
    return true;
}

bool Clipboard::GetUnicodeText(std::u16string* text) {
    if (!TheClipboard().hasText)
        return false;
    *text = TheClipboard().text;
    return true;
}

bool Clipboard::GetPlatformText(std::string* text) {
    if (!TheClipboard().hasText)
        return false;
    *text = UTF16ToPlatform(TheClipboard().text);
    return true;
}

void ClipboardControl::SetUnavailable(bool unavailable) {
    // This affects later openings only: a clipboard already open stays open and can still be
    // closed.
    TheClipboard().unavailable = unavailable;
}

int32 ClipboardControl::UnbalancedOpens() {
    return TheClipboard().unbalancedOpens;
}

void ClipboardControl::Reset() {
    // Availability, the open flag and the count go back to their defaults along with the contents.
    TheClipboard() = ClipboardState();
}

uint16 Keyboard::GetAsyncKeyState(Key key) {
    const auto found = HeldKeys().find(key);
    // The top bit alone reports a key that is down now. Searching with find keeps a mere question
    // from adding an entry to the map.
    return found != HeldKeys().end() && found->second ? 0x8000 : 0;
}

void KeyboardControl::SetKeyDown(Key key, bool down) {
    HeldKeys()[key] = down;
}

void KeyboardControl::ReleaseAllKeys() {
    HeldKeys().clear();
}

void Beep() {
    ++gBeeps;
}

int32 BeepCount() {
    return gBeeps;
}

void ResetBeepCount() {
    gBeeps = 0;
}

// Returns 0 or an error number. The caller's list is emptied first and filled only at the very
// end, so on every error it is empty.
int32 QueryNetworkAdapters(uint32 bufferBytes, std::vector<NetworkAdapter>* adapters) {
    adapters->clear();
    const AdapterInjection& injection = Injection();
    if (injection.failure != 0)
        return injection.failure;
    std::vector<NetworkAdapter> listed;
    if (injection.injected) {
        listed = injection.adapters;
    } else if (const int32 error = ListMachineAdapters(&listed)) {
        return error;
    }
    // Loopback and empty addresses name no machine.
    listed.erase(std::remove_if(listed.begin(), listed.end(),
                                [](const NetworkAdapter& adapter) {
                                    return adapter.loopback || adapter.address.empty() ||
                                           IsAllZero(adapter.address);
                                }),
                 listed.end());
    if (listed.empty())
        return kNoAdapterData;
    // The product is taken in 64 bits so that a long list cannot wrap round and seem to fit. A
    // buffer of exactly the needed size is enough.
    if (static_cast<uint64>(listed.size()) * kAdapterRecordBytes > bufferBytes)
        return kAdapterListOverflow;
    *adapters = std::move(listed);
    return 0;
}

void NetworkAdapterControl::Inject(const std::vector<NetworkAdapter>& adapters) {
    // A failure set earlier stays in force and still hides this list until FailWith(0).
    Injection().injected = true;
    Injection().adapters = adapters;
}

void NetworkAdapterControl::FailWith(int32 error) {
    Injection().failure = error;
}

void NetworkAdapterControl::UseMachineAdapters() {
    Injection() = AdapterInjection();
}
} // namespace host
