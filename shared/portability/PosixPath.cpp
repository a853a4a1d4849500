#include "portability/PosixPath.h"

#include "HostFolders.h"

#include <sys/stat.h>

#include <string>

bool IsPosixPathEnabled() {
    // Path constants are built from this answer at load, so it must never change while the process
    // runs, whatever happens to the marker later.
    static bool checked = false;
    static bool enabled = false;
    if (!checked) {
        checked = true;
        const std::string installation = host::GetInstallationFolder();
        struct stat status {};
        enabled = !installation.empty() &&
                  stat((installation + "/Resources/Cookies/ENABLE_POSIX_PATH").c_str(), &status) == 0;
    }
    return enabled;
}
