/*
 * Finds scripts in the option and session folders, runs them through the scripting module and
 * turns their outcome into a status for the merge. A pre-processing run first sets the mode
 * argument, then looks for its script in the common folder and lets a number in the result text
 * take the place of the status. Session scripts are taken by index from a sorted listing, and a
 * failure among them is shown but not passed on. Both kinds go through one runner, which releases
 * the result handle.
 */
#include "merge/output/MergeScripts.h"

#include "FileUtils.h"
#include "IScriptArgs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TextEncoding.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWScriptFiles.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

namespace {
constexpr char kSourceExtension[] = ".jsx";
constexpr char kCompiledExtension[] = ".jsxbin";
constexpr char kCommonOptionsFolderName[] = "Common";
constexpr char kLaunchErrorKey[] = "0x1B9E00kLVTRRuleErrorLaunchingExternalScript";
// The pre-processing folder lies beside the mode folders; a mode that is neither 0 nor 1 gives their
// parent.
constexpr int16 kOptionsParentMode = -1;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Byte by byte with ASCII letters lower-cased; a name that is a prefix of the other comes first.
bool ScriptNameLess(const std::string& a, const std::string& b) {
    const auto lower = [](uint8 c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8>(c + ('a' - 'A')) : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
        // Compared as unsigned bytes, so that non-ASCII names sort after ASCII ones whether or not
        // char is signed.
        return lower(static_cast<uint8>(x)) < lower(static_cast<uint8>(y));
    });
}

// The extension may stand anywhere in the name, which lets ".jsxbin" files through as well. A name
// over 255 bytes would be cut by ToPString and no longer match its file.
bool IsListedScriptName(const std::string& name) {
    std::u16string decoded;
    return !name.empty() && name[0] != '.' && name.find(kSourceExtension) != std::string::npos &&
           name.size() <= 255 && host::UTF8ToUTF16Strict(name, &decoded);
}

std::vector<std::string> SortedScriptNames(const IDFile& folder) {
    namespace fs = boost::filesystem;
    std::vector<std::string> names;
    boost::system::error_code error;
    // The error_code overloads keep an unreadable folder from throwing: the loop ends, and the
    // names gathered up to then are returned.
    for (fs::directory_iterator it(folder.GetPath(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (IsListedScriptName(name) && TLWIsRegularFile(it->path().string()))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), ScriptNameLess);
    return names;
}

// `pascal` needs room for 256 bytes, the length byte included; text past 255 bytes is cut.
void ToPString(const std::string& text, Str255 pascal) {
    const size_t length = std::min<size_t>(text.size(), 255);
    pascal[0] = static_cast<uint8>(length);
    std::memcpy(pascal + 1, text.data(), length);
}

// Runs a script of the folder; a result text the module hands back is read into `result` (when given)
// and released here.
int16 RunScript(const IDFile& folder, const std::string& name, std::string* result) {
    Str255 pascalName;
    ToPString(name, pascalName);
    Handle text = nullptr;
    int32 length = 0;
    const int16 status = ScriptingRunScript(pascalName, folder, &text, &length);
    // `result` keeps its earlier content when the script hands back no text, so callers pass in an
    // empty string.
    if (result && text && *text && length > 0) {
        const char* bytes = *text;
        // The module's length is no promise that the text goes that far: stop at its end mark.
        const char* end = static_cast<const char*>(std::memchr(bytes, 0, static_cast<size_t>(length)));
        result->assign(bytes, end ? static_cast<size_t>(end - bytes) : static_cast<size_t>(length));
    }
    if (text)
        TLWDisposeHandle(text);
    return status;
}

// A whole decimal number, blanks around it allowed; held to the int16 range on the side of its sign.
// Digits of any count are read: a number past what a 32-bit parse takes (or written with many leading
// zeros) is still a number that stops the merge, never a text that lets it go on.
bool ScriptResultNumber(const std::string& text, int16* number) {
    size_t first = 0, last = text.size();
    while (first < last && TLWIsBlankByte(static_cast<uchar>(text[first])))
        ++first;
    while (last > first && TLWIsBlankByte(static_cast<uchar>(text[last - 1])))
        --last;
    bool negative = false;
    if (first < last && (text[first] == '+' || text[first] == '-'))
        negative = text[first++] == '-';
    if (first == last)
        return false;
    int32 value = 0;
    for (size_t at = first; at < last; ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
        // Holding the value at 32768 after each digit keeps the sum at 327689 or less, far from
        // overflow, and leaves -32768 within reach. "40000" is held at 32768 and ends as 32767;
        // "-40000" ends as -32768.
        value = std::min<int32>(value * 10 + (text[at] - '0'), INT16_MAX + 1);
    }
    *number =
        static_cast<int16>(negative ? std::max<int32>(-value, INT16_MIN) : std::min<int32>(value, INT16_MAX));
    return true;
}

void SetModeArgument() {
    InterfacePtr<IScriptArgs> args(GetExecutionContextSession(), UseDefaultIID());
    if (!args)
        return;
    // Removes arguments set earlier, so the script sees the mode alone.
    args->Clear();
    const char* mode = gOperatingMode == kOperatingModeCatalog ? "Catalog" : "VDP";
    args->Set(PMString(kScriptModeArgument, PMString::kNoTranslate), PMString(mode, PMString::kNoTranslate));
}

int16 RunPreprocessingScriptNamed(const char* name) {
    SetModeArgument();
    IDFile folder;
    GetModeOptionsFolder(kOptionsParentMode, folder);
    if (folder.empty())
        return 0;
    folder.Append(kCommonOptionsFolderName);
    if (!TLWScriptFileExists(folder, name))
        return 0;
    std::string result;
    const int16 status = RunScript(folder, name, &result);
    int16 number = 0;
    // A number counts only after a run that succeeded. Otherwise the run's status is returned, and
    // that is 0 for a script that ran but gave no number.
    if (status == 0 && ScriptResultNumber(result, &number))
        return number;
    return status;
}
} // namespace

int16 FindScriptFile(PMString& name, IDFile& folder) {
    const std::string given = name.GetUTF8String();
    std::string source;
    // Dropping the last three characters turns the compiled name into the source name:
    // "Report.jsxbin" becomes "Report.jsx".
    if (EndsWith(given, kCompiledExtension))
        source = given.substr(0, given.size() - 3);
    IDFile modeFolder, customFolder;
    GetModeOptionsFolder(gOperatingMode, modeFolder);
    GetCustomOptionsFolder(customFolder);
    // Both names are tried in one folder before the next folder is looked at, so a compiled script
    // in the mode folder wins over a source script in the custom folder.
    for (const IDFile* candidate : {&modeFolder, &customFolder}) {
        if (!source.empty() && TLWScriptFileExists(*candidate, source)) {
            name = PMString::FromUTF8(source, PMString::kNoTranslate);
            folder = *candidate;
            return 0;
        }
        if (TLWScriptFileExists(*candidate, given)) {
            folder = *candidate;
            return 0;
        }
    }
    return kScriptFileNotFound;
}

int16 ListScripts(const IDFile& folder, int32 index, PMString& name) {
    if (folder.empty() || index < 0)
        return 1;
    // The folder is read and sorted again for each index, so an index keeps its meaning only while
    // the folder's contents stay the same.
    const std::vector<std::string> names = SortedScriptNames(folder);
    if (static_cast<size_t>(index) >= names.size())
        return 1;
    name = PMString::FromUTF8(names[static_cast<size_t>(index)], PMString::kNoTranslate);
    return 0;
}

int16 GetSessionScriptsFolder(IDFile& folder) {
    IDFile app;
    FileUtils::GetAppFolder(&app);
    if (app.empty())
        return 1;
    for (const char* path : {"Scripts/Scripts Panel/Talvern/Session", "Scripts/Talvern/Session"}) {
        IDFile candidate = app;
        candidate.Append(path);
        if (candidate.IsDirectory()) {
            folder = candidate;
            return 0;
        }
    }
    return 1;
}

int16 RunSessionScripts() {
    IDFile folder;
    if (GetSessionScriptsFolder(folder) != 0)
        return 1;
    PMString name;
    // The loop ends when ListScripts returns 1 past the last name.
    for (int32 index = 0; ListScripts(folder, index, name) == 0; ++index) {
        if (RunScript(folder, name.GetUTF8String(), nullptr) == 0)
            continue;
        PMString message(kLaunchErrorKey);
        message.Translate();
        // Appended after the translation, since the key has to be looked up without the
        // placeholder that takes the script's name.
        message.Append(" [^0]");
        ShowErrorStringWithArgs(message, &name, nullptr, nullptr);
    }
    return 0;
}

int16 RunPreprocessingScript() {
    return RunPreprocessingScriptNamed(kPreprocessingScriptName);
}

int16 RunWorkflowPreprocessingScript() {
    return RunPreprocessingScriptNamed(kWorkflowPreprocessingScriptName);
}
