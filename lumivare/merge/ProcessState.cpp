/*
 * Defines the single shared run state, initially with nothing requested or running.
 */
#include "merge/ProcessState.h"

ProcessState gProcessState;
