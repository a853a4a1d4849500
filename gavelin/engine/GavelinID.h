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
constexpr ImplementationID kLVTRDocPrefsImpl{kGavelinPrefix + 0x02};
constexpr ImplementationID kLVTRFrameTagDataImpl{kGavelinPrefix + 0x09};
constexpr ImplementationID kLVTRFrameTagDataPersistImpl{kGavelinPrefix + 0x0A};
constexpr ImplementationID kLVTRFrameTagSetDataCmdImpl{kGavelinPrefix + 0x0B};
constexpr ImplementationID kLVTRGavelinImpl{kGavelinPrefix + 0x0C};
constexpr ImplementationID kLVTRSuiteFrameASBImpl{kGavelinPrefix + 0x1F};
constexpr ImplementationID kLVTRSuiteFrameLayoutCSBImpl{kGavelinPrefix + 0x20};
constexpr ImplementationID kLVTRSuiteFrameSelectionExtImpl{kGavelinPrefix + 0x21};
constexpr ImplementationID kLVTRDataTagManagerImpl{kGavelinPrefix + 0x22};
constexpr ImplementationID kLVTRPageTagDataImpl{kGavelinPrefix + 0x23};
constexpr ImplementationID kLVTRPageTagDataPersistImpl{kGavelinPrefix + 0x24};
constexpr ImplementationID kLVTRPageTagSetDataCmdImpl{kGavelinPrefix + 0x25};
constexpr ImplementationID kLVTRRulesDupSpreadResponderImpl{kGavelinPrefix + 0x2A};
constexpr ImplementationID kLVTRRulesFrameSlugScriptProviderImpl{kGavelinPrefix + 0x2F};

// Interfaces.
constexpr PMIID IID_ILVTRRULESIDLETASK{kGavelinPrefix + 0x01};         // on the session
constexpr PMIID IID_ILVTRRULESDOCWATCHOBSERVER{kGavelinPrefix + 0x04}; // on the doc watch boss
constexpr PMIID IID_ILVTRRULESAPPPREFS{kGavelinPrefix + 0x05};         // on the session workspace
constexpr PMIID IID_ILVTRGAVELIN{kGavelinPrefix + 0x06};               // the module, on the session
constexpr PMIID IID_ILVTRDOCPREFS{kGavelinPrefix + 0x00};              // on the document workspace
constexpr PMIID IID_ILVTRFRAMETAGDATA{kGavelinPrefix + 0x05};          // on page items and the frame command
constexpr PMIID IID_ILVTRSUITEFRAME{kGavelinPrefix + 0x08};            // the rules frame suite
constexpr PMIID IID_ILVTRDATATAGMANAGER{kGavelinPrefix + 0x09};        // on the session
constexpr PMIID IID_ILVTRPAGETAGDATA{kGavelinPrefix + 0x0A};           // on pages and the page command
// The frame suite's selection extension, on the layout selection.
constexpr PMIID IID_ILVTRSUITEFRAMESELECTIONEXT{kGavelinPrefix + 0x21};

// Classes.
constexpr ClassID kLVTRFrameTagSetDataCmdBoss{kGavelinPrefix + 0x06};
constexpr ClassID kLVTRPageTagSetDataCmdBoss{kGavelinPrefix + 0x1D};
// The rules frame-tag adornment, carried by tagged frames; the rules user interface draws it.
constexpr ClassID kLVTRRulesFrameTagAdornmentBoss{kGavelinPrefix + 0x20};

// Actions.
constexpr ActionID kGavelinAboutActionID{kGavelinPrefix + 0x00};
// Developer entries: one rule action on the first selected frame, or on the page the front view shows.
constexpr ActionID kGavelinTestFrameColorActionID{kGavelinPrefix + 0x02};
constexpr ActionID kGavelinTestStrokeColorActionID{kGavelinPrefix + 0x03};
constexpr ActionID kGavelinTestStrokeWidthActionID{kGavelinPrefix + 0x04};
constexpr ActionID kGavelinTestDeleteFrameActionID{kGavelinPrefix + 0x05};
constexpr ActionID kGavelinTestFrameShadeActionID{kGavelinPrefix + 0x06};
constexpr ActionID kGavelinTestStrokeShadeActionID{kGavelinPrefix + 0x07};
constexpr ActionID kGavelinTestParentPageActionID{kGavelinPrefix + 0x08};

// The rules palette: its panel and the hidden button that makes it refresh itself.
constexpr WidgetID kRulesPalettePanelWidgetID{kGavelinPrefix + 0x93};
constexpr WidgetID kRulesPaletteRefreshButtonWidgetID{kGavelinPrefix + 0xA1};
