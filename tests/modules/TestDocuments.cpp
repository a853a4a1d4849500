// A plug-in for the document-file tests: a responder to every document signal, which writes one line
// per signal to "signals.log" in the roaming folder and refuses a refusable signal while a file
// "refuse-SERVICE" lies there; and persistent plug-in data (ITestNote) on documents and page items.
#include "CPMUnknown.h"
#include "ErrorUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentSignalData.h"
#include "IPMStream.h"
#include "IResponder.h"
#include "ISession.h"
#include "ITestNote.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include <fstream>

namespace {
// Both ends belong to the range, so the provider offers 3610 - 3594 + 1 = 17 service IDs.
constexpr uint32 kFirstDocumentSignal = 3594;
constexpr uint32 kLastDocumentSignal = 3610;

// Without a session the bare name is returned, so the file is then looked for in the current
// working directory.
std::string RoamingFile(const std::string& name) {
    ISession* session = GetExecutionContextSession();
    return session ? session->GetRoamingFolder() + "/" + name : name;
}

class DocumentSignalsProvider : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    void GetName(PMString* name) override {
        *name = PMString("Test document signals", PMString::kNoTranslate);
    }
    ServiceID GetServiceID() override { return ServiceID(kFirstDocumentSignal); }
    bool16 HasMultipleIDs() const override { return kTrue; }
    // The IDs are appended and nothing already in the vector is cleared. GetServiceID names just
    // the first of them, which is why HasMultipleIDs has to return true.
    void GetServiceIDs(std::vector<ServiceID>& serviceIDs) override {
        for (uint32 id = kFirstDocumentSignal; id <= kLastDocumentSignal; ++id)
            serviceIDs.push_back(ServiceID(id));
    }
};

class DocumentSignalsResponder : public CResponder {
public:
    using CResponder::CResponder;
    // Writes one line of three fields (service, document name, file name), with "-" for a field
    // that has no value, so the column count stays fixed unless a name contains spaces. A signal
    // manager without document signal data leaves no line.
    void Respond(ISignalMgr* signalMgr) override {
        InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
        if (!data)
            return;
        const std::string service = std::to_string(signalMgr->GetServiceID().Get());
        std::string document = "-";
        const UIDRef ref = data->GetDocument();
        if (ref.GetDataBase()) {
            InterfacePtr<IDocument> face(
                static_cast<IDocument*>(ref.GetDataBase()->Instantiate(ref.GetUID(), IID_IDOCUMENT)));
            if (face)
                document = face->GetName().GetUTF8String();
        }
        const std::string file = data->GetFile().empty() ? "-" : data->GetFile().GetName();
        // The temporary stream closes at the end of the statement, so the line is written out
        // before the refusal below is decided. A refused signal is therefore logged too.
        std::ofstream(RoamingFile("signals.log"), std::ios::app)
            << service << " " << document << " " << file << "\n";
        // Only the file's existence counts, not its content: for service 3594 the file is
        // "refuse-3594". A nonzero global error code is the refusal.
        if (signalMgr->IsRefusable() && std::ifstream(RoamingFile("refuse-" + service)))
            ErrorUtils::PMSetGlobalErrorCode(1);
    }
    void SignalFailed(ISignalMgr* signalMgr) override {
        std::ofstream(RoamingFile("signals.log"), std::ios::app)
            << "failed " << signalMgr->GetServiceID().Get() << "\n";
    }
};

class TestNote : public CPMUnknown<ITestNote> {
public:
    using CPMUnknown::CPMUnknown;
    std::string GetNote() const override { return fNote; }
    // Setting the same note again returns before PreDirty, so it does not mark the object as
    // changed. PreDirty must come before the assignment, while the old value is still in place.
    void SetNote(const std::string& note) override {
        if (note == fNote)
            return;
        PreDirty();
        fNote = note;
    }
    // One method serves both directions, since XferString writes or reads depending on the stream.
    // It works on a copy, so a failed read leaves fNote as it was.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        std::string note = fNote;
        stream->XferString(note);
        if (stream->IsReading() && stream->IsGood())
            fNote = note;
    }

private:
    std::string fNote;
};
} // namespace

REGISTER_IMPLEMENTATION(DocumentSignalsProvider, 0x7F0301);
REGISTER_IMPLEMENTATION(DocumentSignalsResponder, 0x7F0302);
REGISTER_PERSISTENT_IMPLEMENTATION(TestNote, 0x7F0303);
