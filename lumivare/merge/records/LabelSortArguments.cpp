/*
 * Overwrites only the label-sort settings whose argument pointer is set, so absent values keep
 * what the block held; null settings and an absent second option both return 0.
 */
#include "merge/records/LabelSortArguments.h"

int16 ApplyLabelSortArguments(LabelSortSettings* settings, const LabelSortArguments& arguments) {
    if (!settings)
        return 0;
    if (arguments.columns)
        settings->across = *arguments.columns;
    if (arguments.rows)
        settings->down = *arguments.rows;
    if (arguments.startPosition)
        settings->byRows = *arguments.startPosition - 1;
    if (arguments.firstOption)
        settings->blanksOnLastSheet = *arguments.firstOption;
    if (!arguments.secondOption)
        return 0;
    settings->reverse = *arguments.secondOption;
    return *arguments.secondOption;
}
