// Building widget trees from view definitions.
#pragma once

#include "ViewDefinition.h"

class IControlView;

namespace host {
// The widget of `definition` with its whole subtree, new and held by nobody (counted); null when a
// boss cannot be made (reported).
IControlView* BuildWidget(const WidgetDefinition& definition, PluginID plugin);
// Makes `root` (a dialog's or panel's boss, already created) the root of `view`'s tree.
void BuildViewTree(IControlView* root, const ViewDefinition& view, PluginID plugin, WidgetKind rootKind);
} // namespace host
