// The session's locale and interface language, and the languages the host knows.
#include "ILanguageSetting.h"
#include "ILocaleSetting.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TextEncoding.h"

namespace {
// The code is matched against the part of a locale's name before its underscore. The name is both
// what callers are shown and what a search by name must match.
struct Language {
    LanguageID id;
    const char* code;
    const char* name;
};

// Both directions of lookup read this one table, so a language added here becomes known by ID, by
// code and by name at once. Searches stop at the first match, so IDs, codes and names must stay
// unique.
constexpr Language kLanguages[] = {
    {kLanguageEnglish, "en", "English"}, {kLanguageGerman, "de", "German"},
    {kLanguageFrench, "fr", "French"},   {kLanguageItalian, "it", "Italian"},
    {kLanguageSpanish, "es", "Spanish"}, {kLanguageJapanese, "ja", "Japanese"},
};

// The pointer leads into the static table, so it stays good for the whole run and nobody frees it.
// Null means the ID is not in the table.
const Language* FindLanguage(LanguageID id) {
    for (const Language& language : kLanguages)
        if (language.id == id)
            return &language;
    return nullptr;
}

// An unknown ID gives an empty text, not an error.
PMString LanguageName(LanguageID id) {
    const Language* language = FindLanguage(id);
    return PMString(language ? language->name : "", PMString::kNoTranslate);
}

class LocaleSettingImpl : public CPMUnknown<ILocaleSetting> {
public:
    using CPMUnknown::CPMUnknown;
    PMLocaleId GetLocale() const override { return fLocale; }
    void SetLocale(const PMLocaleId& locale) override { fLocale = locale; }
    PMString GetLanguageText() const override { return LanguageName(fLocale.GetLanguageID()); }

private:
    PMLocaleId fLocale;
};

class LanguageSettingImpl : public CPMUnknown<ILanguageSetting> {
public:
    using CPMUnknown::CPMUnknown;
    LanguageID GetInterfaceLanguage() const override { return fLanguage; }
    void SetInterfaceLanguage(LanguageID language) override { fLanguage = language; }
    PMString GetLanguageName(LanguageID language) const override { return LanguageName(language); }
    // Inside the class this name hides the free function that searches by ID; LanguageName stands
    // outside the class and still reaches that one.
    LanguageID FindLanguage(const PMString& name) const override {
        for (const Language& language : kLanguages)
            if (name.IsEqual(PMString(language.name, PMString::kNoTranslate), kFalse))
                return language.id;
        return kLanguageUnknown;
    }

private:
    // English is what callers see until SetInterfaceLanguage is called.
    LanguageID fLanguage = kLanguageEnglish;
};
} // namespace

LanguageID PMLocaleId::GetLanguageID() const {
    // For "de_DE" the underscore is at 2, so the code is "de". Without an underscore find gives
    // npos and the whole name is the code. The comparison is exact, so "DE" matches nothing.
    const std::string code = fName.substr(0, fName.find('_'));
    for (const Language& language : kLanguages)
        if (code == language.code)
            return language.id;
    return kLanguageUnknown;
}

PMLocaleId WLocaleSetting::GetLocale() {
    InterfacePtr<ILocaleSetting> setting(GetExecutionContextSession(), UseDefaultIID());
    // Without a session setting the caller gets a default-made locale, not a failure.
    return setting ? setting->GetLocale() : PMLocaleId();
}

namespace host {
void RegisterLocaleImplementations() {
    RegisterHostImplementation<LocaleSettingImpl>(kLocaleSettingImpl);
    RegisterHostImplementation<LanguageSettingImpl>(kLanguageSettingImpl);
}
} // namespace host
