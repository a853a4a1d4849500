// The observers of the table tagger, error and name preference dialogs: the host's own OK and Cancel
// are all they watch. The export dialog's observer enables its widgets after every change, the PDF place
// dialog's its transparent box.
#include "CDialogObserver.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"

namespace {
// Overrides nothing, so attaching, detaching and updating are wholly the base class's. One class
// is enough for the three dialogs registered with it below.
class LVTRPlainPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};

// AutoAttach and AutoDetach both walk these two lists, so a widget added here is attached and
// detached alike. A list decides the interface that is watched: tri-state data for boxes, the list
// controller for drop-downs.
constexpr WidgetID kExportBoxes[] = {WidgetID(0x1B9CDF), WidgetID(0x1B9CE0), WidgetID(0x1B9CE1),
                                     WidgetID(0x1B9CE6), WidgetID(0x1B9CEF), WidgetID(0x1B9CF6),
                                     WidgetID(0x1B9CF7), WidgetID(0x1B9CF8), WidgetID(0x1B9CF9)};
constexpr WidgetID kExportDropDowns[] = {WidgetID(0x1B9CE5), WidgetID(0x1B9CEA), WidgetID(0x1B9CEC),
                                         WidgetID(0x1B9CEE), WidgetID(0x1B9CF3)};

class LVTRExportPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    // The interface named for a widget here must be the one AutoDetach names for it, or that
    // attachment would remain.
    void AutoAttach() override {
        for (WidgetID widget : kExportBoxes)
            AttachToWidget(widget, IID_ITRISTATECONTROLDATA);
        for (WidgetID widget : kExportDropDowns)
            AttachToWidget(widget, IID_IDROPDOWNLISTCONTROLLER);
    }

    void AutoDetach() override {
        for (WidgetID widget : kExportBoxes)
            DetachFromWidget(widget, IID_ITRISTATECONTROLDATA);
        for (WidgetID widget : kExportDropDowns)
            DetachFromWidget(widget, IID_IDROPDOWNLISTCONTROLLER);
    }

    // The kind of change and its sender are ignored: the enabled states are set again as a whole
    // after each notification, so a new widget needs no case of its own.
    void Update(ClassID, ISubject*, PMIID, void*) override {
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (controller)
            EnableExportWidgets(controller.get());
    }
};

// Watches both widgets, although the state depends on the crop list alone; a click on the
// transparent box merely repeats the same result.
class LVTRPDFPlacePrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        AttachToWidget(kLVTRPDFPlacePrefsCropWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        AttachToWidget(kLVTRPDFPlacePrefsTransparentWidgetID, IID_ITRISTATECONTROLDATA);
    }

    void AutoDetach() override {
        DetachFromWidget(kLVTRPDFPlacePrefsCropWidgetID, IID_IDROPDOWNLISTCONTROLLER);
        DetachFromWidget(kLVTRPDFPlacePrefsTransparentWidgetID, IID_ITRISTATECONTROLDATA);
    }

    // UpdatePDFPlacePrefsStates reads the crop selection and sets only an enabled state, not a
    // value. The controller calls the same function after filling the fields, so the first display
    // and later changes follow one rule.
    void Update(ClassID, ISubject*, PMIID, void*) override {
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (controller)
            UpdatePDFPlacePrefsStates(controller.get());
    }
};
} // namespace

// The same class is registered under three implementation IDs, one for each dialog; a dialog that
// needs behaviour of its own must get its own class here.
REGISTER_IMPLEMENTATION(LVTRPlainPrefsDialogObserver, kLVTRTableTaggerPrefsDialogObserverImpl.Get());
REGISTER_IMPLEMENTATION(LVTRPlainPrefsDialogObserver, kLVTRErrorPrefsDialogObserverImpl.Get());
REGISTER_IMPLEMENTATION(LVTRPlainPrefsDialogObserver, kLVTRNamePrefsDialogObserverImpl.Get());
REGISTER_IMPLEMENTATION(LVTRPDFPlacePrefsDialogObserver, kLVTRPDFPlacePrefsDialogObserverImpl.Get());
REGISTER_IMPLEMENTATION(LVTRExportPrefsDialogObserver, kLVTRExportPrefsDialogObserverImpl.Get());
