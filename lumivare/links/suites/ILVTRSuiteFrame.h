// The frame selection suite: what the user interface and the module interface do to the selected page
// items: frame tag names, frame links, the merge, new keys and proof, chart tags and action-frame
// attributes. Callers take it from the active selection, where its abstract half forwards every call to
// the concrete half on the layout selection; the suite answers only while page items are selected.
//
// Each concrete suite gets its own copy of an item list. `select`, when non-zero, makes the items the
// layout selection at the end; `status` is as in the text suite (links/suites/ILVTRSuiteText.h). The
// order of the methods is the interface's binding slot order.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"
#include "foundation/LVTRID.h"
#include "links/LVTRLinkRecord.h"
#include "portability/TLWTypes.h"

#include <vector>

struct ActionFrameAttrRec;
struct scrivelTagRec;

constexpr PMIID IID_ILVTRSUITEFRAME{kLVTRPrefix + 0x201};

class ILVTRSuiteFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRSUITEFRAME;

    // 1 when a selected page item carries page-item tag data.
    virtual int16 AnySelectedFrameTagged() = 0;
    virtual int32 SetSelectedFrameTagName(const PMString& tagName) = 0;
    // The same answer as AnySelectedFrameTagged.
    virtual int16 CanSetFrameTagName() = 0;
    // Adds each tagged item's name that the list does not hold yet.
    virtual void CollectSelectedFrameTagNames(std::vector<PMString>& names) = 0;
    // The selected page items, into a cleared list. Always 0.
    virtual int32 GetSelectedPageItems(UIDList& items, int16 keepFrames) = 0;

    virtual int16 ApplyLinkToFrames(UIDList items, int16 select, const dbLinkRec* link, int16 status) = 0;
    // The link of the first item that has one, decoded into *link (status -1 when none).
    virtual int16 ReadLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) = 0;
    // Frames have no next or previous link: *link keeps status -1.
    virtual int16 ReadNextLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) = 0;
    virtual int16 ReadPreviousLinkOfFrames(UIDList items, int16 select, dbLinkRec* link, int16 status) = 0;
    virtual int16 RemoveLinksFromFrames(UIDList items, int16 select, int16 status) = 0;
    // Merges the current record into the items.
    virtual int16 PullFrames(UIDList items, int16 select, int16 status) = 0;
    virtual int16 ChangeKeysInFrames(UIDList items, int16 select, ConstStringPtr newKey, int16 status) = 0;
    virtual int16 ProofFrames(UIDList items, int16 select, int16 status) = 0;

    virtual int16 ApplyChartTagToFrames(UIDList items, int16 select, const scrivelTagRec* tag,
                                        int16 status) = 0;
    virtual int16 ReadChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag, int16 status) = 0;
    virtual int16 ReadNextChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag, int16 status) = 0;
    virtual int16 ReadPreviousChartTagOfFrames(UIDList items, int16 select, scrivelTagRec* tag,
                                               int16 status) = 0;
    virtual int16 RemoveChartTagsFromFrames(UIDList items, int16 select, int16 status) = 0;

    virtual int16 SetActionFrameAttributes(UIDList items, int16 select, ActionFrameAttrRec* record,
                                           int16 status) = 0;
    virtual int16 GetActionFrameAttributes(UIDList items, int16 select, ActionFrameAttrRec* record,
                                           int16 status) = 0;
    virtual int16 RemoveActionFrameAttributes(UIDList items, int16 select, int16 status) = 0;

    ~ILVTRSuiteFrame() override = default;
};
