// Views in resource files: checked at load, a view that makes no sense refused with a message naming
// its module and number while the rest of the module loads.
#include "HostFixture.h"

#include "IControlView.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "RsrcSpec.h"

namespace {
using ViewResources = HostFixture;

// TestAlpha's own resources plus `views`.
std::string AlphaWithViews(const std::string& views) {
    return R"({"schema": 1, "plugin": {"name": "TestAlpha", "id": "0x7F0000"},
               "bosses": [{"class": "0x7F0001", "interfaces": [{"iid": "0x7FFF01", "impl": "0x7F0001"}]}],
               "views": [)" +
           views + R"(, {"number": 6, "kind": "cell", "widgets": [{"id": "0x60", "kind": "static-text"}]}]})";
}

TEST_F(ViewResources, AViewThatMakesNoSenseIsRefusedAndTheRestLoads) {
    struct Case {
        const char* view;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "slider"}]})",
         "TestAlpha: view 5 refused: widget 0x10 is of the unknown kind \"slider\""},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "panel", "children": [
              {"id": "0x10", "kind": "button"}]}]})",
         "TestAlpha: view 5 refused: widget ID 0x10 is used twice"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "check-box", "value": "mixed"}]})",
         "TestAlpha: view 5 refused: widget 0x10: the value of a check-box is \"on\" or \"off\""},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "drop-down", "items": ["a"],
              "value": 1}]})",
         "TestAlpha: view 5 refused: widget 0x10: the selected item 1 is not one of its 1 items"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "button", "children": []}]})",
         "TestAlpha: view 5 refused: widget 0x10: a button holds no widgets"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "edit-text", "items": ["a"]}]})",
         "TestAlpha: view 5 refused: widget 0x10: only a drop-down list has items"},
        {R"({"number": 5, "kind": "panel"})",
         "TestAlpha: view 5 refused: a panel view needs its panel's widget ID"},
        {R"({"number": 5, "kind": "window"})",
         "TestAlpha: view 5 refused: the view kind \"window\" is unknown (dialog, panel or cell)"},
        {R"({"number": 5, "kind": "dialog", "class": "0x7F0099"})",
         "TestAlpha: view 5 refused: its boss class 0x7F0099 is not defined"},
        {R"({"number": 6, "kind": "dialog"})",
         "TestAlpha: view 6 refused: the view is defined twice for the locale \"\""},
    };
    for (const Case& c : cases) {
        InstallModule(TestModulePath("TestAlpha"), AlphaWithViews(c.view));
        fProblems.clear();
        StartHost();
        ASSERT_EQ(fHost.GetModules().size(), 1u) << c.view;
        EXPECT_EQ(Problems(), std::vector<std::string>{c.problem}) << c.view;
        RsrcSpec spec;
        spec.plugin = PluginID(0x7F0000);
        spec.number = 6;
        InterfacePtr<IControlView> cell(CreateViewFromResource(spec));
        EXPECT_TRUE(cell) << c.view;
        spec.number = 5;
        EXPECT_FALSE(CreateViewFromResource(spec)) << c.view;
        cell.reset();
        EndSession();
    }
}

TEST_F(ViewResources, AViewOfTheWrongFormRefusesTheWholeFile) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"number": 5, "kind": "dialog", "widgets": {}})", "views[0].widgets: expected an array"},
        {R"({"number": "5", "kind": "dialog"})", "views[0].number: expected a whole number"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "16", "kind": "button"}]})",
         "views[0].widgets[0].id: expected an ID written"},
        {R"({"number": 5, "kind": "dialog", "colour": "red"})", "views[0]: unknown field \"colour\""},
        {R"({"number": 5, "kind": "dialog", "frame": [1, 2, 3]})",
         "views[0].frame: expected [left, top, right, bottom]"},
    };
    for (const auto& [view, problem] : cases) {
        InstallModule(TestModulePath("TestAlpha"), AlphaWithViews(view));
        fProblems.clear();
        StartHost();
        EXPECT_TRUE(fHost.GetModules().empty()) << view;
        EXPECT_TRUE(HasProblemContaining(problem))
            << view << "\n  reported: " << (Problems().empty() ? "" : Problems().front());
        EndSession();
    }
}

TEST_F(ViewResources, TwoPlugInsMayHaveTheSameViewNumber) {
    InstallModule(TestModulePath("TestAlpha"), AlphaWithViews(R"({"number": 5, "kind": "cell", "widgets": [
                      {"id": "0xA1", "kind": "static-text"}]})"));
    InstallModule(TestModulePath("TestGamma"),
                  R"({"schema": 1, "plugin": {"name": "TestGamma", "id": "0x7F0200"},
                      "views": [{"number": 5, "kind": "cell", "widgets": [{"id": "0xC1", "kind": "button"}]}]})");
    StartHost();
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    for (const auto& [plugin, widget] : {std::pair<uint32, uint32>{0x7F0000, 0xA1}, {0x7F0200, 0xC1}}) {
        RsrcSpec spec;
        spec.plugin = PluginID(plugin);
        spec.number = 5;
        InterfacePtr<IControlView> cell(CreateViewFromResource(spec));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(
            InterfacePtr<IPanelControlData>(cell.get(), UseDefaultIID())->FindWidget(WidgetID(widget)));
    }
}
} // namespace
