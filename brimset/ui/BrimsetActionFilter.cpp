// Stands in front of the host's Save, Save As, Print and Export: each is recorded with the component
// class the host would run it with, on the session workspace, and handed to the plug-in's own action
// component, which warns of overset text before it runs the action through that class's component.
#include "CPMUnknown.h"
#include "IActionFilter.h"
#include "IDataBase.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include "ui/IBrimsetActionFilterData.h"

namespace {
bool IsInterceptedAction(ActionID action) {
    return action == kSaveActionID || action == kSaveAsActionID || action == kPrintActionID ||
           action == kExportActionID;
}

class BrimsetActionFilter : public CPMUnknown<IActionFilter> {
public:
    using CPMUnknown::CPMUnknown;

    void FilterAction(ClassID* componentClass, ActionID action, const PMString&, const PMString&) override {
        if (!IsInterceptedAction(action))
            return;
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
        InterfacePtr<IBrimsetActionFilterData> data(workspace.get(), UseDefaultIID());
        if (!data)
            return;
        IDataBase* database = GetDataBase(workspace.get());
        if (database)
            database->BeginTransaction();
        data->Record(static_cast<int32>(action.Get()), static_cast<int32>(componentClass->Get()));
        if (database)
            database->EndTransaction();
        *componentClass = kBrimsetActionComponentBoss;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetActionFilter, kBrimsetActionFilterImpl.Get());
