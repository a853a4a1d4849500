// Titles and proposed names of the host's file choosers, set from host strings and translated.
#pragma once

#include "PMTypes.h"

class PMString;
class SDKFileChooser;
class SDKFileSaveChooser;

// Each copies the string in unless the chooser already holds it, then has the host translate it;
// the answer is the translation's, which callers ignore.
int32 SetFileChooserTitle(SDKFileChooser& chooser, const PMString& title);
int32 SetFileChooserDefaultName(SDKFileSaveChooser& chooser, const PMString& name);
