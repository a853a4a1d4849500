// The Tagged Text face of the link attributes: a link travels through a Tagged Text export and import
// as one value, "owner_highlight_color_spare_id_hex", the hex being the attribute's link blob.
#include "links/tags/LVTRAttrImportExport.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "IAttrImportExport.h"
#include "IPMStream.h"
#include "ITagAttr.h"
#include "InterfacePtr.h"
#include "TextIDs.h"
#include "WideString.h"
#include "foundation/LVTRID.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"

#include <cstring>
#include <string>

namespace {
// Gives 0 to 15 for a hex digit of either case and -1 for any other unit, so ParseAttrValueString
// can skip stray characters with one test.
int32 HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Looks the key up in the host's string table, so the returned text depends on the user interface
// language.
PMString Key(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    return text;
}

// The text before the first "_" (taken out of `rest` with the "_"); false, with nothing changed, when
// there is none.
bool SplitField(std::u16string& rest, std::u16string* field) {
    // For "Owner_7" the field becomes "Owner" and `rest` becomes "7". A leading "_" still counts
    // as a field and sets `field` to the empty string.
    const size_t separator = rest.find(u'_');
    if (separator == std::u16string::npos)
        return false;
    *field = rest.substr(0, separator);
    rest.erase(0, separator + 1);
    return true;
}

bool IsEscapedUnit(char16_t unit) {
    // Covers the ASCII controls and punctuation except space (32), "-" (45) and "." (46). Letters,
    // digits and units from 128 up pass unescaped, while the "_" between the fields (95) is
    // escaped.
    return unit < 32 || (unit >= 33 && unit <= 44) || unit == 47 || (unit >= 58 && unit <= 64) ||
           (unit >= 91 && unit <= 96) || (unit >= 123 && unit <= 127);
}

// Holds no value of its own: export, import and writing each fetch the IDataTagAttr on the same
// boss object. Without that interface the export gives an empty string and the import returns
// kAttrValueNoAttribute.
class LVTRAttrImportExport : public CPMUnknown<IAttrImportExport> {
public:
    using CPMUnknown::CPMUnknown;

    void GetTagName(PMString* name) const override {
        if (name)
            *name = Names().first;
    }
    void GetTagNameAbbr(PMString* name) const override {
        if (name)
            *name = Names().second;
    }
    void ExportValue(PMString* value) const override {
        if (value)
            *value = BuildAttrValueString(Attribute().get());
    }
    int16 ImportValue(const PMString& value) override {
        return ParseAttrValueString(Attribute().get(), value);
    }
    PMIID GetAttributeInterface() const override { return IID_IDATATAGATTR; }
    ClassID GetAttributeClass() const override { return GetClass(this); }
    void WriteValue(IPMStream* stream, int32 encoding) override {
        if (!stream || !stream->IsGood())
            WriteNothing(stream, encoding);
        else
            WriteEscapedValue(stream, encoding);
    }
    void WriteNothing(IPMStream*, int32) override {}
    void WriteEscapedValue(IPMStream* stream, int32 encoding) override {
        const std::u16string value = WideString(BuildAttrValueString(Attribute().get())).GetUTF16();
        // Each piece carries one unit together with its backslash. WritePiece looks back one byte
        // inside the piece, so a backslash sent separately would go unseen and "<" would be
        // escaped twice.
        for (char16_t unit : value) {
            std::u16string piece;
            if (IsEscapedUnit(unit))
                piece += u'\\';
            piece += unit;
            WritePiece(stream, encoding, piece);
        }
    }

private:
    InterfacePtr<IDataTagAttr> Attribute() const { return InterfacePtr<IDataTagAttr>(this, UseDefaultIID()); }

    // The boss class picks the pair of keys, full name first and abbreviation second. Any other
    // class gets two empty names.
    std::pair<PMString, PMString> Names() const {
        const ClassID cls = GetClass(this);
        if (cls == kDataTagAttrBoss)
            return {Key("0xC3900kLVTR_M_DataTagBossTagNameKey"),
                    Key("0xC3900kLVTR_M_DataTagBossTagNameAbbrKey")};
        if (cls == kCatalogDataTagAttrBoss)
            return {Key("0xC3900kLV_M_DataTagBossTagNameKey"), Key("0xC3900kLV_M_DataTagBossTagNameAbbrKey")};
        return {PMString("", PMString::kNoTranslate), PMString("", PMString::kNoTranslate)};
    }

    static void WritePiece(IPMStream* stream, int32 encoding, const std::u16string& piece) {
        // Checked again for each piece, so writing stops once the stream goes bad in the middle of
        // a value.
        if (!stream || !stream->IsGood())
            return;
        if (encoding == kUTF16Encoding) {
            for (char16_t unit : piece) {
                uint16 value = unit;
                stream->XferInt16(value);
            }
            return;
        }
        const std::string platform = PMString(piece, PMString::kNoTranslate).GetPlatformString();
        std::string escaped;
        for (size_t i = 0; i < platform.size(); ++i) {
            const char c = platform[i];
            // In the piece "\<" the bracket at index 1 follows a backslash and is left alone; a
            // bracket with none before it gets one here.
            if ((c == '<' || c == '>') && (i == 0 || platform[i - 1] != '\\'))
                escaped += '\\';
            escaped += c;
        }
        stream->XferByte(reinterpret_cast<uchar*>(escaped.data()), static_cast<int32>(escaped.size()));
    }
};
} // namespace

PMString BuildAttrValueString(const IDataTagAttr* attribute) {
    PMString value("", PMString::kNoTranslate);
    if (!attribute)
        return value;
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex;
    const auto* data = static_cast<const uint8*>(attribute->GetData());
    // Null data counts as length 0, so the value then ends right after the id's separator, as in
    // "O_H_C_S_12_".
    const int32 length = data ? attribute->GetDataLength() : 0;
    hex.reserve(static_cast<size_t>(length) * 2);
    for (int32 i = 0; i < length; ++i) {
        // The high four bits come first, the order ParseAttrValueString expects: byte 0xA7 gives
        // "A" (10) and then "7".
        hex += kHex[data[i] >> 4];
        hex += kHex[data[i] & 0x0F];
    }
    const PMString separator("_", PMString::kNoTranslate);
    value.Append(attribute->GetOwner());
    value.Append(separator);
    value.Append(attribute->GetHighlight());
    value.Append(separator);
    value.Append(attribute->GetColor());
    value.Append(separator);
    value.Append(attribute->GetSpare());
    value.Append(separator);
    value.AppendNumber(*attribute->GetUniqueID());
    value.Append(separator);
    value.Append(hex.c_str());
    // The value is data, not a string key, so the host must not try to translate it.
    value.SetTranslatable(kFalse);
    return value;
}

int16 ParseAttrValueString(IDataTagAttr* attribute, const PMString& value) {
    std::u16string rest = WideString(value).GetUTF16();
    if (!attribute || rest.empty())
        return kAttrValueNoAttribute;
    std::u16string owner = WideString(Key("0xC3900kLVTR_M_DefaultTableAttrKey")).GetUTF16();
    std::u16string highlight = WideString(Key("0xC3900kLVTR_M_DefaultKeyAttrKey")).GetUTF16();
    std::u16string color = WideString(Key("0xC3900kLVTR_M_DefaultFieldAttrKey")).GetUTF16();
    std::u16string spare = WideString(Key("0xC3900kLVTR_M_DefaultValueAttrKey")).GetUTF16();
    std::u16string id;
    // The fields are taken from left to right in the order BuildAttrValueString joins them; what
    // is left in `rest` after the fifth "_" is the hex.
    for (std::u16string* field : {&owner, &highlight, &color, &spare, &id})
        SplitField(rest, field);
    int32 error = 0;
    const int32 uniqueID = PMString(id, PMString::kNoTranslate).GetAsNumber(&error);
    // Tested before the first setter runs, so a bad id leaves the attribute exactly as it was.
    if (error != 0 || id.empty())
        return kAttrValueBadID;
    attribute->SetOwner(PMString(owner, PMString::kNoTranslate));
    attribute->SetHighlight(PMString(highlight, PMString::kNoTranslate));
    attribute->SetColor(PMString(color, PMString::kNoTranslate));
    attribute->SetSpare(PMString(spare, PMString::kNoTranslate));
    attribute->SetUniqueID(&uniqueID);

    // Exactly the decoded bytes: the attribute's data length is the block's size, so no byte of the
    // block is left unwritten for the link decoder to read.
    std::string bytes;
    // Holds the first digit of a pair, or -1 between pairs. For "0A F" the digits 0 and A give the
    // byte 0x0A, the space is skipped, and F stays here unpaired and is dropped.
    int32 high = -1;
    for (char16_t c : rest) {
        const int32 digit = HexDigit(c);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes += static_cast<char>(high << 4 | digit);
            high = -1;
        }
    }
    // No decoded bytes means no allocation, and the attribute is given a null block.
    Ptr block = bytes.empty() ? nullptr : TLWNewPtr(static_cast<uint32>(bytes.size()));
    if (block)
        std::memcpy(block, bytes.data(), bytes.size());
    attribute->SetData(block);
    return 0;
}

REGISTER_IMPLEMENTATION(LVTRAttrImportExport, kLVTRAttrImportExportImpl.Get());
