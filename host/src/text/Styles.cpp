// The document's paragraph and character styles: the two style group managers on the workspace and the
// style bosses they list.
#include "IStyleGroupManager.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IStyleInfo.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentFields.h"
#include "StylesInternal.h"

namespace host {
namespace {
// Keeps the styles of one kind as UIDs, an optional root plus an ordered list, and keeps on every
// style object its name and the style it is based on. The two halves meet only through UIDs: a
// search by name walks the manager's positions and asks StyleName for the name held by the
// IStyleInfo of the object. One manager class is registered under two implementation IDs, for
// paragraph and for character styles, so a change to it affects both lists.
class StyleGroupManagerImpl : public CPMUnknown<IStyleGroupManager> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetRootStyleUID() const override { return fRoot; }
    int32 GetStyleCount() const override { return (fRoot.IsValid() ? 1 : 0) + fStyles.Count(); }
    // A valid root takes position 0 and moves the list up by one: with a root and two listed
    // styles the count is 3, and index 2 reads fStyles.At(1).
    UID GetNthStyleUID(int32 index) const override {
        if (!fRoot.IsValid())
            return fStyles.At(index);
        return index == 0 ? fRoot : fStyles.At(index - 1);
    }
    UID FindByName(const PMString& name) const override {
        // The root is compared first, then the list in order, so the first of two equal names
        // wins.
        for (int32 i = 0; i < GetStyleCount(); ++i) {
            const UID style = GetNthStyleUID(i);
            if (StyleName(GetDataBase(this), style) == name)
                return style;
        }
        return kInvalidUID;
    }
    void SetRootStyle(UID style) override { ChangeField(*this, fRoot, style); }
    void AddStyle(UID style) override {
        // An invalid UID, the root and a style already listed are passed over silently, so adding
        // twice is harmless.
        if (style.IsValid() && style != fRoot && fStyles.IndexOf(style) < 0)
            InsertUndoable(this, &StyleGroupManagerImpl::fStyles, style, -1);
    }

    // The list of styles streams in place; only the root waits for a good read.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [this, stream](UID& root) {
                // Root first, then the list: this order is the saved layout, shared by reading and
                // writing.
                XferUID(stream, root);
                fStyles.Xfer(stream);
            },
            fRoot);
    }

private:
    UID fRoot;
    UIDSequence fStyles;
};

class StyleInfoImpl : public CPMUnknown<IStyleInfo> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override { ChangeName(*this, fName, name); }
    UID GetBasedOn() const override { return fBasedOn; }
    void SetBasedOn(UID style) override { ChangeField(*this, fBasedOn, style); }

    // A style's name is the user's text in any script: kept as UTF-16.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](PMString& name, UID& basedOn) {
                XferUserText(stream, name);
                XferUID(stream, basedOn);
            },
            fName, fBasedOn);
    }

private:
    PMString fName = PMString("", PMString::kNoTranslate);
    UID fBasedOn;
};
} // namespace

PMString StyleName(IDataBase* database, UID style) {
    InterfacePtr<IStyleInfo> info(database && style.IsValid()
                                      ? static_cast<IStyleInfo*>(database->Instantiate(style, IID_ISTYLEINFO))
                                      : nullptr);
    return info ? info->GetName() : PMString("", PMString::kNoTranslate);
}

void RegisterStyleImplementations() {
    RegisterPersistentHostImplementation<StyleGroupManagerImpl>(kParaStyleGroupManagerImpl);
    RegisterPersistentHostImplementation<StyleGroupManagerImpl>(kCharStyleGroupManagerImpl);
    RegisterPersistentHostImplementation<StyleInfoImpl>(kStyleInfoImpl);
}
} // namespace host
