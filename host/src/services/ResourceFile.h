// A module's resource file (JSON): its plug-in identity, bosses, add-ins, string table, views and icons.
#pragma once

#include "BossTable.h"
#include "ViewDefinition.h"

#include <string>
#include <utility>
#include <vector>

namespace host {
// Files of the oldest schema still read hold no actions or menus.
constexpr int kResourceSchemaVersion = 2;
constexpr int kOldestResourceSchemaVersion = 1;

struct AddInDefinition {
    ClassID cls;
    std::vector<InterfaceBinding> interfaces;
};

// An action the module registers, run by the action component of its boss class `component`.
struct ActionDefinition {
    ActionID id;
    ClassID component;
    std::string name; // a string key
    std::string area;
    bool enabled = true;
    bool dynamic = false; // stands for a dynamic menu (IDynamicMenu on the component's boss)
};

// A menu item the module adds: the path as IMenuManager::AddMenuItem takes it.
struct MenuItemDefinition {
    std::string path;
    ActionID action;
    PMReal position = 0;
};

// An icon the module draws (an adornment's mark): its number within the module and its pixel size.
struct IconDefinition {
    int32 number = 0;
    int32 width = 0;
    int32 height = 0;
};

// The largest side of an icon, in pixels.
constexpr int32 kMaxIconSide = 1024;

struct ResourceFile {
    std::string pluginName;
    PluginID pluginID;
    std::vector<BossDefinition> bosses;
    std::vector<AddInDefinition> addIns;
    std::vector<std::pair<std::string, std::string>> strings; // key, text (UTF-8)
    std::vector<ViewDefinition> views;
    std::vector<ActionDefinition> actions;
    std::vector<MenuItemDefinition> menus;
    std::vector<IconDefinition> icons;
    // A view whose widgets do not make sense is left out, the rest of the file loads: why, per view.
    std::vector<std::string> refusedViews;
};

// Parses and checks a resource file's text. On failure `error` says what is wrong and where.
bool ParseResourceFile(const std::string& text, ResourceFile* out, std::string* error);
bool ReadResourceFile(const std::string& path, ResourceFile* out, std::string* error);
} // namespace host
