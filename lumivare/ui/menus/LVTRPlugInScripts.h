// The launcher of the option scripts the menus run by name: the launcher entries of Help and the
// Options entries read from the menu description files.
#pragma once

#include "PMString.h"

// Runs the script `name` of the operating mode's options folder, else of the custom options folder,
// through the scripting module. A name that is empty does nothing; one found in neither folder (a name
// longer than a Pascal string among them) and an absent scripting module are told in an error alert.
void RunPlugInScript(const PMString& name);
