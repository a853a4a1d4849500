// The two dialogs that guard the chart-tag sort pass: the chart-tag settings (effort code and page
// list) and the warning that the page list names pages the document does not have.
#pragma once

#include "portability/TLWTypes.h"

// The settings dialog on the working effort code and page list, which the user may edit; sets *status
// when the user cancels.
void RunChartTagSettingsDialog(int16* status);
// The warning on `pageList`, which the user may correct in place; sets *status when the user cancels.
void RunPageNumberWarningDialog(StringPtr pageList, int16* status);
