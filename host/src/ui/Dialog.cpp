// Dialogs: opening, closing, the OK and Cancel paths, and the modal run.
#include "IDialog.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "DialogSupport.h"
#include "HostRegistration.h"
#include "HostTimer.h"
#include "HostTimerControl.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "IObserver.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITextEditSelection.h"
#include "IdleScheduler.h"
#include "ObjectModel.h"
#include "ViewBuilder.h"
#include "ViewTable.h"
#include "WidgetSupport.h"

namespace host {
namespace {
// A repeating timer that never closes its dialog must not keep a modal run going for ever.
constexpr int32 kMaxTimerFiringsPerRun = 10000;

class DialogImpl : public CPMUnknown<IDialog> {
public:
    using CPMUnknown::CPMUnknown;

    void SetUp(PluginID plugin, int32 view, const PMString& title, DialogType type, const PMPoint& position) {
        fPlugin = plugin;
        fView = view;
        fTitle = title;
        fType = type;
        fPosition = position;
    }

    void Open() override {
        if (fOpen)
            return;
        fOpen = true;
        fCloseReason = kNotClosed;
        AddOpenDialog(this);
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (controller)
            CallPlugIn("a dialog's InitializeDialogFields", [&] { controller->InitializeDialogFields(); });
        UIScript::Event(DialogName(this) + " " + QuoteForRecord(ShownTitle(this)) + " opened");
        NoteActivity();
        InterfacePtr<IObserver> observer(this, UseDefaultIID());
        if (observer && fOpen)
            CallPlugIn("a dialog observer's AutoAttach", [&] { observer->AutoAttach(); });
    }

    void Close() override { CloseWith(kClosedByCode); }
    bool16 IsOpen() const override { return fOpen ? kTrue : kFalse; }
    CloseReason GetCloseReason() const override { return fCloseReason; }

    void WaitForDialog() override {
        GetBoss()->AddRef();
        int32 timerFirings = 0;
        while (fOpen) {
            const Interaction interaction = AsInteraction();
            if (UIScript::Peek(interaction)) {
                Expectation expectation;
                UIScript::Take(interaction, &expectation);
                AnswerDialog(this, expectation);
                continue;
            }
            if (timerFirings < kMaxTimerFiringsPerRun && HostTimers::FireNext()) {
                ++timerFirings;
                continue;
            }
            Expectation none;
            UIScript::Take(interaction, &none);
            UIScript::Event(DialogName(this) + " " + QuoteForRecord(ShownTitle(this)) +
                            " not answered -> Cancel (unexpected)");
            RunCancelPath();
            CloseWith(kClosedByCancel);
        }
        GetBoss()->Release();
    }

    bool16 RunOKPath(WidgetID widget) override {
        if (!fOpen)
            return kFalse;
        GetBoss()->AddRef();
        InterfacePtr<IDialogController> controller(QueryDialogController());
        WidgetID invalid;
        bool failed = false;
        if (controller) {
            try {
                invalid = controller->ValidateDialogFields();
            } catch (...) {
                ReportPlugInFailure("a dialog's ValidateDialogFields");
                failed = true;
            }
        }
        if (failed || invalid.IsValid()) {
            if (invalid.IsValid())
                UIScript::Event(DialogName(this) + ": invalid " + FormatID(invalid));
            FocusInvalidField(invalid);
        } else {
            if (controller && fOpen)
                CallPlugIn("a dialog's ApplyDialogFields", [&] { controller->ApplyDialogFields(widget); });
            CloseWith(kClosedByOK);
        }
        const bool16 closed = fOpen ? kFalse : kTrue;
        GetBoss()->Release();
        return closed;
    }

    void RunCancelPath() override {
        if (!fOpen)
            return;
        GetBoss()->AddRef();
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (controller)
            CallPlugIn("a dialog's UserCancelled", [&] { controller->UserCancelled(); });
        CloseWith(kClosedByCancel);
        GetBoss()->Release();
    }

    DialogType GetDialogType() const override { return fType; }
    PMPoint GetPosition() const override { return fPosition; }
    void Move(const PMPoint& topLeft) override { fPosition = topLeft; }
    void CenterOnScreen() override {
        InterfacePtr<IControlView> view(this, UseDefaultIID());
        const PMRect frame = view ? view->GetFrame() : PMRect();
        fPosition = PMPoint{(kScreenWidth - frame.Width()) / 2, (kScreenHeight - frame.Height()) / 2};
    }
    PMString GetTitle() const override { return fTitle; }
    void SetTitle(const PMString& title) override { fTitle = title; }
    WidgetID GetDefaultButton() const override { return fDefaultButton; }
    void SetDefaultButton(WidgetID button) override { fDefaultButton = button; }

    PluginID GetPluginID() const override { return fPlugin; }
    int32 GetViewNumber() const override { return fView; }
    IDialogController* QueryDialogController() const override {
        return static_cast<IDialogController*>(QueryInterface(IID_IDIALOGCONTROLLER));
    }

private:
    Interaction AsInteraction() const {
        Interaction interaction;
        interaction.kind = "dialog";
        interaction.detail = FormatID(fPlugin) + " view " + std::to_string(fView);
        interaction.text = ShownTitle(this);
        interaction.plugin = fPlugin;
        interaction.view = fView;
        return interaction;
    }

    void CloseWith(CloseReason reason) {
        if (!fOpen)
            return;
        GetBoss()->AddRef();
        fOpen = false;
        fCloseReason = reason;
        InterfacePtr<IObserver> observer(this, UseDefaultIID());
        if (observer)
            CallPlugIn("a dialog observer's AutoDetach", [&] { observer->AutoDetach(); });
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (controller)
            CallPlugIn("a dialog's ClosingDialog", [&] { controller->ClosingDialog(); });
        const char* how = reason == kClosedByOK ? "OK" : reason == kClosedByCancel ? "Cancel" : "closed";
        UIScript::Event(DialogName(this) + " " + QuoteForRecord(ShownTitle(this)) + " closed -> " + how);
        NoteActivity();
        RemoveOpenDialog(this);
        GetBoss()->Release();
    }

    // The user is taken back to the field in error, its text selected.
    void FocusInvalidField(WidgetID invalid) {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        IControlView* widget = panel && invalid.IsValid() ? panel->FindWidget(invalid) : nullptr;
        InterfacePtr<ITextEditSelection> selection(widget, UseDefaultIID());
        if (selection) {
            selection->SetFocus();
            selection->Select(0, PMString::kToEnd);
        }
    }

    PluginID fPlugin;
    int32 fView = 0;
    PMString fTitle;
    DialogType fType = kMovableModal;
    PMPoint fPosition;
    bool fOpen = false;
    CloseReason fCloseReason = kNotClosed;
    WidgetID fDefaultButton = kOKButtonWidgetID;
};
} // namespace

IDialog* BuildDialog(const ViewEntry& entry, IDialog::DialogType type) {
    const ClassID cls = entry.view.cls.IsValid() ? entry.view.cls : kDialogBoss;
    InterfacePtr<IDialog> dialog(CreateObject2<IDialog>(cls));
    InterfacePtr<IControlView> root(dialog.get(), UseDefaultIID());
    auto* impl = dynamic_cast<DialogImpl*>(dialog.get());
    if (!dialog || !root || !impl) {
        Report(entry.module + ": view " + std::to_string(entry.view.number) + ": boss " + FormatID(cls) +
               " is not a dialog");
        return nullptr;
    }
    impl->SetUp(entry.plugin, entry.view.number, PMString::FromUTF8(entry.view.title), type,
                PMPoint{entry.view.frame.left, entry.view.frame.top});
    BuildViewTree(root.get(), entry.view, entry.plugin, WidgetKind::kDialog);
    return dialog.forget();
}

std::string DialogName(const IDialog* dialog) {
    return "dialog " + FormatID(dialog->GetPluginID()) + " view " + std::to_string(dialog->GetViewNumber());
}

std::string ShownTitle(const IDialog* dialog) {
    PMString title = dialog->GetTitle();
    title.Translate();
    return title.GetUTF8String();
}

void RegisterDialogImplementation() {
    RegisterHostImplementation<DialogImpl>(kDialogImpl);
}
} // namespace host
