// Small services of the platform: the clipboard, the keyboard's key state, the beep and the network
// adapters. Headless, the clipboard lives in the process and the keys are up unless a test holds them;
// the adapters are the machine's own unless a test injects a list (PlatformControls.h).
#pragma once

#include "PMTypes.h"

#include <string>
#include <vector>

namespace host {

// The clipboard holds one text, offered both as Unicode and as 8-bit platform (Windows-1252) text, or
// one image (TIFF).
class Clipboard {
public:
    // Fails while another program holds the clipboard (SetUnavailable). Every successful Open is
    // followed by one Close.
    static bool Open();
    static void Close();
    static bool IsOpen();

    // Replaces the content; setting either form sets both.
    static void SetUnicodeText(const std::u16string& text);
    static void SetPlatformText(const std::string& text);
    static void Clear();
    // False when the clipboard holds no text.
    static bool GetUnicodeText(std::u16string* text);
    static bool GetPlatformText(std::string* text);
    // An image as the bytes of a TIFF file, in place of any text (text set later replaces it).
    static void SetTIFFImage(const std::vector<uint8>& bytes);
    // False when the clipboard holds no image.
    static bool GetTIFFImage(std::vector<uint8>* bytes);
};

// Keys whose state the plug-ins read.
enum class Key { kShift, kControl, kCapsLock, kAlt, kF2 };

class Keyboard {
public:
    // The key's asynchronous state: the high bit (0x8000) is set while the key is held down.
    static uint16 GetAsyncKeyState(Key key);
};

// The system's default beep. Nothing sounds headless; each beep is counted.
void Beep();

struct NetworkAdapter {
    std::string name;
    uint32 interfaceIndex = 0;
    std::vector<uint8> address; // the physical address
    bool loopback = false;
};

// The platform's answers when the adapters cannot be listed.
constexpr int32 kAdapterListOverflow = 111; // the list does not fit the caller's buffer
constexpr int32 kNoAdapterData = 232;       // no adapter with a physical address

// The adapters in the order the platform lists them, as one query into a buffer of `bufferBytes`
// bytes would give them: every adapter takes kAdapterRecordBytes. Loopback adapters and adapters whose
// physical address is empty or all zero are left out. 0, or the platform's error code (adapters empty).
constexpr uint32 kAdapterRecordBytes = 640;
int32 QueryNetworkAdapters(uint32 bufferBytes, std::vector<NetworkAdapter>* adapters);

} // namespace host
