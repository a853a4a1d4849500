/*
 * Holds the process-wide merge request, which begins as all records.
 */
#include "merge/MergeRequest.h"

MergeRequest gMergeRequest;
