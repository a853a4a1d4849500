// Drop-down lists (their items and selection) and list boxes (their selection of rows).
#include "IDropDownListController.h"
#include "IListBoxController.h"
#include "IStringListControlData.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "WidgetSupport.h"

#include <algorithm>
#include <set>
#include <vector>

namespace host {
namespace {
// Works on its own copy, so the caller's text, and with it the stored item, stays untranslated.
PMString Shown(PMString text) {
    text.Translate();
    return text;
}

// Keeps the items of a drop-down list. When items come or go, the drop-down controller on the same
// boss is brought up to date before Changed runs, so an observer that is notified already reads a
// selection that fits the new list.
class StringListControlDataImpl : public CPMUnknown<IStringListControlData> {
public:
    using CPMUnknown::CPMUnknown;

    int32 Length() const override { return static_cast<int32>(fItems.size()); }
    PMString GetString(int32 index) const override {
        return index >= 0 && index < Length() ? fItems[index] : PMString();
    }
    int32 GetIndex(const PMString& text) const override {
        // Both sides are compared in translation, so an item is found by the text the user sees.
        // Of two items that read the same, the lower index is returned.
        const PMString wanted = Shown(text);
        for (int32 i = 0; i < Length(); ++i)
            if (Shown(fItems[i]) == wanted)
                return i;
        return -1;
    }

    void AddString(const PMString& text, int32 index, bool16 invalidate, bool16 notify) override {
        // An index out of range appends: with three items, -1 and 7 both become 3.
        if (index < 0 || index > Length())
            index = Length();
        fItems.insert(fItems.begin() + index, text);
        // The corrected index is passed on, because the controller compares its own indices with
        // it.
        FollowInsertedItem(index);
        Changed(invalidate, notify);
    }

    void RemoveString(int32 index, bool16 invalidate, bool16 notify) override {
        // A bad index leaves the list as it is and sends no notification.
        if (index < 0 || index >= Length())
            return;
        fItems.erase(fItems.begin() + index);
        FollowRemovedItem(this, index);
        Changed(invalidate, notify);
    }

    void Clear(bool16 invalidate, bool16 notify) override {
        fItems.clear();
        // -1 stands for all items: FollowRemove then drops the selection and every disabled mark.
        FollowRemovedItem(this, -1);
        Changed(invalidate, notify);
    }

private:
    // Defined further down, because its body needs the complete DropDownListControllerImpl.
    void FollowInsertedItem(int32 index);
    void Changed(bool16 invalidate, bool16 notify) {
        if (invalidate)
            InvalidateWidget(this);
        if (notify)
            NotifyChange(this, kListItemsChangedMessage, IID_ISTRINGLISTCONTROLDATA);
    }

    std::vector<PMString> fItems;
};

// Holds the selection and the disabled items as plain indices. An index is checked against the
// item list on the same boss when it comes in; after that FollowInsert and FollowRemove must be
// called for each change of the list, or the numbers would point at other items.
class DropDownListControllerImpl : public CPMUnknown<IDropDownListController> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetSelected() const override { return fSelected; }

    void Select(int32 index, bool16 invalidate, bool16 notify) override {
        // An index outside the list keeps the old selection and sends nothing. kNoSelection
        // passes, which is what makes Deselect work. Selecting the current index again still
        // notifies; SelectIfChanged is the way to avoid that.
        if (!Selectable(index))
            return;
        fSelected = index;
        Changed(invalidate, notify);
    }

    void SelectIfChanged(int32 index, bool16 invalidate, bool16 notify) override {
        if (index != fSelected)
            Select(index, invalidate, notify);
    }

    void Deselect(bool16 invalidate, bool16 notify) override { Select(kNoSelection, invalidate, notify); }

    void EnableItem(int32 index) override { fDisabled.erase(index); }
    void DisableItem(int32 index) override {
        // Selectable also accepts kNoSelection, so that is ruled out separately: only indices of
        // existing items enter the set.
        if (Selectable(index) && index != kNoSelection)
            fDisabled.insert(index);
    }
    bool16 IsItemEnabled(int32 index) const override {
        return Selectable(index) && index != kNoSelection && fDisabled.count(index) == 0;
    }

    // The selection and the disabled items stay on their items when items come or go before them; each
    // goes with its item.
    void FollowInsert(int32 index) {
        // With item 2 selected, an insertion at 2 pushes it to 3 and the selection goes along,
        // while an insertion at 3 leaves it at 2. This needs kNoSelection to lie below every valid
        // index, or an insertion would change it too.
        if (fSelected >= index)
            ++fSelected;
        // The elements of a std::set cannot be altered in place, so the shifted indices are
        // gathered in a new one.
        std::set<int32> moved;
        for (int32 disabled : fDisabled)
            moved.insert(disabled >= index ? disabled + 1 : disabled);
        fDisabled.swap(moved);
    }
    void FollowRemove(int32 index) {
        // With 4 selected and 1 and 5 disabled, removing item 1 leaves 3 selected and 4 disabled.
        if (index < 0 || fSelected == index)
            fSelected = kNoSelection;
        else if (fSelected > index)
            --fSelected;
        std::set<int32> kept;
        // A negative index copies nothing, so the swap below empties the set.
        if (index >= 0)
            for (int32 disabled : fDisabled)
                if (disabled != index)
                    kept.insert(disabled > index ? disabled - 1 : disabled);
        fDisabled.swap(kept);
    }

private:
    bool Selectable(int32 index) const {
        // Answered before the list is looked up, so deselecting works even on a boss without
        // items.
        if (index == kNoSelection)
            return true;
        InterfacePtr<IStringListControlData> items(this, UseDefaultIID());
        return items && index >= 0 && index < items->Length();
    }
    void Changed(bool16 invalidate, bool16 notify) {
        if (invalidate)
            InvalidateWidget(this);
        if (notify)
            NotifyChange(this, kPopupChangeStateMessage, IID_IDROPDOWNLISTCONTROLLER);
    }

    int32 fSelected = kNoSelection;
    std::set<int32> fDisabled;
};

// The holder carries the counted reference, so it must outlive the use of the returned pointer.
// The result is null when the boss has no controller or one of another class, and the callers then
// do nothing.
DropDownListControllerImpl* DropDownOf(const IPMUnknown* boss,
                                       InterfacePtr<IDropDownListController>* holder) {
    *holder = InterfacePtr<IDropDownListController>(boss, UseDefaultIID());
    return dynamic_cast<DropDownListControllerImpl*>(holder->get());
}

void StringListControlDataImpl::FollowInsertedItem(int32 index) {
    InterfacePtr<IDropDownListController> holder;
    if (DropDownListControllerImpl* dropDown = DropDownOf(this, &holder))
        dropDown->FollowInsert(index);
}

// Keeps widgets, not row numbers, and turns them into rows through the panel data on the same boss
// at each call. The pointers are not counted, which is why the panel calls ForgetListRow before it
// gives up a widget.
class ListBoxControllerImpl : public CPMUnknown<IListBoxController> {
public:
    using CPMUnknown::CPMUnknown;

    // With several rows selected this is the topmost one, not the one selected first, since the
    // rows come sorted.
    int32 GetSelected() const override {
        const std::vector<int32> rows = GetSelectedRows();
        return rows.empty() ? -1 : rows.front();
    }

    std::vector<int32> GetSelectedRows() const override {
        std::vector<int32> rows;
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        for (const IControlView* row : fSelected)
            if (panel && panel->GetIndex(row) >= 0)
                rows.push_back(panel->GetIndex(row));
        // fSelected is in the order of selecting: row 4 and then row 1 come out as 1, 4.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    bool16 IsSelected(int32 row) const override {
        IControlView* widget = Row(row);
        return widget && std::find(fSelected.begin(), fSelected.end(), widget) != fSelected.end() ? kTrue
                                                                                                  : kFalse;
    }

    void Select(int32 row, bool16 invalidate, bool16 notify) override {
        IControlView* widget = Row(row);
        if (!widget)
            return;
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        // With a selection flag other than zero the row joins those already selected; with zero,
        // or without a subject, it replaces them.
        if (!subject || subject->GetSelectionFlag() == 0)
            fSelected.clear();
        // A second entry for the same widget would make GetSelectedRows list its row twice.
        if (!IsSelected(row))
            fSelected.push_back(widget);
        Changed(invalidate, notify);
    }

    void Deselect(int32 row, bool16 invalidate, bool16 notify) override {
        IControlView* widget = Row(row);
        if (!widget)
            return;
        fSelected.erase(std::remove(fSelected.begin(), fSelected.end(), widget), fSelected.end());
        // Sent even if the row was not selected; only a row that does not exist is passed over in
        // silence.
        Changed(invalidate, notify);
    }

    void DeselectAll(bool16 invalidate, bool16 notify) override {
        fSelected.clear();
        Changed(invalidate, notify);
    }

    // Holds back the redraw alone: observers are still notified meanwhile. Lifting the suspension
    // draws nothing by itself, so the caller has to invalidate the widget for the changes made in
    // between.
    void SetRedrawSuspended(bool16 suspended) override { fRedrawSuspended = suspended != kFalse; }
    bool16 IsRedrawSuspended() const override { return fRedrawSuspended ? kTrue : kFalse; }

    // Neither redraws nor notifies, and only compares the pointer without using the widget.
    void Forget(const IControlView* row) {
        fSelected.erase(std::remove(fSelected.begin(), fSelected.end(), row), fSelected.end());
    }

private:
    IControlView* Row(int32 row) const {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        return panel ? panel->GetWidget(row) : nullptr;
    }
    void Changed(bool16 invalidate, bool16 notify) {
        if (invalidate && !fRedrawSuspended)
            InvalidateWidget(this);
        if (notify)
            NotifyChange(this, kListSelectionChangedMessage, IID_ILISTBOXCONTROLLER);
    }

    // Rows are remembered by their widget, so the selection follows a row that moves.
    std::vector<const IControlView*> fSelected;
    bool fRedrawSuspended = false;
};
} // namespace

// Any interface of the boss will do as the argument: the item list passes itself.
void FollowRemovedItem(const IPMUnknown* dropDown, int32 removed) {
    InterfacePtr<IDropDownListController> holder;
    if (DropDownListControllerImpl* controller = DropDownOf(dropDown, &holder))
        controller->FollowRemove(removed);
}

// The panel data calls this for each widget it removes, whatever the kind of panel. Without a list
// box controller of this class on the boss, nothing happens.
void ForgetListRow(const IPMUnknown* listBox, const IControlView* row) {
    InterfacePtr<IListBoxController> holder(listBox, UseDefaultIID());
    if (auto* controller = dynamic_cast<ListBoxControllerImpl*>(holder.get()))
        controller->Forget(row);
}

void RegisterListWidgetImplementations() {
    RegisterHostImplementation<StringListControlDataImpl>(kStringListControlDataImpl);
    RegisterHostImplementation<DropDownListControllerImpl>(kDropDownListControllerImpl);
    RegisterHostImplementation<ListBoxControllerImpl>(kListBoxControllerImpl);
}
} // namespace host
