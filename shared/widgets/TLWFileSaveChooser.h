// The plug-ins' own save-file chooser, with filters that carry a creator code beside the file type,
// and the title and proposed-name routines that it and the SDK's choosers share.
#pragma once

#include "PMString.h"
#include "SDKFileHelper.h"

#include <vector>

// Each copies the string in unless the chooser already holds it, then has the host translate it;
// the answer is the translation's, which callers ignore.
int32 SetFileChooserTitle(SDKFileChooser& chooser, const PMString& title);
int32 SetFileChooserDefaultName(SDKFileSaveChooser& chooser, const PMString& name);

class TLWFileSaveChooser : public SDKFileSaveChooser {
public:
    struct Filter {
        uint32 fileType; // four characters
        uint32 creator;  // four characters
        PMString extension;
        PMString displayName; // translated when added
    };

    // No filters, the title "Save As" translated, no proposed name, no filter chosen (-1).
    TLWFileSaveChooser();

    void AddFileTypeFilter(uint32 fileType, uint32 creator, const PMString& extension,
                           const PMString& displayName);
    const std::vector<Filter>& GetFileTypeFilters() const { return fFilters; }
    void SetChosenFilterIndex(int32 index) { fChosenFilter = index; }
    // The filter the user ended with in the last dialog; -1 before any.
    int32 GetChosenFilterIndex() const { return fChosenFilter; }

    // Without filters of its own the chooser offers the host's document files. It proposes the
    // default name, "Untitled" when there is none. On OK the base holds the chosen file; on cancel
    // nothing but the chosen flag changes.
    void ShowSaveDialog();
    void ShowDialog() override { ShowSaveDialog(); }

private:
    std::vector<Filter> fFilters;
    int32 fChosenFilter = -1;
};
