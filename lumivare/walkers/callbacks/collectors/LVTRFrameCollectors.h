// The frame callbacks that gather page items by a record other than the frame link: control boxes
// ('zidG'), named objects ('zidJ'), threaded text frames ('zidK') and chart-tagged frames ('AQMq'), into
// a list of the caller's or into the lists of the chart-tag sort pass. None of them can fail to build,
// and none reports errors to the user.
#pragma once

#include "PMString.h"
#include "walkers/callbacks/LVTRFrameCallback.h"
#include "walkers/callbacks/collectors/ChartSort.h"

class UIDList;

// Collects every item that carries a control-box record.
class LVTRNameBoxCallback : public LVTRFrameCallback {
public:
    LVTRNameBoxCallback(int16 showProgressFlag, UIDList* list, const PMString& titleKey);
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    UIDList* list;
};

// Collects the items whose named-object record names objectName, letter case aside.
class LVTRNamedObjectCallback : public LVTRFrameCallback {
public:
    LVTRNamedObjectCallback(int16 showProgressFlag, ConstStringPtr objectName, UIDList* list,
                            const PMString& titleKey);
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    Str255 objectName;
    Ptr record = nullptr; // the item's record while ProcessLink runs
    UIDList* list;
};

// Collects the frames that carry a thread-order record; with removeRecords it also removes them.
class LVTRThreadedTextFramesCallback : public LVTRFrameCallback {
public:
    LVTRThreadedTextFramesCallback(UIDList* list, int16 removeRecords, int16 showProgressFlag,
                                   const PMString& titleKey);
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    UIDList* list;
    int16 removeRecords;
};

// Collects the frames whose chart tag is tagName exactly; with removeRecords it also removes the tag.
class LVTRScrivelChartTagFrameCallback : public LVTRFrameCallback {
public:
    LVTRScrivelChartTagFrameCallback(const PMString& tagName, int16 removeRecords, int16 showProgressFlag,
                                     UIDList* list, const PMString& titleKey);
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    PMString tagName;
    UIDList* list;
    int16 removeRecords;
};

// The chart-tag sort pass: a frame whose tag names a number adds (page, number) to the sort pass's
// number list; an untagged chart frame takes its place in the frame list by page and position. Its
// callers set the data key to the chart tag before they walk.
class LVTRScrivelSortFrameCallback : public LVTRFrameCallback {
public:
    LVTRScrivelSortFrameCallback(int16 showProgressFlag, int32 total, const PMString& titleKey);
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;
    virtual void AddNumberedChartFrame();
    virtual void AddPositionedChartFrame();

protected:
    scrivelTagRec tagRecord{};
    int32 pageIndex = -1;
};
