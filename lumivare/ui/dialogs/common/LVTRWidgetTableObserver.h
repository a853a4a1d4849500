// A dialog observer over a table of the dialog's widgets: it attaches to each widget on the protocol
// its entry names and hands a change of one to the dialog's react routine with the entry's own code. A
// button reacts to its press alone.
#pragma once

#include "CDialogObserver.h"
#include "IControlView.h"
#include "IDialogController.h"
#include "ISubject.h"
#include "InterfacePtr.h"

#include <cstddef>

template <typename Code> struct WatchedWidget {
    WidgetID widget;
    PMIID protocol;
    Code code;
};

// The code of a watched widget for a react routine that takes the kind of change and the widget.
template <typename Kind> struct WidgetChange {
    Kind kind;
    WidgetID widget;
};

template <typename Code> class LVTRWidgetTableObserver : public CDialogObserver {
public:
    using React = void (*)(IDialogController*, Code);

    template <size_t N>
    LVTRWidgetTableObserver(IPMUnknown* boss, const WatchedWidget<Code> (&table)[N], React react)
        : CDialogObserver(boss), fTable(table), fCount(N), fReact(react) {}

    void AutoAttach() override {
        for (size_t i = 0; i < fCount; ++i)
            AttachToWidget(fTable[i].widget, fTable[i].protocol);
    }
    void AutoDetach() override {
        for (size_t i = 0; i < fCount; ++i)
            DetachFromWidget(fTable[i].widget, fTable[i].protocol);
    }

    void Update(ClassID change, ISubject* subject, PMIID protocol, void*) override {
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        if (!view)
            return;
        const WidgetID widget = view->GetWidgetID();
        for (size_t i = 0; i < fCount; ++i) {
            const WatchedWidget<Code>& each = fTable[i];
            if (each.widget != widget || each.protocol != protocol)
                continue;
            if (protocol == IID_IBOOLEANCONTROLDATA && change != kTrueStateMessage)
                return;
            InterfacePtr<IDialogController> controller(QueryDialogController());
            if (controller)
                fReact(controller.get(), each.code);
            return;
        }
    }

private:
    const WatchedWidget<Code>* fTable;
    size_t fCount;
    React fReact;
};
