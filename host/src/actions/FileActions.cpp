// The host's own file actions, which modules may filter: Save saves the front document (asking for a
// file when it has none), Save As asks for one, Print and Export note that they ran. Each is enabled
// while there is a front document. The shortcut editor's action, always enabled, notes that it opened. Also
// the service provider of the modules' action filters.
#include "IActionFilter.h"

#include "CActionComponent.h"
#include "ErrorUtils.h"
#include "FileChooser.h"
#include "HostRegistration.h"
#include "IActionStateList.h"
#include "IDataBase.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IK2ServiceProvider.h"
#include "ILayoutUIUtils.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UtilsBoss.h"

namespace host {
namespace {
// Gives a borrowed pointer, null when no window is open or the utility interface is not available.
IDocument* FrontDocument() {
    InterfacePtr<ILayoutUIUtils> utils(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    return utils ? utils->GetFrontDocument() : nullptr;
}

// These are the actions that need a front document; the shortcut editor is left out because it
// works without one.
bool IsFileAction(ActionID id) {
    return id == kSaveActionID || id == kSaveAsActionID || id == kPrintActionID || id == kExportActionID;
}

class HostFileActions : public CActionComponent {
public:
    using CActionComponent::CActionComponent;

    // Sets the state of this component's own actions only; other entries in the list keep theirs.
    void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
        const bool document = FrontDocument() != nullptr;
        for (int32 i = 0; i < list->Length(); ++i)
            if (IsFileAction(list->GetNthAction(i)))
                list->SetNthActionState(i, document ? kEnabledAction : kDisabled_Unselected);
            else if (list->GetNthAction(i) == kShortcutEditorActionID)
                list->SetNthActionState(i, kEnabledAction);
    }

    void DoAction(IActiveContext*, ActionID id, GSysPoint, IPMUnknown*) override {
        // Handled before the front document is looked up, so it also works with no window open.
        if (id == kShortcutEditorActionID) {
            UIScript::Event("shortcut editor opened");
            return;
        }
        IDocument* document = FrontDocument();
        // Checked again here, so an action invoked without a state update first does nothing when
        // no document is open.
        if (!document)
            return;
        // Taken before any saving, so the Save As record pairs the name the document had with the
        // name of the file chosen.
        const std::string name = QuoteForRecord(document->GetName().GetUTF8String());
        if (id == kPrintActionID || id == kExportActionID) {
            UIScript::Event(std::string(id == kPrintActionID ? "print" : "export") + " document " + name);
            return;
        }
        InterfacePtr<IDocumentUtils> utils(UtilsBoss::QueryUtils<IDocumentUtils>());
        InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler() : nullptr);
        if (!handler)
            return;
        const UIDRef ref(GetDataBase(document), GetUID(document));
        IDFile file;
        // Save on a document that has a file ends in this branch, whether or not it succeeds. Save
        // on one without a file falls through to the chooser, as Save As does directly.
        if (id == kSaveActionID && document->GetFile(&file)) {
            handler->Save(ref, 0);
            // The outcome is read from the global error code, and a failed save leaves no event.
            if (ErrorUtils::PMGetGlobalErrorCode() == kSuccess)
                UIScript::Event("document " + name + " saved");
            return;
        }
        int32 filter = 0;
        // When no file is chosen the action ends here, with nothing saved or recorded.
        if (!ChooseFileToSave(PMString("Save As", PMString::kNoTranslate), document->GetName(), {}, &filter,
                              &file))
            return;
        // Unlike Save above, success is judged by the returned code.
        if (handler->SaveAs(ref, file, 0) == kSuccess)
            UIScript::Event("document " + name + " saved as " + QuoteForRecord(file.GetName()));
    }
};

// Supplies only the name and ID of the service under which modules' filters are found; it filters
// nothing itself.
class ActionFilterServiceImpl : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    void GetName(PMString* name) override { *name = PMString("Action filters", PMString::kNoTranslate); }
    ServiceID GetServiceID() override { return kActionFilterService; }
};
} // namespace

void RegisterFileActionImplementations() {
    RegisterHostImplementation<HostFileActions>(kHostFileActionsImpl);
    RegisterHostImplementation<ActionFilterServiceImpl>(kActionFilterServiceImpl);
}
} // namespace host
