// Preference settings through the module interface: each setter stores the given values into the
// preference record and saves the file at once; each getter reads the same fields.
#include "merge/module/ModuleSelectors.h"

#include "IDFile.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/tags/LVTRStyleTags.h"
#include "merge/MergeHelpers.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <cstring>
#include <vector>

namespace {
constexpr int16 kTextTooLongErr = -6037;
constexpr int16 kMaintenanceDefinitionsErr = -6040;
constexpr int16 kMaintenancePrefsErr = -6041;
constexpr uint16 kNoFormatEntry = 59500;
constexpr uint16 kExtensionTooLong = 59501;
constexpr uint16 kExtensionMissing = 59502;
constexpr uint16 kFormatMissing = 59503;
constexpr uint16 kTooManyRecordsPerFile = 59504;
constexpr uint16 kNamingTextTooLong = 59505;
constexpr uint16 kSearchFoldersFull = 59509;
constexpr uint16 kNoSuchFolder = 59511;

constexpr int kSearchFolderCount = 10;
// sizeof does not evaluate its operand, so this is a compile-time constant that follows the
// declared size of one path field.
constexpr size_t kSearchFolderSize = sizeof gMergePrefs.globalSearchPaths[0];
constexpr int32 kMostRecordsPerFile = 250;

// The 595xx numbers lie above 32767 and wrap to negative when they are returned as int16: 59500 -
// 65536 = -6036, and 59511 gives -6025. A caller compares with the negative value.
int16 Code(uint16 number) {
    return static_cast<int16>(number);
}

PMString PStringText(ConstStringPtr text) {
    PMString string;
    TLWPlatformPStringToPMString(string, text, 0);
    return string;
}

// A Pascal field of `size` bytes set from a PMString of the caller.
void SetPStringFromString(const ModuleCall& call, int n, ConstStringPtr field) {
    call.SetString(n, PStringText(field));
}

// Two-state options kept as int16 numbers: `whenSet` for a set byte, the other number for a clear one.
int16 TwoState(uint8 flag, int16 whenSet, int16 whenClear) {
    // The callers store 1 and 2, and which of them means set differs by field: option8780 keeps 1
    // for a set byte, option8790 and namingTextPosition keep 2. Each getter has to compare with
    // the same number its setter uses for set.
    return flag ? whenSet : whenClear;
}

// The pointer leads into gMergePrefs itself, so writing through it changes the preferences. A code
// without an entry gives null.
OutputFileKind* FindOutputKind(int32 code) {
    for (OutputFileKind& kind : gMergePrefs.outputFileKinds)
        if (kind.kind == code)
            return &kind;
    return nullptr;
}

// The twelve merge options of 1261 / 1288, in slot order.
uint8* MergeOption(int n) {
    // Setter and getter share this list, so moving an entry changes the meaning of a slot for
    // both. n must be 1 to 12, as nothing checks it: 1 is protectDataPreview, 12 is
    // trimFieldValues.
    uint8* options[] = {&gMergePrefs.protectDataPreview,  &gMergePrefs.fixedEmbeddedName,
                        &gMergePrefs.checkDataFileLayout, &gMergePrefs.restartSectionAfterFlaggedPage,
                        &gMergePrefs.markMissingPictures, &gMergePrefs.option19044,
                        &gMergePrefs.locateDataFile,      &gMergePrefs.option19043,
                        &gMergePrefs.keyFieldDisabled,    &gMergePrefs.previewTaggedText,
                        &gMergePrefs.option19614,         &gMergePrefs.trimFieldValues};
    return options[n - 1];
}

// The four search options of 1222 / 1255, in slot order 2 to 5.
uint8* SearchOption(int n) {
    // n must be 2 to 5. ServeGetSearchFolders numbers its slots from 1 and adds one before it asks
    // here.
    uint8* options[] = {&gMergePrefs.searchExtraSwitch, &gMergePrefs.searchDocumentFolder,
                        &gMergePrefs.searchDataFileFolder, &gMergePrefs.searchSubfolders};
    return options[n - 2];
}
} // namespace

int16 ServeSetMissingFileOptions(const ModuleCall& call) {
    // The first byte is the length. It is tested before any field is stored, so a text of four or
    // more characters leaves all the options as they were.
    ConstStringPtr text = call.PString(5);
    if (text[0] > 3)
        return kTextTooLongErr;
    gMergePrefs.markMissingPictures = call.Byte(1);
    gMergePrefs.option8780 = TwoState(call.Byte(2), 1, 2);
    gMergePrefs.option8782 = TwoState(call.Byte(3), 1, 2);
    gMergePrefs.option8785 = call.Byte(4);
    TLWCopyPStringMax(gMergePrefs.outputText8786, text, sizeof gMergePrefs.outputText8786);
    gMergePrefs.option8790 = TwoState(call.Byte(6), 2, 1);
    SavePrefsFile();
    return 0;
}

int16 ServeGetMissingFileOptions(const ModuleCall& call) {
    call.SetByte(1, gMergePrefs.markMissingPictures);
    // Only the number stored for a set byte reads as 1; any other value in the field reads as 0.
    call.SetByte(2, gMergePrefs.option8780 == 1 ? 1 : 0);
    call.SetByte(3, gMergePrefs.option8782 == 1 ? 1 : 0);
    call.SetByte(4, gMergePrefs.option8785);
    SetPStringFromString(call, 5, gMergePrefs.outputText8786);
    call.SetByte(6, gMergePrefs.option8790 == 2 ? 1 : 0);
    return 0;
}

int16 ServeSetSubstituteTexts(const ModuleCall& call) {
    SubstituteTextEntry* text = gMergePrefs.textSubstitutes.entries;
    SubstituteTextEntry* picture = gMergePrefs.pictureSubstitutes.entries;
    // Slots 1, 4 and 5 each fill a text and a picture entry with the same words. Slot 2 goes to
    // the pictures alone and slot 3 to the texts alone, both into entry 3 of their list.
    const struct {
        int slot;
        uint8* first;
        uint8* second;
    } targets[] = {{1, text[0].text, picture[0].text},
                   {2, picture[3].text, nullptr},
                   {3, text[3].text, nullptr},
                   {4, text[4].text, picture[4].text},
                   {5, text[5].text, picture[5].text}};
    for (const auto& target : targets) {
        // 256 covers a whole Pascal field, the length byte and 255 characters.
        TLWCopyPStringMax(target.first, call.PString(target.slot), 256);
        if (target.second)
            TLWCopyPStringMax(target.second, call.PString(target.slot), 256);
    }
    SavePrefsFile();
    return 0;
}

// For the slots that were written to two entries the text entry answers. Slot 2 has only a picture
// entry and is read from there.
int16 ServeGetSubstituteTexts(const ModuleCall& call) {
    const SubstituteTextEntry* text = gMergePrefs.textSubstitutes.entries;
    const SubstituteTextEntry* picture = gMergePrefs.pictureSubstitutes.entries;
    SetPStringFromString(call, 1, text[0].text);
    SetPStringFromString(call, 2, picture[3].text);
    SetPStringFromString(call, 3, text[3].text);
    SetPStringFromString(call, 4, text[4].text);
    SetPStringFromString(call, 5, text[5].text);
    return 0;
}

int16 ServeSetOutputNaming(const ModuleCall& call) {
    uint16 error = 0;
    const int32 code = call.Int32(1);
    ConstStringPtr extension = call.PString(2);
    // A format code and an extension belong together: either one alone is an error. With neither,
    // the stored extensions stay as they are and the call goes on to the naming settings.
    if (code != 0 && extension[0]) {
        OutputFileKind* kind = FindOutputKind(code);
        // The length is tested first, so an extension of six characters reports kExtensionTooLong
        // even when the code has no entry either.
        if (extension[0] > 5)
            error = kExtensionTooLong;
        else if (!kind)
            error = kNoFormatEntry;
        else
            TLWCopyPStringMax(kind->extension, extension, sizeof kind->extension);
    } else if (code != 0) {
        error = kExtensionMissing;
    } else if (extension[0]) {
        error = kFormatMissing;
    }
    gMergePrefs.namingTextPosition = TwoState(call.Byte(3), 2, 1);
    if (!error) {
        ConstStringPtr naming = call.PString(4);
        const int32 perFile = call.Int32(5);
        if (naming[0] > 3) {
            error = kNamingTextTooLong;
        } else if (perFile > kMostRecordsPerFile) {
            error = kTooManyRecordsPerFile;
        } else {
            TLWCopyPStringMax(gMergePrefs.namingText, naming, sizeof gMergePrefs.namingText);
            // A count of 1 to 250 sets the file size and turns the single file off. Zero turns the
            // single file on and keeps the stored count for later. A negative count changes
            // neither field, and 251 was refused above.
            if (perFile > 0) {
                gMergePrefs.recordsPerOutputFile = perFile;
                gMergePrefs.oneFileForAllRecords = 0;
            } else if (perFile == 0) {
                gMergePrefs.oneFileForAllRecords = 1;
            }
            gMergePrefs.option8773 = call.Byte(6);
            gMergePrefs.option8774 = call.Byte(7);
            gMergePrefs.copyDocumentFonts = call.Byte(8);
        }
    }
    // An error leaves before the save, so this call does not write the preference file.
    if (error)
        return Code(error);
    gMergePrefs.option8772 = call.Byte(9);
    // Stored the other way round: a byte of 0 is kept as 1 and any other byte as 0.
    // ServeGetOutputNaming turns it back.
    gMergePrefs.option8778 = call.Byte(10) == 0 ? 1 : 0;
    SavePrefsFile();
    return 0;
}

int16 ServeGetOutputNaming(const ModuleCall& call) {
    const int32 code = call.Int32(1);
    // Code 0 asks for the naming settings alone; slot 2 is then not written.
    if (code != 0) {
        const OutputFileKind* kind = FindOutputKind(code);
        if (!kind)
            return Code(kNoFormatEntry);
        SetPStringFromString(call, 2, kind->extension);
    }
    call.SetByte(3, gMergePrefs.namingTextPosition == 2 ? 1 : 0);
    SetPStringFromString(call, 4, gMergePrefs.namingText);
    // Zero stands for a single file, the same meaning the setter gives it, so a value read here
    // can be passed back unchanged. The stored count is not shown while the single file is on.
    call.SetInt32(
        5, gMergePrefs.oneFileForAllRecords == 1 ? 0 : static_cast<int32>(gMergePrefs.recordsPerOutputFile));
    call.SetByte(6, gMergePrefs.option8773);
    call.SetByte(7, gMergePrefs.option8774);
    call.SetByte(8, gMergePrefs.copyDocumentFonts);
    call.SetByte(9, gMergePrefs.option8772);
    call.SetByte(10, gMergePrefs.option8778 == 0 ? 1 : 0);
    return 0;
}

int16 ServeSetMergeOptions(const ModuleCall& call) {
    // Each slot replaces its option, so a caller that wants to change one has to pass the current
    // values of the other eleven, which ServeGetMergeOptions supplies.
    for (int n = 1; n <= 12; ++n)
        *MergeOption(n) = call.Byte(n);
    SavePrefsFile();
    return 0;
}

int16 ServeGetMergeOptions(const ModuleCall& call) {
    for (int n = 1; n <= 12; ++n)
        call.SetByte(n, *MergeOption(n));
    return 0;
}

int16 ServeSetCatalogOptions(const ModuleCall& call) {
    // The same field as slot 11 of the merge options, so the later of the two calls wins.
    gMergePrefs.option19614 = call.Byte(1);
    gStyleTagsSoftReturnOption = call.Byte(2);
    SavePrefsFile();
    return 0;
}

int16 ServeAddSearchFolder(const ModuleCall& call) {
    const auto* folder = call.SlotAs<const IDFile>(1);
    // The folder is optional: without one only the four search options are set.
    if (folder) {
        const std::string& path = folder->GetPath();
        // A path that does not fit its field is refused, not cut into another folder's name.
        if (path.empty() || path.size() >= kSearchFolderSize || !folder->Exists() || !folder->IsDirectory())
            return Code(kNoSuchFolder);
        // The search goes on past the first free entry, because the same folder may be listed
        // behind a gap. It stops only when the folder is found or the ten entries are through.
        int free = -1;
        bool listed = false;
        for (int i = 0; i < kSearchFolderCount && !listed; ++i) {
            const char* entry = gMergePrefs.globalSearchPaths[i];
            if (!entry[0]) {
                // Paths match byte for byte, so another spelling of the same folder counts as a
                // new one.
                if (free < 0)
                    free = i;
            } else if (strnlen(entry, kSearchFolderSize) == path.size() &&
                       path.compare(0, path.size(), entry, path.size()) == 0) {
                listed = true;
            }
        }
        // A full list is an error only for a new folder. One that is already listed still succeeds
        // and updates the options.
        if (!listed && free < 0)
            return Code(kSearchFoldersFull);
        if (!listed) {
            // The whole field is zeroed because the copy below brings no terminator. The path is
            // shorter than the field, so at least one zero stays behind it.
            std::memset(gMergePrefs.globalSearchPaths[free], 0, kSearchFolderSize);
            std::memcpy(gMergePrefs.globalSearchPaths[free], path.data(), path.size());
        }
    }
    for (int n = 2; n <= 5; ++n)
        *SearchOption(n) = call.Byte(n);
    SavePrefsFile();
    return 0;
}

int16 ServeClearSearchFolders(const ModuleCall&) {
    // Zeroing the first byte of an entry is what marks it free for ServeAddSearchFolder; here the
    // whole list goes.
    std::memset(gMergePrefs.globalSearchPaths, 0, sizeof gMergePrefs.globalSearchPaths);
    for (int n = 2; n <= 5; ++n)
        *SearchOption(n) = 0;
    SavePrefsFile();
    return 0;
}

int16 ServeGetSearchFolders(const ModuleCall& call) {
    // The option slots sit one lower than in the setter: slot 1 here is slot 2 of
    // ServeAddSearchFolder.
    for (int n = 1; n <= 4; ++n)
        call.SetByte(n, *SearchOption(n + 1));
    // The list is optional, and a module that passes none still gets the four options.
    auto* list = call.SlotAs<std::vector<PMString>>(5);
    if (!list)
        return 0;
    // Earlier contents are dropped, so the list holds just the entries in use, in their stored
    // order and without the gaps.
    list->clear();
    for (const char* entry : gMergePrefs.globalSearchPaths)
        if (entry[0])
            list->push_back(PMString::FromUTF8(std::string(entry, strnlen(entry, kSearchFolderSize)),
                                               PMString::kNoTranslate));
    return 0;
}

// Slots 1 and 2 empty a work folder each, slot 3 handles the definitions and slot 4 the
// preferences. For both numbers 0 does nothing, 1 resets, and 2 reloads the definitions or marks
// the preferences.
int16 ServeMaintenance(const ModuleCall& call) {
    const int32 definitions = call.Int32(3);
    const int32 prefs = call.Int32(4);
    // Both numbers are checked before any step runs, so a bad one leaves folders, definitions and
    // preferences alone.
    if (definitions != 0 && definitions != 1 && definitions != 2)
        return kMaintenanceDefinitionsErr;
    if (prefs != 0 && prefs != 1 && prefs != 2)
        return kMaintenancePrefsErr;
    // A folder that cannot be emptied ends the call with its status, before the definitions or
    // preferences are touched.
    if (call.Byte(1))
        if (const int16 status = EmptyWorkFolder("Index Files"))
            return status;
    if (call.Byte(2))
        if (const int16 status = EmptyWorkFolder("TempFiles"))
            return status;
    if (definitions == 1) {
        OSErr status = ResetCurrentDefinitions(noErr);
        // The save receives the status of the reset, and its result ends up in LastStatus. The
        // module itself gets 0.
        status = SaveCurrentDefinitions(status);
        Str255 name = {0};
        SelectCurrentDefinition(name);
        LastStatus = status;
    } else if (definitions == 2) {
        uint8 answer = 0;
        Str255 name = {0};
        const OSErr status = LoadCurrentDefinitions(0, &answer, name, noErr);
        // A definition is selected only after a successful load; otherwise this branch leaves the
        // selection alone.
        if (status == noErr)
            SelectCurrentDefinition(name);
        LastStatus = status;
    }
    // 1 sets the defaults at once. 2 changes only the version number in the record, which the save
    // below then writes.
    if (prefs == 1)
        SetPrefsDefaults(1);
    else if (prefs == 2)
        gMergePrefs.version = -1;
    SavePrefsFile();
    return 0;
}
