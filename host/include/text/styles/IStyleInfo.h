// A style's name and the style it is based on (kInvalidUID: none). Its attributes are the attribute
// bosses of the same boss (IAttributeBossList): what it sets beyond its based-on style.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "StyleIDs.h"
#include "UIDRef.h"

class IStyleInfo : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTYLEINFO;

    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual UID GetBasedOn() const = 0;
    virtual void SetBasedOn(UID style) = 0;
};
