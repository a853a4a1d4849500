#include "Command.h"

#include "IDataBase.h"

Command::Command(IPMUnknown* boss) : CPMUnknown<ICommand>(boss) {}

PMString Command::GetName() {
    return fNamed ? fName : CreateName();
}

void Command::SetName(const PMString& name) {
    fName = name;
    fNamed = true;
}

void Command::SetUpTarget() {
    SetTarget(fItems.GetDataBase());
}
