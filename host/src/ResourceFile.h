// A module's resource file (JSON): its plug-in identity, bosses, add-ins, string table and views.
#pragma once

#include "BossTable.h"
#include "ViewDefinition.h"

#include <string>
#include <utility>
#include <vector>

namespace host {
constexpr int kResourceSchemaVersion = 1;

struct AddInDefinition {
    ClassID cls;
    std::vector<InterfaceBinding> interfaces;
};

struct ResourceFile {
    std::string pluginName;
    PluginID pluginID;
    std::vector<BossDefinition> bosses;
    std::vector<AddInDefinition> addIns;
    std::vector<std::pair<std::string, std::string>> strings; // key, text (UTF-8)
    std::vector<ViewDefinition> views;
    // A view whose widgets do not make sense is left out, the rest of the file loads: why, per view.
    std::vector<std::string> refusedViews;
};

// Parses and checks a resource file's text. On failure `error` says what is wrong and where.
bool ParseResourceFile(const std::string& text, ResourceFile* out, std::string* error);
bool ReadResourceFile(const std::string& path, ResourceFile* out, std::string* error);
} // namespace host
