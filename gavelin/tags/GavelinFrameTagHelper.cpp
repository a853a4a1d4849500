/*
 * Answers questions about a list of page items and renames their tag data. An item counts as
 * tagged when it has the ILVTRFrameTagData interface, whatever that data holds. The queries read
 * the items directly, while the renaming goes through the frame set-data command.
 */
#include "tags/GavelinFrameTagHelper.h"

#include "CmdUtils.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "InterfacePtr.h"

#include "tags/IGavelinFrameTagData.h"

#include <algorithm>

namespace {
bool CarriesTagData(const UIDRef& item) {
    return InterfacePtr<ILVTRFrameTagData>(item, UseDefaultIID()) != nullptr;
}
} // namespace

bool LVTRFrameTagHelper::AnyItemTagged(const UIDList& items) const {
    for (int32 i = 0; i < items.Length(); ++i)
        if (CarriesTagData(items.GetRef(i)))
            return true;
    return false;
}

int32 LVTRFrameTagHelper::CollectTagNames(const UIDList& items, std::vector<PMString>* names) const {
    // A null `names` skips the loop, and the item count is still answered.
    for (int32 i = 0; names && i < items.Length(); ++i) {
        InterfacePtr<ILVTRFrameTagData> data(items.GetRef(i), UseDefaultIID());
        // Names keep the order in which they are first met, and those already in the vector count
        // too: A, B, A adds A and B.
        if (data && std::find(names->begin(), names->end(), data->GetName()) == names->end())
            names->push_back(data->GetName());
    }
    return items.Length();
}

void LVTRFrameTagHelper::KeepTaggedItems(UIDList* items) const {
    // Runs backwards because removing entry i moves the later ones down; going forwards would skip
    // the entry after each removal.
    for (int32 i = items->Length() - 1; i >= 0; --i)
        if (!CarriesTagData(items->GetRef(i)))
            items->Remove(i);
}

ErrorCode LVTRFrameTagHelper::SetTagName(const UIDList& items, const PMString& name) const {
    if (items.IsEmpty())
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kLVTRFrameTagSetDataCmdBoss));
    InterfacePtr<ILVTRFrameTagData> data(command.get(), UseDefaultIID());
    InterfacePtr<IBoolData> namesOnly(command.get(), UseDefaultIID());
    if (!command || !data || !namesOnly)
        return kFailure;
    data->SetName(name);
    // Switches the command to its names-only path; without it, the command's other fields and its
    // data would overwrite those of the items.
    namesOnly->Set(kTrue);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command.get());
}
