// The two dialogs that guard the chart-tag sort pass: the chart-tag settings (effort code and page
// list) and the warning that the page list names pages the document does not have.
#pragma once

#include "portability/TLWTypes.h"

// The settings dialog on the working effort code and page list, which the user may edit; *status is 1
// after a cancel and 0 after OK.
void RunChartTagSettingsDialog(int16* status);
// The warning that `pageList` is not the document's pages (`documentPages`, joined by ","): the user
// keeps the list typed or takes the document's, which replaces `pageList`; after a cancel `pageList` is
// empty and *status is set.
void RunPageNumberWarningDialog(StringPtr pageList, ConstStringPtr documentPages, int16* status);
