// The chart tagger palette: it follows the layout selection, shows the chart tag of the selected page
// items and how many items of their page carry it, and assigns, replaces and removes the tag.
#pragma once

#include "HostIDs.h"

constexpr ImplementationID kLVTRScrivelChartTaggerPanelObserverImpl{0x1B9E06};
constexpr WidgetID kLVTRChartTaggerPanelWidgetID{0x1B9E31};
constexpr WidgetID kLVTRChartTaggerPictureWidgetID{0x1B9E30};
constexpr WidgetID kLVTRChartTaggerNameWidgetID{0x1B9E33};
constexpr WidgetID kLVTRChartTaggerRemoveWidgetID{0x1B9E34};
constexpr WidgetID kLVTRChartTaggerAssignWidgetID{0x1B9E35};
constexpr WidgetID kLVTRChartTaggerPopupWidgetID{0x1B9E37};
constexpr WidgetID kLVTRChartTaggerDisplayWidgetID{0x1B9E38};
constexpr WidgetID kLVTRChartTaggerInfoWidgetID{0x1B9E39};
