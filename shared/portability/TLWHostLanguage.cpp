/*
 * Reads the name into a local string first, so a missing locale or empty name leaves the caller's
 * text alone.
 */
#include "portability/TLWHostLanguage.h"

#include "ILocaleSetting.h"
#include "ISession.h"
#include "InterfacePtr.h"

int16 GetHostLanguageName(PMString& text) {
    InterfacePtr<ILocaleSetting> locale(GetExecutionContextSession(), UseDefaultIID());
    if (!locale)
        return 1;
    PMString language = locale->GetLanguageText();
    if (language.empty())
        return 1;
    text = language;
    return 0;
}
