// The three commands that change a document's tag display settings (kept by the document workspace's
// IDocumentTagData): whether tags are displayed, whether tagged text is highlighted, and whether chart
// tags are displayed. Each is undoable, names its undo step, and tells the observers of the settings
// when it has run (and again after each undo and redo).
#pragma once

#include "Command.h"
#include "foundation/LVTRID.h"

// The class of each command's boss, which is also the change it sends.
constexpr ClassID kLVTRSetTagDisplayedCmdBoss{kLVTRPrefix + 0x07};
constexpr ClassID kLVTRSetTagHilitedCmdBoss{kLVTRPrefix + 0x09};
constexpr ClassID kLVTRSetScrivelChartTagsDisplayedCmdBoss{kLVTRPrefix + 0x21};

constexpr ImplementationID kLVTRSetTagDisplayedCmdImpl{kLVTRPrefix + 0x04};
constexpr ImplementationID kLVTRSetTagHilitedCmdImpl{kLVTRPrefix + 0x07};
constexpr ImplementationID kLVTRSetScrivelChartTagsDisplayedCmdImpl{kLVTRPrefix + 0x24};

// The protocol on which an object's own subject tells of a change of its tag display settings.
constexpr PMIID kLVTRTagDisplayOwnProtocol{580};

class IDocumentTagData;

// What the three commands share: the new value from the command's IBoolData, the settings object from
// its IUIDData, the previous value kept.
class LVTRTagDisplayCmd : public Command {
public:
    using Command::Command;
    ~LVTRTagDisplayCmd() override;

    // The database of the referenced settings object.
    void SetUpTarget() override;

    int16 GetPreviousValue() const { return fPrevious; }
    int16 GetNewValue() const { return fNew; }

protected:
    void Do() override;
    UIDRef GetReference() const { return fReference; }

    virtual int16 GetSetting(const IDocumentTagData* settings) const = 0;
    virtual void SetSetting(IDocumentTagData* settings, int16 value) const = 0;

private:
    int16 fPrevious = 0;
    int16 fNew = 0;
    UIDRef fReference;
};

class LVTRSetTagDisplayedCmd : public LVTRTagDisplayCmd {
public:
    using LVTRTagDisplayCmd::LVTRTagDisplayCmd;

protected:
    void DoNotify() override;
    PMString CreateName() override;
    int16 GetSetting(const IDocumentTagData* settings) const override;
    void SetSetting(IDocumentTagData* settings, int16 value) const override;
};

class LVTRSetTagHilitedCmd : public LVTRTagDisplayCmd {
public:
    using LVTRTagDisplayCmd::LVTRTagDisplayCmd;

protected:
    void DoNotify() override;
    PMString CreateName() override;
    int16 GetSetting(const IDocumentTagData* settings) const override;
    void SetSetting(IDocumentTagData* settings, int16 value) const override;
};

class LVTRSetScrivelChartTagsDisplayedCmd : public LVTRTagDisplayCmd {
public:
    using LVTRTagDisplayCmd::LVTRTagDisplayCmd;

protected:
    void DoNotify() override;
    PMString CreateName() override;
    int16 GetSetting(const IDocumentTagData* settings) const override;
    void SetSetting(IDocumentTagData* settings, int16 value) const override;
};

// Creates the display command of class `commandClass`, sets its value and its reference to the front
// document's workspace, and processes it: the processing status, or kFailure without a front document
// or when the command cannot be made.
ErrorCode ProcessTagDisplayCommand(ClassID commandClass, int16 value);
