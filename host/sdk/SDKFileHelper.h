// The SDK's file and folder choosers, compiled into each plug-in. Each keeps what the user chose: the
// file, its path and whether anything was chosen.
#pragma once

#include "FileChooser.h"
#include "IDFile.h"
#include "PMString.h"

#include <vector>

class SDKFileChooser {
public:
    virtual ~SDKFileChooser() = default;

    // A string key or a text; translated when shown.
    void SetTitle(const PMString& title) { fTitle = title; }
    const PMString& GetTitle() const { return fTitle; }

    // Shows the chooser and waits for the user.
    virtual void ShowDialog() = 0;
    bool16 IsChosen() const { return fChosen; }
    const IDFile& GetIDFile() const { return fFile; }
    // The chosen path, not a key; empty when nothing was chosen.
    PMString GetPath() const;

protected:
    explicit SDKFileChooser(const PMString& title) : fTitle(title) {}
    void SetChosen(const IDFile& file);
    void ClearChosen();

private:
    PMString fTitle;
    IDFile fFile;
    bool16 fChosen = kFalse;
};

// Filters shared by the file choosers: a four-character file type, an extension (without the dot)
// and the name the chooser shows for them.
class SDKFileFilters {
public:
    void AddFilter(uint32 fileType, const PMString& extension, const PMString& name);
    void AddAllFiles();
    const std::vector<host::FileFilter>& GetFilters() const { return fFilters; }

private:
    std::vector<host::FileFilter> fFilters;
};

class SDKFileOpenChooser : public SDKFileChooser, public SDKFileFilters {
public:
    SDKFileOpenChooser();
    void ShowDialog() override;
};

class SDKFileSaveChooser : public SDKFileChooser, public SDKFileFilters {
public:
    SDKFileSaveChooser();
    // The name the chooser proposes; "Untitled" until set.
    void SetFilename(const PMString& name) { fFilename = name; }
    const PMString& GetFilename() const { return fFilename; }
    // The filter the chooser starts with, and after it the one the user ended with.
    void SetFilterIndex(int32 index) { fFilterIndex = index; }
    int32 GetFilterIndex() const { return fFilterIndex; }
    void ShowDialog() override;

private:
    PMString fFilename;
    int32 fFilterIndex = 0;
};

class SDKFolderChooser : public SDKFileChooser {
public:
    SDKFolderChooser();
    void ShowDialog() override;
};
