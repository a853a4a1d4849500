// Identifiers of the rules plug-in: its ID block of 256 from 0xE6300. Implementation, interface and
// class IDs are separate kinds of the host: 0xE6306 is the doc watch service provider's implementation
// and the module interface at once.
#pragma once

#include "PMTypes.h"

constexpr uint32 kGavelinPrefix = 0xE6300;
constexpr PluginID kGavelinPluginID{kGavelinPrefix};

// Implementations.
constexpr ImplementationID kLVTRRulesActionComponentImpl{kGavelinPrefix + 0x00};
constexpr ImplementationID kLVTRRulesStartupShutdownImpl{kGavelinPrefix + 0x03};
constexpr ImplementationID kLVTRRulesIdleTaskImpl{kGavelinPrefix + 0x04};
constexpr ImplementationID kLVTRRulesAppPrefsImpl{kGavelinPrefix + 0x05};
constexpr ImplementationID kLVTRRulesDocWatchServiceProviderImpl{kGavelinPrefix + 0x06};
constexpr ImplementationID kLVTRRulesDocWatchResponderImpl{kGavelinPrefix + 0x07};
constexpr ImplementationID kLVTRRulesDocWatchObserverImpl{kGavelinPrefix + 0x08};
constexpr ImplementationID kLVTRGavelinImpl{kGavelinPrefix + 0x0C};

// Interfaces.
constexpr PMIID IID_ILVTRRULESIDLETASK{kGavelinPrefix + 0x01};         // on the session
constexpr PMIID IID_ILVTRRULESDOCWATCHOBSERVER{kGavelinPrefix + 0x04}; // on the doc watch boss
constexpr PMIID IID_ILVTRRULESAPPPREFS{kGavelinPrefix + 0x05};         // on the session workspace
constexpr PMIID IID_ILVTRGAVELIN{kGavelinPrefix + 0x06};               // the module, on the session

// Actions.
constexpr ActionID kGavelinAboutActionID{kGavelinPrefix + 0x00};

// The rules palette: its panel and the hidden button that makes it refresh itself.
constexpr WidgetID kRulesPalettePanelWidgetID{kGavelinPrefix + 0x93};
constexpr WidgetID kRulesPaletteRefreshButtonWidgetID{kGavelinPrefix + 0xA1};
