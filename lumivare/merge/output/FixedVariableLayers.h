// The menu command that sorts a template onto two layers: every page item that carries variable links
// on the variable layer, every other on the fixed layer, groups that mix the two kinds split, all in
// one undoable step. The spread walk that sorts the items takes a visitor and a layer filter.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

// Sorts the page items a spread walk hands it into two lists, by whether they carry variable links.
class TLWItemManipulator {
public:
    explicit TLWItemManipulator(IDataBase* database) : fixedItems(database), variableItems(database) {}
    virtual ~TLWItemManipulator() = default;
    // Pages and guides are left alone. Always 1: the walk goes on.
    virtual int32 Visit(const UIDRef& item);

    UIDList fixedItems;
    UIDList variableItems;
};

// Which spread layers the walk passes over: every hidden one, and the two target layers, whose items
// are where they belong already.
class TLWLayerMask {
public:
    TLWLayerMask(const UIDRef& fixedLayer, const UIDRef& variableLayer)
        : fFixedLayer(fixedLayer), fVariableLayer(variableLayer) {}
    virtual ~TLWLayerMask() = default;
    // True when the walk must skip the spread layer's items.
    virtual bool Skip(const UIDRef& spreadLayer) const;

private:
    UIDRef fFixedLayer;
    UIDRef fVariableLayer;
};

// Hands the items that lie directly on each spread layer the mask keeps to the visitor. 1 when the
// spread cannot be had, else 0.
int32 WalkSpreadItems(const UIDRef& spread, TLWItemManipulator* visitor, const TLWLayerMask& mask);

// Dissolves each group of the variable list: its members with variable links join the variable list
// one by one, the others are grouped again (two or more) or go alone to the fixed list. 1 when some
// group was dissolved; 0 when none could be, which ends the caller's repeats.
uint8 SplitMixedGroups(UIDList* variableItems, UIDList* fixedItems);

// The menu command on the document, after the user agreed; every outcome is shown to the user.
void CreateFixedVariableLayers(const UIDRef& document);
