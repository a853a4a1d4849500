/*
 * Finds a script by name, runs it through the scripting module and reports in an alert that the
 * script or the module is absent.
 */
#include "ui/menus/LVTRPlugInScripts.h"

#include "CAlert.h"
#include "IDFile.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/messages/LVTRMessages.h"
#include "merge/output/MergeScripts.h"
#include "portability/TLWMemory.h"

#include <cstring>

namespace {
constexpr int16 kScriptingAbsent = -1;

void ShowScriptAlert(const char* key, const PMString* argument) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    if (argument)
        ReplacePlaceholders(text, argument);
    CAlert::ErrorAlert(text);
}
} // namespace

void RunPlugInScript(const PMString& name) {
    if (name.empty())
        return;
    // The search gets a copy, so the alert below can still quote the name that was asked for.
    PMString found = name;
    IDFile folder;
    // The module takes the name as a Pascal string: a longer one would name another file once cut.
    int16 status = name.GetUTF8String().size() > 255 ? kScriptFileNotFound : FindScriptFile(found, folder);
    if (status == 0) {
        const std::string utf8 = found.GetUTF8String();
        Str255 pascal = {0};
        pascal[0] = static_cast<uint8>(utf8.size());
        std::memcpy(pascal + 1, utf8.data(), utf8.size());
        Handle result = nullptr;
        int32 length = 0;
        status = ScriptingRunScript(pascal, folder, &result, &length);
        // A returned handle is disposed here whatever the status says; its content is not used.
        if (result)
            TLWDisposeHandle(result);
    }
    // Any other non-zero status ends the call without an alert.
    if (status == kScriptFileNotFound)
        ShowScriptAlert("0x1DB400kLVTRScriptFileNotFoundKey", &name);
    else if (status == kScriptingAbsent)
        ShowScriptAlert("0x1B9B00kLVTRScriptingSupportNotInstalledKey", nullptr);
}
