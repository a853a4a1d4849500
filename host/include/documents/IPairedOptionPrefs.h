// Two on/off preferences the host keeps in pairs on each document's workspace and on the session
// workspace, off when made and saved with their workspace. A document's are changed through their
// commands (kSetPairedOptionPrefCmdBoss, kSetPairedOptionCompanionPrefCmdBoss: IBoolData the value,
// IUIDData the document workspace), so that a change is undone with its command; the session's are
// set directly.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

constexpr PMIID IID_IPAIREDOPTIONPREF{0x837};
constexpr PMIID IID_IPAIREDOPTIONCOMPANIONPREF{0x535};
constexpr ClassID kSetPairedOptionPrefCmdBoss{0x1D031};
constexpr ClassID kSetPairedOptionCompanionPrefCmdBoss{0x539};
constexpr ImplementationID kPairedOptionPrefImpl{0xFE0E00};
constexpr ImplementationID kPairedOptionCompanionPrefImpl{0xFE0E01};
constexpr ImplementationID kSetPairedOptionPrefCmdImpl{0xFE0E02};
constexpr ImplementationID kSetPairedOptionCompanionPrefCmdImpl{0xFE0E03};

class IPairedOptionPref : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAIREDOPTIONPREF;

    virtual bool16 GetFlag() const = 0;
    virtual void SetFlag(bool16 on) = 0;
};

class IPairedOptionCompanionPref : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAIREDOPTIONCOMPANIONPREF;

    virtual bool16 GetFlag() const = 0;
    virtual void SetFlag(bool16 on) = 0;
};
