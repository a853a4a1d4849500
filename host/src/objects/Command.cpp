/*
 * Gives commands a default name, a target database and a notification that reports itself as doing
 * nothing.
 */
#include "Command.h"

#include "CommandProcessing.h"
#include "IDataBase.h"

Command::Command(IPMUnknown* boss) : CPMUnknown<ICommand>(boss) {}

PMString Command::GetName() {
    return fNamed ? fName : CreateName();
}

void Command::SetName(const PMString& name) {
    fName = name;
    // Even an empty name, once set, replaces CreateName().
    fNamed = true;
}

void Command::SetUpTarget() {
    SetTarget(fItems.GetDataBase());
}

void Command::DoNotify() {
    host::NotifiedNothing(this);
}
