// The data of the prepare-document command: the document, an option and a flag.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IPrepareDocumentCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPREPAREDOCUMENTCMDDATA;

    virtual void Set(const UIDRef& document, int32 option, bool16 flag) = 0;
    virtual UIDRef GetDocument() const = 0;
    virtual int32 GetOption() const = 0;
    virtual bool16 GetFlag() const = 0;
};
