// The data of the place-file command (kPlaceFileCmdBoss): the file to place into the frame of the
// command's list, replacing what the frame held. Afterwards the item list holds the placed item, or,
// after a failure, the data tells why.
#pragma once

#include "HostIDs.h"
#include "IDFile.h"
#include "IPMUnknown.h"

#include <string>

class IPlaceFileCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEFILECMDDATA;

    // `pdfPage` counts from 1 and is used for PDF files only.
    virtual void Set(const IDFile& file, int32 pdfPage) = 0;
    virtual const IDFile& GetFile() const = 0;
    virtual int32 GetPDFPage() const = 0;
    virtual void SetProblem(const std::string& problem) = 0;
    virtual const std::string& GetProblem() const = 0;
};
