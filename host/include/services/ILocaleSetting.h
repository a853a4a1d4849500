// The session's locale: the language and region the host runs in. Views are found for it.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

#include <string>

using LanguageID = int32;
constexpr LanguageID kLanguageUnknown = 0;
constexpr LanguageID kLanguageEnglish = 1;
constexpr LanguageID kLanguageGerman = 2;
constexpr LanguageID kLanguageFrench = 3;
constexpr LanguageID kLanguageItalian = 4;
constexpr LanguageID kLanguageSpanish = 5;
constexpr LanguageID kLanguageJapanese = 6;

// A locale by name: a language code and a region code, "en_US".
class PMLocaleId {
public:
    PMLocaleId() = default;
    explicit PMLocaleId(std::string name) : fName(std::move(name)) {}
    const std::string& GetName() const { return fName; }
    // The language of the name's first part; kLanguageUnknown for a code the host does not know.
    LanguageID GetLanguageID() const;
    friend bool operator==(const PMLocaleId& a, const PMLocaleId& b) { return a.fName == b.fName; }
    friend bool operator!=(const PMLocaleId& a, const PMLocaleId& b) { return a.fName != b.fName; }

private:
    std::string fName = "en_US";
};

class ILocaleSetting : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILOCALESETTING;
    virtual PMLocaleId GetLocale() const = 0;
    virtual void SetLocale(const PMLocaleId& locale) = 0;
    // The name of the locale's language ("English"); empty for a language the host does not know.
    virtual PMString GetLanguageText() const = 0;
};

// The session's locale without the lookup: "en_US" outside a session.
class WLocaleSetting {
public:
    static PMLocaleId GetLocale();
};
