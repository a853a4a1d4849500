// A document with one frame, made once for a whole run, whose record storages a target fills with the
// input before each run of a reader: the document's blob (and the older storage it falls back to) and
// the frame's blob of either mode. Every storage is emptied first, so nothing carries over from one
// input to the next.
#pragma once

#include "HostDocuments.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentTagData.h"
#include "IDocumentTagDataArchive.h"
#include "IPageItemTagData.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "UIScript.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

struct FuzzDocumentScene {
    IDocument* document = nullptr;
    UIDRef documentRef;
    UIDRef frame;

    static FuzzDocumentScene& Get() {
        static FuzzDocumentScene scene;
        return scene;
    }

    // Empties every storage and the host's record of alerts.
    void Clear() {
        host::UIScript::Reset();
        Documents()->SetBlob(nullptr, 0);
        for (PMIID iid : {IID_IDOCUMENTTAGDATAARCHIVE, IID_ICATALOGDOCUMENTTAGDATAARCHIVE})
            if (InterfacePtr<IDocumentTagDataArchive> archive = Archive(iid))
                archive->SetBlob(nullptr, 0);
        for (PMIID iid : {IID_IPAGEITEMTAGDATA, IID_ICATALOGPAGEITEMTAGDATA})
            if (InterfacePtr<IPageItemTagData> data = Frame(iid))
                data->SetBlob(nullptr, 0);
    }

    // Stores `bytes` as the blob itself (`raw`), or as a blob that holds one record of `type` with them.
    static void Store(const uint8_t* bytes, uint32 size, uint32 type, bool raw,
                      void (*set)(const void*, uint32, void*), void* target) {
        if (raw) {
            static const uint8_t none = 0;
            set(size ? bytes : &none, size, target);
            return;
        }
        Ptr blob = nullptr;
        if (!ReplaceSlugRecord(&blob, type, bytes, size))
            std::abort();
        set(blob, TLWGetPtrSize(blob), target);
        TLWDisposePtr(blob);
    }

    void StoreOnDocument(const uint8_t* bytes, uint32 size, uint32 type, bool raw, bool older, bool catalog) {
        if (older) {
            InterfacePtr<IDocumentTagDataArchive> archive =
                Archive(catalog ? IID_ICATALOGDOCUMENTTAGDATAARCHIVE : IID_IDOCUMENTTAGDATAARCHIVE);
            if (!archive)
                std::abort();
            Store(
                bytes, size, type, raw,
                [](const void* blob, uint32 n, void* to) {
                    static_cast<IDocumentTagDataArchive*>(to)->SetBlob(blob, n);
                },
                archive.get());
            return;
        }
        InterfacePtr<IDocumentTagData> data = Documents();
        Store(
            bytes, size, type, raw,
            [](const void* blob, uint32 n, void* to) {
                static_cast<IDocumentTagData*>(to)->SetBlob(blob, n);
            },
            data.get());
    }

    void StoreOnFrame(const uint8_t* bytes, uint32 size, uint32 type, bool raw, bool catalog) {
        InterfacePtr<IPageItemTagData> data =
            Frame(catalog ? IID_ICATALOGPAGEITEMTAGDATA : IID_IPAGEITEMTAGDATA);
        if (!data)
            std::abort();
        Store(
            bytes, size, type, raw,
            [](const void* blob, uint32 n, void* to) {
                static_cast<IPageItemTagData*>(to)->SetBlob(blob, n);
            },
            data.get());
    }

    // Before the host's own statics go, which its shutdown would still read.
    ~FuzzDocumentScene() { host::CloseDocument(document); }

private:
    FuzzDocumentScene() {
        host::NewDocumentSettings settings;
        settings.window = false;
        document = host::NewDocument(settings);
        if (!document)
            std::abort();
        documentRef = ::GetUIDRef(document);
        IDataBase* database = documentRef.GetDataBase();
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        if (!spreads)
            std::abort();
        frame = UIDRef(database,
                       host::AddPageItem(UIDRef(database, spreads->GetNthSpreadUID(0)), kSplineItemBoss));
        if (!frame.GetUID().IsValid())
            std::abort();
    }

    InterfacePtr<IDocumentTagData> Documents() const {
        const UIDRef workspace = document->GetDocWorkSpace();
        InterfacePtr<IDocumentTagData> data(workspace, IID_IDOCUMENTTAGDATA);
        if (!data)
            std::abort();
        return data;
    }
    InterfacePtr<IDocumentTagDataArchive> Archive(PMIID iid) const {
        return InterfacePtr<IDocumentTagDataArchive>(document->GetDocWorkSpace(), iid);
    }
    InterfacePtr<IPageItemTagData> Frame(PMIID iid) const {
        return InterfacePtr<IPageItemTagData>(frame, iid);
    }
};
