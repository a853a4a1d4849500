#include "InterruptedSaves.h"

#include "RawFileIO.h"
#include "WideString.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

// A replacing stream's temporary file is ".NAME.PID-N.tmp" (Streams.cpp); the process that wrote it.
bool StreamTemporaryOf(const std::string& target, const std::string& candidate, long* process) {
    const std::string prefix = "." + target + ".";
    const std::string suffix = ".tmp";
    if (candidate.size() <= prefix.size() + suffix.size() ||
        candidate.compare(0, prefix.size(), prefix) != 0 ||
        candidate.compare(candidate.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string middle =
        candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
    const std::string::size_type dash = middle.find('-');
    if (dash == std::string::npos || dash == 0)
        return false;
    char* end = nullptr;
    *process = std::strtol(middle.c_str(), &end, 10);
    return end == middle.c_str() + dash && *process > 0;
}

// This process has saved nothing yet when it recovers: a file named with its own number is another's,
// long gone, that had the same number.
bool StillRunning(long process) {
    if (process == static_cast<long>(::getpid()))
        return false;
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

bool Rename(const fs::path& from, const fs::path& to) {
    const WideString target = WideString::FromUTF8(to.string());
    if (RawRename(WideString::FromUTF8(from.string()), target, nullptr) != 0)
        return false;
    RawSyncFolderOf(target, nullptr);
    return true;
}
} // namespace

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
