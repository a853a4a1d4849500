/*
 * Reads a plug-in's JSON resource file into a ResourceFile: its classes, add-ins, strings, views,
 * actions, menus and icons. ParseResourceFile checks the schema and the plug-in's name first, then
 * hands each section that is present to its own function. All of them share one Checker, which
 * writes the fault and its place to the caller's error text, and a false from it is passed
 * straight up to refuse the file. Views are gentler: a view that is well formed but makes no sense
 * is recorded in refusedViews and the reading goes on. After a refusal the output may already hold
 * the sections read before the fault.
 */
#include "ResourceFile.h"
#include "JsonAllocator.h"

#include "ActionsAndMenus.h"
#include "ITriStateControlData.h"
#include "PersistentFiles.h"
#include "UIScript.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>

namespace host {
namespace {
using Value = JsonValue;

// Written as a negated "at most" so that NaN, which fails every comparison, is refused as well.
// The limits themselves are allowed.
bool FrameInRange(const PMRect& frame) {
    for (PMReal side : {frame.left, frame.top, frame.right, frame.bottom})
        if (!(std::fabs(side) <= kMaxFrameCoordinate))
            return false;
    return true;
}

const std::string kFrameOutOfRange = "a side of its frame lies outside -1000000 to 1000000";

// Compared as reals: a value outside int32 must not be cast to one to find out.
bool IsWholeInt32(double number) {
    // 2.5 fails because its truncation is 2, and 2147483648 fails the upper bound, while
    // -2147483648 passes. Callers rely on this before they cast to int32.
    return std::isfinite(number) && number == std::trunc(number) &&
           number >= static_cast<double>(std::numeric_limits<int32>::min()) &&
           number <= static_cast<double>(std::numeric_limits<int32>::max());
}

// "a check-box", "an integer-edit".
std::string WithArticle(WidgetKind kind) {
    // Goes by the first letter alone: find_first_of gives 0 only when the name begins with one of
    // these vowels.
    const std::string name = WidgetKindName(kind);
    return (name.find_first_of("aeiou") == 0 ? "an " : "a ") + name;
}

// Each check names the place in the file it looked at, so a user can find the fault.
class Checker {
public:
    // Only the pointer is kept, so the error text must outlive the checker.
    explicit Checker(std::string* error) : fError(error) {}

    // The result is false in every case, so that a caller can report and give up in one return
    // statement.
    bool Fail(const std::string& where, const std::string& what) {
        *fError = where + ": " + what;
        return false;
    }

    // Checks that the value is an object and that no field has a name outside the list, so a
    // misspelt optional field is reported instead of silently ignored. Whether needed fields are
    // present is left to Member.
    bool Object(const Value& value, const std::string& where, std::initializer_list<const char*> allowed) {
        if (!value.IsObject())
            return Fail(where, "expected an object");
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
            // By its length: a name with a NUL in it is not the name before the NUL.
            const std::string field(member->name.GetString(), member->name.GetStringLength());
            bool known = false;
            for (const char* name : allowed)
                known = known || field == name;
            if (!known)
                return Fail(where, "unknown field \"" + field + "\"");
        }
        return true;
    }

    // Null means the field is absent, but only a required one has then been reported; for an
    // optional one the caller just keeps its default. The pointer leads into the document, which
    // must stay alive. Call Object on the value first, as a search for a member needs an object.
    const Value* Member(const Value& object, const char* name, const std::string& where, bool required) {
        auto member = object.FindMember(name);
        if (member == object.MemberEnd()) {
            if (required)
                Fail(where, std::string("missing field \"") + name + "\"");
            return nullptr;
        }
        return &member->value;
    }

    bool ID(const Value& value, const std::string& where, uint32* id) {
        // An ID must be a JSON string; a plain number is refused even if its value would fit.
        if (!value.IsString() || !ParseID(value.GetString(), id))
            return Fail(where, "expected an ID written \"0x…\"");
        return true;
    }

    bool String(const Value& value, const std::string& where, std::string* text) {
        if (!value.IsString())
            return Fail(where, "expected a string");
        // Copied by length, so a NUL inside the text does not cut it short.
        text->assign(value.GetString(), value.GetStringLength());
        return true;
    }

    // Reads the interface list of a boss or an add-in. An interface may appear once in a list,
    // while one implementation may serve several interfaces. Entries before a fault have already
    // been appended, which does no harm as the fault refuses the file.
    bool Bindings(const Value& list, const std::string& where, std::vector<InterfaceBinding>* out) {
        if (!list.IsArray())
            return Fail(where, "expected an array");
        std::set<uint32> seen;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (!Object(list[i], at, {"iid", "impl"}))
                return false;
            const Value* iid = Member(list[i], "iid", at, true);
            const Value* impl = Member(list[i], "impl", at, true);
            uint32 iidValue, implValue;
            // Both pointers are tested before either is followed, and the first fault found ends
            // the chain, so the error names that one.
            if (!iid || !impl || !ID(*iid, at + ".iid", &iidValue) || !ID(*impl, at + ".impl", &implValue))
                return false;
            // The insertion reports false when the ID was there already. A repeat in the second
            // entry of the first boss is reported at "bosses[0].interfaces[1].iid".
            if (!seen.insert(iidValue).second)
                return Fail(at + ".iid", "interface " + FormatID(iidValue) + " is listed twice");
            out->push_back(InterfaceBinding{PMIID(iidValue), ImplementationID(implValue)});
        }
        return true;
    }

    bool Integer(const Value& value, const std::string& where, int32* number) {
        // Accepts only numbers written as integers that fit 32 bits: 3 passes, 3.0 and 3000000000
        // do not.
        if (!value.IsInt())
            return Fail(where, "expected a whole number");
        *number = value.GetInt();
        return true;
    }

    bool Boolean(const Value& value, const std::string& where, bool* flag) {
        if (!value.IsBool())
            return Fail(where, "expected true or false");
        *flag = value.GetBool();
        return true;
    }

    bool Frame(const Value& value, const std::string& where, PMRect* frame) {
        // The size is tested before any element is touched. Whether the sides are in range is not
        // judged here, because that refuses only a view and not the file.
        if (!value.IsArray() || value.Size() != 4)
            return Fail(where, "expected [left, top, right, bottom]");
        // The table ties each position in the array to its side, so [10, 20, 110, 70] gives left
        // 10, top 20, right 110 and bottom 70.
        PMReal* sides[] = {&frame->left, &frame->top, &frame->right, &frame->bottom};
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            if (!value[i].IsNumber())
                return Fail(where, "expected [left, top, right, bottom]");
            *sides[i] = value[i].GetDouble();
        }
        return true;
    }

private:
    std::string* fError;
};

// Reads one view. A fault of the file's form refuses the file (false); a widget that makes no sense
// (an unknown kind, an ID used twice, a value its kind cannot take) refuses only the view, through
// `problem`.
class ViewReader {
public:
    // Make a new reader for each view: the IDs it has seen are those of one view, nested widgets
    // included. Both the checker and the problem text belong to the caller and must outlive it.
    ViewReader(Checker& check, std::string* problem) : fCheck(check), fProblem(problem) {}

    // `depth`: the level of the widgets in `list`, the root's own being 1.
    bool Widgets(const Value& list, const std::string& where, std::vector<WidgetDefinition>* out,
                 int depth = 1) {
        if (!list.IsArray())
            return fCheck.Fail(where, "expected an array");
        // Also bounds the recursion through Widget, however deeply a file nests its children. An
        // empty list one level too deep is no problem, as it holds no widget.
        if (depth > kMaxWidgetDepth) {
            // The view is refused; what lies deeper is not read at all.
            if (list.Size() > 0)
                Problem("widgets nested deeper than " + std::to_string(kMaxWidgetDepth) + " levels");
            return true;
        }
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            WidgetDefinition widget;
            // The place grows with each level, as in "views[0].widgets[2].children[0]".
            if (!Widget(list[i], where + "[" + std::to_string(i) + "]", depth, &widget))
                return false;
            // A widget with a problem is added too; ParseViews drops the whole view afterwards.
            out->push_back(std::move(widget));
        }
        return true;
    }

private:
    void Problem(const std::string& what) {
        // The first problem is kept, since later ones may only follow from it. A text the caller
        // put in beforehand, such as the view's own frame fault, therefore wins too.
        if (fProblem->empty())
            *fProblem = what;
    }

    // Reads one widget and, through Widgets, what lies inside it. Reading goes on after a problem,
    // so a fault of form further down still refuses the file. The kind is read first because the
    // later checks depend on it, and the items come before the value because a drop-down list's
    // value is an index into them.
    bool Widget(const Value& item, const std::string& at, int depth, WidgetDefinition* widget) {
        if (!fCheck.Object(item, at,
                           {"id", "kind", "text", "value", "items", "children", "enabled", "visible", "frame",
                            "cell", "drag", "class", "pictures"}))
            return false;
        uint32 id = 0;
        std::string kindName;
        const Value* idValue = fCheck.Member(item, "id", at, true);
        const Value* kindValue = fCheck.Member(item, "kind", at, true);
        if (!idValue || !kindValue || !fCheck.ID(*idValue, at + ".id", &id) ||
            !fCheck.String(*kindValue, at + ".kind", &kindName))
            return false;
        widget->id = WidgetID(id);
        // The dialog kind has a name that parses, but it cannot stand inside a view, so it is
        // treated like an unknown one. The checks that depend on the kind are skipped when this is
        // false.
        const bool kindKnown =
            ParseWidgetKind(kindName, &widget->kind) && widget->kind != WidgetKind::kDialog;
        if (!kindKnown)
            Problem("widget " + FormatID(id) + " is of the unknown kind " + QuoteForRecord(kindName));
        // The set covers the whole view, so a child may not reuse the ID of a widget in another
        // branch either.
        if (!fSeen.insert(id).second)
            Problem("widget ID " + FormatID(id) + " is used twice");
        if (const Value* text = fCheck.Member(item, "text", at, false))
            if (!fCheck.String(*text, at + ".text", &widget->text))
                return false;
        if (const Value* enabled = fCheck.Member(item, "enabled", at, false))
            if (!fCheck.Boolean(*enabled, at + ".enabled", &widget->enabled))
                return false;
        if (const Value* visible = fCheck.Member(item, "visible", at, false))
            if (!fCheck.Boolean(*visible, at + ".visible", &widget->visible))
                return false;
        if (const Value* frame = fCheck.Member(item, "frame", at, false)) {
            if (!fCheck.Frame(*frame, at + ".frame", &widget->frame))
                return false;
            // Only a frame that is given is judged; the default is not looked at.
            if (!FrameInRange(widget->frame))
                Problem("widget " + FormatID(id) + ": " + kFrameOutOfRange);
        }
        if (const Value* cell = fCheck.Member(item, "cell", at, false)) {
            if (!fCheck.Integer(*cell, at + ".cell", &widget->cell))
                return false;
            // The mere presence of the field is the problem here, whatever number it holds.
            if (kindKnown && widget->kind != WidgetKind::kListBox)
                Problem("widget " + FormatID(id) + ": only a list box has a cell view");
        }
        if (const Value* cls = fCheck.Member(item, "class", at, false)) {
            uint32 clsID = 0;
            if (!fCheck.ID(*cls, at + ".class", &clsID))
                return false;
            widget->cls = ClassID(clsID);
        }
        // A picture's `"pictures": [DESELECTED, SELECTED]`.
        if (const Value* pictures = fCheck.Member(item, "pictures", at, false)) {
            // The length must be known to be 2 before the elements are indexed. Anything else is a
            // fault of form and refuses the file, while pictures on the wrong kind refuse only the
            // view.
            if (!pictures->IsArray() || pictures->Size() != 2)
                return fCheck.Fail(at + ".pictures", "expected two picture numbers");
            if (!fCheck.Integer((*pictures)[0], at + ".pictures[0]", &widget->picture) ||
                !fCheck.Integer((*pictures)[1], at + ".pictures[1]", &widget->selectedPicture))
                return false;
            if (kindKnown && widget->kind != WidgetKind::kPicture &&
                widget->kind != WidgetKind::kPictureButton)
                Problem("widget " + FormatID(id) + ": only a picture or a picture button has pictures");
        }
        if (const Value* drag = fCheck.Member(item, "drag", at, false)) {
            // The binding is read before the kind is judged, so a malformed one is reported as a
            // fault of the file even on a widget that cannot have it.
            if (!DragBinding(*drag, at + ".drag", widget))
                return false;
            if (kindKnown && widget->kind != WidgetKind::kListBox)
                Problem("widget " + FormatID(id) + ": only a list box has drag and drop");
        }
        if (const Value* items = fCheck.Member(item, "items", at, false)) {
            if (!items->IsArray())
                return fCheck.Fail(at + ".items", "expected an array of texts");
            for (rapidjson::SizeType i = 0; i < items->Size(); ++i) {
                std::string text;
                if (!fCheck.String((*items)[i], at + ".items[" + std::to_string(i) + "]", &text))
                    return false;
                widget->items.push_back(text);
            }
            // Even an empty list of items is refused on another kind, since the test is whether
            // the field is there.
            if (kindKnown && widget->kind != WidgetKind::kDropDownList)
                Problem("widget " + FormatID(id) + ": only a drop-down list has items");
        }
        // Must stay after the items: InitialValue compares the index with the number of items read
        // so far.
        if (const Value* value = fCheck.Member(item, "value", at, false))
            if (!InitialValue(*value, at + ".value", kindKnown, widget))
                return false;
        if (const Value* children = fCheck.Member(item, "children", at, false)) {
            // One level deeper than this widget. The children are read even when the kind is
            // unknown or cannot hold any, so that their form is checked as well.
            if (!Widgets(*children, at + ".children", &widget->children, depth + 1))
                return false;
            // An empty "children" array on a kind that holds nothing is a problem too.
            if (kindKnown && !HoldsWidgets(widget->kind))
                Problem("widget " + FormatID(id) + ": " + WithArticle(widget->kind) + " holds no widgets");
        }
        return true;
    }

    // A list box's `"drag": {"source": "0x…", "target": "0x…", "keepLast": true}`, each part optional.
    bool DragBinding(const Value& drag, const std::string& at, WidgetDefinition* widget) {
        if (!fCheck.Object(drag, at, {"source", "target", "keepLast"}))
            return false;
        // One variable serves both IDs in turn; each is copied into the widget before the next is
        // read.
        uint32 id = 0;
        if (const Value* source = fCheck.Member(drag, "source", at, false)) {
            if (!fCheck.ID(*source, at + ".source", &id))
                return false;
            widget->dragSource = ImplementationID(id);
        }
        if (const Value* target = fCheck.Member(drag, "target", at, false)) {
            if (!fCheck.ID(*target, at + ".target", &id))
                return false;
            widget->dropTarget = ImplementationID(id);
        }
        // When the field is absent the widget keeps the default from its definition.
        if (const Value* keepLast = fCheck.Member(drag, "keepLast", at, false))
            if (!fCheck.Boolean(*keepLast, at + ".keepLast", &widget->keepLast))
                return false;
        return true;
    }

    // The kinds that may have children. A new container kind must be added here, or every view
    // that nests widgets in it is refused.
    static bool HoldsWidgets(WidgetKind kind) {
        return kind == WidgetKind::kPanel || kind == WidgetKind::kRadioCluster ||
               kind == WidgetKind::kTabPanel;
    }

    // Takes the starting value in the form the widget's kind wants. An array, an object or a
    // boolean is a fault of form and gives false; a number or a text that the kind cannot take is
    // only a problem of the view.
    bool InitialValue(const Value& value, const std::string& where, bool kindKnown,
                      WidgetDefinition* widget) {
        if (!value.IsNumber() && !value.IsString())
            return fCheck.Fail(where, "expected a number or a text");
        widget->hasValue = true;
        // What the value should be cannot be judged without a kind, and the view has already been
        // refused for that.
        if (!kindKnown)
            return true;
        const std::string name = FormatID(widget->id);
        switch (widget->kind) {
        case WidgetKind::kCheckBox:
        case WidgetKind::kTriStateBox:
        case WidgetKind::kRadioButton: {
            // A number becomes the empty string, which matches no state and so ends in the last
            // branch with the list of accepted words.
            const std::string state = value.IsString() ? value.GetString() : "";
            if (state == "on")
                widget->state = ITriStateControlData::kSelected;
            else if (state == "off")
                widget->state = ITriStateControlData::kUnselected;
            else if (state == "mixed" && widget->kind == WidgetKind::kTriStateBox)
                widget->state = ITriStateControlData::kUnknown;
            else
                Problem("widget " + name + ": the value of " + WithArticle(widget->kind) + " is " +
                        (widget->kind == WidgetKind::kTriStateBox ? "\"on\", \"off\" or \"mixed\""
                                                                  : "\"on\" or \"off\""));
            return true;
        }
        case WidgetKind::kIntEdit:
        case WidgetKind::kRealEdit:
        case WidgetKind::kProgressBar:
        case WidgetKind::kDropDownList: {
            const std::string ofKind = "widget " + name + ": the value of " + WithArticle(widget->kind);
            // GetDouble needs a number, so a text is turned away before it.
            if (!value.IsNumber()) {
                Problem(ofKind + " is a number");
                return true;
            }
            const double number = value.GetDouble();
            if (widget->kind == WidgetKind::kRealEdit) {
                // Negated so that NaN would be refused too. Fractions are welcome here, unlike in
                // the kinds below.
                if (!(std::fabs(number) <= kMaxRealEditValue))
                    Problem(ofKind + " lies from -1e15 to 1e15");
            } else if (!IsWholeInt32(number)) {
                // The order of these branches matters: the next one casts the number to int32 for
                // its message, which is only sound once it is known to be whole and in range.
                Problem(ofKind + " is a whole number from " +
                        std::to_string(std::numeric_limits<int32>::min()) + " to " +
                        std::to_string(std::numeric_limits<int32>::max()));
            } else if (widget->kind == WidgetKind::kDropDownList &&
                       (number < -1 || number >= static_cast<double>(widget->items.size()))) {
                // With three items the values -1, 0, 1 and 2 pass and 3 is refused; with no items
                // only -1 passes.
                Problem("widget " + name + ": the selected item " +
                        std::to_string(static_cast<int32>(number)) + " is not one of its " +
                        std::to_string(widget->items.size()) + " items");
            }
            // Stored even after a problem, since a view with a problem is never handed on.
            widget->number = number;
            return true;
        }
        default:
            // Kinds without a case above refuse a value outright, so a new kind that should take
            // one needs its own case.
            Problem("widget " + name + ": " + WithArticle(widget->kind) + " takes no value");
            return true;
        }
    }

    Checker& fCheck;
    std::string* fProblem;
    std::set<uint32> fSeen;
};

// Reads the classes with their interface lists. Any fault refuses the whole file, as there is no
// milder refusal for a boss. It needs the plug-in's name to be in the output already.
bool ParseBosses(Checker& check, const Value& list, ResourceFile* out) {
    if (!list.IsArray())
        return check.Fail("bosses", "expected an array");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = "bosses[" + std::to_string(i) + "]";
        const Value& item = list[i];
        if (!check.Object(item, at, {"class", "name", "parent", "interfaces"}))
            return false;
        BossDefinition boss;
        uint32 cls = 0, parent = 0;
        const Value* clsValue = check.Member(item, "class", at, true);
        if (!clsValue || !check.ID(*clsValue, at + ".class", &cls))
            return false;
        // The parent may be left out and then stays 0.
        if (const Value* parentValue = check.Member(item, "parent", at, false))
            if (!check.ID(*parentValue, at + ".parent", &parent))
                return false;
        if (const Value* name = check.Member(item, "name", at, false))
            if (!check.String(*name, at + ".name", &boss.name))
                return false;
        // The field is required, but an empty array in it is accepted.
        const Value* interfaces = check.Member(item, "interfaces", at, true);
        if (!interfaces || !check.Bindings(*interfaces, at + ".interfaces", &boss.interfaces))
            return false;
        boss.cls = ClassID(cls);
        boss.parent = ClassID(parent);
        // Copied from the output, which is why ParseResourceFile reads "plugin" before this
        // section.
        boss.module = out->pluginName;
        out->bosses.push_back(std::move(boss));
    }
    return true;
}

// Works like ParseBosses, but an add-in takes no name and no parent, and giving either is an
// unknown field that refuses the file.
bool ParseAddIns(Checker& check, const Value& list, ResourceFile* out) {
    if (!list.IsArray())
        return check.Fail("addins", "expected an array");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = "addins[" + std::to_string(i) + "]";
        const Value& item = list[i];
        if (!check.Object(item, at, {"class", "interfaces"}))
            return false;
        AddInDefinition addIn;
        uint32 cls = 0;
        const Value* clsValue = check.Member(item, "class", at, true);
        if (!clsValue || !check.ID(*clsValue, at + ".class", &cls))
            return false;
        const Value* interfaces = check.Member(item, "interfaces", at, true);
        if (!interfaces || !check.Bindings(*interfaces, at + ".interfaces", &addIn.interfaces))
            return false;
        addIn.cls = ClassID(cls);
        out->addIns.push_back(std::move(addIn));
    }
    return true;
}

// Returns false for faults of form only. Anything else wrong with a view is collected in a problem
// text, and that view goes to refusedViews while its neighbours are still read.
bool ParseViews(Checker& check, const Value& list, ResourceFile* out) {
    if (!list.IsArray())
        return check.Fail("views", "expected an array");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = "views[" + std::to_string(i) + "]";
        const Value& item = list[i];
        if (!check.Object(item, at,
                          {"number", "locale", "kind", "title", "menu", "class", "widget", "frame", "widgets",
                           "panels", "creator"}))
            return false;
        ViewDefinition view;
        std::string kind;
        const Value* number = check.Member(item, "number", at, true);
        const Value* kindValue = check.Member(item, "kind", at, true);
        // The number comes first because the record of a refused view is made from it.
        if (!number || !kindValue || !check.Integer(*number, at + ".number", &view.number) ||
            !check.String(*kindValue, at + ".kind", &kind))
            return false;
        if (const Value* locale = check.Member(item, "locale", at, false))
            if (!check.String(*locale, at + ".locale", &view.locale))
                return false;
        if (const Value* title = check.Member(item, "title", at, false))
            if (!check.String(*title, at + ".title", &view.title))
                return false;
        if (const Value* menu = check.Member(item, "menu", at, false))
            if (!check.String(*menu, at + ".menu", &view.menuName))
                return false;
        uint32 cls = 0, widget = 0;
        if (const Value* clsValue = check.Member(item, "class", at, false))
            if (!check.ID(*clsValue, at + ".class", &cls))
                return false;
        if (const Value* widgetValue = check.Member(item, "widget", at, false))
            if (!check.ID(*widgetValue, at + ".widget", &widget))
                return false;
        if (const Value* frame = check.Member(item, "frame", at, false))
            if (!check.Frame(*frame, at + ".frame", &view.frame))
                return false;
        // Empty means the view is still good. The same text is handed to the reader of its widgets
        // and tested by each check below, so the first problem is the one reported.
        std::string problem;
        if (!FrameInRange(view.frame))
            problem = kFrameOutOfRange;
        uint32 creator = 0;
        if (const Value* creatorValue = check.Member(item, "creator", at, false))
            if (!check.ID(*creatorValue, at + ".creator", &creator))
                return false;
        view.cls = ClassID(cls);
        view.widget = WidgetID(widget);
        view.creator = ClassID(creator);
        // Without a menu name of its own, or with an empty one, the view goes by its title in the
        // menu.
        if (view.menuName.empty())
            view.menuName = view.title;

        // New for each view, so two views may use the same widget IDs.
        ViewReader reader(check, &problem);
        if (const Value* widgets = check.Member(item, "widgets", at, false))
            if (!reader.Widgets(*widgets, at + ".widgets", &view.widgets))
                return false;
        // Kept for the check further down, which asks whether the field was given at all; an empty
        // array leaves view.panels empty but still counts.
        const Value* panels = check.Member(item, "panels", at, false);
        if (panels) {
            if (!panels->IsArray())
                return check.Fail(at + ".panels", "expected an array");
            for (rapidjson::SizeType p = 0; p < panels->Size(); ++p) {
                // Hides the view's own creator inside this loop; each of these is a class listed
                // by the panel list.
                uint32 creator = 0;
                if (!check.ID((*panels)[p], at + ".panels[" + std::to_string(p) + "]", &creator))
                    return false;
                view.panels.push_back(ClassID(creator));
            }
        }
        // An unknown kind leaves view.kind at its default, so it must leave a problem behind: that
        // keeps the checks below, which trust the kind, from running. If there is a problem
        // already, it stays the one reported.
        if (kind == "dialog")
            view.kind = ViewKind::kDialog;
        else if (kind == "panel")
            view.kind = ViewKind::kPanel;
        else if (kind == "cell")
            view.kind = ViewKind::kCell;
        else if (kind == "tab-panel")
            view.kind = ViewKind::kTabPanel;
        else if (kind == "panel-list")
            view.kind = ViewKind::kPanelList;
        else if (problem.empty())
            problem = "the view kind " + QuoteForRecord(kind) +
                      " is unknown (dialog, panel, cell, tab-panel or panel-list)";
        // The ID asked for is the view's own "widget" field, not one from its list of widgets.
        if (problem.empty() && (view.kind == ViewKind::kPanel || view.kind == ViewKind::kTabPanel) &&
            !view.widget.IsValid())
            problem = "a panel view needs its panel's widget ID";
        if (problem.empty() && view.creator.IsValid() && view.kind != ViewKind::kDialog)
            problem = "only a dialog names a creator";
        if (problem.empty() && panels && view.kind != ViewKind::kPanelList)
            problem = "only a panel list names panels";
        // Either widgets or a class is enough to refuse the list.
        if (problem.empty() && view.kind == ViewKind::kPanelList &&
            (!view.widgets.empty() || view.cls.IsValid()))
            problem = "a panel list holds no widgets and has no boss class";
        if (problem.empty() && view.cls.IsValid() && view.kind == ViewKind::kCell)
            problem = "a cell view has no boss class";
        // Only accepted views are compared, so a refused one does not block a later view with the
        // same number. View 10 for one locale and view 10 for another stand side by side; the same
        // number and locale twice keeps the first.
        for (const ViewDefinition& earlier : out->views)
            if (problem.empty() && earlier.number == view.number && earlier.locale == view.locale)
                problem = "the view is defined twice for the locale " + QuoteForRecord(view.locale);
        if (!problem.empty()) {
            out->refusedViews.push_back("view " + std::to_string(view.number) + " refused: " + problem);
            // The view is dropped but the file goes on, so callers must look at refusedViews to
            // learn of it even after a true result.
            continue;
        }
        out->views.push_back(std::move(view));
    }
    return true;
}

// Keeps the strings in the order of the file and does not look for repeated keys.
bool ParseStrings(Checker& check, const Value& table, ResourceFile* out) {
    if (!table.IsObject())
        return check.Fail("strings", "expected an object of key: text");
    for (auto member = table.MemberBegin(); member != table.MemberEnd(); ++member) {
        std::string text;
        // This runs before notes are left out, so a note must have a text as its value as well.
        if (!check.String(member->value, std::string("strings.") + member->name.GetString(), &text))
            return false;
        std::string key(member->name.GetString(), member->name.GetStringLength());
        // JSON has no comments: a note on the strings is a string of its own whose key starts with "//".
        if (key.compare(0, 2, "//") == 0)
            continue;
        out->strings.emplace_back(std::move(key), text);
    }
    return true;
}
// Unlike a view, an action with a bad or repeated ID refuses the whole file.
bool ParseActions(Checker& check, const Value& list, ResourceFile* out) {
    if (!list.IsArray())
        return check.Fail("actions", "expected an array");
    // IDs are unique within this file only; actions of other plug-ins are not known here.
    std::set<uint32> seen;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = "actions[" + std::to_string(i) + "]";
        const Value& item = list[i];
        if (!check.Object(item, at, {"id", "component", "name", "area", "enabled", "dynamic"}))
            return false;
        ActionDefinition action;
        uint32 id = 0, component = 0;
        const Value* idValue = check.Member(item, "id", at, true);
        const Value* componentValue = check.Member(item, "component", at, true);
        const Value* name = check.Member(item, "name", at, true);
        // All three are required. The pointers are tested before use, and when several are missing
        // the error names the last one, since each Fail overwrites the text before it.
        if (!idValue || !componentValue || !name || !check.ID(*idValue, at + ".id", &id) ||
            !check.ID(*componentValue, at + ".component", &component) ||
            !check.String(*name, at + ".name", &action.name))
            return false;
        // An ID of "0x0" is well formed and passes the ID check, so it has to be refused
        // separately.
        if (id == 0)
            return check.Fail(at + ".id", "0 is no action ID");
        if (!seen.insert(id).second)
            return check.Fail(at + ".id", "action " + FormatID(id) + " is listed twice");
        if (const Value* area = check.Member(item, "area", at, false))
            if (!check.String(*area, at + ".area", &action.area))
                return false;
        // When left out, this and the next flag keep the defaults of ActionDefinition.
        if (const Value* enabled = check.Member(item, "enabled", at, false))
            if (!check.Boolean(*enabled, at + ".enabled", &action.enabled))
                return false;
        if (const Value* dynamic = check.Member(item, "dynamic", at, false))
            if (!check.Boolean(*dynamic, at + ".dynamic", &action.dynamic))
                return false;
        action.id = ActionID(id);
        action.component = ClassID(component);
        out->actions.push_back(std::move(action));
    }
    return true;
}

// Checks each entry on its own. An action ID is not looked up in the "actions" section, so an
// entry may name an action this file does not define.
bool ParseMenus(Checker& check, const Value& list, ResourceFile* out) {
    if (!list.IsArray())
        return check.Fail("menus", "expected an array");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = "menus[" + std::to_string(i) + "]";
        const Value& item = list[i];
        if (!check.Object(item, at, {"path", "action", "position"}))
            return false;
        MenuItemDefinition menuItem;
        uint32 action = 0;
        const Value* path = check.Member(item, "path", at, true);
        const Value* actionValue = check.Member(item, "action", at, true);
        const Value* position = check.Member(item, "position", at, true);
        if (!path || !actionValue || !position || !check.String(*path, at + ".path", &menuItem.path) ||
            !check.ID(*actionValue, at + ".action", &action))
            return false;
        MenuPath parsed;
        std::string problem;
        // The path is parsed only to find faults early: the parsed form is dropped and the text
        // itself is stored.
        if (!ParseMenuPath(menuItem.path, &parsed, &problem))
            return check.Fail(at + ".path", problem);
        // Any number will do, fractions included, so an entry can be placed between two whole
        // positions.
        if (!position->IsNumber())
            return check.Fail(at + ".position", "expected a number");
        menuItem.action = ActionID(action);
        menuItem.position = position->GetDouble();
        out->menus.push_back(std::move(menuItem));
    }
    return true;
}
bool ParseIcons(Checker& check, const Value& list, ResourceFile* out) {
    if (!list.IsArray())
        return check.Fail("icons", "expected an array");
    // An icon number may appear only once, and a repeat refuses the file.
    std::set<int32> seen;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = "icons[" + std::to_string(i) + "]";
        const Value& item = list[i];
        if (!check.Object(item, at, {"number", "size"}))
            return false;
        IconDefinition icon;
        const Value* number = check.Member(item, "number", at, true);
        const Value* size = check.Member(item, "size", at, true);
        if (!number || !size || !check.Integer(*number, at + ".number", &icon.number))
            return false;
        if (!seen.insert(icon.number).second)
            return check.Fail(at + ".number", "icon " + std::to_string(icon.number) + " is listed twice");
        // The tests run from left to right: the array and its length come before the elements, and
        // both are known to be integers before GetInt reads them.
        if (!size->IsArray() || size->Size() != 2 || !(*size)[0].IsInt() || !(*size)[1].IsInt())
            return check.Fail(at + ".size", "expected [width, height] in whole pixels");
        icon.width = (*size)[0].GetInt();
        icon.height = (*size)[1].GetInt();
        // Both limits are allowed, so a side of 1 and one of kMaxIconSide pass, while 0 and
        // negative sides are refused.
        if (icon.width < 1 || icon.height < 1 || icon.width > kMaxIconSide || icon.height > kMaxIconSide)
            return check.Fail(at + ".size",
                              "each side is from 1 to " + std::to_string(kMaxIconSide) + " pixels");
        out->icons.push_back(icon);
    }
    return true;
}
} // namespace

// Nothing is cleared first, and each section appends to its list, so pass a fresh ResourceFile.
// After false its contents are incomplete and only the error text is of use.
bool ParseResourceFile(const std::string& text, ResourceFile* out, std::string* error) {
    // Every value pointer used below leads into this document, so it has to live until the last
    // section is read; what goes into the output is copied.
    JsonDocument document;
    std::string where;
    if (!ParseJSON(text, &document, &where)) {
        *error = "broken JSON " + where;
        return false;
    }
    Checker check(error);
    if (!check.Object(
            document, "file",
            {"schema", "plugin", "bosses", "addins", "strings", "views", "actions", "menus", "icons"}))
        return false;
    const Value* schema = check.Member(document, "schema", "file", true);
    if (!schema)
        return false;
    // The type is tested before the number is read. A file newer than this host is refused as a
    // whole, since its fields could mean something unknown here.
    if (!schema->IsInt() || schema->GetInt() < kOldestResourceSchemaVersion ||
        schema->GetInt() > kResourceSchemaVersion)
        return check.Fail("schema", "this host reads resource schema " +
                                        std::to_string(kOldestResourceSchemaVersion) + " to " +
                                        std::to_string(kResourceSchemaVersion));
    // Actions and menus came with schema 2: a file of an older schema naming them is not what it says.
    if (schema->GetInt() < 2)
        for (const char* field : {"actions", "menus", "icons"})
            if (document.HasMember(field))
                return check.Fail(field, "needs resource schema 2");
    const Value* plugin = check.Member(document, "plugin", "file", true);
    if (!plugin || !check.Object(*plugin, "plugin", {"name", "id"}))
        return false;
    const Value* name = check.Member(*plugin, "name", "plugin", true);
    const Value* id = check.Member(*plugin, "id", "plugin", true);
    uint32 pluginID = 0;
    if (!name || !id || !check.String(*name, "plugin.name", &out->pluginName) ||
        !check.ID(*id, "plugin.id", &pluginID))
        return false;
    // The name marks every boss of the file as its module, so it may not be blank.
    if (out->pluginName.empty())
        return check.Fail("plugin.name", "must not be empty");
    out->pluginID = PluginID(pluginID);
    // Each section is optional, and one that is absent leaves its list as it was. The first
    // section that fails ends the reading, so only one fault is reported at a time.
    if (const Value* bosses = check.Member(document, "bosses", "file", false))
        if (!ParseBosses(check, *bosses, out))
            return false;
    if (const Value* addIns = check.Member(document, "addins", "file", false))
        if (!ParseAddIns(check, *addIns, out))
            return false;
    if (const Value* strings = check.Member(document, "strings", "file", false))
        if (!ParseStrings(check, *strings, out))
            return false;
    if (const Value* views = check.Member(document, "views", "file", false))
        if (!ParseViews(check, *views, out))
            return false;
    if (const Value* actions = check.Member(document, "actions", "file", false))
        if (!ParseActions(check, *actions, out))
            return false;
    if (const Value* menus = check.Member(document, "menus", "file", false))
        if (!ParseMenus(check, *menus, out))
            return false;
    if (const Value* icons = check.Member(document, "icons", "file", false))
        if (!ParseIcons(check, *icons, out))
            return false;
    return true;
}

bool ReadResourceFile(const std::string& path, ResourceFile* out, std::string* error) {
    std::string text;
    // The error text comes from whichever step failed: reading the file here, or parsing it below.
    if (!ReadWholeFile(path, &text, error))
        return false;
    return ParseResourceFile(text, out, error);
}
} // namespace host
