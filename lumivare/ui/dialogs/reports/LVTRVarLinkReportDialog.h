// The variable-link report dialog, which a merge opens once its passes are done.
#pragma once

// The variable-link report dialog, modal.
void RunVarLinkReportDialog();
