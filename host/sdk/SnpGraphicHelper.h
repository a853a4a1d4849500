// The SDK's graphic helper, compiled into each plug-in: made for one page item, it collects fill and
// stroke attributes (through the graphic attribute utility) into its own apply-attributes command data
// and gives them to the item in one command. It also finds swatches by name and the frame that holds a
// placed item.
#pragma once

#include "ErrorCode.h"
#include "PMString.h"
#include "UIDRef.h"

class IApplyAttributesCmdData;
class IPMUnknown;

class SnpGraphicHelper {
public:
    explicit SnpGraphicHelper(const UIDRef& item);
    virtual ~SnpGraphicHelper();
    SnpGraphicHelper(const SnpGraphicHelper&) = delete;
    SnpGraphicHelper& operator=(const SnpGraphicHelper&) = delete;

    // The swatch of that name in the document of `database` (the swatch utility's answer); kInvalidUID
    // without a database or such a swatch.
    UID GetSwatchUID(const PMString& name, IDataBase* database) const;

    // Each collects one attribute; a value the utility cannot make an attribute of is skipped.
    void AddFillColor(UID swatch);
    void AddStrokeColor(UID swatch);
    void AddStrokeWeight(PMReal points);
    // A path-stroker class; `option` 0 is the stroker's default.
    void AddStrokeType(ClassID stroker, int32 option = 0);
    bool16 HasAttributes() const { return fPending != nullptr; }

    // Gives what was collected to the item in one command and forgets it: kSuccess, the command's
    // error, or 1 when nothing was collected.
    ErrorCode ApplyAttributes();

    // The frame (a spline item) that holds `item` as its content; the invalid reference for an item
    // that no frame holds.
    static UIDRef GetFrameOfContent(const UIDRef& item);

    // Adds the attribute to `pending`, the data of a new apply-attributes command when it is null (the
    // data is kept with a reference of its own and the command released: the data holds the command).
    // Nothing for a null attribute, or when the command cannot be made.
    static void AddGraphicAttribute(IApplyAttributesCmdData*& pending, IPMUnknown* attribute);
    // Processes the command of `pending` on `items` and releases it (pending becomes null): kSuccess,
    // the command's error, or 1 for null pending data.
    static ErrorCode ProcessPending(IApplyAttributesCmdData*& pending, const UIDList& items);

private:
    UIDList fItems;
    IApplyAttributesCmdData* fPending = nullptr;
};
