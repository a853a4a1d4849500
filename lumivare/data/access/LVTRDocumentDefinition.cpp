#include "data/access/LVTRDocumentDefinition.h"

#include "ErrorUtils.h"
#include "IDataBase.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "widgets/TLWFrontDocument.h"

#include "CAlert.h"

int16 gDefinitionsChanged = 0;

void SetDefinitionsChanged() {
    gDefinitionsChanged = 1;
}

namespace {
constexpr char kSlugSaveErrorKey[] = "0x1B9B00kLVTRErrorSavingSlugWithDocument";
constexpr char kMissingDefinitionWarningKey[] = "0x1B9E00kLVTRWarningMissingDDF";
constexpr char kImportNameTitleKey[] = "0x1B9B00kLVTRImportDDFNameTitleKey";
constexpr char kDefinitionKindText[] = "Database Definition";
constexpr int16 kImportNameLimit = 32;

// A document copy handle that is disposed of on every path.
class CopyHandle {
public:
    CopyHandle() = default;
    ~CopyHandle() { TLWDisposeHandle(fHandle); }
    CopyHandle(const CopyHandle&) = delete;
    CopyHandle& operator=(const CopyHandle&) = delete;
    Handle* Out() { return &fHandle; }
    Handle Get() const { return fHandle; }

private:
    Handle fHandle = nullptr;
};

int16 LinkMode() {
    return GetSlugRecordMode(kSlugDefinitionLink, gOperatingMode);
}

int16 CopyMode() {
    return GetSlugRecordMode(kSlugEmbeddedDefinitions, gOperatingMode);
}

StringPtr LinkName() {
    return gDocumentDDFLink.definitionName;
}

void SetLinkName(ConstStringPtr name) {
    CopyPStringToField(gDocumentDDFLink.definitionName, name, sizeof gDocumentDDFLink.definitionName);
}

bool WriteLink(IDocument* document) {
    return document && AccessDdfLinkRecord(document, kSlugWrite, &gDocumentDDFLink, LinkMode()) != 0;
}

void GetFixedEmbeddedName(StringPtr name) {
    GetMessageText(name, lvmsg::kFixedEmbeddedName);
}

bool SameName(ConstStringPtr a, ConstStringPtr b) {
    return TLWComparePStringsNoCase(a, b) == 0;
}

bool NamesFixedEmbeddedName(ConstStringPtr name) {
    Str255 fixed;
    GetFixedEmbeddedName(fixed);
    return SameName(name, fixed);
}

bool DefinitionExists(ConstStringPtr name) {
    RecordDefinition* definition = nullptr;
    FindDefinitionByName(name, &definition, noErr);
    return definition != nullptr;
}

// A record of the document that could not be read for want of memory is no missing record: the step
// stops with the status for the idle task, and nothing is written in its place.
void StopForMemory() {
    LastStatus = memFullErr;
}

// The copy the document carries and its first definition's name. A copy that does not read, or holds
// no definition, counts as none: its status (when it has one) stays for the idle task. *noMemory (may
// be null) tells a copy that could not be read for want of memory from one that is not there.
bool ReadDocumentCopy(IDocument* document, CopyHandle* copy, StringPtr name, bool* noMemory = nullptr) {
    name[0] = 0;
    if (noMemory)
        *noMemory = false;
    if (!document || !AccessEmbeddedDdf(document, kSlugRead, copy->Out(), CopyMode(), noMemory) ||
        !copy->Get())
        return false;
    const OSErr status = GetDefinitionNameFromHandle(copy->Get(), 0, name, noErr);
    if (status != noErr)
        LastStatus = status;
    // A copy that could not be duplicated is one there was no memory for.
    if (noMemory && (status == memFullErr || status == kDocumentCopyDuplicateErr))
        *noMemory = true;
    return status == noErr && name[0] != 0;
}

// Puts the name into the link record and writes it to the document, with the error alert on failure.
bool WriteLinkNaming(IDocument* document, ConstStringPtr name) {
    SetLinkName(name);
    if (WriteLink(document))
        return true;
    ShowErrorByKey(kSlugSaveErrorKey);
    return false;
}

// Adopts the copy's definition `sourceName` under `newName` and makes it current; the store's status
// stays for the idle task. True when adopted.
bool AdoptAndSelect(ConstStringPtr sourceName, ConstStringPtr newName, Handle copy, uint8 clearPaths) {
    const OSErr status = AdoptDocumentDefinition(sourceName, newName, copy, noErr, clearPaths);
    if (status != noErr) {
        LastStatus = status;
        return false;
    }
    SelectCurrentDefinition(newName);
    return true;
}

PMString HostString(ConstStringPtr text) {
    PMString string;
    TLWPlatformPStringToPMString(string, text, 0);
    return string;
}

// The yes/no warning that the linked definition is missing while the document carries a copy of it.
bool AskToAdoptMissingDefinition(ConstStringPtr name) {
    PMString message(kMissingDefinitionWarningKey);
    message.Translate();
    const PMString argument = HostString(name);
    ReplacePlaceholders(message, &argument);
    return AskYesNoString(message, 1, CAlert::kWarningIcon) != kFalse;
}

// Message 21: whether to replace the definition of that name.
bool AskToReplaceDefinition(ConstStringPtr name) {
    Str255 message;
    GetMessageText(message, lvmsg::kNameTakenQuestion);
    Str255 kind;
    TLWCStringToPString(kind, kDefinitionKindText);
    return AskYesNoPStringWithArgs(message, kind, name, nullptr, 1, CAlert::kWarningIcon) != kFalse;
}

// The open document of that file, or null.
IDocument* FindOpenDocument(const IDFile& file) {
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    for (int32 i = 0; list && i < list->GetDocCount(); ++i) {
        IDocument* document = list->GetNthDoc(i);
        IDFile open;
        if (document && document->GetFile(&open) && open.IsSameFile(file))
            return document;
    }
    return nullptr;
}

// Opens the document file without a window; the invalid reference when it cannot be opened.
UIDRef OpenDocumentFile(const IDFile& file) {
    InterfacePtr<IDocumentUtils> utils(UtilsBoss::QueryUtils<IDocumentUtils>());
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler() : nullptr);
    UIDRef document;
    if (!handler || handler->Open(file, kFalse, &document) != kSuccess)
        return UIDRef();
    return document;
}

IDocument* DocumentAt(const UIDRef& reference) {
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    return list && reference.GetDataBase() ? list->FindDoc(reference.GetDataBase()) : nullptr;
}

// Reads the copy a document file carries (a document of its own link record only), opening the file
// for the purpose when it is not open and closing it again. False, with the numbered error shown, when
// it cannot be opened or carries no copy.
bool ReadCopyFromDocumentFile(const IDFile& file, CopyHandle* copy, StringPtr name) {
    IDocument* document = FindOpenDocument(file);
    UIDRef openedHere;
    if (!document) {
        openedHere = OpenDocumentFile(file);
        document = DocumentAt(openedHere);
    }
    if (!document) {
        ShowNumberedError(nullptr, kImportOpenDocumentErr);
        return false;
    }
    // Read into a record of its own: the link in memory belongs to the front document.
    DocumentDDFLink link;
    TLWZeroBytes(&link, sizeof link);
    bool noMemory = false;
    const bool linked = AccessDdfLinkRecord(document, kSlugRead, &link, LinkMode(), &noMemory) != 0;
    const bool found = linked && ReadDocumentCopy(document, copy, name, &noMemory);
    if (openedHere.GetDataBase())
        CloseDocumentIfAllowed(openedHere);
    if (noMemory)
        StopForMemory();
    else if (!found)
        ShowNumberedError(nullptr, kNoDefinitionToImportErr);
    return found;
}
} // namespace

OSErr GetDefinitionNameFromHandle(Handle handle, int32 index, StringPtr name, OSErr status) {
    if (status != noErr)
        return status;
    name[0] = 0;
    if (!handle)
        return noErr;
    Handle copy = handle;
    if (TLWDuplicateHandle(&copy) != noErr)
        return kDocumentCopyDuplicateErr;
    Str255 setName;
    TLWCStringToPString(setName, "Temporary RDS");
    RecordDefinitionSet* ring = nullptr;
    RecordDefinitionSet* set = nullptr;
    status = ReadDefinitionSet(setName, 0, copy, &ring, &set, 0, noErr);
    RecordDefinition* definition = nullptr;
    if (status == noErr && set)
        GetDefinitionByIndex(set->definitions, index, &definition, noErr);
    if (definition)
        TLWCopyPStringMax(name, definition->fixed.name, sizeof(Str31));
    DisposeDefinitionRing(&ring);
    TLWDisposeHandle(copy);
    return status;
}

bool16 ReadDocumentLinkOrCurrent(IDocument* document, bool* noMemory) {
    bool wanting = false;
    if (document && AccessDdfLinkRecord(document, kSlugRead, &gDocumentDDFLink, LinkMode(), &wanting))
        return kTrue;
    if (noMemory)
        *noMemory = wanting;
    // The document may well have a link: the current definition's name is no stand-in for it.
    if (wanting)
        return kFalse;
    TLWZeroBytes(&gDocumentDDFLink, sizeof gDocumentDDFLink);
    SetLinkName(GetCurrentDefinitionName());
    return kFalse;
}

bool16 GetEmbeddedDefinitionName(StringPtr name) {
    CopyHandle copy;
    Str255 first;
    const bool found = ReadDocumentCopy(GetFrontDocument(), &copy, first);
    if (found && name)
        TLWCopyPString(name, first);
    return found ? kTrue : kFalse;
}

int16 RestoreMissingDocumentDefinition(int16* changed) {
    IDocument* document = GetFrontDocument();
    if (!document)
        return 0;
    bool noMemory = false;
    if (!ReadDocumentLinkOrCurrent(document, &noMemory)) {
        if (noMemory) {
            StopForMemory();
            return -1;
        }
        WriteLink(document);
        return 0;
    }
    Str255 fixed;
    GetFixedEmbeddedName(fixed);
    if (gMergePrefs.fixedEmbeddedName)
        SetLinkName(fixed);
    RecordDefinition* linked = nullptr;
    if (FindDefinitionByName(LinkName(), &linked, noErr) != noErr || linked)
        return 0;

    CopyHandle copy;
    Str255 copyName;
    const bool hasCopy = ReadDocumentCopy(document, &copy, copyName, &noMemory);
    if (noMemory) {
        StopForMemory();
        return -1;
    }
    if (gMergePrefs.fixedEmbeddedName) {
        if (!hasCopy)
            return 0;
        SetLinkName(copyName);
        if (AdoptAndSelect(copyName, fixed, copy.Get(), 1)) {
            SetLinkName(fixed);
            if (changed)
                *changed = 1;
            SetDefinitionsChanged();
        }
        return 0;
    }
    if (!hasCopy) {
        ShowNumberedErrorWithArgs(nullptr, kNoDefinitionToRestoreErr, LinkName(), nullptr, nullptr);
        return -1;
    }
    SetLinkName(copyName);
    if (!AskToAdoptMissingDefinition(copyName))
        return -1;
    if (!AdoptAndSelect(copyName, copyName, copy.Get(), 1))
        return -1;
    if (changed)
        *changed = 1;
    SetDefinitionsChanged();
    return 0;
}

int16 TransferEmbeddedDefinition(IDocument* source, IDocument* target, const uint8* force, StringPtr name) {
    if (name)
        name[0] = 0;
    if (!source)
        return -1;
    bool noMemory = false;
    if (!ReadDocumentLinkOrCurrent(source, &noMemory))
        return noMemory ? memFullErr : kNoEmbeddedDefinitionErr;
    CopyHandle copy;
    Str255 copyName;
    if (!ReadDocumentCopy(source, &copy, copyName, &noMemory))
        return noMemory ? memFullErr : kNoEmbeddedDefinitionErr;
    if (name)
        TLWCopyPString(name, copyName);
    Str255 adoptedName;
    if (gMergePrefs.fixedEmbeddedName)
        GetFixedEmbeddedName(adoptedName);
    else
        TLWCopyPString(adoptedName, copyName);
    if (DefinitionExists(copyName) && !(force && *force))
        return 0;
    if (!AdoptAndSelect(copyName, adoptedName, copy.Get(), 1))
        return -1;
    SetDefinitionsChanged();
    if (!target)
        return 0;
    SetLinkName(GetCurrentDefinitionName());
    if (!WriteLink(target))
        return -1;
    if (NamesFixedEmbeddedName(LinkName()))
        UpdateDocumentDefinitionLink(target);
    return 0;
}

int16 ImportDefinitionFromDocument(const IDFile& file, uint8 refreshEmbedded, StringPtr name) {
    if (name)
        name[0] = 0;
    CopyHandle copy;
    Str255 copyName;
    if (!ReadCopyFromDocumentFile(file, &copy, copyName))
        return 1;

    IDocument* front = GetFrontDocument();
    bool noMemory = false;
    ReadDocumentLinkOrCurrent(front, &noMemory);
    if (noMemory) {
        StopForMemory();
        return 1;
    }
    const bool frontLinkIsFixed = front && NamesFixedEmbeddedName(LinkName());
    const bool fixedMode = gMergePrefs.fixedEmbeddedName != 0;
    Str255 importName;
    TLWCopyPString(importName, copyName);
    if (!fixedMode && !frontLinkIsFixed) {
        PMString title(kImportNameTitleKey);
        if (LVTRDialogs().ShowGetNameDialog(title, 0, 1, kImportNameLimit, importName, sizeof importName))
            return 1;
    }
    if (fixedMode)
        GetFixedEmbeddedName(importName);
    const bool direct = fixedMode || frontLinkIsFixed || !DefinitionExists(importName);
    if (!direct && !AskToReplaceDefinition(importName))
        return 1;
    if (!AdoptAndSelect(copyName, importName, copy.Get(), 1))
        return 1;
    if (front) {
        WriteLinkNaming(front, GetCurrentDefinitionName());
        if (direct && refreshEmbedded && NamesFixedEmbeddedName(LinkName()))
            UpdateDocumentDefinitionLink(front);
    }
    SetDefinitionsChanged();
    if (name)
        TLWCopyPString(name, importName);
    return 0;
}

void ApplyDocumentLinkedDefinition(IDocument* document, uint8 reportMissing) {
    Str255 fixed;
    GetFixedEmbeddedName(fixed);
    Str255 linkedName;
    TLWCopyPString(linkedName, LinkName());
    if (!SameName(linkedName, fixed) && !gMergePrefs.fixedEmbeddedName) {
        RecordDefinition* linked = nullptr;
        LastStatus = FindDefinitionByName(linkedName, &linked, LastStatus);
        if (linked) {
            SelectCurrentDefinition(linkedName);
        } else if (LastStatus == noErr && reportMissing) {
            if (gMergePrefs.reportMissingLinkedDefinition) {
                LastStatus = kMissingLinkedDefinitionErr;
                SetPendingErrorText(linkedName);
            }
            RulesLoadRuleSet(nullptr, nullptr, nullptr);
        }
    } else {
        CopyHandle copy;
        Str255 copyName;
        bool noMemory = false;
        if (ReadDocumentCopy(document, &copy, copyName, &noMemory) &&
            AdoptAndSelect(copyName, fixed, copy.Get(), SameName(copyName, fixed) ? 0 : 1))
            SetLinkName(fixed);
        if (noMemory)
            StopForMemory();
    }
    SetDefinitionsChanged();
}

void SelectDocumentDefinition(IDocument* document) {
    if (gMergeState.mergeRunning || !document)
        return;
    bool noMemory = false;
    ReadDocumentLinkOrCurrent(document, &noMemory);
    if (noMemory) {
        StopForMemory();
        return;
    }
    if (GetMergeRoutines().isBatchRunInProgress())
        return;
    ApplyDocumentLinkedDefinition(document, 1);
}

void UpdateDocumentDefinitionLink(IDocument* document) {
    // Without a current definition there is nothing to link to.
    if (!document || GetMergeRoutines().isBatchRunInProgress() || GetCurrentDefinitionName()[0] == 0)
        return;
    // Before a save, the error refuses it: the document is kept as it was rather than linked to a
    // definition it may never have named.
    bool noMemory = false;
    ReadDocumentLinkOrCurrent(document, &noMemory);
    if (noMemory) {
        StopForMemory();
        ErrorUtils::PMSetGlobalErrorCode(memFullErr);
        return;
    }
    if (!SameName(LinkName(), GetCurrentDefinitionName()))
        return;
    if (!WriteLinkNaming(document, GetCurrentDefinitionName()))
        return;
    if (!gMergePrefs.storeDefinitionsInDocuments)
        return;
    CopyHandle copy;
    const OSErr status = WriteDefinitionToHandle(GetCurrentDefinitionName(), copy.Out(), noErr);
    if (status != noErr)
        LastStatus = status;
    if (copy.Get()) {
        AccessEmbeddedDdf(document, kSlugWrite, copy.Out(), CopyMode());
        return;
    }
    // A definition that could not be copied for want of memory is still there: the copy the document
    // carries stays.
    if (status == memFullErr) {
        ErrorUtils::PMSetGlobalErrorCode(memFullErr);
        return;
    }
    // Without a definition to copy, a copy that already holds this very definition is kept: it may be
    // all there is of it on this machine.
    CopyHandle carried;
    Str255 carriedName;
    if (ReadDocumentCopy(document, &carried, carriedName, &noMemory) && SameName(carriedName, LinkName()))
        return;
    if (noMemory) {
        StopForMemory();
        ErrorUtils::PMSetGlobalErrorCode(memFullErr);
        return;
    }
    AccessEmbeddedDdf(document, kSlugWrite, nullptr, CopyMode());
}

OSErr StoreDefinitionInFrontDocument(OSErr status) {
    if (status != noErr)
        return status;
    IDocument* document = GetFrontDocument();
    if (!document)
        return noErr;
    SetLinkName(GetCurrentDefinitionName());
    if (!WriteLink(document))
        return noErr;
    CopyHandle copy;
    OSErr written = WriteDefinitionToHandle(GetCurrentDefinitionName(), copy.Out(), noErr);
    if (written == noErr && copy.Get() && !AccessEmbeddedDdf(document, kSlugWrite, copy.Out(), CopyMode()))
        written = kDocumentCopyHandleErr;
    // A pending error is not cleared by a write that went well.
    if (written != noErr)
        LastStatus = written;
    return noErr;
}

StringPtr GetEffectiveDefinitionName() {
    static Str255 name;
    if (!GetMergeRoutines().isBatchRunInProgress())
        TLWCopyPString(name, GetCurrentDefinitionName());
    else if (gMergePrefs.batchUseDocumentDefinition)
        TLWCopyPString(name, LinkName());
    else
        TLWCopyPStringMax(name, gMergePrefs.batchDefinitionName, sizeof gMergePrefs.batchDefinitionName);
    return name;
}
