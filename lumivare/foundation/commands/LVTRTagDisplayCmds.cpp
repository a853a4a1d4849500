/*
 * Changes one tag display setting through the host's command system. ProcessTagDisplayCommand puts
 * the value and the workspace reference on a new command; SetUpTarget takes the database from that
 * reference, and Do keeps the old value and stores the new one through the subclass's GetSetting
 * and SetSetting. DoNotify tells the observers afterwards: the tags-displayed command looks the
 * settings up from the document, while the other two use the reference that Do recorded.
 */
#include "foundation/commands/LVTRTagDisplayCmds.h"

#include "CmdUtils.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentTagData.h"
#include "ISubject.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "widgets/TLWFrontDocument.h"

namespace {
// An object without a subject is passed over without an error.
void SendChange(const IPMUnknown* object, ClassID change, PMIID protocol, void* changedBy) {
    InterfacePtr<ISubject> subject(object, UseDefaultIID());
    if (subject)
        subject->Change(change, protocol, changedBy);
}

InterfacePtr<IDocumentTagData> QuerySettings(const UIDRef& reference) {
    // A reference without a database gives an empty pointer, which the callers test before use.
    IDataBase* database = reference.GetDataBase();
    return InterfacePtr<IDocumentTagData>(database ? static_cast<IDocumentTagData*>(database->Instantiate(
                                                         reference.GetUID(), IID_IDOCUMENTTAGDATA))
                                                   : nullptr);
}

// The settings object's own subject hears the change twice: on the settings' protocol, then on its own.
void NotifySettingsObject(const UIDRef& reference, ClassID change, void* changedBy) {
    InterfacePtr<IDocumentTagData> settings = QuerySettings(reference);
    if (!settings)
        return;
    SendChange(settings.get(), change, IID_IDOCUMENTTAGDATA, changedBy);
    SendChange(settings.get(), change, kLVTRTagDisplayOwnProtocol, changedBy);
}
} // namespace

LVTRTagDisplayCmd::~LVTRTagDisplayCmd() = default;

void LVTRTagDisplayCmd::SetUpTarget() {
    InterfacePtr<IUIDData> reference(this, UseDefaultIID());
    // Without the reference interface the target is null, and Do then fails on the same missing
    // interface.
    SetTarget(reference ? reference->GetItemDataBase() : nullptr);
}

void LVTRTagDisplayCmd::Do() {
    InterfacePtr<IBoolData> value(this, UseDefaultIID());
    InterfacePtr<IUIDData> reference(this, UseDefaultIID());
    if (!value || !reference) {
        SetError(kFailure);
        return;
    }
    // Kept in members because the value getters and the notifications that use the reference read
    // them after Do has returned.
    fNew = value->GetBool();
    fReference = reference->GetRef();
    InterfacePtr<IDocumentTagData> settings = QuerySettings(fReference);
    if (!settings)
        return;
    // Must come before the write: for a setting of 1 changed to 0 this leaves 1 in fPrevious and 0
    // in fNew.
    fPrevious = GetSetting(settings.get());
    SetSetting(settings.get(), fNew);
}

void LVTRSetTagDisplayedCmd::DoNotify() {
    IDataBase* database = GetTarget();
    if (!database)
        return;
    // The root UID of a document's database is the document itself, from which QueryPreferences
    // below finds the settings.
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT)));
    if (!document)
        return;
    InterfacePtr<IPMUnknown> settings(QueryPreferences(IID_IDOCUMENTTAGDATA, document.get()));
    // The change carries a void pointer, so the command is made an ICommand pointer first; an
    // observer must cast it back to that same type.
    if (settings)
        SendChange(settings.get(), kLVTRSetTagDisplayedCmdBoss, IID_IDOCUMENTTAGDATA,
                   static_cast<ICommand*>(this));
}

PMString LVTRSetTagDisplayedCmd::CreateName() {
    return PMString("0x1B9B00kLVTRSetTagDisplayedSequenceStringKey");
}

// GetSetting and SetSetting of one command must address the same flag, or fPrevious would hold the
// value of another setting.
int16 LVTRSetTagDisplayedCmd::GetSetting(const IDocumentTagData* settings) const {
    return settings->GetTagsDisplayed();
}

void LVTRSetTagDisplayedCmd::SetSetting(IDocumentTagData* settings, int16 value) const {
    settings->SetTagsDisplayed(value);
}

void LVTRSetTagHilitedCmd::DoNotify() {
    NotifySettingsObject(GetReference(), kLVTRSetTagHilitedCmdBoss, static_cast<ICommand*>(this));
}

PMString LVTRSetTagHilitedCmd::CreateName() {
    return PMString("0x1B9B00kLVTRSetTagHilitedSequenceStringKey");
}

int16 LVTRSetTagHilitedCmd::GetSetting(const IDocumentTagData* settings) const {
    return settings->GetTagsHilited();
}

void LVTRSetTagHilitedCmd::SetSetting(IDocumentTagData* settings, int16 value) const {
    settings->SetTagsHilited(value);
}

void LVTRSetScrivelChartTagsDisplayedCmd::DoNotify() {
    NotifySettingsObject(GetReference(), kLVTRSetScrivelChartTagsDisplayedCmdBoss,
                         static_cast<ICommand*>(this));
}

PMString LVTRSetScrivelChartTagsDisplayedCmd::CreateName() {
    return PMString("0x1B9B00kLVTRSetScrivelChartTagsDisplayedSequenceStringKey");
}

int16 LVTRSetScrivelChartTagsDisplayedCmd::GetSetting(const IDocumentTagData* settings) const {
    return settings->GetChartTagsDisplayed();
}

void LVTRSetScrivelChartTagsDisplayedCmd::SetSetting(IDocumentTagData* settings, int16 value) const {
    settings->SetChartTagsDisplayed(value);
}

ErrorCode ProcessTagDisplayCommand(ClassID commandClass, int16 value) {
    IDocument* document = GetFrontDocument();
    if (!document)
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IBoolData> data(command.get(), UseDefaultIID());
    InterfacePtr<IUIDData> reference(command.get(), UseDefaultIID());
    // A command whose boss lacks either data interface is refused before anything is set on it.
    if (!command || !data || !reference)
        return kFailure;
    data->Set(value);
    const UIDRef workspace = document->GetDocWorkSpace();
    // Has to be set before processing, since SetUpTarget and Do read it from the command.
    reference->Set(workspace);
    return CmdUtils::ProcessCommand(command.get());
}

// Implementation and boss IDs are numbered separately: offset 0x07 is the boss of the first
// command and also the implementation of the second.
REGISTER_IMPLEMENTATION(LVTRSetTagDisplayedCmd, kLVTRSetTagDisplayedCmdImpl);
REGISTER_IMPLEMENTATION(LVTRSetTagHilitedCmd, kLVTRSetTagHilitedCmdImpl);
REGISTER_IMPLEMENTATION(LVTRSetScrivelChartTagsDisplayedCmd, kLVTRSetScrivelChartTagsDisplayedCmdImpl);
