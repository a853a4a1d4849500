// Basic scalar types and the strong identifier types of the host SDK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

using int8 = int8_t;
using uint8 = uint8_t;
using uchar = unsigned char;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using bool16 = int16_t;
using bool32 = int32_t;
using UTF16TextChar = char16_t;
using UTF32TextChar = char32_t;
using PMReal = double;

constexpr bool16 kTrue = 1;
constexpr bool16 kFalse = 0;

// One identifier space per kind. The same number may name an interface and a boss at once; the
// distinct types keep them from ever being mixed up.
template <class Tag> class IDType {
public:
    constexpr IDType() : fValue(0) {}
    constexpr explicit IDType(uint32 value) : fValue(value) {}
    constexpr uint32 Get() const { return fValue; }
    constexpr bool IsValid() const { return fValue != 0; }
    constexpr bool operator==(IDType other) const { return fValue == other.fValue; }
    constexpr bool operator!=(IDType other) const { return fValue != other.fValue; }
    constexpr bool operator<(IDType other) const { return fValue < other.fValue; }

private:
    uint32 fValue;
};

struct InterfaceIDTag;
struct ClassIDTag;
struct ImplementationIDTag;
struct WidgetIDTag;
struct ActionIDTag;
struct ServiceIDTag;
struct ScriptIDTag;
struct PluginIDTag;

using PMIID = IDType<InterfaceIDTag>;
using ClassID = IDType<ClassIDTag>;
using ImplementationID = IDType<ImplementationIDTag>;
using WidgetID = IDType<WidgetIDTag>;
using ActionID = IDType<ActionIDTag>;
using ServiceID = IDType<ServiceIDTag>;
using ScriptID = IDType<ScriptIDTag>;
using PluginID = IDType<PluginIDTag>;

constexpr PMIID kInvalidInterfaceID{0};
constexpr ClassID kInvalidClass{0};
constexpr ImplementationID kInvalidImpl{0};
constexpr WidgetID kInvalidWidgetID{0};
constexpr PluginID kInvalidPlugin{0};

namespace std {
template <class Tag> struct hash<IDType<Tag>> {
    size_t operator()(IDType<Tag> id) const noexcept { return std::hash<uint32>()(id.Get()); }
};
} // namespace std

namespace host {
// IDs are written "0x" and upper-case hexadecimal digits everywhere the host prints or reads them.
std::string FormatID(uint32 value);
template <class Tag> std::string FormatID(IDType<Tag> id) {
    return FormatID(id.Get());
}
// The shortest decimal text that reads back as the same number ("612", "-20.5", "1e+300").
std::string FormatReal(PMReal value);
// Parses "0x…" (case-insensitive digits); false for anything else or a value beyond 32 bits.
bool ParseID(const std::string& text, uint32* value);
} // namespace host
