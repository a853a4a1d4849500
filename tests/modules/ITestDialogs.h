// What the dialog test module reports to tests: a log of its controller's and observers' calls, and
// the name its dialog starts with.
#pragma once

#include "IPMUnknown.h"

#include <string>
#include <vector>

class ITestDialogs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID{0x7FFF02};
    virtual std::vector<std::string> GetLog() const = 0;
    virtual void ClearLog() = 0;
    virtual void SetInitialName(const std::string& utf8) = 0;
};

// The module's IDs.
constexpr PluginID kTestDialogsPluginID{0x7F0300};
constexpr int32 kTestNameDialogView = 1;
constexpr int32 kTestPlainDialogView = 2;
constexpr int32 kTestPaletteView = 10;
constexpr int32 kTestCellView = 11;
constexpr ClassID kTestNameDialogBoss{0x7F0301};
constexpr WidgetID kTestNameWidget{0x7F0311};
constexpr WidgetID kTestCountWidget{0x7F0312};
constexpr WidgetID kTestRememberWidget{0x7F0313};
constexpr WidgetID kTestColorWidget{0x7F0314};
constexpr WidgetID kTestSizeCluster{0x7F0315};
constexpr WidgetID kTestSmallWidget{0x7F0316};
constexpr WidgetID kTestLargeWidget{0x7F0317};
constexpr WidgetID kTestBrowseWidget{0x7F0318};
constexpr WidgetID kTestPathWidget{0x7F0319};
constexpr WidgetID kTestStatusWidget{0x7F031A};
constexpr WidgetID kTestPaletteWidget{0x7F0320};
constexpr WidgetID kTestTabsWidget{0x7F0321};
constexpr WidgetID kTestOptionsPanel{0x7F0322};
constexpr WidgetID kTestShowTagsWidget{0x7F0323};
constexpr WidgetID kTestRecordsPanel{0x7F0324};
constexpr WidgetID kTestRecordListWidget{0x7F0325};
constexpr WidgetID kTestCellNameWidget{0x7F0330};
// The tabbed dialog (view 20) that its creator builds with the panels of list 21 (views 22 and 23). Its
// observer logs each switch and goes back to the first panel, unheard, while "Stay" is on.
constexpr int32 kTestTabbedDialogView = 20;
constexpr ClassID kTestTabbedDialogBoss{0x7F0303};
constexpr ClassID kTestTabbedDialogCreatorBoss{0x7F0304};
constexpr WidgetID kTestTabbedTabsWidget{0x7F0340};
constexpr WidgetID kTestFirstPanel{0x7F0341};
constexpr WidgetID kTestSecondPanel{0x7F0342};
constexpr WidgetID kTestStayWidget{0x7F0343};
constexpr WidgetID kTestNumberWidget{0x7F0344};
