// Writes the command's rule tag data into every listed frame that carries tag data, and keeps the rules
// frame-tag adornment on exactly the frames whose data holds a rule tag. The host's undo restores the
// tag data and adornment lists it marked dirty, so the command keeps no copy of its own. With its
// IBoolData set it only names the frames' tag data and leaves their tags alone.
#include "CmdUtils.h"
#include "Command.h"
#include "HostIDs.h"
#include "IBoolData.h"
#include "IClassIDData.h"
#include "IDataBase.h"
#include "IPageItemAdornmentList.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "slugs/LVTRSlugStore.h"

#include "tags/IGavelinFrameTagData.h"
#include "tags/RuleSlugStore.h"
#include "tags/RuleTagRecord.h"

namespace {
// Do writes the data and then brings the adornments into line through a second command; DoNotify
// tells the observers. The values to write are read from the ILVTRFrameTagData on the command
// itself, which has to be filled before the command is processed.
class LVTRFrameTagSetDataCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ILVTRFrameTagData> data(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        if (items.IsEmpty() || !data) {
            SetError(kFailure);
            return;
        }
        InterfacePtr<IBoolData> namesOnly(this, UseDefaultIID());
        // The names-only path returns before the adornment work, since a name does not change
        // whether a frame holds a rule tag.
        if (namesOnly && namesOnly->GetBool()) {
            SetNames(*data);
            return;
        }
        // One answer serves the whole list, because every frame receives the same data. Data
        // without a record of type kRuleTagSlugType counts as untagged, so such data also takes
        // the adornment away.
        const bool tagged = FindSlugRecord(data->GetData(), kRuleTagSlugType, nullptr, nullptr) != 0;
        // Collected before any frame is written, from the adornments as they stand and the new
        // state in `tagged`.
        const UIDList changes = AdornmentChanges(tagged);
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<ILVTRFrameTagData> target(items.GetRef(i), UseDefaultIID());
            // CopyData runs once for every target, so the frames and the command do not share one
            // block.
            if (target)
                target->SetAll(data->GetOwner(), data->GetAttr1(), data->GetAttr2(), data->GetSpare(),
                               data->GetKind(), data->CopyData());
        }
        // When the adornments already agree, as when one tag replaces another, no second command
        // is run.
        if (!changes.IsEmpty())
            ChangeAdornments(changes, tagged);
    }

    void DoNotify() override {
        const UIDList& items = GetItemList();
        if (items.IsEmpty())
            return;
        // Only the first item's subject is notified. An observer that must hear of changes to any
        // listed item has to attach to the document's root, which is notified below. If the first
        // item has no tag data, neither is notified.
        InterfacePtr<ILVTRFrameTagData> first(items.GetRef(0), UseDefaultIID());
        if (!first)
            return;
        InterfacePtr<ISubject> item(first.get(), UseDefaultIID());
        if (item)
            item->Change(kLVTRFrameTagSetDataCmdBoss, IID_ILVTRFRAMETAGDATA, static_cast<ICommand*>(this));
        IDataBase* database = items.GetDataBase();
        InterfacePtr<ISubject> document(database, database->GetRootUID(), UseDefaultIID());
        if (document)
            document->Change(kLVTRFrameTagSetDataCmdBoss, IID_ILVTRFRAMETAGDATA,
                             static_cast<ICommand*>(this));
    }

    PMString CreateName() override { return PMString("0xE6300kLVTRFrameTagSetDataCmdKey"); }

private:
    void SetNames(const ILVTRFrameTagData& data) {
        const UIDList& items = GetItemList();
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<ILVTRFrameTagData> target(items.GetRef(i), UseDefaultIID());
            if (target)
                target->SetName(data.GetName());
        }
    }

    // The adorned items whose adornment does not yet say what `tagged` says, each once.
    UIDList AdornmentChanges(bool tagged) const {
        const UIDList& items = GetItemList();
        UIDList changes(items.GetDataBase());
        for (int32 i = 0; i < items.Length(); ++i) {
            // The adornment may sit on another item than the listed one. Several listed items can
            // then lead to the same adorned item, which is why the list is searched before
            // appending.
            const UIDRef adorned = ResolveAdornedItem(items.GetRef(i));
            InterfacePtr<ILVTRFrameTagData> target(items.GetRef(i), UseDefaultIID());
            if (!target || !adorned.GetUID().IsValid())
                continue;
            InterfacePtr<IPageItemAdornmentList> adornments(adorned, UseDefaultIID());
            // An item without an adornment list counts as not adorned.
            const bool present =
                adornments && adornments->HasAdornment(kLVTRRulesFrameTagAdornmentBoss,
                                                       IPageItemAdornmentList::kAdornmentDrawOrderMask);
            // With `tagged` true, an item without the adornment is listed and one that has it is
            // left out; with false it is the other way round. The whole list can therefore go to a
            // single add or a single remove command.
            if (present != tagged && changes.Location(adorned.GetUID()) < 0)
                changes.Append(adorned.GetUID());
        }
        return changes;
    }

    void ChangeAdornments(const UIDList& changes, bool tagged) {
        InterfacePtr<ICommand> command(
            CmdUtils::CreateCommand(tagged ? kAddPageItemAdornmentCmdBoss : kRemovePageItemAdornmentCmdBoss));
        InterfacePtr<IClassIDData> adornment(command.get(), UseDefaultIID());
        // The tag data has been written by now, so the failure must be reported through SetError
        // for the command not to pass as successful.
        if (!command || !adornment) {
            SetError(kFailure);
            return;
        }
        adornment->Set(kLVTRRulesFrameTagAdornmentBoss);
        command->SetItemList(changes);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        // Only a failure is taken over; a success leaves the error state of this command alone.
        if (error != kSuccess)
            SetError(error);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRFrameTagSetDataCmd, kLVTRFrameTagSetDataCmdImpl.Get());
