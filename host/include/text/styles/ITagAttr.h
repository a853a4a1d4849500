// The tag attributes the host keeps for the plug-ins: the data tag (link) attribute of text
// (IDataTagAttr, classes kDataTagAttrBoss and kCatalogDataTagAttrBoss) and the text-tag attribute of
// tables (ITextTagAttr, class kTextTagAttrBoss). Both hold four identity strings, a display text, a
// data block and a unique id, and persist them with the document.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "TextIDs.h"

class ITagAttr : public IPMUnknown {
public:
    virtual PMString GetOwner() const = 0;
    virtual void SetOwner(const PMString& owner) = 0;
    virtual PMString GetHighlight() const = 0;
    virtual void SetHighlight(const PMString& highlight) = 0;
    virtual PMString GetColor() const = 0;
    virtual void SetColor(const PMString& color) = 0;
    virtual PMString GetSpare() const = 0;
    virtual void SetSpare(const PMString& spare) = 0;
    // What the tag shows in place of its text: its highlight string.
    virtual PMString GetDisplayText() const = 0;
    virtual void SetUniqueID(const int32* id) = 0;
    // Never null; the attribute's own int32.
    virtual const int32* GetUniqueID() const = 0;
    virtual int32 GetDataLength() const = 0;
    // The attribute's own bytes (null when it has none); good until the attribute changes.
    virtual const void* GetData() const = 0;
    // A new block of the memory service holding a copy of the data, which the caller frees; null when
    // the attribute has no data.
    virtual void* CopyData() const = 0;
    // Takes over `block`, a block of the memory service: its length is the memory service's size of it,
    // never read from its bytes. The attribute frees it; null clears the data.
    virtual void SetData(void* block) = 0;
};

class IDataTagAttr : public ITagAttr {
public:
    static constexpr PMIID kDefaultIID = IID_IDATATAGATTR;
};

class ITextTagAttr : public ITagAttr {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTTAGATTR;
};
