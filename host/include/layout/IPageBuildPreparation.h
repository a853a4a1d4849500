// What the prepare-document command (class kPrepareDocumentCmdBoss) marks on a document before its
// pages are built: how often it ran and with which arguments last.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IPageBuildPreparation : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEBUILDPREPARATION;

    virtual int32 GetTimesPrepared() const = 0;
    virtual int32 GetLastOption() const = 0;
    virtual bool16 GetLastFlag() const = 0;
    virtual void MarkPrepared(int32 option, bool16 flag) = 0;
};
