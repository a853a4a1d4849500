// The view of a widget: its ID, kind, enabled and visible state, frame, and redraw requests. Every
// widget, panel and dialog has one.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"

#include <string>

enum class WidgetKind {
    kPanel,
    kStaticText,
    kEditText,
    kIntEdit,
    kRealEdit,
    kCheckBox,
    kTriStateBox,
    kRadioButton,
    kRadioCluster,
    kDropDownList,
    kListBox,
    kButton,
    kTabPanel,
    kProgressBar,
    kDialog,
    kPicture,
    kPictureButton, // a button that shows a picture in place of a title
};

namespace host {
// The kind's name as resource files and the UI script write it ("edit-text"); empty for none.
const char* WidgetKindName(WidgetKind kind);
// False when no kind has that name.
bool ParseWidgetKind(const std::string& name, WidgetKind* kind);
// The boss class of a kind's widgets.
ClassID WidgetKindClass(WidgetKind kind);
} // namespace host

class IControlView : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICONTROLVIEW;

    virtual WidgetID GetWidgetID() const = 0;
    virtual void SetWidgetID(WidgetID id) = 0;
    virtual WidgetKind GetWidgetKind() const = 0;
    virtual void SetWidgetKind(WidgetKind kind) = 0;

    virtual void Enable(bool16 invalidate = kTrue) = 0;
    virtual void Disable(bool16 invalidate = kTrue) = 0;
    virtual bool16 IsEnabled() const = 0;
    virtual void Show(bool16 invalidate = kTrue) = 0;
    virtual void Hide(bool16 invalidate = kTrue) = 0;
    // The widget's own visibility flag; it may still sit in a hidden panel (see IsShownToUser).
    virtual bool16 IsVisible() const = 0;
    // Visible itself and in every panel that holds it.
    virtual bool16 IsShownToUser() const = 0;

    virtual PMRect GetFrame() const = 0;
    virtual void SetFrame(const PMRect& frame, bool16 invalidate = kTrue) = 0;
    // How the frame follows its panel when the panel is resized: a set of kBind… flags.
    virtual int16 GetFrameBinding() const = 0;
    virtual void SetFrameBinding(int16 binding) = 0;
    // A resource number the widget shows (a picture) or builds from (a list box's cell view).
    virtual int32 GetRsrcID() const = 0;
    virtual void SetRsrcID(int32 id) = 0;
    virtual PluginID GetRsrcPluginID() const = 0;
    virtual void SetRsrcPluginID(PluginID plugin) = 0;

    // Asks for the widget to be drawn again; headless, the requests are counted.
    virtual void Invalidate() = 0;
    virtual int32 CountInvalidations() const = 0;
};

// Frame bindings.
constexpr int16 kBindNone = 0;
constexpr int16 kBindLeft = 1;
constexpr int16 kBindTop = 2;
constexpr int16 kBindRight = 4;
constexpr int16 kBindBottom = 8;
