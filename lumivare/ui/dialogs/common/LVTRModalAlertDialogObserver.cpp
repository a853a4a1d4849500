// The four-button modal alert's buttons: 1 to 3 answer and close; the fourth asks for a file first and
// closes only when one was chosen.
#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialog.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRModalAlertDialog.h"

namespace {
// Turns a button press into the prompt's answer and closes the dialog. It works on the
// PromptDialogFields the controller has set up, and the button's place in the widget table, plus
// one, is the answer.
class LVTRModalAlertDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // Does not call the base class's version, so what is attached here is the four buttons;
    // AutoDetach has to undo exactly these.
    void AutoAttach() override {
        for (WidgetID button : kLVTRModalAlertButtonWidgetIDs)
            AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void AutoDetach() override {
        for (WidgetID button : kLVTRModalAlertButtonWidgetIDs)
            DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
    }

    void Update(ClassID theChange, ISubject* theSubject, PMIID, void*) override {
        // Other changes of a button, such as its release, must not count as an answer.
        if (theChange != kTrueStateMessage)
            return;
        InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
        // A subject without a control view gets the invalid ID, which matches no button and so
        // gives 0.
        const int16 number = ButtonNumber(view ? view->GetWidgetID() : kInvalidWidgetID);
        if (number == 0)
            return;
        PromptDialogFields.answer = number;
        // The chooser opens for button 4 alone. If it is cancelled the answer stays 4 while the
        // dialog is open, until another button, Return or Escape replaces it.
        if (number == 4 && !ChooseFile())
            return;
        if (IDialog* dialog = GetDialog())
            dialog->Close();
    }

private:
    static int16 ButtonNumber(WidgetID widget) {
        for (int16 number = 1; number <= 4; ++number)
            if (kLVTRModalAlertButtonWidgetIDs[number - 1] == widget)
                return number;
        return 0;
    }

    // True when a file was chosen; its path is then the prompt's chosen file.
    static bool ChooseFile() {
        // Translated before the file name is added, since the key with a name behind it could no
        // longer be looked up.
        PMString title(GetMessageKey(lvmsg::kLocateMissingFileTitle), PMString::kTranslatable);
        title.Translate();
        if (!PromptDialogFields.fileName.empty()) {
            title.Append(u'"');
            title.Append(PromptDialogFields.fileName);
            title.Append(u'"');
        }
        SDKFileOpenChooser chooser;
        chooser.SetTitle(title);
        {
            // The braces end this object's life as soon as the chooser has closed.
            const AlertsSwitchedOn alerts;
            chooser.ShowDialog();
        }
        // Leaves the path as it was when no file was chosen.
        if (!chooser.IsChosen())
            return false;
        PromptDialogFields.chosenFilePath = chooser.GetPath();
        return true;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRModalAlertDialogObserver, kLVTRModalAlertDialogObserverImpl.Get());
