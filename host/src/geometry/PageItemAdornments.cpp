// A page item's adornment list, the commands that add and remove adornments, and the class-ID data
// those commands carry.
#include "Command.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IAdornmentShape.h"
#include "IClassIDData.h"
#include "IDataBase.h"
#include "IPMStream.h"
#include "IPageItemAdornmentList.h"
#include "InterfacePtr.h"
#include "PersistentFields.h"

#include <algorithm>
#include <vector>

namespace host {
namespace {
// More adornments than any item carries; keeps a damaged count from running away.
constexpr int32 kMaxAdornments = 1 << 16;

struct Adornment {
    ClassID cls;
    int32 drawOrder = 0;
};

class PageItemAdornmentListImpl : public CPMUnknown<IPageItemAdornmentList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetAdornmentCount() const override { return static_cast<int32>(fAdornments.size()); }
    ClassID GetNthAdornmentClass(int32 index) const override {
        return InRange(index) ? fAdornments[static_cast<size_t>(index)].cls : ClassID();
    }
    int32 GetNthAdornmentDrawOrder(int32 index) const override {
        return InRange(index) ? fAdornments[static_cast<size_t>(index)].drawOrder : 0;
    }
    bool16 HasAdornment(ClassID cls, int32 drawOrderMask) const override {
        const auto found = Find(cls);
        return found != fAdornments.end() && (found->drawOrder & drawOrderMask) != 0 ? kTrue : kFalse;
    }
    bool16 AddAdornment(ClassID cls, int32 drawOrderBits) override {
        if (!cls.IsValid() || Find(cls) != fAdornments.end())
            return kFalse;
        PreDirty();
        fAdornments.push_back(Adornment{cls, drawOrderBits});
        return kTrue;
    }
    bool16 RemoveAdornment(ClassID cls) override {
        const auto found = Find(cls);
        if (found == fAdornments.end())
            return kFalse;
        PreDirty();
        fAdornments.erase(found);
        return kTrue;
    }

    // An int32 count, then each adornment: int32 class ID, int32 draw-order bits. A class listed twice
    // is damage.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](std::vector<Adornment>& adornments) {
                int32 count = static_cast<int32>(adornments.size());
                stream->XferInt32(count);
                if (stream->IsReading() && (count < 0 || count > kMaxAdornments)) {
                    stream->SetStreamState(IPMStream::kStreamEnd);
                    return;
                }
                if (stream->IsReading())
                    adornments.clear();
                for (int32 i = 0; i < count && stream->IsGood(); ++i) {
                    Adornment adornment =
                        stream->IsWriting() ? adornments[static_cast<size_t>(i)] : Adornment();
                    uint32 cls = adornment.cls.Get();
                    stream->XferInt32(cls);
                    stream->XferInt32(adornment.drawOrder);
                    if (stream->IsWriting())
                        continue;
                    if (!ClassID(cls).IsValid() || Find(adornments, ClassID(cls)) != adornments.end()) {
                        stream->SetStreamState(IPMStream::kStreamEnd);
                        return;
                    }
                    adornment.cls = ClassID(cls);
                    adornments.push_back(adornment);
                }
            },
            fAdornments);
    }

private:
    bool InRange(int32 index) const { return index >= 0 && index < GetAdornmentCount(); }
    static std::vector<Adornment>::const_iterator Find(const std::vector<Adornment>& list, ClassID cls) {
        return std::find_if(list.begin(), list.end(), [cls](const Adornment& a) { return a.cls == cls; });
    }
    std::vector<Adornment>::const_iterator Find(ClassID cls) const { return Find(fAdornments, cls); }

    std::vector<Adornment> fAdornments;
};

class ClassIDDataImpl : public CPMUnknown<IClassIDData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(ClassID cls) override { fClass = cls; }
    ClassID GetClassID() const override { return fClass; }

private:
    ClassID fClass;
};

// The draw order an adornment of class `cls` asks for. A class that no loaded module defines (its
// module is absent in this run) is still carried, and would draw over the item as adornments do.
int32 DrawOrderOf(ClassID cls) {
    InterfacePtr<IAdornmentShape> adornment(CreateObject2<IAdornmentShape>(cls));
    return adornment ? adornment->GetDrawOrderBits() : kAdornmentAfterShape;
}

// Adds (kAdd) or removes the adornment class of the command's class-ID data on every item of its list.
// An item that already has (or lacks) it is left alone; an item that can carry no adornments, or a
// command without a class, fails the command, and every change it made is taken back.
template <bool kAdd> class PageItemAdornmentCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IClassIDData> data(this, UseDefaultIID());
        const ClassID cls = data ? data->GetClassID() : ClassID();
        const UIDList& items = GetItemList();
        IDataBase* database = items.GetDataBase();
        if (!cls.IsValid() || !database || items.IsEmpty()) {
            SetError(kFailure);
            return;
        }
        const int32 drawOrder = kAdd ? DrawOrderOf(cls) : 0;
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IPageItemAdornmentList> list(static_cast<IPageItemAdornmentList*>(
                database->Instantiate(items.At(i), IID_IPAGEITEMADORNMENTLIST)));
            if (!list) {
                SetError(kFailure);
                return;
            }
            if (kAdd)
                list->AddAdornment(cls, drawOrder);
            else
                list->RemoveAdornment(cls);
        }
    }
    PMString CreateName() override {
        return PMString(kAdd ? "Add Adornment" : "Remove Adornment", PMString::kNoTranslate);
    }
};
} // namespace

void RegisterAdornmentImplementations() {
    RegisterPersistentHostImplementation<PageItemAdornmentListImpl>(kPageItemAdornmentListImpl);
    RegisterHostImplementation<ClassIDDataImpl>(kClassIDDataImpl);
    RegisterHostImplementation<PageItemAdornmentCmd<true>>(kAddPageItemAdornmentCmdImpl);
    RegisterHostImplementation<PageItemAdornmentCmd<false>>(kRemovePageItemAdornmentCmdImpl);
}
} // namespace host
