// Base of command implementations: keeps the item list, target, error, name and undoability, and
// leaves the work to Do.
#pragma once

#include "CPMUnknown.h"
#include "ICommand.h"

class Command : public CPMUnknown<ICommand> {
public:
    explicit Command(IPMUnknown* boss);

    void SetItemList(const UIDList& items) override { fItems = items; }
    const UIDList& GetItemList() const override { return fItems; }
    IDataBase* GetTarget() const override { return fTarget; }
    ErrorCode GetError() const override { return fError; }
    void SetError(ErrorCode error) override { fError = error; }
    PMString GetName() override;
    void SetName(const PMString& name) override;
    Undoability GetUndoability() const override { return fUndoability; }
    void SetUndoability(Undoability undoability) override { fUndoability = undoability; }

    // The database of the item list; a command that works on something else says so here.
    void SetUpTarget() override;
    void Execute() override { Do(); }
    void Notify() override { DoNotify(); }

protected:
    // The work; a failure is set with SetError, and every change the command made is then taken back.
    virtual void Do() = 0;
    // Nothing by default.
    virtual void DoNotify();
    // The name of the undo step when none was set; empty by default.
    virtual PMString CreateName() { return PMString(); }
    void SetTarget(IDataBase* target) { fTarget = target; }

private:
    UIDList fItems;
    IDataBase* fTarget = nullptr;
    ErrorCode fError = kSuccess;
    PMString fName;
    bool fNamed = false;
    Undoability fUndoability = kRegularUndo;
};
