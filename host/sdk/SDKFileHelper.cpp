/*
 * Runs the host's open, save and folder choosers and keeps the outcome in the base class. Each
 * ShowDialog clears the earlier choice first and stores a new one only when the host call answers
 * true, so a second run that chooses nothing leaves no stale file behind.
 */
#include "SDKFileHelper.h"

#include "FolderChooser.h"

// The flag decides, not the file. The path is marked as not translatable so that it is not looked
// up as a string key.
PMString SDKFileChooser::GetPath() const {
    return fChosen ? PMString::FromUTF8(fFile.GetPath(), PMString::kNoTranslate) : PMString();
}

void SDKFileChooser::SetChosen(const IDFile& file) {
    fFile = file;
    fChosen = kTrue;
}

void SDKFileChooser::ClearChosen() {
    fFile = IDFile();
    fChosen = kFalse;
}

void SDKFileFilters::AddFilter(uint32 fileType, const PMString& extension, const PMString& name) {
    fFilters.push_back(host::FileFilter{fileType, extension.GetUTF8String(), name});
}

void SDKFileFilters::AddAllFiles() {
    fFilters.push_back(host::FileFilter{0, "", PMString("All Files", PMString::kNoTranslate)});
}

SDKFileOpenChooser::SDKFileOpenChooser() : SDKFileChooser(PMString("Open", PMString::kNoTranslate)) {}

void SDKFileOpenChooser::ShowDialog() {
    ClearChosen();
    IDFile file;
    if (host::ChooseFileToOpen(GetTitle(), GetFilters(), &file))
        SetChosen(file);
}

SDKFileSaveChooser::SDKFileSaveChooser()
    : SDKFileChooser(PMString("Save As", PMString::kNoTranslate)),
      fFilename(PMString("Untitled", PMString::kNoTranslate)) {}

void SDKFileSaveChooser::ShowDialog() {
    ClearChosen();
    IDFile file;
    // The filter index is passed by address and kept in the object, so the next ShowDialog starts
    // from whatever value this one left.
    if (host::ChooseFileToSave(GetTitle(), fFilename, GetFilters(), &fFilterIndex, &file))
        SetChosen(file);
}

SDKFolderChooser::SDKFolderChooser() : SDKFileChooser(PMString("Choose a Folder", PMString::kNoTranslate)) {}

void SDKFolderChooser::ShowDialog() {
    ClearChosen();
    IDFile folder;
    if (host::ChooseFolder(GetTitle(), &folder))
        SetChosen(folder);
}
