// A layer of the document: its name, whether its items are shown, and whether they can be changed.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IDocumentLayer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTLAYER;

    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual bool16 IsVisible() const = 0;
    virtual void SetVisible(bool16 visible) = 0;
    virtual bool16 IsLocked() const = 0;
    virtual void SetLocked(bool16 locked) = 0;
};
