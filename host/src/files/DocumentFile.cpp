// The application's document operations: each sends its document signals around the work, and a
// refused or failed save or revert leaves the file and the document as they were.
#include "HostDocumentFiles.h"

#include "DocumentSaveChecks.h"

#include "DocumentFileFormat.h"
#include "DocumentSignals.h"
#include "DocumentsInternal.h"
#include "ErrorUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "OutOfMemory.h"
#include "PersistentFiles.h"
#include "StreamUtil.h"
#include "TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace host {
namespace {
#ifdef NDEBUG
bool gSaveChecks = false;
#else
bool gSaveChecks = true;
#endif

UIDRef RefOf(IDocument* document) {
    IDataBase* database = GetDataBase(document);
    return database ? UIDRef(database, database->GetRootUID()) : UIDRef();
}

IDFile FileOf(const IDocument* document) {
    IDFile file;
    if (document)
        document->GetFile(&file);
    return file;
}

PersistentDataBase* DataBaseOf(IDocument* document) {
    // Every document database of the host is a PersistentDataBase.
    return static_cast<PersistentDataBase*>(GetDataBase(document));
}

IDocument* FindOpenFile(const IDFile& file) {
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    for (int32 i = 0; list && i < list->GetDocCount(); ++i) {
        IDocument* document = list->GetNthDoc(i);
        const IDFile open = FileOf(document);
        if (!open.empty() && open.IsSameFile(file))
            return document;
    }
    return nullptr;
}

bool RefusedBy(ErrorCode refusal, const char* what, std::string* problem) {
    if (refusal == kSuccess)
        return false;
    *problem =
        std::string("the ") + what + " was refused by a responder (error " + std::to_string(refusal) + ")";
    return true;
}

// The document's text written to a temporary file beside `path` as it is made, and renamed over it, as
// WriteFileReplacing does with a whole text: nothing is put in place when a piece cannot be written.
// `*error` is the system's error number of a failure (EIO when the system gave none).
bool WriteTextReplacing(const std::string& path, const PersistentDataBase& database, int* error) {
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(
        IDFile(path), StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename));
    if (!stream) {
        *error = errno != 0 ? errno : EIO;
        return false;
    }
    bool written = false;
    try {
        written = WriteDocumentFileText(database, [&stream](const char* text, size_t size) {
            for (size_t done = 0; done < size && stream->IsGood();) {
                const int32 piece = static_cast<int32>(std::min<size_t>(size - done, size_t(1) << 30));
                stream->XferByte(reinterpret_cast<uchar*>(const_cast<char*>(text + done)), piece);
                done += static_cast<size_t>(piece);
            }
            return stream->IsGood() != kFalse;
        });
    } catch (const std::bad_alloc&) {
        // The stream would otherwise put the part written so far in place as it goes.
        stream->SetStreamState(IPMStream::kStreamFailed);
        stream->Close();
        throw;
    }
    // A failed stream removes its temporary file instead of putting it in place.
    if (!written)
        stream->SetStreamState(IPMStream::kStreamFailed);
    if (stream->Close() != kFalse && written)
        return true;
    *error = StreamUtil::GetFileError(stream.get());
    if (*error == 0)
        *error = EIO;
    return false;
}

// The writing behind save, save as and save a copy, between its signals.
ErrorCode WriteDocument(IDocument* document, const IDFile& file, ServiceID before, ServiceID after,
                        const char* what, std::string* problem) {
    if (!IsOpenDocument(document)) {
        *problem = "the document is not open";
        return kFailure;
    }
    if (file.empty()) {
        *problem = "the document has no file yet";
        return kFailure;
    }
    if (RefusedBy(SendDocumentSignal(before, RefOf(document), file, true), what, problem))
        return kDocumentSignalRefusedError;
    PersistentDataBase* database = DataBaseOf(document);
    // A file is written only when it would be read back: a document damaged in memory keeps the old
    // file rather than replace it with one no reader takes. Every save checks the layout hierarchy, whose
    // loops the layout calls do not refuse and a walk of the written file could not leave; the whole
    // check, as opening reads the file, when asked for.
    std::string damage;
    if (!(gSaveChecks ? CheckDocumentForWriting(*database, &damage)
                      : CheckLayoutHierarchy(*database, &damage))) {
        *problem = "document file " + file.GetPath() + ": not written, the document is damaged: " + damage;
        return kFailure;
    }
    // The system would be handed another name: each byte that is not UTF-8 turned into U+FFFD.
    std::u16string decoded;
    if (!UTF8ToUTF16Strict(file.GetPath(), &decoded)) {
        *problem = "document file " + file.GetPath() +
                   ": not written, its name is not well-formed UTF-8, so no file could have that name";
        return kFailure;
    }
    // The file holds the name it is saved under; a write that fails leaves the old name.
    const bool rename = before == kBeforeSaveAsDocSignalResponderService;
    const PMString oldName =
        rename ? NameDocumentAfterFile(document, PMString::FromUTF8(file.GetName(), PMString::kNoTranslate))
               : PMString();
    bool written = false;
    int error = 0;
    try {
        written = WriteTextReplacing(file.GetPath(), *database, &error);
    } catch (const std::bad_alloc&) {
        if (rename)
            NameDocumentAfterFile(document, oldName);
        throw;
    }
    if (!written) {
        if (rename)
            NameDocumentAfterFile(document, oldName);
        *problem =
            "document file " + file.GetPath() + ": could not be written (" + std::strerror(error) + ")";
        return kFailure;
    }
    if (before != kBeforeSaveACopyDocSignalResponderService) {
        document->SetFile(file);
        database->SetModified(kFalse);
    }
    SendDocumentSignal(after, RefOf(document), file);
    return kSuccess;
}
// The document operations are where the application meets a failed heap allocation: the operation
// stops with the out-of-memory error and leaves nothing it had half made. Saying so may itself need
// memory; without it the caller still has the error.
void SayOutOfMemory(std::string* problem, const std::string& what) {
    try {
        *problem = what + ": out of memory";
    } catch (const std::bad_alloc&) {
        problem->clear();
    }
}

// A document the failed operation had already opened goes again, unsaved.
void CloseHalfMade(IDocument* document) {
    if (!IsOpenDocument(document))
        return;
    try {
        CloseDocument(document);
    } catch (const std::bad_alloc&) {
        // The document list let go of it before anything that can fail; the rest is its observers'.
    }
}

ErrorCode WriteDocumentOrSayWhy(IDocument* document, const IDFile& file, ServiceID before, ServiceID after,
                                const char* what, std::string* problem) {
    try {
        return WriteDocument(document, file, before, after, what, problem);
    } catch (const std::bad_alloc&) {
        SayOutOfMemory(problem, "document file " + file.GetPath() + ": not written");
        return kOutOfMemoryError;
    }
}
} // namespace

namespace DocumentFile {
namespace {
IDocument* NewWithSignals(const NewDocumentSettings& settings, IDocument** made);
// What an open had made when it stopped: the database read, and the document once it was opened.
struct HalfOpened {
    const PersistentDataBase* database = nullptr;
    IDocument* document = nullptr;
};
IDocument* OpenWithSignals(const IDFile& file, bool window, std::string* problem, HalfOpened* made);
ErrorCode CloseWithSignals(IDocument* document);
IDocument* RevertWithSignals(IDocument* document, std::string* problem);
} // namespace

void SetSaveChecks(bool on) {
    gSaveChecks = on;
}

bool SaveChecks() {
    return gSaveChecks;
}

IDocument* New(const NewDocumentSettings& settings) {
    IDocument* document = nullptr;
    try {
        return NewWithSignals(settings, &document);
    } catch (const std::bad_alloc&) {
        ErrorUtils::PMSetGlobalErrorCode(kOutOfMemoryError);
        CloseHalfMade(document);
        return nullptr;
    }
}

namespace {
IDocument* NewWithSignals(const NewDocumentSettings& settings, IDocument** made) {
    SendDocumentSignal(kBeforeNewDocSignalResponderService, UIDRef(), IDFile());
    NewDocumentSettings withoutWindow = settings;
    withoutWindow.window = false;
    IDocument* document = NewDocument(withoutWindow);
    if (!document)
        return nullptr;
    *made = document;
    SendDocumentSignal(kDuringNewDocSignalResponderService, RefOf(document), IDFile());
    SendDocumentSignal(kAfterNewDocSignalResponderService, RefOf(document), IDFile());
    // The window comes after the signal, so that an observer attached there hears the front change. A
    // responder may have closed the document again.
    if (!IsOpenDocument(document))
        return nullptr;
    if (settings.window)
        OpenDocumentWindow(document);
    return document;
}

} // namespace

IDocument* Open(const IDFile& file, bool window, std::string* problem) {
    HalfOpened made;
    try {
        return OpenWithSignals(file, window, problem, &made);
    } catch (const std::bad_alloc&) {
        CloseHalfMade(made.document);
        // The streams it carried for absent modules go with it, whether or not it was ever opened.
        if (made.database)
            ForgetCarriedStreams(made.database);
        SayOutOfMemory(problem, "document file " + file.GetPath() + ": not opened");
        return nullptr;
    }
}

namespace {
IDocument* OpenWithSignals(const IDFile& file, bool window, std::string* problem, HalfOpened* made) {
    if (IDocument* open = FindOpenFile(file)) {
        if (window && !BringDocumentToFront(open))
            OpenDocumentWindow(open);
        return open;
    }
    // The whole file is read and checked first: a file that is refused sends no signal.
    std::unique_ptr<PersistentDataBase> database = ReadDocumentFile(file, problem);
    if (!database)
        return nullptr;
    made->database = database.get();
    SendDocumentSignal(kBeforeOpenDocSignalResponderService, UIDRef(), file);
    const PersistentDataBase* opened = database.get();
    IDocument* document = AddOpenedDocument(std::move(database));
    if (!document) {
        ForgetCarriedStreams(opened);
        *problem = "document file " + file.GetPath() + ": its root is no document";
        return nullptr;
    }
    made->document = document;
    document->SetFile(file);
    SendDocumentSignal(kDuringOpenDocSignalResponderService, RefOf(document), file);
    SendDocumentSignal(kAfterOpenDocSignalResponderService, RefOf(document), file);
    if (!IsOpenDocument(document)) {
        *problem = "document file " + file.GetPath() + ": a responder closed it while it was opened";
        return nullptr;
    }
    if (window)
        OpenDocumentWindow(document);
    return document;
}

} // namespace

ErrorCode Save(IDocument* document, std::string* problem) {
    return WriteDocumentOrSayWhy(document, FileOf(document), kBeforeSaveDocSignalResponderService,
                                 kAfterSaveDocSignalResponderService, "save", problem);
}

ErrorCode SaveAs(IDocument* document, const IDFile& file, std::string* problem) {
    return WriteDocumentOrSayWhy(document, file, kBeforeSaveAsDocSignalResponderService,
                                 kAfterSaveAsDocSignalResponderService, "save as", problem);
}

ErrorCode SaveACopy(IDocument* document, const IDFile& file, std::string* problem) {
    const ErrorCode result =
        WriteDocumentOrSayWhy(document, file, kBeforeSaveACopyDocSignalResponderService,
                              kDuringSaveACopyDocSignalResponderService, "save a copy", problem);
    if (result != kSuccess)
        return result;
    // The copy is whole on disk; a responder that could not hear of it for want of memory makes the
    // save a failure the caller is told of, never an exception out of the save.
    try {
        SendDocumentSignal(kAfterSaveACopyDocSignalResponderService, RefOf(document), file);
    } catch (const std::bad_alloc&) {
        SayOutOfMemory(problem, "document file " + file.GetPath() + ": written, but not announced");
        return kFailure;
    }
    return kSuccess;
}

IDocument* Revert(IDocument* document, std::string* problem) {
    try {
        return RevertWithSignals(document, problem);
    } catch (const std::bad_alloc&) {
        SayOutOfMemory(problem, "the document was not reverted");
        return nullptr;
    }
}

ErrorCode Close(IDocument* document) {
    if (!IsOpenDocument(document))
        return kFailure;
    try {
        return CloseWithSignals(document);
    } catch (const std::bad_alloc&) {
        // A close is not refused for want of memory: the document goes even if a signal could not.
        CloseHalfMade(document);
        return kOutOfMemoryError;
    }
}

namespace {
IDocument* RevertWithSignals(IDocument* document, std::string* problem) {
    if (!IsOpenDocument(document)) {
        *problem = "the document is not open";
        return nullptr;
    }
    const IDFile file = FileOf(document);
    if (file.empty()) {
        *problem = "the document was never saved: there is nothing to revert to";
        return nullptr;
    }
    std::unique_ptr<PersistentDataBase> database = ReadDocumentFile(file, problem);
    if (!database)
        return nullptr;
    if (RefusedBy(SendDocumentSignal(kBeforeRevertDocSignalResponderService, RefOf(document), file, true),
                  "revert", problem)) {
        ForgetCarriedStreams(database.get());
        return nullptr;
    }
    const PersistentDataBase* replacement = database.get();
    IDocument* reverted = ReplaceOpenDocument(document, std::move(database));
    if (!reverted) {
        ForgetCarriedStreams(replacement);
        *problem = "document file " + file.GetPath() + ": its root is no document";
        return nullptr;
    }
    reverted->SetFile(file);
    SendDocumentSignal(kAfterRevertDocSignalResponderService, RefOf(reverted), file);
    return reverted;
}

ErrorCode CloseWithSignals(IDocument* document) {
    const IDFile file = FileOf(document);
    SendDocumentSignal(kBeforeCloseDocSignalResponderService, RefOf(document), file);
    const ErrorCode result = CloseDocument(document);
    SendDocumentSignal(kAfterCloseDocSignalResponderService, UIDRef(), file);
    return result;
}
} // namespace
} // namespace DocumentFile
} // namespace host
