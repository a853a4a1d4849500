/*
 * Copies a link value into a fixed buffer whole or not at all.
 */
#include "walkers/document/LVTRFileLinkPaths.h"

#include "walkers/assets/LVTRAssetKinds.h"

#include <cstring>

bool FileLinkValueToPath(const std::string& bytes, char* out) {
    out[0] = 0;
    // At exactly kAssetPathSize bytes no room remains for the terminator.
    if (bytes.size() >= static_cast<size_t>(kAssetPathSize) || bytes.find('\0') != std::string::npos)
        return false;
    std::memcpy(out, bytes.c_str(), bytes.size() + 1);
    return true;
}
