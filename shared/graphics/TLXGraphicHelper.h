// Fill and stroke attributes for one page item, collected and applied in one go: the colours, weight
// and stroke type through the SDK's graphic helper, the tints in the helper's own command data.
#pragma once

#include "PMString.h"
#include "UIDRef.h"

class IApplyAttributesCmdData;
class IPMUnknown;
class SnpGraphicHelper;

class TLXGraphicHelper {
public:
    explicit TLXGraphicHelper(const UIDRef& item);
    virtual ~TLXGraphicHelper();
    TLXGraphicHelper(const TLXGraphicHelper&) = delete;
    TLXGraphicHelper& operator=(const TLXGraphicHelper&) = delete;

    // *out = the swatch of that name in the database's document; 0 without a database or swatch.
    virtual UID* GetSwatchUID(UID* out, PMString name, IDataBase* database);

    // Each adds one attribute; a null value, or one the host cannot make an attribute of, adds nothing.
    void SetFillColor(const UID* swatch);
    void SetFillTint(const PMReal* percent);
    void SetStrokeColor(const UID* swatch);
    void SetStrokeTint(const PMReal* percent);
    void SetStrokeWeight(const PMReal* points);
    void SetStrokeType(const ClassID* strokeType);

    // Applies the tints in one command (its result is not reported), then the rest through the SDK
    // helper: 0, that command's error, or 1 when the SDK helper had nothing to apply.
    int32 ApplyAttributes();

    // Adds the attribute to the pending data, making the apply-attributes command's data on first use.
    void AddGraphicAttribute(IPMUnknown* attribute);

private:
    UIDList items;
    IApplyAttributesCmdData* pending = nullptr;
    SnpGraphicHelper* sdk = nullptr;
};
