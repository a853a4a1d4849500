// Files as "file://" URIs: the path's bytes outside the unreserved set and "/" are percent-encoded.
#pragma once

#include "HostIDs.h"
#include "IDFile.h"
#include "IPMUnknown.h"

#include <string>

class IURIUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IURIUTILS;

    virtual bool16 IDFileToURI(const IDFile& file, std::string* uri) const = 0;
    // kFalse for anything but a "file://" URI of an absolute path with well-formed escapes and no NUL.
    virtual bool16 URIToIDFile(const std::string& uri, IDFile* file) const = 0;
};
