/*
 * Wraps host interfaces and string conversions for the rule code. The lookups fetch an interface,
 * and most of them report a missing one through their result (-1, false, null or an invalid UID)
 * instead of raising an alert. The alert routines gather their text and button names first and
 * then run one modal alert with alerts forced on. The string routines work on Pascal strings, C
 * buffers or PMStrings and bound what they write by a size or limit from the caller. Apart from
 * the shared folder flag that SettlePrefsRoot reads, nothing is kept between calls.
 */
#include "engine/RulesSupport.h"

#include "CAlert.h"
#include "FileUtils.h"
#include "IActiveContext.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ILayerList.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "IStyleGroupManager.h"
#include "ISwatchList.h"
#include "InterfacePtr.h"
#include "StyleIDs.h"
#include "TextEncoding.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWPrefsRoot.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWAlertsSwitchedOn.h"
#include "widgets/TLWFrontDocument.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {
constexpr int16 kAlertIcon = 3;
constexpr char kEllipsis[] = "...";
constexpr int16 kFirstListOperator = 11;
constexpr int16 kLastListOperator = 20;

PMString Untranslated(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}

// Returns -1 rather than 0 when there is no manager, so a caller can tell an empty list from one
// that could not be had.
int32 CountStyles(PMIID group) {
    InterfacePtr<IStyleGroupManager> styles(
        static_cast<IStyleGroupManager*>(QueryPreferences(group, GetFrontDocument())));
    return styles ? styles->GetStyleCount() : -1;
}

// The UTF-8 bytes of one platform byte.
std::string UTF8Of(char platform) {
    // Each byte is converted on its own into a single UTF-16 unit, which takes at most three bytes
    // as UTF-8.
    return host::UTF16ToUTF8(std::u16string(1, host::PlatformCharToUTF16(platform)));
}
} // namespace

int16 SettlePrefsRoot() {
    // Has to run first, because the flag tested next is the result of this detection.
    DetectSharedConfigFolder();
    if (gSharedConfigFolder) {
        IDFile plugIns;
        FileUtils::GetAppFolder(&plugIns);
        plugIns.Append("Plug-Ins");
        FileUtils::CreateFolderIfNeeded(plugIns);
    }
    return 0;
}

IDFile GetRulesScriptsFolder() {
    IDFile application;
    FileUtils::GetAppFolder(&application);
    if (application.empty())
        return IDFile();
    // The order decides which folder wins when both exist: the one inside "Scripts Panel" is tried
    // first. A candidate that exists but is not a folder is passed over.
    for (const IDFile& folder : {TLWFolderBelow(application, {"Scripts", "Scripts Panel", "Talvern"}),
                                 TLWFolderBelow(application, {"Scripts", "Talvern"})})
        if (!folder.empty() && folder.IsDirectory())
            return folder;
    return IDFile();
}

bool ScriptsFolderExists() {
    return !GetRulesScriptsFolder().empty();
}

int32 CountCharacterStyles() {
    return CountStyles(IID_ICHARSTYLEGROUPMANAGER);
}

int32 CountParagraphStyles() {
    return CountStyles(IID_IPARASTYLEGROUPMANAGER);
}

int32 CountSwatches() {
    InterfacePtr<ISwatchList> swatches(
        static_cast<ISwatchList*>(QueryPreferences(IID_ISWATCHLIST, GetFrontDocument())));
    return swatches ? swatches->GetSwatchCount() : -1;
}

// Because `*style` is written only on a match, a caller can put its fallback there beforehand.
void FindStyleByName(UID* style, IDocument* document, const PMString& name, PMIID group) {
    InterfacePtr<IStyleGroupManager> styles(
        static_cast<IStyleGroupManager*>(QueryPreferences(group, document)));
    if (!style || !styles)
        return;
    const UID found = styles->FindByName(name);
    if (found.IsValid())
        *style = found;
}

bool FindLayerByName(IDocument* document, ConstStringPtr name, int32* index) {
    InterfacePtr<ILayerList> layers(document, UseDefaultIID());
    PMString layerName;
    TLWPlatformPStringToPMString(layerName, name, 0);
    const int32 found = layers && name ? layers->FindByName(layerName) : -1;
    // Index 0 alone proves nothing: a layer found at 0 gives 0 and false, while an absent layer
    // gives 0 and true. Callers have to test the result.
    if (index)
        *index = found < 0 ? 0 : found;
    return found < 0;
}

// Searches spread by spread and stops at the first page with this UID. The two outputs are
// optional and are written only on a match, so after false they still hold what the caller put
// there.
bool FindParentPageIndex(IDocument* document, UID page, int32* spreadIndex, int32* pageIndex) {
    InterfacePtr<IMasterSpreadList> parents(document, UseDefaultIID());
    IDataBase* database = document ? GetDataBase(document) : nullptr;
    if (!parents || !database)
        return false;
    for (int32 s = 0; s < parents->GetMasterSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(
            static_cast<ISpread*>(database->Instantiate(parents->GetNthMasterSpreadUID(s), IID_ISPREAD)));
        // A spread that cannot be opened is skipped but still counted, so `s` stays its true
        // position in the list.
        if (!spread)
            continue;
        for (int32 p = 0; p < spread->GetNumPages(); ++p)
            if (spread->GetNthPageUID(p) == page) {
                if (spreadIndex)
                    *spreadIndex = s;
                if (pageIndex)
                    *pageIndex = p;
                return true;
            }
    }
    return false;
}

void GetParentPageNameAt(IDocument* document, int32 index, StringPtr name, int32 size, int16 strip,
                         StringPtr fullName, int32 fullSize) {
    // Both outputs are emptied before any early return, so the caller never reads stale text.
    if (name && size > 0)
        name[0] = 0;
    if (fullName && fullSize > 0)
        fullName[0] = 0;
    InterfacePtr<IMasterSpreadList> parents(document, UseDefaultIID());
    if (!parents || index < 0 || index >= parents->GetMasterSpreadCount())
        return;
    InterfacePtr<IMasterSpread> spread(::GetDataBase(document), parents->GetNthMasterSpreadUID(index),
                                       UseDefaultIID());
    if (!spread)
        return;
    const PMString full = spread->GetName();
    PMString shown = full;
    const int32 dash = full.IndexOfCharacter('-');
    // Cuts after the dash found: "A-Parent" becomes "Parent" with `strip`. A name without a dash
    // is shown whole.
    if (strip && dash >= 0)
        shown = full.Substring(dash + 1);
    CopyPMStringToPascalBuffer(shown, name, size);
    if (fullName)
        CopyPMStringToPascalBuffer(full, fullName, fullSize);
}

UID GetNthPageUID(IDocument* document, int32 index) {
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    return pages ? pages->GetNthPageUID(index) : kInvalidUID;
}

ILayoutView* GetActiveContextView() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    return context ? context->GetContextView() : nullptr;
}

// Buttons that a kind doesn't use stay empty strings. An unknown kind returns 0 before any alert
// is shown, and 0 is therefore not a "Yes" to the callers that compare with 1.
int16 ShowAlertByKind(ConstStringPtr message, int16 kind) {
    PMString button1, button2, button3;
    switch (kind) {
    case kAlertKindOK:
        button1 = Untranslated("OK");
        break;
    case kAlertKindYesNo:
    case kAlertKindYesNoQuestion:
        button1 = Untranslated("Yes");
        button2 = Untranslated("No");
        break;
    case kAlertKindYesNoCancel:
        button1 = Untranslated("Yes");
        button2 = Untranslated("No");
        button3 = Untranslated("Cancel");
        break;
    default:
        return 0;
    }
    PMString text;
    TLWPlatformPStringToPMString(text, message, 0);
    // This has to be a named local: it lives until ModalAlert has returned, whereas an unnamed
    // temporary would be gone before the alert opened.
    const AlertsSwitchedOn alerts;
    return CAlert::ModalAlert(text, button1, button2, button3, 1, kAlertIcon);
}

bool ConfirmYesNoParams(ConstStringPtr message, ConstStringPtr parameter1, ConstStringPtr parameter2,
                        ConstStringPtr parameter3, int16) {
    // The text is built in a local buffer, so the caller's message stays unchanged. A null message
    // starts as an empty string.
    Str255 text = {0};
    if (message)
        TLWCopyPString(text, message);
    ReplacePlaceholdersInPString(text, parameter1, parameter2, parameter3);
    return ShowAlertByKind(text, kAlertKindYesNoQuestion) == 1;
}

bool ConfirmYesNo(const PMString& message, int16, int16 icon) {
    // Translate changes the string it is called on, so it works on a copy. ConfirmYesNoParams, by
    // contrast, shows its text without this step.
    PMString text = message;
    text.Translate();
    const AlertsSwitchedOn alerts;
    return CAlert::ModalAlert(text, Untranslated("Yes"), Untranslated("No"), PMString(), 1, icon) == 1;
}

void ReplaceCaretParams(PMString& message, const PMString* parameter0, const PMString* parameter1,
                        const PMString* parameter2) {
    const PMString* parameters[3] = {parameter0, parameter1, parameter2};
    for (int32 i = 0; i < 3; ++i) {
        if (!parameters[i])
            continue;
        PMString marker = Untranslated("^");
        marker.Append(static_cast<UTF16TextChar>(u'0' + i));
        const int32 at = message.IndexOfString(marker);
        // The 2 is the length of the marker, a caret and one digit. With "3" and "9" as the first
        // two parameters, "^0 of ^1" becomes "3 of 9".
        if (at >= 0)
            message.Replace(at, 2, *parameters[i]);
    }
}

void ConvertToUTF8InPlace(char* buffer, int32 size, int16 flag) {
    if (flag != 1 || !buffer || size <= 0)
        return;
    // The scan stops at `size`, so a buffer without a NUL is not read past its end.
    const size_t length = strnlen(buffer, static_cast<size_t>(size));
    // The result is gathered in a separate string because one source byte can grow to several;
    // writing straight into the buffer would overwrite bytes not yet read.
    std::string utf8;
    for (size_t i = 0; i < length; ++i) {
        const std::string character = UTF8Of(buffer[i]);
        // A character that would not leave room for the NUL is left out whole, with all after it.
        if (utf8.size() + character.size() > static_cast<size_t>(size - 1))
            break;
        utf8 += character;
    }
    std::memcpy(buffer, utf8.data(), utf8.size());
    buffer[utf8.size()] = '\0';
}

std::string PlatformTextToUTF8(const char* text, size_t length) {
    std::string utf8;
    for (size_t i = 0; i < length; ++i)
        utf8 += UTF8Of(text[i]);
    return utf8;
}

// Only the prefix is taken out; the suffix stays in the text. With prefix "<<", suffixA "x", start
// 0 and end 6, "<<x<<xab" becomes "xxab" and the result is 2. `start` must not be negative, or a
// failed search (-1) could pass the loop's test.
int32 RemoveTokenPairs(PMString& text, const PMString& prefix, const PMString& suffixA,
                       const PMString& suffixB, int32 start, int32 end) {
    if (prefix.empty())
        return 0;
    int32 count = 0;
    int32 last = end;
    for (const PMString* suffix : {&suffixA, &suffixB}) {
        PMString token = prefix;
        token.Append(*suffix);
        // After a removal the suffix itself lies at `at`, so the next search begins just behind
        // it.
        for (int32 at = text.IndexOfString(token, start); at >= start && at < last;
             at = text.IndexOfString(token, at + suffix->CharCount())) {
            text.Remove(at, prefix.CharCount());
            // The text got shorter, so the end of the range moves with it; otherwise tokens beyond
            // the caller's range would be reached. The second pass goes on with this reduced end.
            last -= prefix.CharCount();
            if (suffix == &suffixA)
                ++count;
        }
    }
    return count;
}

void CopyPMStringToPascal(PMString text, StringPtr destination, int16 maximum) {
    TLWPMStringToPlatformPString(std::move(text), destination, maximum);
}

void CopyPMStringToPascalBuffer(const PMString& text, StringPtr destination, int32 size) {
    if (!destination || size < 1)
        return;
    // One byte goes to the length: a 32-byte buffer takes 31 bytes of text, and a 1000-byte one
    // takes 255, the most a Pascal length byte can express.
    CopyPMStringToPascal(text, destination, static_cast<int16>(std::min<int32>(size - 1, 255)));
}

// The -1 only means "different" and gives no order, so this can't serve as a sort comparison. Both
// pointers need n readable bytes when n is positive.
int32 ComparePrefix(const void* a, const void* b, int32 n) {
    if (n <= 0)
        return 0;
    return std::memcmp(a, b, static_cast<size_t>(n)) == 0 ? 0 : -1;
}

void AppendCStringEllipsized(StringPtr text, const char* cString, int16 limit) {
    if (!text || !cString)
        return;
    // The old length has to be read before the append changes it. The sum of the uncut lengths
    // then shows that text was lost even when the append stopped at 255: 250 + 20 passes a limit
    // of 255, so the dots appear.
    const int32 oldLength = text[0];
    const int32 added = static_cast<int32>(strnlen(cString, 256));
    TLWAppendCStringToPString(text, cString);
    if (limit >= 4 && limit <= 255 && oldLength + added > limit) {
        text[0] = static_cast<uint8>(limit);
        // The dots replace the last three characters kept. With limit 12 they go to text[10] to
        // text[12], leaving nine characters before them. The lowest limit, 4, leaves one.
        std::memcpy(text + 1 + limit - 3, kEllipsis, 3);
    }
}

void AppendLineFeed(PMString& text) {
    text.Append(static_cast<UTF16TextChar>(0x0A));
}

bool IsListOperator(int16 op) {
    return op >= kFirstListOperator && op <= kLastListOperator;
}

// Shares no number with IsListOperator; 5, 10 and 21 to 24 belong to neither group.
bool OperatorTakesValue(int16 op) {
    return (op >= 1 && op <= 4) || (op >= 6 && op <= 9) || (op >= 25 && op <= 34);
}
