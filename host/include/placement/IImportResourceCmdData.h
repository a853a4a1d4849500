// The data of the import command (kImportResourceCmdBoss): the document to import into and the file as
// a URI, with the import's flags and options. A PDF file gives the page the workspace's PDF place
// preferences name (its first page when it has fewer).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

#include <string>

class IDataBase;

class IImportResourceCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTRESOURCECMDDATA;

    virtual void Set(IDataBase* database, const std::string& uri, int32 uiFlags, int16 option1, int32 option2,
                     int16 option3) = 0;
    virtual IDataBase* GetDataBase() const = 0;
    virtual const std::string& GetURI() const = 0;
    virtual int32 GetUIFlags() const = 0;
    virtual int16 GetOption1() const = 0;
    virtual int32 GetOption2() const = 0;
    virtual int16 GetOption3() const = 0;
    // Why the import failed; empty after a success.
    virtual void SetProblem(const std::string& problem) = 0;
    virtual const std::string& GetProblem() const = 0;
};
