// The document's swatches: the list on the workspace, each swatch's name and colour, and the utility
// that finds and makes swatches by name.
#include "ISwatchList.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISwatchInfo.h"
#include "ISwatchUtils.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentFields.h"
#include "StylesInternal.h"
#include "WideString.h"

#include <algorithm>

namespace host {
namespace {
constexpr PMReal kMostPercent = 100;

class SwatchListImpl : public CPMUnknown<ISwatchList> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetSwatchCount() const override { return fSwatches.Count(); }
    UID GetNthSwatchUID(int32 index) const override { return fSwatches.At(index); }
    // Opens the listed swatches one by one and returns the first whose name matches, or
    // kInvalidUID. An entry that yields no swatch interface is passed over.
    UID FindByName(const PMString& name) const override {
        IDataBase* database = GetDataBase(this);
        for (int32 i = 0; i < fSwatches.Count(); ++i) {
            InterfacePtr<ISwatchInfo> swatch(
                static_cast<ISwatchInfo*>(database->Instantiate(fSwatches.At(i), IID_ISWATCHINFO)));
            if (swatch && swatch->GetName() == name)
                return fSwatches.At(i);
        }
        return kInvalidUID;
    }
    void AddSwatch(UID swatch) override {
        // An invalid UID or one already listed is ignored without notice, so the list holds each
        // swatch added here once.
        if (swatch.IsValid() && fSwatches.IndexOf(swatch) < 0)
            InsertUndoable(this, &SwatchListImpl::fSwatches, swatch, -1);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { fSwatches.Xfer(stream); }

private:
    UIDSequence fSwatches;
};

// Brings a value into the range 0 to 100: 150 becomes 100 and -5 becomes 0.
PMReal Percent(PMReal value) {
    // NaN is no percentage either: it becomes 0.
    return value > 0 ? std::min(value, kMostPercent) : PMReal(0);
}

class SwatchInfoImpl : public CPMUnknown<ISwatchInfo> {
public:
    using CPMUnknown::CPMUnknown;

    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override { ChangeName(*this, fName, name); }
    SwatchKind GetKind() const override { return fKind; }
    // A swatch of another kind reports a default CMYK even if fColor still holds an earlier
    // process colour, since SetKind changes the kind alone.
    CMYK GetCMYK() const override { return fKind == kProcessColor ? fColor : CMYK(); }
    void SetProcessColor(const CMYK& color) override {
        const CMYK clamped{Percent(color.cyan), Percent(color.magenta), Percent(color.yellow),
                           Percent(color.black)};
        // The comparison uses the clamped colour, so setting cyan 120 on a process swatch that
        // already holds 100, with the other inks equal, does not dirty the object.
        if (fKind == kProcessColor && fColor == clamped)
            return;
        PreDirty();
        fKind = kProcessColor;
        fColor = clamped;
    }
    void SetKind(SwatchKind kind) override {
        // The range test relies on kNoColor being the lowest kind and kProcessColor the highest.
        if (kind < kNoColor || kind > kProcessColor)
            return;
        ChangeField(*this, fKind, kind);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // The same transfer calls serve reading and writing, so they work on local copies and the
        // members change only after a read has passed its checks. The order of the calls is the
        // stored format.
        WideString name(fName);
        int16 kind = fKind;
        CMYK color = fColor;
        stream->XferString(name);
        stream->XferInt16(kind);
        stream->XferReal(color.cyan);
        stream->XferReal(color.magenta);
        stream->XferReal(color.yellow);
        stream->XferReal(color.black);
        if (stream->IsWriting())
            return;
        // A kind this host does not know, or a colour outside 0..100, is a damaged swatch.
        const CMYK clamped{Percent(color.cyan), Percent(color.magenta), Percent(color.yellow),
                           Percent(color.black)};
        // Comparing with the clamped copy tests all four inks at once: a stored 120 clamps to 100,
        // differs, and marks the stream as ended.
        if (!stream->IsGood() || kind < kNoColor || kind > kProcessColor || !(clamped == color)) {
            stream->SetStreamState(IPMStream::kStreamEnd);
            return;
        }
        fName = PMString(name, PMString::kNoTranslate);
        fKind = static_cast<SwatchKind>(kind);
        fColor = color;
    }

private:
    PMString fName = PMString("", PMString::kNoTranslate);
    SwatchKind fKind = kNoColor;
    CMYK fColor;
};

class SwatchUtilsImpl : public CPMUnknown<ISwatchUtils> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetSwatchUID(IDataBase* database, const PMString& name) const override {
        InterfacePtr<ISwatchList> swatches(QuerySwatchList(database));
        return swatches ? swatches->FindByName(name) : kInvalidUID;
    }
    PMString GetSwatchName(IDataBase* database, UID swatch) const override {
        InterfacePtr<ISwatchInfo> info(
            database && swatch.IsValid()
                ? static_cast<ISwatchInfo*>(database->Instantiate(swatch, IID_ISWATCHINFO))
                : nullptr);
        return info ? info->GetName() : PMString("", PMString::kNoTranslate);
    }
    UID CreateProcessSwatch(IDataBase* database, const PMString& name, PMReal cyan, PMReal magenta,
                            PMReal yellow, PMReal black) const override {
        return MakeSwatch(database, name, ISwatchInfo::kProcessColor, {cyan, magenta, yellow, black});
    }
};
} // namespace

// Goes from the database's root object to the document, then to its workspace and the list there.
// Null comes back if the database, document or workspace is missing. The caller owns the returned
// reference.
ISwatchList* QuerySwatchList(IDataBase* database) {
    InterfacePtr<IDocument> document(
        database ? static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT))
                 : nullptr);
    const UIDRef workspace = document ? document->GetDocWorkSpace() : UIDRef();
    return workspace.GetDataBase() && workspace.GetUID().IsValid()
               ? static_cast<ISwatchList*>(database->Instantiate(workspace.GetUID(), IID_ISWATCHLIST))
               : nullptr;
}

UID MakeSwatch(IDataBase* database, const PMString& name, ISwatchInfo::SwatchKind kind,
               const ISwatchInfo::CMYK& color) {
    InterfacePtr<ISwatchList> swatches(QuerySwatchList(database));
    // A null database stops here too, because QuerySwatchList then returns null. Names stay
    // unique: asking for one that exists gives kInvalidUID, not the existing swatch's UID.
    if (!swatches || name.empty() || swatches->FindByName(name).IsValid())
        return kInvalidUID;
    // A document out of UIDs makes none and posts kNoUIDLeftError.
    const UID uid = database->NewUID(kSwatchBoss);
    InterfacePtr<ISwatchInfo> swatch(
        uid.IsValid() ? static_cast<ISwatchInfo*>(database->Instantiate(uid, IID_ISWATCHINFO)) : nullptr);
    if (!swatch)
        return kInvalidUID;
    swatch->SetName(name);
    // The colour counts only for a process swatch; for other kinds it is ignored.
    if (kind == ISwatchInfo::kProcessColor)
        swatch->SetProcessColor(color);
    else
        swatch->SetKind(kind);
    // Listed last, once name and colour are set, so FindByName does not meet a half-made swatch.
    swatches->AddSwatch(uid);
    return uid;
}

void RegisterSwatchImplementations() {
    // The list and the swatches have a ReadWrite and are registered as persistent; the utility has
    // no data of its own to store.
    RegisterPersistentHostImplementation<SwatchListImpl>(kSwatchListImpl);
    RegisterPersistentHostImplementation<SwatchInfoImpl>(kSwatchInfoImpl);
    RegisterHostImplementation<SwatchUtilsImpl>(kSwatchUtilsImpl);
}
} // namespace host
