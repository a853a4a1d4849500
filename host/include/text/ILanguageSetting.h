// The language of the host's own interface, and the names of the languages the host knows.
#pragma once

#include "ILocaleSetting.h"

class ILanguageSetting : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILANGUAGESETTING;
    virtual LanguageID GetInterfaceLanguage() const = 0;
    virtual void SetInterfaceLanguage(LanguageID language) = 0;
    // "English", "German", …; empty for an unknown ID.
    virtual PMString GetLanguageName(LanguageID language) const = 0;
    // The language of that name, ignoring case; kLanguageUnknown when none.
    virtual LanguageID FindLanguage(const PMString& name) const = 0;
};
