// What the duplicate-spread signal (kDuplicateSpreadSignalResponderService) is about, on the signal
// (queried from its ISignalMgr): the spreads the command was asked to copy, the copies it made, in the
// same order, and whether it copied them.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

// The duplicate-spread signal's service (a responder's boss binds the service-provider interface to
// kDuplicateSpreadSignalServiceImpl), its signal boss and their implementations, in the block of the
// duplicate-spread command.
constexpr ServiceID kDuplicateSpreadSignalResponderService{0xFE0DA0};
constexpr PMIID IID_IDUPLICATESPREADSIGNALDATA{0xFE0DA0};
constexpr ClassID kDuplicateSpreadSignalMgrBoss{0xFE0DA0};
constexpr ImplementationID kDuplicateSpreadSignalMgrImpl{0xFE0DA0};
constexpr ImplementationID kDuplicateSpreadSignalDataImpl{0xFE0DA1};
constexpr ImplementationID kDuplicateSpreadSignalServiceImpl{0xFE0DA2};

class IDuplicateSpreadSignalData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDUPLICATESPREADSIGNALDATA;

    virtual const UIDList& GetSourceSpreads() const = 0;
    virtual const UIDList& GetNewSpreads() const = 0;
    virtual bool16 DidDuplicate() const = 0;
};
