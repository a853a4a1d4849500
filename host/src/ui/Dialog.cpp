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

#include <cstring>
#include <new>
#include <string>

namespace host {
namespace {
// A repeating timer that never closes its dialog must not keep a modal run going for ever.
constexpr int32 kMaxTimerFiringsPerRun = 10000;

// Holds the dialog's boss through a call that may end in an exception.
class HeldBoss {
public:
    // The boss must not be null: it is used unchecked here and again in the destructor.
    explicit HeldBoss(IPMUnknown* boss) : fBoss(boss) { fBoss->AddRef(); }
    ~HeldBoss() { fBoss->Release(); }
    HeldBoss(const HeldBoss&) = delete;
    HeldBoss& operator=(const HeldBoss&) = delete;

private:
    IPMUnknown* fBoss;
};

// Closing by code gives "closed". "Cancel" and "closed" both have six letters, so the room kept
// for "Cancel" in the closing line is enough for whichever word comes.
const char* CloseWord(IDialog::CloseReason reason) {
    return reason == IDialog::kClosedByOK ? "OK" : reason == IDialog::kClosedByCancel ? "Cancel" : "closed";
}

// One dialog's life, governed by fOpen. SetUp gives it its identity, Open fills the fields and
// attaches the observer, and the OK path, the Cancel path and Close meet in CloseWith. Plug-in
// code called on the way may close the dialog, so fOpen is tested again after such calls, and the
// boss is held while a path runs.
class DialogImpl : public CPMUnknown<IDialog> {
public:
    using CPMUnknown::CPMUnknown;

    // Must come before Open, whose closing line is built from the plug-in, view and title set
    // here.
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
        // What closing records is made now: closing must not fail for want of memory, or the dialog
        // would stay open.
        PrepareClosingLine();
        // Set before plug-in code runs, so that a Close from within InitializeDialogFields takes
        // effect. The reason left by an earlier run is cleared with it.
        fOpen = true;
        fCloseReason = kNotClosed;
        AddOpenDialog(this);
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (controller)
            CallPlugIn("a dialog's InitializeDialogFields", [&] { controller->InitializeDialogFields(); });
        UIScript::Event(DialogName(this) + " " + QuoteForRecord(ShownTitle(this)) + " opened");
        NoteActivity();
        InterfacePtr<IObserver> observer(this, UseDefaultIID());
        // InitializeDialogFields may have closed the dialog. Its AutoDetach would then be over,
        // and an observer attached now would stay attached to a closed dialog.
        if (observer && fOpen)
            CallPlugIn("a dialog observer's AutoAttach", [&] { observer->AutoAttach(); });
    }

    void Close() override { CloseWith(kClosedByCode); }
    bool16 IsOpen() const override { return fOpen ? kTrue : kFalse; }
    CloseReason GetCloseReason() const override { return fCloseReason; }

    // Runs until the dialog closes, taking one step per turn: a scripted answer if there is one,
    // else a timer firing, else Cancel. Timers come before giving up because a plug-in's timer may
    // close the dialog, or change it so that an answer fits.
    void WaitForDialog() override {
        HeldBoss held(GetBoss());
        int32 timerFirings = 0;
        while (fOpen) {
            const Interaction interaction = AsInteraction();
            // Peek looks without taking, so the dialog is not put down as unanswered while a timer
            // could still change matters.
            if (UIScript::Peek(interaction)) {
                Expectation expectation;
                UIScript::Take(interaction, &expectation);
                AnswerDialog(this, expectation);
                // Answers that leave the dialog open bring the loop round again, where a further
                // expectation for the same dialog can be taken.
                continue;
            }
            // The count covers the whole run and is not reset by an answer. After 10000 firings,
            // or once FireNext has nothing to fire, the dialog is cancelled.
            if (timerFirings < kMaxTimerFiringsPerRun && HostTimers::FireNext()) {
                ++timerFirings;
                continue;
            }
            Expectation none;
            UIScript::Take(interaction, &none);
            // Shown before it is cancelled, so that the run that met it tells the user what it asks.
            RecordDialogShown(this);
            UIScript::Event(DialogName(this) + " " + QuoteForRecord(ShownTitle(this)) +
                            " not answered -> Cancel (unexpected)");
            RunCancelPath();
            // Normally the Cancel path has closed the dialog already and this returns at once. It
            // is here so that the loop ends even if that path stopped short.
            CloseWith(kClosedByCancel);
        }
    }

    // Returns kTrue if this call leaves the dialog closed, and kFalse if it stays open or was not
    // open to begin with.
    bool16 RunOKPath(WidgetID widget) override {
        if (!fOpen)
            return kFalse;
        HeldBoss held(GetBoss());
        InterfacePtr<IDialogController> controller(QueryDialogController());
        // Stays invalid when no field is in error, so a valid ID below is the bad news: it names
        // the field that failed. A dialog without a controller has nothing to check and goes
        // straight to closing.
        WidgetID invalid;
        bool failed = false;
        if (controller) {
            try {
                invalid = controller->ValidateDialogFields();
            } catch (...) {
                // A validation that throws keeps the dialog open, like a field in error, but there
                // is no field to go back to and the focus stays where it is.
                ReportPlugInFailure("a dialog's ValidateDialogFields");
                failed = true;
            }
        }
        if (failed || invalid.IsValid()) {
            if (invalid.IsValid())
                UIScript::Event(DialogName(this) + ": invalid " + FormatID(invalid));
            FocusInvalidField(invalid);
        } else {
            // Validation itself may have closed the dialog. Its fields are then not applied, and
            // CloseWith does nothing.
            if (controller && fOpen)
                CallPlugIn("a dialog's ApplyDialogFields", [&] { controller->ApplyDialogFields(widget); });
            CloseWith(kClosedByOK);
        }
        return fOpen ? kFalse : kTrue;
    }

    void RunCancelPath() override {
        if (!fOpen)
            return;
        HeldBoss held(GetBoss());
        // Runs while the dialog still counts as open; if UserCancelled closes it, the first close
        // reason stands and the CloseWith below returns at once.
        CallPlugIn("a dialog's UserCancelled", [&] {
            InterfacePtr<IDialogController> controller(QueryDialogController());
            if (controller)
                controller->UserCancelled();
        });
        CloseWith(kClosedByCancel);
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
    void SetTitle(const PMString& title) override {
        fTitle = title;
        // The prepared line contains the title, so it must follow a change. A closed dialog needs
        // no update, since Open builds the line afresh.
        if (fOpen)
            PrepareClosingLine();
    }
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

    // The record of the close, all but its last word, with room for the longest.
    void PrepareClosingLine() {
        // Built aside and swapped in, so running out of memory leaves the former line whole. The
        // swap also carries over the reserved room, which a copy need not do.
        std::string line = DialogName(this) + " " + QuoteForRecord(ShownTitle(this)) + " closed -> ";
        line.reserve(line.size() + std::strlen(CloseWord(kClosedByCancel)));
        fClosingLine.swap(line);
    }

    // Closing cannot fail: a dialog left open for want of memory would hold its modal run and every
    // dialog behind it. Only its record can be lost, when even that cannot be kept.
    void CloseWith(CloseReason reason) {
        if (!fOpen)
            return;
        HeldBoss held(GetBoss());
        // Cleared before plug-in code runs, so a Close from within AutoDetach or ClosingDialog
        // returns at once instead of closing twice.
        fOpen = false;
        fCloseReason = reason;
        // The observer goes first, so that what ClosingDialog does to the widgets no longer
        // reaches it.
        CallPlugIn("a dialog observer's AutoDetach", [&] {
            InterfacePtr<IObserver> observer(this, UseDefaultIID());
            if (observer)
                observer->AutoDetach();
        });
        CallPlugIn("a dialog's ClosingDialog", [&] {
            InterfacePtr<IDialogController> controller(QueryDialogController());
            if (controller)
                controller->ClosingDialog();
        });
        const size_t prefix = fClosingLine.size();
        // The word fits in the room reserved by PrepareClosingLine, so adding it needs no new
        // memory.
        fClosingLine.append(CloseWord(reason));
        try {
            UIScript::Event(fClosingLine);
        } catch (const std::bad_alloc&) {
        }
        fClosingLine.resize(prefix);
        NoteActivity();
        // Comes last because it may drop the reference that kept the dialog alive; `held` keeps
        // the boss until this function returns.
        RemoveOpenDialog(this);
    }

    // The user is taken back to the field in error, its text selected.
    void FocusInvalidField(WidgetID invalid) {
        // Does nothing when the ID is invalid, the widget is not found or it has no text to
        // select, as with a check box.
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
    std::string fClosingLine;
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
    // SetUp is not part of IDialog, so the boss must be served by DialogImpl itself. A view may
    // name its own class, and one that is no dialog, or has no view, is reported and gives null.
    auto* impl = dynamic_cast<DialogImpl*>(dialog.get());
    if (!dialog || !root || !impl) {
        Report(entry.module + ": view " + std::to_string(entry.view.number) + ": boss " + FormatID(cls) +
               " is not a dialog");
        return nullptr;
    }
    impl->SetUp(entry.plugin, entry.view.number, PMString::FromUTF8(entry.view.title), type,
                PMPoint{entry.view.frame.left, entry.view.frame.top});
    BuildViewTree(root.get(), entry.view, entry.plugin, WidgetKind::kDialog);
    // Passes the reference on to the caller, who must release it.
    return dialog.forget();
}

std::string DialogName(const IDialog* dialog) {
    return "dialog " + FormatID(dialog->GetPluginID()) + " view " + std::to_string(dialog->GetViewNumber());
}

// Translates a copy, so the dialog keeps its title as it was set.
std::string ShownTitle(const IDialog* dialog) {
    PMString title = dialog->GetTitle();
    title.Translate();
    return title.GetUTF8String();
}

void RegisterDialogImplementation() {
    RegisterHostImplementation<DialogImpl>(kDialogImpl);
}
} // namespace host
