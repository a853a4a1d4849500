// Action filters: a module may place itself in front of any action. Each filter (the service
// kActionFilterService on a provider boss of the module, whose boss also carries IActionFilter) is asked
// about every action as it is registered, and may hand the action to another component class.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"

constexpr PMIID IID_IACTIONFILTER{0xFE0F42};
constexpr ServiceID kActionFilterService{0xFE0F42};
// The host's service provider of action filters.
constexpr ImplementationID kActionFilterServiceImpl{0xFE0F42};

// The host's own actions, run by its file-actions component (class kHostFileActionsBoss).
constexpr ActionID kSaveActionID{260};
constexpr ActionID kSaveAsActionID{261};
constexpr ActionID kPrintActionID{2563};
constexpr ActionID kExportActionID{113411};
// Opens the keyboard shortcut editor, which, headless, only notes that it opened.
constexpr ActionID kShortcutEditorActionID{0x10C01};
constexpr ClassID kHostFileActionsBoss{0xFE0F44};
constexpr ImplementationID kHostFileActionsImpl{0xFE0F44};

class IActionFilter : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IACTIONFILTER;

    // `componentClass` comes in as the class whose component would run `action` and goes out as the
    // class that will.
    virtual void FilterAction(ClassID* componentClass, ActionID action, const PMString& name,
                              const PMString& area) = 0;
};
