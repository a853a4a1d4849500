// The Tagged Text face of a text attribute: a plug-in puts it on its attribute bosses so that the
// host's Tagged Text import and export carry the attribute as a tag "<name:value>" (the full or the
// short name). The value is the attribute's own text form.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"

class IPMStream;

constexpr PMIID IID_IATTRIMPORTEXPORT{0xFE0D40};

class IAttrImportExport : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRIMPORTEXPORT;

    // Stream encodings of WriteValue: the units as they are (two bytes each), or the platform bytes.
    enum StreamEncoding : int32 { kPlatformEncoding = 0, kUTF16Encoding = 4 };

    virtual void GetTagName(PMString* name) const = 0;
    virtual void GetTagNameAbbr(PMString* name) const = 0;
    // The value of the attribute boss it sits on.
    virtual void ExportValue(PMString* value) const = 0;
    // Sets the attribute from a value; 0 when it was taken.
    virtual int16 ImportValue(const PMString& value) = 0;
    virtual PMIID GetAttributeInterface() const = 0;
    virtual ClassID GetAttributeClass() const = 0;
    // Writes the value as Tagged Text writes a tag's value: nothing once the stream is no longer good.
    virtual void WriteValue(IPMStream* stream, int32 encoding) = 0;
    virtual void WriteNothing(IPMStream* stream, int32 encoding) = 0;
    // The value with every character Tagged Text reads as markup behind a backslash.
    virtual void WriteEscapedValue(IPMStream* stream, int32 encoding) = 0;
};
