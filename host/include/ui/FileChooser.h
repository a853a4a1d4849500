// The host's file choosers, for opening and saving. Headless, the UI script answers them: a
// "file-open chooser" or "file-save chooser" expectation whose answer is the file's path, or none to
// cancel (UIScript.h). Folders are chosen through FolderChooser.h.
#pragma once

#include "IDFile.h"
#include "PMString.h"

#include <string>
#include <vector>

namespace host {
struct FileFilter {
    uint32 fileType = 0;   // a four-character code, 0 for any
    std::string extension; // without the dot; empty for any
    PMString name;         // shown in the chooser (translated when a key)
};

// The file family the host saves its documents as, as its file-type registry gives it.
struct FileFamily {
    uint32 fileType = 0;
    uint32 creator = 0;
    std::string extension; // without the dot
};
FileFamily GetPublicationFileFamily();

// Asks for an existing file under `title` (translated when a key). True with `*chosen` set (an
// absolute path) when a file was chosen; false on cancel, `*chosen` untouched.
bool16 ChooseFileToOpen(const PMString& title, const std::vector<FileFilter>& filters, IDFile* chosen);
// The same chooser letting the user pick several files: true with `*chosen` set (in the order picked)
// when at least one was chosen; false on cancel, `*chosen` untouched.
bool16 ChooseFilesToOpen(const PMString& title, const std::vector<FileFilter>& filters,
                         std::vector<IDFile>* chosen);
// Asks for a file to write, proposing `defaultName`. `*filterIndex` is the filter the chooser starts
// with, and the one chosen; the file need not exist, its folder must.
bool16 ChooseFileToSave(const PMString& title, const PMString& defaultName,
                        const std::vector<FileFilter>& filters, int32* filterIndex, IDFile* chosen);
} // namespace host
