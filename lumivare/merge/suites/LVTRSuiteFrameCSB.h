// The concrete frame suite: what ILVTRSuiteFrame does to page items. A variant says which items are
// selected. The hooks of the selection extension come with it: a command that changed the tag or slug
// data of selected items tells the selection's observers that the frame suite's answers changed.
#pragma once

#include "CPMUnknown.h"
#include "ISelectionExtension.h"
#include "links/suites/ILVTRSuiteFrame.h"

class IHierarchy;

class LVTRSuiteFrameCSB : public CPMUnknown<ILVTRSuiteFrame> {
public:
    using CPMUnknown::CPMUnknown;

    int16 AnySelectedFrameTagged() override;
    int32 SetSelectedFrameTagName(const PMString& tagName) override;
    int16 CanSetFrameTagName() override { return AnySelectedFrameTagged(); }
    void CollectSelectedFrameTagNames(std::vector<PMString>& names) override;
    int32 GetSelectedPageItems(UIDList& items, int16 keepFrames) override;

    int16 ApplyLinkToFrames(UIDList items, int16 select, const dbLinkRec* link, int16 status) override;
    int16 ReadLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override;
    int16 ReadNextLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override;
    int16 ReadPreviousLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) override;
    int16 RemoveLinksFromFrames(UIDList items, int16 select, int16 status) override;
    int16 PullFrames(UIDList items, int16 select, int16 status) override;
    int16 ChangeKeysInFrames(UIDList items, int16 select, ConstStringPtr newKey, int16 status) override;
    int16 ProofFrames(UIDList items, int16 select, int16 status) override;

    int16 ApplyChartTagToFrames(UIDList items, int16 select, const scrivelTagRec* tag, int16 status) override;
    int16 ReadChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag, int16 status) override;
    int16 ReadNextChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag, int16 status) override;
    int16 ReadPreviousChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag,
                                       int16 status) override;
    int16 RemoveChartTagsFromFrames(UIDList items, int16 select, int16 status) override;

    int16 SetActionFrameAttributes(UIDList items, int16 select, ActionFrameAttrRec* record,
                                   int16 status) override;
    int16 GetActionFrameAttributes(UIDList items, int16 select, ActionFrameAttrRec* record,
                                   int16 status) override;
    int16 RemoveActionFrameAttributes(UIDList items, int16 select, int16 status) override;

    // The selection extension's hooks (SelectionExt).
    void Startup() {}
    void Shutdown() {}
    void SelectionChanged(SuiteNotifications*) {}
    void HandleIntegratorMessage(ClassID, void*) {}
    std::vector<PMIID> GetObservedInterfaces() const;
    void SelectionAttributeChanged(SuiteNotifications* notifications, const SelectionModelChange& change);

    // Proofs one page item and, when that went well, its children from the last to the first.
    int32 ProofFrameItem(IHierarchy* item);
    // With `flag` set, makes the items (those still in their document) the layout selection.
    void SelectItems(const UIDList& items, int16 flag);
    // True when the list lies in the selection's document and one of its items is selected.
    bool IntersectsSelection(const UIDList& items);

protected:
    virtual UIDList GetSelectedItems() = 0;
};
