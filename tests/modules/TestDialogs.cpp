// A plug-in for the host's dialog tests: a dialog with a controller and an observer, and a palette
// with an observer. Everything they are called with goes to a log that tests read through
// ITestDialogs on the session.
#include "CAlert.h"
#include "CDialogController.h"
#include "CDialogCreator.h"
#include "CDialogObserver.h"
#include "CPanelCreator.h"
#include "CSelectableDialogObserver.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "ISubject.h"
#include "ITestDialogs.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"
#include "registration/ImplementationRegistration.h"

namespace {
// Kept at file level because the controller, the observers and TestDialogsImpl are separate
// objects that all write to or read the same log. Lines stay in call order and pile up across
// dialogs until ClearLog.
std::vector<std::string> gLog;
// Read only when InitializeDialogFields runs, so a test has to set it before the dialog fills its
// fields. It keeps its value from one dialog to the next; ClearLog leaves it alone.
std::string gInitialName;

void Log(const std::string& line) {
    gLog.push_back(line);
}

// Asks the subject's own boss for its control view, which knows the widget ID. A subject without a
// view gives kInvalidWidgetID, so callers can log the result unchecked.
WidgetID WidgetOf(ISubject* subject) {
    InterfacePtr<IControlView> view(subject, UseDefaultIID());
    return view ? view->GetWidgetID() : kInvalidWidgetID;
}

class TestDialogsImpl : public CPMUnknown<ITestDialogs> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns a copy, so a log a test has already fetched does not change as later calls add
    // lines.
    std::vector<std::string> GetLog() const override { return gLog; }
    void ClearLog() override { gLog.clear(); }
    void SetInitialName(const std::string& utf8) override { gInitialName = utf8; }
};

class NameDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        Log("initialize");
        SetTextControlData(kTestNameWidget, PMString::FromUTF8(gInitialName, PMString::kNoTranslate));
    }

    // Answers the widget of the first field that fails, or kInvalidWidgetID when both checks pass.
    // The name is checked before the count: an empty name with a count of 0 gives one alert and
    // kTestNameWidget.
    WidgetID ValidateDialogFields() override {
        Log("validate");
        if (GetTextControlData(kTestNameWidget).empty()) {
            CAlert::ErrorAlert(PMString("A name is required.", PMString::kNoTranslate));
            return kTestNameWidget;
        }
        // Refuses 0 and negative counts without an alert; the returned widget is the only sign of
        // the failure.
        if (GetTextValue(kTestCountWidget) < 1)
            return kTestCountWidget;
        return kInvalidWidgetID;
    }

    // Puts all field values into a single log line, so a test can compare them with one string,
    // such as "name=Ann count=3 remember=on color=1 size=small" after the widget's ID. The count
    // is cut to a whole number, the color is -1 without a list controller, and a checkbox in a
    // mixed state reads as "off". The size comes from the Large button alone, so "small" also
    // stands for neither button selected.
    void ApplyDialogFields(WidgetID widget) override {
        InterfacePtr<IDropDownListController> color(FindWidget(kTestColorWidget), UseDefaultIID());
        Log("apply by " + host::FormatID(widget) +
            ": name=" + GetTextControlData(kTestNameWidget).GetUTF8String() +
            " count=" + std::to_string(static_cast<int32>(GetTextValue(kTestCountWidget))) + " remember=" +
            (GetTriStateControlData(kTestRememberWidget) == ITriStateControlData::kSelected ? "on" : "off") +
            " color=" + std::to_string(color ? color->GetSelected() : -1) + " size=" +
            (GetTriStateControlData(kTestLargeWidget) == ITriStateControlData::kSelected ? "large"
                                                                                         : "small") +
            " file=" + GetTextControlData(kTestPathWidget).GetUTF8String());
    }

    void UserCancelled() override { Log("cancelled"); }
    void ClosingDialog() override { Log("closing"); }
};

class NameDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        Log("attach");
        for (const auto& [widget, protocol] : kWatched)
            AttachToWidget(widget, protocol);
    }

    // Walks the same table as AutoAttach, so a pair added to kWatched is both attached and
    // detached.
    void AutoDetach() override {
        Log("detach");
        for (const auto& [widget, protocol] : kWatched)
            DetachFromWidget(widget, protocol);
    }

    void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void*) override {
        const WidgetID widget = WidgetOf(theSubject);
        Log("update " + host::FormatID(widget) + " change " + host::FormatID(theChange) + " protocol " +
            host::FormatID(protocol));
        InterfacePtr<ITextControlData> status(FindWidget(kTestStatusWidget), UseDefaultIID());
        // The final kFalse keeps the status text from announcing its own change. The status widget
        // is not in kWatched either, so writing here does not lead back into Update.
        if (status)
            status->SetString(PMString::FromUTF8("changed " + host::FormatID(widget), PMString::kNoTranslate),
                              kTrue, kFalse);
        // The button counts as pressed only on the true-state message; other changes it reports
        // are just logged. The update line therefore comes before the "chose" line.
        if (widget == kTestBrowseWidget && theChange == kTrueStateMessage)
            Browse();
    }

private:
    void Browse() {
        SDKFileOpenChooser chooser;
        chooser.SetTitle(PMString("Choose a data file", PMString::kNoTranslate));
        chooser.AddFilter(0x54455854, PMString("txt", PMString::kNoTranslate),
                          PMString("Text", PMString::kNoTranslate));
        chooser.ShowDialog();
        Log(chooser.IsChosen() ? "chose " + chooser.GetIDFile().GetPath() : "chose nothing");
        InterfacePtr<ITextControlData> path(FindWidget(kTestPathWidget), UseDefaultIID());
        // After a cancelled chooser the path field keeps its earlier text, which ApplyDialogFields
        // then logs as the file.
        if (path && chooser.IsChosen())
            path->SetString(chooser.GetPath());
    }

    // Each widget is paired with the interface whose changes are to be heard. The count and path
    // fields are not listed, so edits to them leave no update line and their values show only in
    // the apply line.
    static constexpr std::pair<WidgetID, PMIID> kWatched[] = {
        {kTestNameWidget, IID_ITEXTCONTROLDATA},         {kTestRememberWidget, IID_ITRISTATECONTROLDATA},
        {kTestColorWidget, IID_IDROPDOWNLISTCONTROLLER}, {kTestSmallWidget, IID_ITRISTATECONTROLDATA},
        {kTestLargeWidget, IID_ITRISTATECONTROLDATA},    {kTestBrowseWidget, IID_IBOOLEANCONTROLDATA},
    };
};

class PaletteObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override {
        Log("palette attach");
        AttachToWidget(kTestShowTagsWidget, IID_ITRISTATECONTROLDATA);
    }
    void AutoDetach() override {
        Log("palette detach");
        DetachFromWidget(kTestShowTagsWidget, IID_ITRISTATECONTROLDATA);
    }
    void Update(ClassID theChange, ISubject* theSubject, PMIID, void*) override {
        Log("palette update " + host::FormatID(WidgetOf(theSubject)) + " change " +
            host::FormatID(theChange));
    }
};
class TabbedDialogObserver : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;

protected:
    // Here "left" means the panel being left, not a side. The switch is logged before Stay is
    // looked at, so a switch that gets undone still appears in the log.
    void PanelSwitched(WidgetID left, WidgetID shown) override {
        Log("switch " + host::FormatID(left) + " to " + host::FormatID(shown));
        InterfacePtr<ITriStateControlData> stay(FindWidget(kTestStayWidget), UseDefaultIID());
        if (stay && stay->GetState() == ITriStateControlData::kSelected)
            SelectPanel(left);
    }
};

class TabbedDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;

protected:
    PluginID GetRsrcPluginID() const override { return kTestDialogsPluginID; }
    int32 GetDialogRsrcID() const override { return kTestTabbedDialogView; }
    // The panel list's resource; the panels it brings in are views 22 and 23, which the two panel
    // creators below return, so these numbers have to change together.
    int32 GetPanelListRsrcID() const override { return 21; }
};

class FirstPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32 GetPanelRsrcID() const override { return 22; }
};

class SecondPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    int32 GetPanelRsrcID() const override { return 23; }
};
} // namespace

// These are implementation IDs, numbered apart from the boss IDs in ITestDialogs.h: 0x7F0303 is
// the palette's observer here but the tabbed dialog's boss there.
REGISTER_IMPLEMENTATION(NameDialogController, 0x7F0301);
REGISTER_IMPLEMENTATION(NameDialogObserver, 0x7F0302);
REGISTER_IMPLEMENTATION(PaletteObserver, 0x7F0303);
REGISTER_IMPLEMENTATION(TestDialogsImpl, 0x7F0304);
REGISTER_IMPLEMENTATION(TabbedDialogObserver, 0x7F0305);
REGISTER_IMPLEMENTATION(TabbedDialogCreator, 0x7F0306);
REGISTER_IMPLEMENTATION(FirstPanelCreator, 0x7F0307);
REGISTER_IMPLEMENTATION(SecondPanelCreator, 0x7F0308);
