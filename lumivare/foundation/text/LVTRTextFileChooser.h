// The host's save chooser for the text files the plug-in writes (reports, numbering files): one filter
// with the extension "txt".
#pragma once

#include <string>

// True with the chosen path (UTF-8) when the user chose a file; false when the chooser was cancelled.
// The title and the proposed name are string keys, translated.
bool ChooseTextFileToSave(const char* titleKey, const char* defaultNameKey, std::string* path);
