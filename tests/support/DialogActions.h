// Dialog actions for the UI script, as tests write their answers.
#pragma once

#include "UIScript.h"

#include <string>
#include <utility>

// An action of `kind` on `widget` with `value`; the key and `show` actions need neither.
inline host::DialogAction Act(host::DialogAction::Kind kind, WidgetID widget = WidgetID(),
                              std::string value = "") {
    host::DialogAction action;
    action.kind = kind;
    action.widget = widget;
    action.value = std::move(value);
    return action;
}
