// The scripts a merge runs in the host's scripting engine (through the scripting module): the
// pre-processing script that may stop a merge, the workflow pre-processing script of output-module
// runs, the session scripts run at the start of every merge, and the lookup of the scripts that the
// "Options" menu names.
//
// Where they lie, below the host application's folder:
//   Plug-Ins/Talvern/Options/VDP or .../Catalog   option scripts of the operating mode
//   Plug-Ins/Talvern/Options/Custom               option scripts of the customer
//   Plug-Ins/Talvern/Options/Common               the two pre-processing scripts
//   Scripts/Scripts Panel/Talvern/Session         session scripts (first choice)
//   Scripts/Talvern/Session                       session scripts (second choice)
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

constexpr char kPreprocessingScriptName[] = "TLW Preprocessing.jsxbin";
constexpr char kWorkflowPreprocessingScriptName[] = "TLW WF Preprocessing.jsxbin";
// The one script argument: "mode", "VDP" in operating mode 0 and "Catalog" in mode 1.
constexpr char kScriptModeArgument[] = "mode";

// The option script `name` (one file name; a ".jsx" beside a ".jsxbin" of the same stem wins, and
// `name` then becomes the ".jsx" name): in the folder of the operating mode, else in the custom
// folder. 0 with `folder` set, or kScriptFileNotFound (29446), also for a name that is not a single
// file name.
int16 FindScriptFile(PMString& name, IDFile& folder);
// The script at `index` of the folder: its regular files (links followed) whose names do not begin
// with "." and contain ".jsx", sorted byte by byte with ASCII letters lower-cased, a prefix first.
// Names that are not well-formed UTF-8 or longer than a Pascal string are left out, since no script
// could be run by them. 0 with `name`; 1 past the end or when the folder cannot be read.
int16 ListScripts(const IDFile& folder, int32 index, PMString& name);
// 0 with the first session folder that exists; 1 when neither does.
int16 GetSessionScriptsFolder(IDFile& folder);
// Runs every session script in ListScripts order; a script that cannot be run gets an error alert
// and the others still run. 1 without a session folder, else 0.
int16 RunSessionScripts();
// Sets the "mode" argument and runs the pre-processing script when it exists. 0 lets the caller go
// on: no script, or a script that ran and gave no result text or one that is not a number. Any other
// value stops the caller: the number the script gave (held to the int16 range, so that no non-zero
// number turns into 0), or the run's failing status (-1 without the scripting module).
int16 RunPreprocessingScript();
// The same with the workflow pre-processing script.
int16 RunWorkflowPreprocessingScript();
