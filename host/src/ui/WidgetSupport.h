// Host-internal helpers shared by the widget implementations.
#pragma once

#include "ErrorUtils.h"
#include "IControlView.h"
#include "InterfacePtr.h"
#include "OutOfMemory.h"

#include <new>

class IDialog;

namespace host {
// Sends `change` on `protocol` through the subject of `widget`'s boss, when it has one.
void NotifyChange(const IPMUnknown* widget, ClassID change, PMIID protocol);
// Asks the widget of `widget`'s boss to be drawn again.
void InvalidateWidget(const IPMUnknown* widget);
// The kind of `widget`'s boss; kPanel when it has no control view.
WidgetKind KindOf(const IPMUnknown* widget);
// The dialog whose tree holds `widget` (counted), or null.
IDialog* QueryOwningDialog(const IPMUnknown* widget);
// A list box forgets a row that its panel data is about to give up.
void ForgetListRow(const IPMUnknown* listBox, const IControlView* row);
// A drop-down's selection follows its items: `removed` is the index removed, or -1 for all of them.
void FollowRemovedItem(const IPMUnknown* dropDown, int32 removed);
// The first tab panel in the tree of `holder`'s boss, breadth first (uncounted), or null.
IControlView* FindFirstTabPanel(const IPMUnknown* holder);
// The keyboard focus forgets a widget that goes.
void ForgetFocus(const IPMUnknown* widget);

// Calls `body`, turning an exception from plug-in code into a reported problem: none crosses a host
// callback. Memory running out is no fault of the plug-in's: the callback stops with the out-of-memory
// error for its caller, as every other boundary of the host ends such work.
void ReportPlugInFailure(const char* what);
template <class Body> void CallPlugIn(const char* what, Body body) {
    try {
        body();
    } catch (const std::bad_alloc&) {
        ErrorUtils::PMSetGlobalErrorCode(kOutOfMemoryError);
    } catch (...) {
        ReportPlugInFailure(what);
    }
}

// Each file of the user interface registers its classes.
void RegisterControlViewImplementations();
void RegisterSubjectImplementation();
void RegisterPanelControlDataImplementation();
void RegisterTabPanelImplementation();
void RegisterProgressBarImplementation();
void RegisterTextWidgetImplementations();
void RegisterChoiceWidgetImplementations();
void RegisterListWidgetImplementations();
void RegisterListBoxDragDropImplementation();
void RegisterDialogImplementation();
void RegisterDialogMgrImplementation();
void RegisterDialogBaseImplementations();
void RegisterPanelMgrImplementations();
void RegisterLocaleImplementations();
void RegisterStringDataImplementation();
} // namespace host
