#include "InterruptedSaves.h"

#include "RawFileIO.h"
#include "WideString.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <signal.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace host {
namespace {
bool IsFile(const fs::path& path) {
    try {
        return fs::is_regular_file(fs::symlink_status(path));
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

bool Exists(const fs::path& path) {
    try {
        return fs::exists(fs::symlink_status(path));
    } catch (const fs::filesystem_error&) {
        return true; // what cannot be looked at is not replaced
    }
}

constexpr char kTemporaryMarker[] = ".lvsave-";
constexpr char kTemporarySuffix[] = ".tmp";

bool AllDigits(const std::string& text, std::string::size_type from, std::string::size_type to) {
    if (from >= to)
        return false;
    for (std::string::size_type i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// A save's temporary file (SaveTemporaryName): the name of its target and the process that wrote it.
bool ParseSaveTemporaryName(const std::string& name, std::string* targetName, long* process) {
    const std::string suffix = kTemporarySuffix;
    if (name.size() <= 1 + suffix.size() || name[0] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string::size_type end = name.size() - suffix.size();
    const std::string::size_type marker = name.rfind(kTemporaryMarker, end);
    if (marker == std::string::npos || marker <= 1)
        return false;
    const std::string::size_type digits = marker + std::strlen(kTemporaryMarker);
    const std::string::size_type dash = name.find('-', digits);
    if (dash == std::string::npos || dash >= end || !AllDigits(name, digits, dash) ||
        !AllDigits(name, dash + 1, end) || dash - digits > 9)
        return false;
    *process = std::strtol(name.c_str() + digits, nullptr, 10);
    if (*process <= 0)
        return false;
    targetName->assign(name, 1, marker - 1);
    return true;
}

bool StreamTemporaryOf(const std::string& target, const std::string& candidate, long* process) {
    std::string targetName;
    return ParseSaveTemporaryName(candidate, &targetName, process) && targetName == target;
}

bool Running(long process) {
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

// This process has saved nothing yet when it recovers: a file named with its own number is another's,
// long gone, that had the same number.
bool StillRunning(long process) {
    return process != static_cast<long>(::getpid()) && Running(process);
}

bool Rename(const fs::path& from, const fs::path& to) {
    const WideString target = WideString::FromUTF8(to.string());
    if (RawRename(WideString::FromUTF8(from.string()), target, nullptr) != 0)
        return false;
    RawSyncFolderOf(target, nullptr);
    return true;
}
} // namespace

std::string SaveTemporaryName(const std::string& targetName, long process, int attempt) {
    return "." + targetName + kTemporaryMarker + std::to_string(process) + "-" + std::to_string(attempt) +
           kTemporarySuffix;
}

void RemoveTemporariesOfEndedSaves(const std::string& folder, const std::string& targetName) {
    std::vector<fs::path> leftovers;
    // A folder that cannot be read has no leftovers to remove; memory running out reaches the caller.
    try {
        for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder)), end; it != end;
             ++it) {
            std::string target;
            long process = 0;
            if (ParseSaveTemporaryName(it->path().filename().string(), &target, &process) &&
                (targetName.empty() || target == targetName) && process != static_cast<long>(::getpid()) &&
                !Running(process) && IsFile(it->path()))
                leftovers.push_back(it->path());
        }
    } catch (const fs::filesystem_error&) {
    }
    for (const fs::path& leftover : leftovers)
        RawRemove(WideString::FromUTF8(leftover.string()), nullptr);
}

std::string RecoverInterruptedSave(const std::string& target, const std::vector<std::string>& partners) {
    const fs::path file(target);
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::vector<std::pair<std::time_t, fs::path>> leftovers;
    // The library's forms that report through an error code are noexcept yet allocate: these throw
    // instead, so that memory running out reaches the caller; a folder that cannot be read has no
    // leftovers to recover.
    try {
        for (fs::directory_iterator it(folder), end; it != end; ++it) {
            long process = 0;
            if (StreamTemporaryOf(file.filename().string(), it->path().filename().string(), &process) &&
                !StillRunning(process) && IsFile(it->path()))
                leftovers.emplace_back(fs::last_write_time(it->path()), it->path());
        }
    } catch (const fs::filesystem_error&) {
    }
    std::stable_sort(leftovers.begin(), leftovers.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<fs::path> candidates;
    for (const std::string& partner : partners)
        if (IsFile(partner))
            candidates.emplace_back(partner);
    for (const auto& leftover : leftovers)
        candidates.push_back(leftover.second);

    std::string recovered;
    if (!Exists(file)) {
        for (const fs::path& candidate : candidates)
            if (Rename(candidate, file)) {
                recovered = candidate.string();
                break;
            }
        // Nothing else is removed: the file just recovered has not been read yet.
        return recovered;
    }
    for (const fs::path& candidate : candidates)
        RawRemove(WideString::FromUTF8(candidate.string()), nullptr);
    return recovered;
}
} // namespace host
