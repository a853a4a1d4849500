// Base of dialog creators: a derived class names its module, its dialog view and its panel list (a
// `panel-list` view naming the panel creators); the base builds the dialog from them.
#pragma once

#include "CPMUnknown.h"
#include "IDialogCreator.h"

class CDialogCreator : public CPMUnknown<IDialogCreator> {
public:
    using CPMUnknown<IDialogCreator>::CPMUnknown;

    IDialog* CreateDialog() override;
    void GetOrderedPanelIDs(std::vector<ClassID>* panels) const override;

protected:
    virtual PluginID GetRsrcPluginID() const = 0;
    virtual int32 GetDialogRsrcID() const = 0;
    // 0: the dialog has no panel list.
    virtual int32 GetPanelListRsrcID() const { return 0; }
};
