// What the plug-in's start-up puts in place for the engine, which reaches the tags and the user
// interface above it only through these: the routines of the module server's selectors and the dialogs
// the engine opens.
#pragma once

#include "engine/GavelinSelectors.h"
#include "engine/RuleDialogs.h"

extern const GavelinRoutines kGavelinRoutines;
extern const RuleDialogs kRuleDialogs;
