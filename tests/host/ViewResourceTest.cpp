// Views in resource files: checked at load, a view that makes no sense refused with a message naming
// its module and number while the rest of the module loads.
#include "HostFixture.h"

#include "IControlView.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "RsrcSpec.h"

#include <cstdio>

namespace {
using ViewResources = HostFixture;

// `levels` widgets, each a panel holding the next, down to a static text; IDs from 0x1001.
std::string NestedWidgets(int levels) {
    // The first loop opens the widgets from the outside in and the second closes the panels. For
    // two levels the text is panel 0x1001 whose children hold the static text 0x1002, closed by a
    // single "]}".
    std::string text;
    for (int level = 1; level <= levels; ++level) {
        char id[16];
        // IDs in resource files are written as "0x" and hex digits. The deepest nesting used here,
        // 10000 levels, ends at 0x3710, far within the 16 characters.
        std::snprintf(id, sizeof id, "0x%X", 0x1000 + level);
        text += std::string(R"({"id": ")") + id + "\", " +
                (level < levels ? R"("kind": "panel", "children": [)" : R"("kind": "static-text"})");
    }
    // One round fewer than there are levels, because the innermost static text has closed its own
    // brace.
    for (int level = 1; level < levels; ++level)
        text += "]}";
    return text;
}

// TestAlpha's own resources plus `views`.
std::string AlphaWithViews(const std::string& views) {
    // The views under test come first, so errors of form name them as views[0]. The fixed cell
    // view 6 after them shows whether the rest of the module still loads. Since a comma follows
    // `views`, it must not be empty.
    return R"({"schema": 1, "plugin": {"name": "TestAlpha", "id": "0x7F0000"},
               "bosses": [{"class": "0x7F0001", "interfaces": [{"iid": "0x7FFF01", "impl": "0x7F0001"}]}],
               "views": [)" +
           views + R"(, {"number": 6, "kind": "cell", "widgets": [{"id": "0x60", "kind": "static-text"}]}]})";
}

// A view whose form is right but whose content makes no sense costs only that view: the module
// loads, one problem is reported, and view 6 can still be built.
TEST_F(ViewResources, AViewThatMakesNoSenseIsRefusedAndTheRestLoads) {
    struct Case {
        std::string view;
        std::string problem;
    };
    // Several cases stand just past a limit: item 1 of a list with one item (items count from 0),
    // a frame side of -1000001, and 65 nested widgets where 64 are allowed. Others, such as 1e300
    // and 3e9, are valid JSON numbers that do not fit the range of the widget's value.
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
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "button", "pictures": [1, 2]}]})",
         "TestAlpha: view 5 refused: widget 0x10: only a picture or a picture button has pictures"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "edit-text", "items": ["a"]}]})",
         "TestAlpha: view 5 refused: widget 0x10: only a drop-down list has items"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "button",
              "drag": {"source": "0x7F0001", "keepLast": true}}]})",
         "TestAlpha: view 5 refused: widget 0x10: only a list box has drag and drop"},
        {R"({"number": 5, "kind": "panel"})",
         "TestAlpha: view 5 refused: a panel view needs its panel's widget ID"},
        {R"({"number": 5, "kind": "window"})",
         "TestAlpha: view 5 refused: the view kind \"window\" is unknown (dialog, panel, cell, tab-panel or "
         "panel-list)"},
        {R"({"number": 5, "kind": "tab-panel"})",
         "TestAlpha: view 5 refused: a panel view needs its panel's widget ID"},
        {R"({"number": 5, "kind": "dialog", "panels": ["0x7F0001"]})",
         "TestAlpha: view 5 refused: only a panel list names panels"},
        {R"({"number": 5, "kind": "panel-list", "panels": ["0x7F0001"], "widgets": [{"id": "0x10",
              "kind": "button"}]})",
         "TestAlpha: view 5 refused: a panel list holds no widgets and has no boss class"},
        {R"({"number": 5, "kind": "dialog", "class": "0x7F0099"})",
         "TestAlpha: view 5 refused: its boss class 0x7F0099 is not defined"},
        {R"({"number": 6, "kind": "dialog"})",
         "TestAlpha: view 6 refused: the view is defined twice for the locale \"\""},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "real-edit", "value": 1e300}]})",
         "TestAlpha: view 5 refused: widget 0x10: the value of a real-edit lies from -1e15 to 1e15"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "integer-edit", "value": 3e9}]})",
         "TestAlpha: view 5 refused: widget 0x10: the value of an integer-edit is a whole number from "
         "-2147483648 to 2147483647"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "progress-bar", "value": -1e300}]})",
         "TestAlpha: view 5 refused: widget 0x10: the value of a progress-bar is a whole number from "
         "-2147483648 to 2147483647"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "drop-down", "items": ["a"],
              "value": 1e300}]})",
         "TestAlpha: view 5 refused: widget 0x10: the value of a drop-down is a whole number from "
         "-2147483648 to 2147483647"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "button",
              "frame": [0, 0, 1e300, 10]}]})",
         "TestAlpha: view 5 refused: widget 0x10: a side of its frame lies outside -1000000 to 1000000"},
        {R"({"number": 5, "kind": "dialog", "frame": [-1000001, 0, 10, 10]})",
         "TestAlpha: view 5 refused: a side of its frame lies outside -1000000 to 1000000"},
        {R"({"number": 5, "kind": "dialog", "widgets": [)" + NestedWidgets(65) + "]}",
         "TestAlpha: view 5 refused: widgets nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        // The trace is cut to 200 characters because the nested case makes a very long text.
        SCOPED_TRACE(c.view.substr(0, 200));
        // Each round installs TestAlpha with its own resource text, then starts and ends a session
        // of its own.
        InstallModule(TestModulePath("TestAlpha"), AlphaWithViews(c.view));
        // Problems of earlier rounds are dropped, because the check below compares the complete
        // list.
        fProblems.clear();
        StartHost();
        ASSERT_EQ(fHost.GetModules().size(), 1u);
        // Comparing the whole list also shows that one bad view gives one message and that view 6
        // adds none.
        EXPECT_EQ(Problems(), std::vector<std::string>{c.problem});
        RsrcSpec spec;
        spec.plugin = PluginID(0x7F0000);
        spec.number = 6;
        InterfacePtr<IControlView> cell(CreateViewFromResource(spec));
        // This holds in the duplicate case as well: when two views have the number 6, one of them
        // can still be built.
        EXPECT_TRUE(cell);
        spec.number = 5;
        // A refused view is not there at all, so asking for it gives null and not a half-built
        // view.
        EXPECT_FALSE(CreateViewFromResource(spec));
        // The cell is let go before the session ends, so that no reference to a view outlives its
        // session.
        cell.reset();
        EndSession();
    }
}

// An error of form, unlike one of content, refuses the file: no module is loaded, and the message
// names the path to the faulty field or the offset in the text.
TEST_F(ViewResources, AViewOfTheWrongFormRefusesTheWholeFile) {
    // 1 followed by 279 zeros is 1e279, and "e99" raises it to 1e378, past the largest double of
    // about 1.8e308. Neither the digits nor the exponent would be too large alone.
    const std::string tooLarge = "1" + std::string(279, '0') + "e99";
    // This view is kept in a variable because its case needs the text twice: as the input, and to
    // work out the offset where the number begins.
    const std::string frameTooLarge =
        R"({"number": 5, "kind": "dialog", "frame": [)" + tooLarge + ", 0, 1, 1]}";
    // 0E89 is zero and 1E2 is a hundred, yet both are refused where a whole number is due, since
    // the way they are written decides. The run of 400 * 1024 brackets is never closed, but the
    // depth limit is reached first and is what gets reported.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"number": 5, "kind": "dialog", "widgets": {}})", "views[0].widgets: expected an array"},
        {R"({"number": "5", "kind": "dialog"})", "views[0].number: expected a whole number"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "16", "kind": "button"}]})",
         "views[0].widgets[0].id: expected an ID written"},
        {R"({"number": 5, "kind": "dialog", "colour": "red"})", "views[0]: unknown field \"colour\""},
        {R"({"number": 5, "kind": "dialog", "frame": [1, 2, 3]})",
         "views[0].frame: expected [left, top, right, bottom]"},
        // A number is read exactly; one written with an exponent is a real, not a whole number.
        {R"({"number": 0E89, "kind": "dialog"})", "views[0].number: expected a whole number"},
        {R"({"number": 5, "kind": "cell", "widgets": [{"id": "0x10", "kind": "list-box", "cell": 1E2}]})",
         "views[0].widgets[0].cell: expected a whole number"},
        {frameTooLarge, "TestAlpha.json: broken JSON at offset " +
                            std::to_string(AlphaWithViews(frameTooLarge).find(tooLarge)) +
                            ": a number too large for a real"},
        {R"({"number": 5, "kind": "dialog", "widgets": [{"id": "0x10", "kind": "real-edit", "value": )" +
             tooLarge + "}]}",
         "a number too large for a real"},
        {R"({"number": 5, "kind": "dialog", "widgets": )" + std::string(400 * 1024, '['),
         "arrays and objects nested deeper than 200 levels"},
        {R"({"number": 5, "kind": "dialog", "widgets": [)" + NestedWidgets(10000) + "]}",
         "arrays and objects nested deeper than 200 levels"},
    };
    for (const auto& [view, problem] : cases) {
        SCOPED_TRACE(view.substr(0, 200));
        InstallModule(TestModulePath("TestAlpha"), AlphaWithViews(view));
        // Cleared so that HasProblemContaining cannot find a message of an earlier round.
        fProblems.clear();
        StartHost();
        EXPECT_TRUE(fHost.GetModules().empty());
        // A part of the message is enough here, as the cases leave out the file name or the
        // wording around it.
        EXPECT_TRUE(HasProblemContaining(problem))
            << "reported: " << (Problems().empty() ? "" : Problems().front());
        EndSession();
    }
}

// View numbers belong to their plug-in: both modules define view 5, and the plug-in in the
// RsrcSpec decides which one is built.
TEST_F(ViewResources, TwoPlugInsMayHaveTheSameViewNumber) {
    InstallModule(TestModulePath("TestAlpha"), AlphaWithViews(R"({"number": 5, "kind": "cell", "widgets": [
                      {"id": "0xA1", "kind": "static-text"}]})"));
    InstallModule(TestModulePath("TestGamma"),
                  R"({"schema": 1, "plugin": {"name": "TestGamma", "id": "0x7F0200"},
                      "views": [{"number": 5, "kind": "cell", "widgets": [{"id": "0xC1", "kind": "button"}]}]})");
    StartHost();
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    // The two views hold different widgets, 0xA1 and 0xC1, so finding the right one proves which
    // view was built. The first pair spells out its type because a list of bare braces gives the
    // loop no type to deduce.
    for (const auto& [plugin, widget] : {std::pair<uint32, uint32>{0x7F0000, 0xA1}, {0x7F0200, 0xC1}}) {
        RsrcSpec spec;
        spec.plugin = PluginID(plugin);
        spec.number = 5;
        InterfacePtr<IControlView> cell(CreateViewFromResource(spec));
        // The cell is used without a check just below, so a missing one has to end the test here.
        ASSERT_TRUE(cell);
        EXPECT_TRUE(
            InterfacePtr<IPanelControlData>(cell.get(), UseDefaultIID())->FindWidget(WidgetID(widget)));
    }
}

// This is the counterpart to the refusals above: exponents are fine where a real is due, and 64
// nested widgets are still allowed. Each widget level adds an object and an array, so the
// innermost object lies 131 levels deep in the JSON, below the parser's limit of 200.
TEST_F(ViewResources, NumbersWithExponentsReadAndTheDeepestNestingAllowedBuilds) {
    InstallModule(TestModulePath("TestAlpha"), AlphaWithViews(R"({"number": 5, "kind": "cell", "widgets": [
                      {"id": "0x10", "kind": "real-edit", "value": 0E89, "frame": [0E89, 1e1, 1.5E2, 2e+1]},
                      )" + NestedWidgets(64) + "]}"));
    StartHost();
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    RsrcSpec spec;
    spec.plugin = PluginID(0x7F0000);
    spec.number = 5;
    InterfacePtr<IControlView> cell(CreateViewFromResource(spec));
    ASSERT_TRUE(cell);
    InterfacePtr<IPanelControlData> panel(cell.get(), UseDefaultIID());
    IControlView* edit = panel->FindWidget(WidgetID(0x10));
    ASSERT_TRUE(edit);
    // The frame was written as 0E89, 1e1, 1.5E2 and 2e+1, which read as 0, 10, 150 and 20.
    EXPECT_EQ(edit->GetFrame(), (PMRect{0, 10, 150, 20}));
    // The value 0E89 reaches the edit box as the plain text "0"; the way it was written is not
    // kept.
    EXPECT_EQ(InterfacePtr<ITextControlData>(edit, UseDefaultIID())->GetString().GetUTF8String(), "0");
    // 0x1040 is the innermost static text, so the search without a depth goes through all 64
    // levels.
    EXPECT_TRUE(panel->FindWidget(WidgetID(0x1000 + 64)));
}
} // namespace
