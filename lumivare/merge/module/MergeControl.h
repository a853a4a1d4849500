// What the module interface keeps for the merge a module started.
#pragma once

// Frees the two file references and the text a module stored for its merge, and clears the output
// options and preflight options it set: the end of every merge.
void ReleaseModuleMergeRequest();
