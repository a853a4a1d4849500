// A strand of text attributes (kCharAttrStrandBoss for characters, kParaAttrStrandBoss for paragraphs):
// runs that tile the story, each with an applied style and a list of local overrides. Runs split
// wherever anything differs and join where nothing does. The strand keeps only the applied style's UID
// (kInvalidUID: the root style) and the run's local overrides. A style's own attributes are the style
// object's (its attribute list, and those of the styles it is based on): a run's effective attributes
// are those under its overrides, resolved where the style is defined, never copied into the runs.
#pragma once

#include "AttributeBossList.h"
#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class IAttributeStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IATTRIBUTESTRAND;

    // The local overrides of the run that holds `at`, and in `count` the number of units from `at` to
    // the run's end. Null, with count 0, outside the story. The list is the story's: it stays good
    // until the story next changes.
    virtual const AttributeBossList* GetLocalOverrides(TextIndex at, int32* count) const = 0;
    // The applied style of the run that holds `at`; count as above.
    virtual UID GetStyleUID(TextIndex at, int32* count) const = 0;
    // The run that holds `at`: its start and length; kFalse outside the story.
    virtual bool16 FindRun(TextIndex at, TextIndex* start, int32* length) const = 0;
    virtual int32 CountRuns() const = 0;
    // kFalse outside the runs.
    virtual bool16 GetNthRun(int32 n, TextIndex* start, int32* length) const = 0;
    // Interface `iid` of the override of class `cls` at `at` (counted), or null; count as above.
    virtual IPMUnknown* QueryOverride(TextIndex at, ClassID cls, PMIID iid, int32* count) const = 0;
    // kCharAttrStrandBoss or kParaAttrStrandBoss.
    virtual ClassID GetStrandClass() const = 0;
};
