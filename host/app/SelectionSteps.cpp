/*
 * Selects text, table cells or page items of the front document, clears the selection, or prints
 * what it holds. The select steps turn their words into numbers, look each object up by the
 * interface its kind must have, and only then ask the selection manager for a change. Afterwards
 * they read GetSelectionFacts back, so the printed line shows what the host holds and not merely
 * what was asked. The helpers put their own failure on the context, so a step just returns false
 * when one fails.
 */
#include "SelectionSteps.h"

#include "DocumentSteps.h"
#include "HostSelection.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISelectionUtils.h"
#include "ITableModel.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "UtilsBoss.h"

#include <algorithm>

namespace host {
namespace {
using Words = std::vector<std::string>;

// A null result has already failed the step, so callers return false without another message. They
// treat the manager as borrowed and do not release it.
ISelectionManager* Selection(StepContext& context) {
    InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
    ISelectionManager* manager = utils ? utils->GetActiveSelection() : nullptr;
    if (!manager)
        context.Fail("the host has no selection");
    return manager;
}

// Appends the words from `first` on as numbers. The limit of INT32_MAX lets callers cast the
// values to 32-bit indexes, rows and UIDs without loss. When a word is refused, the numbers before
// it are already in the vector, so callers drop it on failure.
bool Numbers(const Words& words, size_t first, std::vector<int64>* values, StepContext& context) {
    for (size_t i = first; i < words.size(); ++i) {
        int64 value = 0;
        if (!ParseScriptNumber(words[i], 0, INT32_MAX, &value))
            return context.Fail(QuoteForRecord(words[i]) + " is not a number from 0 to " +
                                std::to_string(INT32_MAX));
        values->push_back(value);
    }
    return true;
}

// An object of the front document that has interface `iid`; fails naming `kind` otherwise.
bool FindObject(int64 uid, PMIID iid, const char* kind, UIDRef* found, StepContext& context) {
    IDocument* document = nullptr;
    if (!NeedFrontDocument(&document, context))
        return false;
    IDataBase* database = GetDataBase(document);
    const UID id(static_cast<uint32>(uid));
    // Numbers lets 0 through, so an invalid UID is turned away here, before the database is asked.
    // The interface is queried only to prove the kind of object and is released on return; the
    // caller gets just the UIDRef.
    InterfacePtr<IPMUnknown> object(
        database && id.IsValid() && database->IsValidUID(id) ? database->Instantiate(id, iid) : nullptr);
    if (!object)
        return context.Fail("object " + std::to_string(uid) + " is no " + kind);
    *found = UIDRef(database, id);
    return true;
}

// Text is given as start and length and cells as top, left, bottom and right, the same order in
// which the select steps take them.
std::string Describe(const SelectionFacts& facts) {
    switch (facts.kind) {
    case ISelectionManager::kTextSelected:
        return "text story " + std::to_string(facts.selected.Get()) + " range " +
               std::to_string(facts.range.Start(nullptr)) + " " + std::to_string(facts.range.Length());
    case ISelectionManager::kCellsSelected:
        return "cells table " + std::to_string(facts.selected.Get()) + " area " +
               std::to_string(facts.area.topRow) + " " + std::to_string(facts.area.leftCol) + " " +
               std::to_string(facts.area.bottomRow) + " " + std::to_string(facts.area.rightCol);
    case ISelectionManager::kItemsSelected: {
        std::string items = "items";
        for (int32 i = 0; i < facts.items.Length(); ++i)
            items += " " + std::to_string(facts.items[i].Get());
        return items;
    }
    default:
        return "none";
    }
}

bool SelectTextStep(const Words& arguments, StepContext& context) {
    std::vector<int64> numbers;
    UIDRef story;
    if (arguments.size() != 3)
        return context.FailUsage();
    // The order matters: numbers[0] exists only once Numbers has succeeded on the three words
    // counted above.
    if (!Numbers(arguments, 0, &numbers, context) ||
        !FindObject(numbers[0], IID_ITEXTMODEL, "story", &story, context))
        return false;
    ISelectionManager* selection = Selection(context);
    if (!selection)
        return false;
    const TextIndex start = static_cast<TextIndex>(numbers[1]);
    // The script gives a length but the range needs an end, so start 5 and length 3 become 5 to 8.
    // The sum is made in 64 bits and then capped, because a start of 2147483647 with a length of
    // 10 would overflow a 32-bit index.
    const TextIndex end = static_cast<TextIndex>(std::min<int64>(numbers[1] + numbers[2], INT32_MAX));
    if (!selection->SelectText(story, RangeData(start, end)))
        return context.Fail("the text of story " + arguments[0] + " cannot be selected");
    context.Print("selected " + Describe(GetSelectionFacts()));
    return true;
}

bool SelectCellsStep(const Words& arguments, StepContext& context) {
    std::vector<int64> numbers;
    UIDRef table;
    if (arguments.size() != 5)
        return context.FailUsage();
    // As with text, the count check and Numbers must come first, since the table and the four
    // sides are read from the vector by position.
    if (!Numbers(arguments, 0, &numbers, context) ||
        !FindObject(numbers[0], IID_ITABLEMODEL, "table", &table, context))
        return false;
    ISelectionManager* selection = Selection(context);
    if (!selection)
        return false;
    const GridArea area(static_cast<int32>(numbers[1]), static_cast<int32>(numbers[2]),
                        static_cast<int32>(numbers[3]), static_cast<int32>(numbers[4]));
    if (!selection->SelectCells(table, area))
        return context.Fail("the area " + arguments[1] + " " + arguments[2] + " " + arguments[3] + " " +
                            arguments[4] + " holds no cell of table " + arguments[0]);
    context.Print("selected " + Describe(GetSelectionFacts()));
    return true;
}

bool SelectItemsStep(const Words& arguments, StepContext& context) {
    std::vector<int64> numbers;
    if (arguments.empty())
        return context.FailUsage();
    if (!Numbers(arguments, 0, &numbers, context))
        return false;
    UIDList items;
    // Each item is looked up before the selection is touched, so one wrong UID fails the step and
    // leaves the earlier selection as it was.
    for (int64 uid : numbers) {
        UIDRef item;
        if (!FindObject(uid, IID_IGEOMETRY, "page item", &item, context))
            return false;
        // True only for the first item. The list needs a database before it can take UIDs, and the
        // later items come from the same front document, so the first one's serves them too.
        if (items.IsEmpty())
            items = UIDList(item.GetDataBase());
        items.Append(item.GetUID());
    }
    ISelectionManager* selection = Selection(context);
    if (!selection)
        return false;
    if (!selection->SelectPageItems(items))
        return context.Fail("the objects " + QuoteForRecord(arguments.front()) +
                            (arguments.size() > 1 ? "…" : "") + " are not all page items");
    context.Print("selected " + Describe(GetSelectionFacts()));
    return true;
}

bool DeselectStep(const Words& arguments, StepContext& context) {
    if (!arguments.empty())
        return context.FailUsage();
    ISelectionManager* selection = Selection(context);
    if (!selection)
        return false;
    selection->DeselectAll();
    context.Print("deselected");
    return true;
}

bool ListSelectionStep(const Words& arguments, StepContext& context) {
    if (!arguments.empty())
        return context.FailUsage();
    // Called only for its failure: without a selection manager the step fails instead of printing
    // "none".
    if (!Selection(context))
        return false;
    const SelectionFacts facts = GetSelectionFacts();
    std::string line = "selection: " + Describe(facts);
    // Suites are listed only when something is selected, and an empty list then prints as "none".
    // A text selection without suites reads "selection: text story 12 range 0 5 suites none".
    if (facts.kind != ISelectionManager::kNothingSelected) {
        line += " suites";
        if (facts.suites.empty())
            line += " none";
        for (PMIID suite : facts.suites)
            line += " " + FormatID(suite);
    }
    context.Print(line);
    return true;
}
} // namespace

void AddSelectionSteps(const AddStepFunction& add) {
    add("select text", "select text STORY START LENGTH", SelectTextStep);
    add("select cells", "select cells TABLE TOP LEFT BOTTOM RIGHT", SelectCellsStep);
    add("select items", "select items ITEM [ITEM…]", SelectItemsStep);
    add("deselect", "deselect", DeselectStep);
    add("list selection", "list selection", ListSelectionStep);
}
} // namespace host
