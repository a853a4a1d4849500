// The definition store's files: the "Record Definitions" file, exports and imports, reset, the
// defaults, the accessors of the current set and the copies documents carry.
#include "data/definitions/DefinitionStore.h"

#include "FileUtils.h"
#include "IDFile.h"
#include "SDKFileHelper.h"
#include "data/definitions/DefinitionStorePrivate.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWMemoryFailure.h"
#include "portability/TLWPoolAllocator.h"
#include "portability/TLWReplacingFile.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWFileSaveChooser.h"

#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>

RecordDefinition* gCurrentDefinition = nullptr;

namespace {
constexpr char kProductFolderName[] = "Lumivare";
constexpr char kDefinitionsFileName[] = "Record Definitions";
constexpr char kTemporaryFileName[] = "rds.tmp";
constexpr char kDocumentCopySetName[] = "Temporary RDS";
constexpr char kExportExtension[] = "ddf";
constexpr char kExportFilterName[] = "DDF Filter";
constexpr uint32 kTextFileType = 0x54455854; // 'TEXT'

// Copies a path into a definition path field; false (and nothing usable) when it does not fit.
bool CopyPathToField(char* field, int32 size, const std::string& path) {
    if (path.size() >= static_cast<size_t>(size)) {
        field[0] = 0;
        return false;
    }
    std::memcpy(field, path.c_str(), path.size() + 1);
    return true;
}

// The definitions file; empty when the root folder is unknown.
IDFile DefinitionsFile(bool createFolders) {
    IDFile file;
    GetPrefsRootFolder(file);
    if (file.empty())
        return file;
    if (createFolders)
        FileUtils::CreateFolderIfNeeded(file, kTrue);
    file.Append(kProductFolderName);
    if (createFolders)
        FileUtils::CreateFolderIfNeeded(file);
    file.Append(kDefinitionsFileName);
    return file;
}

bool LiesInRoamingFolder(const char* path) {
    IDFile roaming;
    FileUtils::GetUserAppDataFolder(&roaming);
    if (roaming.empty())
        return false;
    std::string prefix = roaming.GetPath();
    if (prefix.back() != '/')
        prefix += '/';
    return std::strncmp(path, prefix.c_str(), prefix.size()) == 0;
}

// The local definitions file holds passwords: in the user's own folder nobody else may read it. A save
// keeps the mode of the file it replaces, so the protection stays.
void RestrictToOwnerInRoamingFolder(const char* path) {
    if (LiesInRoamingFolder(path))
        ::chmod(path, S_IRUSR | S_IWUSR);
}

void FileNameAsPString(const char* path, StringPtr name) {
    TLWCStringToPString(name, IDFile(path).GetName().c_str());
}

StringPtr NewPoolPString(RecordDefinitionSet* set, ConstStringPtr text) {
    auto copy = reinterpret_cast<StringPtr>(TLWPoolNewPtr(text[0] + 1, &set->pool));
    if (copy)
        TLWCopyPString(copy, text);
    return copy;
}

// "rds.tmp" beside the target: where saves that exchanged the two files left the old contents.
std::string TemporaryFileFor(const char* target) {
    char folder[kDefinitionPathSize];
    TLWGetParentFolder(target, folder, sizeof folder);
    return std::string(folder) + kTemporaryFileName;
}

// Writes one definition as its text to the file.
OSErr WriteDefinitionText(const RecordDefinition* definition, DefinitionPasswords passwords,
                          TLWReplacingFile* file, OSErr status) {
    if (status != noErr)
        return status;
    Handle text = TLWNewHandle(0);
    if (!text)
        return kDocumentCopyHandleErr;
    status = WriteRecordDefinition(definition, 0, text, passwords, noErr);
    if (status == noErr && file->Write(*text, TLWGetHandleSize(text)) != noErr)
        status = kDefinitionWriteErr;
    TLWDisposeHandle(text);
    return status;
}

// Writes every definition of the set through the one safe save, so that the target holds either its old
// or its new contents, never a part.
OSErr WriteSetThroughTemporaryFile(const RecordDefinitionSet* set, const char* target) {
    // A set that never got its file must not write into whatever the working folder is.
    if (!target || target[0] == 0)
        return kDefinitionsFileOpenErr;
    TLWReplacingFile file;
    if (file.Open(target) != noErr)
        return kDefinitionsTemporaryCreateErr;
    const DefinitionPasswords passwords = PasswordsForDefinitionsFile(target);
    OSErr status = noErr;
    if (DefinitionNode* head = set->definitions) {
        const DefinitionNode* node = head;
        do {
            status = WriteDefinitionText(&node->definition, passwords, &file, status);
            node = node->next;
        } while (node != head && status == noErr);
    }
    if (status != noErr)
        return status;
    if (file.Commit() != noErr)
        return kDefinitionsExchangeErr;
    // A local file made afresh (the old one gone meanwhile) holds passwords too.
    if (passwords == kWritePasswords)
        RestrictToOwnerInRoamingFolder(target);
    return noErr;
}

// The current definition after a load or an import: the one bearing the fixed embedded name in the
// fixed-embedded-name mode (looked up whatever the status), else the set's first.
OSErr SelectLoadedDefinition(RecordDefinitionSet* set, StringPtr name, OSErr status) {
    if (gMergePrefs.fixedEmbeddedName) {
        Str255 fixedName;
        GetMessageText(fixedName, lvmsg::kFixedEmbeddedName);
        FindDefinitionInRing(set->definitions, fixedName, &gCurrentDefinition, noErr);
    } else {
        GetDefinitionByIndex(set->definitions, 0, &gCurrentDefinition, status);
    }
    if (status == noErr && gCurrentDefinition && name)
        TLWCopyPString(name, gCurrentDefinition->fixed.name);
    return status;
}

// A document copy's data path is kept only when it can mean the same on this machine: a bare name, or
// an absolute path of this system. A drive path ("C:\...") or a colon path ("HD:Data:...") made
// elsewhere would be read here as a name in the working folder.
bool KeepsDataPath(const char* path) {
    const char separator = static_cast<char>(FileUtils::GetDirectorySeperator());
    if (path[0] == separator)
        return true;
    return !std::strpbrk(path, "/\\:");
}

template <typename Record>
OSErr StoreDefaultRecord(RecordDefinitionSet* set, RecordDefinition* definition, int16 nameMessage,
                         Record record,
                         OSErr (*store)(RecordDefinitionSet*, RecordDefinition*, ConstStringPtr,
                                        const Record*, int16*, OSErr),
                         OSErr status) {
    if (status != noErr)
        return status;
    Str255 name;
    GetMessageText(name, nameMessage);
    if (name[0] == 0)
        return noErr;
    // Stores go to the definition the current name names, looked up afresh; it must be the very
    // definition that lacks the record, or a record of the same name elsewhere would be overwritten.
    RecordDefinition* named = nullptr;
    FindDefinitionInRing(set->definitions, GetCurrentDefinitionName(), &named, noErr);
    if (named != definition)
        return noErr;
    int16 result = 0;
    return store(set, definition, name, &record, &result, noErr);
}
} // namespace

// ---- the current set ----

RecordDefinitionSet* GetCurrentDefinitionSet() {
    return gDefinitionSets;
}

RecordDefinition* FindCurrentDefinition() {
    gCurrentDefinition = nullptr;
    if (RecordDefinitionSet* set = GetCurrentDefinitionSet())
        FindDefinitionInRing(set->definitions, GetCurrentDefinitionName(), &gCurrentDefinition, noErr);
    return gCurrentDefinition;
}

void ReplaceCurrentDefinitionReference(const RecordDefinition* old, RecordDefinition* replacement) {
    if (old && gCurrentDefinition == old)
        gCurrentDefinition = replacement;
}

DefinitionPasswords PasswordsForDefinitionsFile(const char* path) {
    const IDFile local = DefinitionsFile(false);
    return path && !local.empty() && IDFile(path).IsSameFile(local) ? kWritePasswords : kOmitPasswords;
}

// ---- loading ----

void ReportDefinitionTextProblem(const char* path) {
    const DefinitionTextProblem& problem = LastDefinitionTextProblem();
    static const char* const kKeys[] = {
        nullptr, "0x1B9E00kLVTRDefinitionUnknownWordKey", "0x1B9E00kLVTRDefinitionMissingSemicolonKey",
        "0x1B9E00kLVTRDefinitionCutStatementKey", "0x1B9E00kLVTRDefinitionOpenQuoteKey"};
    if (problem.kind <= kDefinitionTextRead || problem.kind > kDefinitionOpenQuote || !path)
        return;
    const PMString file(path, PMString::kNoTranslate);
    const PMString line(std::to_string(problem.line).c_str(), PMString::kNoTranslate);
    const PMString word(problem.word, PMString::kNoTranslate);
    ShowErrorByKeyWithArgs(kKeys[problem.kind], &file, &line, &word);
}

OSErr ReadDefinitionSet(ConstStringPtr name, int16 fileRef, Handle handle, RecordDefinitionSet** ring,
                        RecordDefinitionSet** set, uint8 tolerateMissingSignature, OSErr status) {
    if (status != noErr)
        return status;
    *set = nullptr;
    status = NewDefinitionSet(name, ring, set, noErr);
    if (status == noErr) {
        DefinitionTokenState state{};
        status = ReadDefinitionsStream(fileRef, handle, *set, &state, noErr);
    }
    if (fileRef > 0)
        TLWCloseFile(fileRef);
    if (status == noErr || (status == kDefinitionNoSignatureErr && tolerateMissingSignature))
        return noErr;
    DisposeDefinitionSet(*set, ring);
    *set = nullptr;
    return status;
}

OSErr LoadRecordDefinitionsFile(uint8 recreate, RecordDefinitionSet** ring, uint8* answer, OSErr status) {
    if (status != noErr)
        return status;
    if (answer)
        *answer = 0;
    char path[kDefinitionPathSize];
    if (!CopyPathToField(path, sizeof path, DefinitionsFile(true).GetPath()) || path[0] == 0)
        return kDefinitionsFileCreateErr;
    // A session killed while it saved may have left the definitions only in the temporary files of the
    // save: they are brought back before anything could take the file for missing and start afresh.
    TLWRecoverExchange(TemporaryFileFor(path).c_str(), path);
    uint8 createdNow = 0;
    // A file made by a session that ended before it first saved its definitions is empty: it is read
    // as a new file, not refused for the signature it never got.
    int16 sizeError = 0;
    if (!recreate && TLWFileExists(path) && TLWGetFileSize(path, &sizeError) == 0 && sizeError == noErr)
        createdNow = 1;
    if (recreate || !TLWFileExists(path)) {
        TLWDeleteFile(path, nullptr, noErr);
        if (TLWCreateFile(path, 0, kTextFileType, nullptr, noErr) != noErr)
            return kDefinitionsFileCreateErr;
        RestrictToOwnerInRoamingFolder(path);
        createdNow = 1;
    }
    int16 fileRef = 0;
    if (TLWOpenFile(path, kTLWPermissionRead, &fileRef, nullptr, noErr) != noErr)
        return kDefinitionsFileOpenErr;
    Str255 name;
    TLWCStringToPString(name, kDefinitionsFileName);
    gImportingDefinitions = 0;
    RecordDefinitionSet* set = nullptr;
    status = ReadDefinitionSet(name, fileRef, nullptr, ring, &set, createdNow, noErr);
    if (status != noErr)
        return status;
    ReportDefinitionTextProblem(path);
    status = EnsureDefaultDefinition(set, noErr);
    if (status == noErr)
        CopyPathToField(set->path, sizeof set->path, path);
    return status;
}

OSErr LoadCurrentDefinitions(uint8 recreate, uint8* answer, StringPtr name, OSErr status) {
    status = LoadRecordDefinitionsFile(recreate, &gDefinitionSets, answer, status);
    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    if (!set)
        return status;
    status = EnsureDefaultRecords(set, 0, status);
    return SelectLoadedDefinition(set, name, status);
}

// ---- saving and export ----

OSErr SaveDefinitionsFile(RecordDefinitionSet* set, OSErr status) {
    if (status != noErr || !set || !set->changed)
        return status;
    status = WriteSetThroughTemporaryFile(set, set->path);
    if (status == noErr)
        set->changed = 0;
    return status;
}

OSErr SaveCurrentDefinitions(OSErr status) {
    return SaveDefinitionsFile(GetCurrentDefinitionSet(), status);
}

OSErr SaveDefinitionSetAs(RecordDefinitionSet* set, const char* target, OSErr status) {
    if (status != noErr || !set)
        return status;
    return WriteSetThroughTemporaryFile(set, target);
}

OSErr ExportDefinitionsFile(RecordDefinitionSet* set, uint8* cancelled, OSErr status) {
    if (status != noErr || !set)
        return status;
    if (cancelled)
        *cancelled = 0;
    SDKFileSaveChooser chooser;
    SetFileChooserTitle(chooser, GetMessageString(lvmsg::kExportDefinitionsTitle));
    SetFileChooserDefaultName(chooser, GetMessageString(lvmsg::kExportDefinitionsFileName));
    chooser.AddFilter(kTextFileType, PMString(kExportExtension, PMString::kNoTranslate),
                      PMString(kExportFilterName));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) {
        if (cancelled)
            *cancelled = 1;
        return noErr;
    }
    return WriteSetThroughTemporaryFile(set, chooser.GetIDFile().GetPath().c_str());
}

OSErr ExportCurrentDefinitions(uint8* cancelled, OSErr status) {
    return ExportDefinitionsFile(GetCurrentDefinitionSet(), cancelled, status);
}

// ---- import ----

OSErr OpenDefinitionsFileAsSet(RecordDefinitionSet** ring, RecordDefinitionSet** set, const char* path,
                               uint8* cancelled, OSErr status) {
    if (status != noErr)
        return status;
    *set = nullptr;
    if (cancelled)
        *cancelled = 0;
    std::string chosen;
    if (path) {
        chosen = path;
    } else {
        SDKFileOpenChooser chooser;
        SetFileChooserTitle(chooser, GetMessageString(lvmsg::kImportDefinitionsTitle));
        chooser.ShowDialog();
        if (!chooser.IsChosen()) {
            if (cancelled)
                *cancelled = 1;
            return noErr;
        }
        chosen = chooser.GetIDFile().GetPath();
    }
    int16 fileRef = 0;
    if (TLWOpenFile(chosen.c_str(), kTLWPermissionRead, &fileRef, nullptr, noErr) != noErr)
        return kDefinitionsFileOpenErr;
    Str255 name;
    FileNameAsPString(chosen.c_str(), name);
    // Data paths of another machine's definitions mean nothing here.
    {
        gImportingDefinitions = 1;
        // Off again however the read ends, a failed heap allocation included.
        const std::unique_ptr<uint8, void (*)(uint8*)> importing(&gImportingDefinitions,
                                                                 [](uint8* flag) { *flag = 0; });
        status = ReadDefinitionSet(name, fileRef, nullptr, ring, set, 0, noErr);
    }
    if (status == noErr)
        ReportDefinitionTextProblem(chosen.c_str());
    if (status == noErr)
        TLWCopyTextToCString((*set)->path, sizeof(*set)->path, chosen.data(), chosen.size());
    return status;
}

OSErr ImportDefinitions(RecordDefinitionSet** ring, RecordDefinitionSet* current, const char* path,
                        uint8* cancelled, OSErr status) {
    if (status != noErr || !current)
        return status;
    Str255 fixedName;
    GetMessageText(fixedName, lvmsg::kFixedEmbeddedName);
    // The handle never leaves the process, so it keeps the passwords. It is freed on every way out, a
    // failed heap allocation included.
    Handle kept = nullptr;
    const std::unique_ptr<Handle, void (*)(Handle*)> keptOwner(
        &kept, [](Handle* handle) { TLWDisposeHandle(*handle); });
    status = WriteNamedDefinitionToHandle(current, fixedName, kWritePasswords, &kept, noErr);
    RecordDefinitionSet* imported = nullptr;
    status = OpenDefinitionsFileAsSet(ring, &imported, path, cancelled, status);
    if (status != noErr || !imported)
        return status;
    // Until it replaces the current set, the imported set goes again when the import fails.
    status = TLWCatchMemoryFailure([&] {
        DefinitionNode* fixedNode = nullptr;
        FindDefinitionNode(imported->definitions, fixedName, &fixedNode, noErr);
        if (fixedNode) {
            TLWDisposeHandle(kept);
            kept = nullptr;
        }
        TLWCopyBytes(imported->path, current->path, sizeof imported->path);
        Str255 fileName;
        FileNameAsPString(current->path, fileName);
        StringPtr name = NewPoolPString(imported, fileName);
        OSErr named = noErr;
        if (!name) {
            named = kImportedSetNameMemoryErr;
        } else {
            TLWPoolDisposePtr(reinterpret_cast<Ptr>(imported->name), &imported->pool);
            imported->name = name;
            ForEachDefinition(imported, [current](RecordDefinition* definition) {
                CarryOverLocalPasswords(current, &definition->fixed);
            });
        }
        return SaveDefinitionSetAs(imported, imported->path, named);
    });
    if (status != noErr) {
        DisposeDefinitionSet(imported, ring);
        return status;
    }
    gCurrentDefinition = nullptr;
    DisposeDefinitionSet(current, ring);
    if (kept)
        status = AdoptDefinitionIntoSet(imported, fixedName, fixedName, kept, 1);
    return status;
}

OSErr ImportCurrentDefinitions(uint8* cancelled, StringPtr name, const char* path, OSErr status) {
    if (status != noErr)
        return status;
    if (cancelled)
        *cancelled = 0;
    // Menus, dialogs and selectors all import through here: a failed heap allocation ends the import as a
    // failed block would.
    return TLWCatchMemoryFailure([&] {
        OSErr imported =
            ImportDefinitions(&gDefinitionSets, GetCurrentDefinitionSet(), path, cancelled, noErr);
        RecordDefinitionSet* set = GetCurrentDefinitionSet();
        if (!set)
            return imported;
        imported = EnsureDefaultDefinition(set, imported);
        imported = EnsureDefaultRecords(set, 0, imported);
        return SelectLoadedDefinition(set, name, imported);
    });
}

OSErr ResetCurrentDefinitions(OSErr status) {
    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    if (status != noErr || !set)
        return status;
    gCurrentDefinition = nullptr;
    while (set->definitions)
        DeleteDefinitionNode(set, set->definitions);
    set->changed = 1;
    status = EnsureDefaultDefinition(set, noErr);
    return EnsureDefaultRecords(set, 0, status);
}

// ---- defaults ----

OSErr EnsureDefaultDefinition(RecordDefinitionSet* set, OSErr status) {
    if (status != noErr || !set)
        return status;
    Str255 fixedName;
    GetMessageText(fixedName, lvmsg::kFixedEmbeddedName);
    // Without its text there is no name to give the default: a nameless definition would be saved into
    // the user's file.
    if (fixedName[0] == 0)
        return kDefinitionMemoryErr;
    DefinitionNode* node = nullptr;
    FindDefinitionNode(set->definitions, fixedName, &node, noErr);
    if (node)
        return noErr;
    Str255 signature, searchCriteriaName, extractionRecordName, styleRecordName;
    TLWCStringToPString(signature, kDefaultDefinitionSignature);
    GetMessageText(searchCriteriaName, lvmsg::kDefaultSearchCriteriaName);
    GetMessageText(extractionRecordName, lvmsg::kDefaultVariableLinkName);
    GetMessageText(styleRecordName, lvmsg::kDefaultPriceStyleName);
    status = CreateRecordDefinition(set, fixedName, signature, searchCriteriaName, extractionRecordName,
                                    styleRecordName, &node, noErr);
    if (node)
        set->changed = 1;
    return status;
}

OSErr EnsureDefaultRecords(RecordDefinitionSet* set, uint8 clearPaths, OSErr status) {
    if (status != noErr || !set)
        return status;
    RecordDefinition* first = nullptr;
    GetDefinitionByIndex(set->definitions, 0, &first, noErr);
    if (!first)
        return noErr;
    if (clearPaths && (first->fixed.databasePath[0] || first->fixed.databaseFullPath[0])) {
        first->fixed.databasePath[0] = 0;
        first->fixed.databaseFullPath[0] = 0;
        set->changed = 1;
    }
    if (!first->extractionRecords[0])
        status = StoreDefaultRecord(set, first, lvmsg::kDefaultVariableLinkName, ExtractionRecord{},
                                    StoreExtractionRecord, status);
    if (!first->searchCriteria[0])
        status = StoreDefaultRecord(set, first, lvmsg::kDefaultSearchCriteriaName, SearchCriteria{},
                                    StoreSearchCriteria, status);
    if (!first->styleRecords[0]) {
        StyleRecord record{};
        record.checkPrice = 1;
        status =
            StoreDefaultRecord(set, first, lvmsg::kDefaultPriceStyleName, record, StoreStyleRecord, status);
    }
    return status;
}

// ---- accessors of the current set ----

OSErr FindDefinitionByName(ConstStringPtr name, RecordDefinition** definition, OSErr status) {
    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    return set ? FindDefinitionInRing(set->definitions, name, definition, status) : status;
}

OSErr GetCurrentSetDefinitionByIndex(int32 n, RecordDefinition** definition, OSErr status) {
    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    return set ? GetDefinitionByIndex(set->definitions, n, definition, status) : status;
}

OSErr GetCurrentSetDefinitionIndex(const RecordDefinition* definition, int32* index, OSErr status) {
    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    return set ? GetDefinitionIndexInRing(set->definitions, definition, index, status) : status;
}

// ---- document copies ----

OSErr WriteNamedDefinitionToHandle(const RecordDefinitionSet* set, ConstStringPtr name,
                                   DefinitionPasswords passwords, Handle* handle, OSErr status) {
    if (status != noErr)
        return status;
    *handle = nullptr;
    RecordDefinition* definition = nullptr;
    if (set)
        FindDefinitionInRing(set->definitions, name, &definition, noErr);
    if (!definition)
        return noErr;
    Handle text = TLWNewHandle(0);
    if (!text)
        return kDocumentCopyHandleErr;
    status = WriteRecordDefinition(definition, 0, text, passwords, noErr);
    if (status != noErr) {
        TLWDisposeHandle(text);
        return status;
    }
    *handle = text;
    return noErr;
}

OSErr WriteDefinitionToHandle(ConstStringPtr name, Handle* handle, OSErr status) {
    return WriteNamedDefinitionToHandle(GetCurrentDefinitionSet(), name, kOmitPasswords, handle, status);
}

OSErr AdoptDefinitionIntoSet(RecordDefinitionSet* set, ConstStringPtr sourceName, ConstStringPtr newName,
                             Handle handle, uint8 clearPaths) {
    if (!set || !handle)
        return noErr;
    Handle copy = handle;
    if (TLWDuplicateHandle(&copy) != noErr)
        return kDocumentCopyDuplicateErr;
    Str255 setName;
    TLWCStringToPString(setName, kDocumentCopySetName);
    RecordDefinitionSet* ring = nullptr;
    RecordDefinitionSet* temporary = nullptr;
    OSErr status = ReadDefinitionSet(setName, 0, copy, &ring, &temporary, 0, noErr);
    DefinitionNode* adopted = nullptr;
    if (status == noErr)
        FindDefinitionNode(temporary->definitions, sourceName, &adopted, noErr);
    if (adopted) {
        DefinitionFixedPart& fixed = adopted->definition.fixed;
        CopyPStringToField(fixed.name, newName, sizeof(Str31));
        if (clearPaths || !KeepsDataPath(fixed.databasePath) || !KeepsDataPath(fixed.databaseFullPath)) {
            fixed.databasePath[0] = 0;
            fixed.databaseFullPath[0] = 0;
        }
        CarryOverLocalPasswords(set, &fixed);
        DefinitionNode* existing = nullptr;
        FindDefinitionNode(set->definitions, newName, &existing, noErr);
        // The copy is made before the definition it replaces goes, so a failure loses nothing.
        DefinitionNode* node = nullptr;
        status = CopyDefinitionIntoSet(set, adopted, newName, fixed.signature, &node, noErr);
        if (status != noErr) {
            DeleteDefinitionNode(set, node);
        } else {
            if (existing) {
                ReplaceCurrentDefinitionReference(&existing->definition, &node->definition);
                DeleteDefinitionNode(set, existing);
            }
            set->changed = 1;
        }
    }
    DisposeDefinitionRing(&ring);
    TLWDisposeHandle(copy);
    return status;
}

OSErr AdoptDocumentDefinition(ConstStringPtr sourceName, ConstStringPtr newName, Handle handle, OSErr status,
                              uint8 clearPaths) {
    if (status != noErr)
        return status;
    return AdoptDefinitionIntoSet(GetCurrentDefinitionSet(), sourceName, newName, handle, clearPaths);
}
