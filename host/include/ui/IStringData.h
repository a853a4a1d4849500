// One text held by a boss: how a dialog's opener hands a text in and reads the edited text back.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"

constexpr PMIID IID_ISTRINGDATA{0xFE0F40};
constexpr ImplementationID kStringDataImpl{0xFE0F40};

class IStringData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISTRINGDATA;

    virtual void Set(const PMString& text) = 0;
    virtual PMString GetString() const = 0;
};
