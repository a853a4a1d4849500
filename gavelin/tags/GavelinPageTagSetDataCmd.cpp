// Writes the command's rule tag identity and buffer into every listed page that carries tag data. The
// pages' kind and name stay, and pages have no adornment.
#include "Command.h"
#include "IDataBase.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include "tags/IGavelinPageTagData.h"

namespace {
// The values to write come from the ILVTRPageTagData on the command itself, so the caller fills
// that and the item list before processing.
class LVTRPageTagSetDataCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ILVTRPageTagData> data(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        // Without items or without its own data the command fails before any page is touched.
        if (items.IsEmpty() || !data) {
            SetError(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<ILVTRPageTagData> page(items.GetRef(i), UseDefaultIID());
            // A listed item without page tag data is passed over and is no error; the remaining
            // pages are still written.
            if (!page)
                continue;
            page->SetOwner(data->GetOwner());
            page->SetAttr1(data->GetAttr1());
            page->SetAttr2(data->GetAttr2());
            page->SetSpare(data->GetSpare());
            // Each page gets a copy of its own, so that no two pages hold the same block and the
            // command keeps its data.
            page->SetData(data->CopyData());
        }
    }

    void DoNotify() override {
        const UIDList& items = GetItemList();
        if (items.IsEmpty())
            return;
        // The first page stands for the whole list: only its subject is notified, then that of the
        // document's root. Observers of other pages learn of the change through the document
        // alone.
        InterfacePtr<ILVTRPageTagData> first(items.GetRef(0), UseDefaultIID());
        if (!first)
            return;
        InterfacePtr<ISubject> page(first.get(), UseDefaultIID());
        if (page)
            page->Change(kLVTRPageTagSetDataCmdBoss, IID_ILVTRPAGETAGDATA, static_cast<ICommand*>(this));
        IDataBase* database = items.GetDataBase();
        InterfacePtr<ISubject> document(database, database->GetRootUID(), UseDefaultIID());
        if (document)
            document->Change(kLVTRPageTagSetDataCmdBoss, IID_ILVTRPAGETAGDATA, static_cast<ICommand*>(this));
    }

    PMString CreateName() override { return PMString("0xE6300kLVTRPageTagSetDataCmdKey"); }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPageTagSetDataCmd, kLVTRPageTagSetDataCmdImpl.Get());
