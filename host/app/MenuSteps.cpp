#include "MenuSteps.h"

#include "MenuControl.h"
#include "UIScript.h"

namespace host {
namespace {
bool MenuShowStep(const std::vector<std::string>& arguments, StepContext& context) {
    if (arguments.size() != 1)
        return context.FailUsage();
    std::vector<MenuEntry> entries;
    std::string problem;
    if (!ShowMenu(arguments[0], &entries, &problem))
        return context.Fail(problem);
    context.Print("menu " + QuoteForRecord(arguments[0]) + ": " + std::to_string(entries.size()) +
                  (entries.size() == 1 ? " entry" : " entries"));
    for (const MenuEntry& entry : entries)
        context.Print("  " + DescribeMenuEntry(entry));
    return true;
}
} // namespace

void AddMenuSteps(const AddStepFunction& add) {
    add("menu show", "menu show \"PATH\"", MenuShowStep);
}
} // namespace host
