#include "SessionWorkspace.h"
#include "JsonAllocator.h"

#include "InterruptedSaves.h"

#include "BossTable.h"
#include "CreateObject.h"
#include "FileUtils.h"
#include "HostFolders.h"
#include "IPMStream.h"
#include "IWorkspace.h"
#include "ImplementationStore.h"
#include "InterfacePtr.h"
#include "PersistentDataBase.h"
#include "PersistentFiles.h"
#include "RawFileIO.h"
#include "StreamUtil.h"
#include "UserInterface.h"
#include "WideString.h"

#include <boost/filesystem.hpp>

#include <map>
#include <memory>

namespace fs = boost::filesystem;

namespace host {
namespace {
constexpr char kFormatName[] = "dtphost session workspace";
constexpr int kFormatVersion = 1;
constexpr char kFolderName[] = "dtphost";
constexpr char kFileName[] = "SessionWorkspace.json";
// Where a file this host could not read is kept when the workspace is next written.
constexpr char kRefusedSuffix[] = ".refused";
// The panels' detail levels, by panel widget ID.
constexpr char kPanelsField[] = "panels";

struct State {
    IWorkspace* workspace = nullptr;
    std::unique_ptr<PersistentDataBase> database;
    // Stored states of implementations nobody registered this session, written back unchanged.
    std::map<uint32, std::vector<uint8>> carried;
    // The panels' detail levels as read, so that a session that changed none leaves the file alone;
    // states of panels nobody built this session are written back unchanged.
    StreamMap panelsRead;
    StreamMap panelsCarried;
    // The file was refused, or some of it was damaged: it is set aside before it is next replaced, so
    // nothing of it is lost.
    bool keepFile = false;
};

State& Session() {
    static State state;
    return state;
}

void Problem(const std::string& what) {
    Report("session workspace " + SessionWorkspacePath() + ": " + what);
}

// The whole file checked before anything of it is used: a file is taken whole or not at all.
bool ParseWorkspaceFile(const std::string& text, std::map<uint32, std::vector<uint8>>* states,
                        StreamMap* panels, std::string* problem) {
    JsonDocument document;
    if (!ParseFileWithHeader(text, kFormatName, kFormatVersion,
                             {"format", "version", kStreamsField, kPanelsField}, &document, problem))
        return false;
    // An absent field reads as null, refused like any other value that is no object.
    static const JsonValue kAbsent;
    auto implementations = document.FindMember(kStreamsField);
    if (!ReadStreams(implementations == document.MemberEnd() ? kAbsent : implementations->value, "", states,
                     problem))
        return false;
    // Files of sessions before panels kept their levels have none.
    auto kept = document.FindMember(kPanelsField);
    return kept == document.MemberEnd() || ReadStreams(kept->value, "panels", panels, problem);
}

std::string WorkspaceFileText(const std::map<uint32, std::vector<uint8>>& states, const StreamMap& panels) {
    JsonStringBuffer buffer;
    FileWriter writer(buffer);
    WriteFileHeader(writer, kFormatName, kFormatVersion);
    writer.Key(kStreamsField);
    WriteStreams(writer, states);
    if (!panels.empty()) {
        writer.Key(kPanelsField);
        WriteStreams(writer, panels);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Reads a stored state into its implementation. False when the implementation found it short or
// impossible, or left part of it unread: bytes after the end of a state belong to no value, so the
// state is not what the implementation wrote. `damage` then says what more is known.
bool ReadStoredState(const CreatedImplementation& implementation, const std::vector<uint8>& bytes,
                     std::string* damage) {
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(bytes));
    if (!stream)
        return false;
    implementation.readWrite(implementation.object, stream.get(), implementation.id);
    if (!stream->IsGood()) {
        stream->Close();
        return false;
    }
    size_t rest = 0;
    uchar piece[256];
    for (int32 moved; (moved = stream->XferByte(piece, sizeof piece)) > 0;)
        rest += static_cast<size_t>(moved);
    stream->Close();
    if (rest == 0)
        return true;
    *damage = ": " + std::to_string(rest) + (rest == 1 ? " byte follows" : " bytes follow") + " its end";
    return false;
}

// The persistent implementation behind `id` on the workspace, created now when need be.
bool FindWorkspaceImplementation(ImplementationID id, CreatedImplementation* found) {
    const PMIID iid = BossTable::Get().FindInterfaceOf(kSessionWorkspaceBoss, id);
    const ImplementationStore::Registration* registration = ImplementationStore::Get().Find(id);
    if (!iid.IsValid() || !registration || !registration->readWrite)
        return false;
    IPMUnknown* face = Session().workspace->QueryInterface(iid);
    if (!face)
        return false;
    face->Release(); // the workspace keeps it
    for (const CreatedImplementation& created : GetCreatedImplementations(Session().workspace))
        if (created.id == id) {
            *found = created;
            return true;
        }
    return false;
}
} // namespace

std::string SessionWorkspacePath() {
    return (fs::path(GetRoamingFolder()) / kFolderName / kFileName).string();
}

IWorkspace* QuerySessionWorkspace() {
    State& state = Session();
    if (!state.workspace) {
        state.workspace = CreateObject2<IWorkspace>(kSessionWorkspaceBoss);
        if (!state.workspace)
            return nullptr;
        state.database.reset(new PersistentDataBase);
        SetBossDataBase(state.workspace, state.database.get());
    }
    state.workspace->AddRef();
    return state.workspace;
}

void LoadSessionWorkspace() {
    State& state = Session();
    state.carried.clear();
    state.panelsRead.clear();
    state.panelsCarried.clear();
    state.panelsRead = PanelDetailStates();
    state.keepFile = false;
    const std::string path = SessionWorkspacePath();
    RecoverInterruptedSave(path);
    std::string text;
    std::string problem;
    if (!ReadWholeFile(path, &text, &problem)) {
        // No file is the first session; anything else there is kept and named, like a damaged file.
        boost::system::error_code error;
        if (!fs::exists(fs::symlink_status(path, error)))
            return;
        state.keepFile = true;
        Problem(kFileName + std::string(" ") + problem +
                "; the workspace starts with its defaults and the file is kept as " + kFileName +
                kRefusedSuffix + " when the workspace is next saved");
        return;
    }
    std::map<uint32, std::vector<uint8>> states;
    StreamMap panels;
    if (!ParseWorkspaceFile(text, &states, &panels, &problem)) {
        state.keepFile = true;
        Problem(problem + "; the workspace starts with its defaults and the file is kept as " + kFileName +
                kRefusedSuffix + " when the workspace is next saved");
        return;
    }
    IWorkspace* workspace = QuerySessionWorkspace();
    if (!workspace)
        return;
    for (auto& stored : states) {
        CreatedImplementation implementation{};
        if (!FindWorkspaceImplementation(ImplementationID(stored.first), &implementation)) {
            state.carried.emplace(stored.first, std::move(stored.second));
            continue;
        }
        std::string damage;
        if (!ReadStoredState(implementation, stored.second, &damage)) {
            state.keepFile = true;
            Problem("the stored state of implementation " + FormatID(stored.first) + " is damaged" + damage +
                    "; the file is kept as " + kFileName + kRefusedSuffix +
                    " when the workspace is next saved");
        }
    }
    workspace->Release();
    const StreamMap built = PanelDetailStates();
    for (auto& stored : panels) {
        if (!built.count(stored.first)) {
            state.panelsCarried.emplace(stored.first, std::move(stored.second));
            continue;
        }
        if (!RestorePanelDetailState(stored.first, stored.second)) {
            state.keepFile = true;
            Problem("the detail levels of panel " + FormatID(stored.first) +
                    " are damaged; the panel keeps its own and the file is kept as " + kFileName +
                    kRefusedSuffix + " when the workspace is next saved");
        }
    }
    state.panelsRead = PanelDetailStates();
}

bool SaveSessionWorkspace() {
    State& state = Session();
    std::map<uint32, std::vector<uint8>> states = state.carried;
    if (state.workspace)
        for (const CreatedImplementation& created : GetCreatedImplementations(state.workspace))
            if (created.readWrite)
                states[created.id.Get()] = StreamOutImplementation(created);
    StreamMap panels = state.panelsCarried;
    for (auto& built : PanelDetailStates())
        panels[built.first] = std::move(built.second);

    const fs::path file(SessionWorkspacePath());
    if (!FileUtils::CreateFolderIfNeeded(IDFile(file.parent_path().string()), kTrue)) {
        Problem("its folder could not be created");
        return false;
    }
    if (state.keepFile) {
        const std::string kept = file.string() + kRefusedSuffix;
        if (RawRename(WideString::FromUTF8(file.string()), WideString::FromUTF8(kept), nullptr) != 0) {
            Problem("the file this host could not read whole could not be set aside; it is left as it is");
            return false;
        }
        state.keepFile = false;
    }
    if (!WriteFileReplacing(file.string(), WorkspaceFileText(states, panels))) {
        Problem("could not be written");
        return false;
    }
    if (state.database)
        state.database->SetModified(kFalse);
    state.panelsRead = PanelDetailStates();
    return true;
}

void CloseSessionWorkspace() {
    State& state = Session();
    const bool panelsChanged = PanelDetailStates() != state.panelsRead;
    if (!state.workspace) {
        if (panelsChanged)
            SaveSessionWorkspace();
        state.database.reset();
        state.carried.clear();
        state.panelsRead.clear();
        state.panelsCarried.clear();
        return;
    }
    if (state.database && state.database->GetTransactionDepth() > 0) {
        Problem("a transaction was still open at shutdown; its changes are undone");
        while (state.database->GetTransactionDepth() > 0)
            state.database->AbortTransaction();
    }
    if ((state.database && state.database->IsModified()) || panelsChanged)
        SaveSessionWorkspace();
    IWorkspace* workspace = state.workspace;
    state.workspace = nullptr;
    // Whoever still holds the workspace must not reach the database through it.
    SetBossDataBase(workspace, nullptr);
    workspace->Release();
    state.database.reset();
    state.carried.clear();
    state.panelsRead.clear();
    state.panelsCarried.clear();
    state.keepFile = false;
}
} // namespace host
