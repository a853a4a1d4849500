/*
 * Finds out which page items can take a tag name by asking each for its tag data interface,
 * gathers the names in use, and writes a new one through a host command. SetTagName does no
 * filtering, so a mixed selection goes through KeepTaggedItems first.
 */
#include "foundation/commands/LVTRFrameTagHelper.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IPageItemTagData.h"
#include "InterfacePtr.h"

#include <algorithm>

namespace {
// The item's tag data, or null when its boss does not carry any: only those are tagged items.
InterfacePtr<IPageItemTagData> QueryTagData(const UIDList& items, int32 index) {
    IDataBase* database = items.GetDataBase();
    return InterfacePtr<IPageItemTagData>(database ? static_cast<IPageItemTagData*>(database->Instantiate(
                                                         items.At(index), IID_IPAGEITEMTAGDATA))
                                                   : nullptr);
}
} // namespace

LVTRFrameTagHelper::~LVTRFrameTagHelper() = default;

int16 LVTRFrameTagHelper::AnyItemTagged(const UIDList& items) {
    for (int32 i = 0; i < items.Length(); ++i)
        if (QueryTagData(items, i))
            return 1;
    return 0;
}

int32 LVTRFrameTagHelper::CollectTagNames(const UIDList& items, std::vector<PMString>& names) {
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<IPageItemTagData> data = QueryTagData(items, i);
        if (!data)
            continue;
        const PMString name = data->GetTagName();
        // Names the caller already had in the vector count as well. Items named A, B, A with an
        // empty vector leave A, B, and the call returns 3.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return items.Length();
}

void LVTRFrameTagHelper::KeepTaggedItems(UIDList& items) {
    // Runs backwards because Remove moves later items down: going forwards, removing item 1 would
    // put item 2 in its place and the loop would step over it.
    for (int32 i = items.Length() - 1; i >= 0; --i)
        if (!QueryTagData(items, i))
            items.Remove(i);
}

ErrorCode LVTRFrameTagHelper::SetTagName(const UIDList& items, const PMString& name) {
    if (items.IsEmpty())
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetPageItemTagDataCmdBoss));
    InterfacePtr<IPageItemTagData> data(command.get(), IID_IPAGEITEMTAGDATA);
    if (!command || !data)
        return kFailure;
    data->SetTagName(name);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command.get());
}
