// The report of a document's rule tags, for the main plug-in's document-information report.
#pragma once

#include "portability/TLWTypes.h"

class IDocument;
struct RuleTagReportList;

int16 BuildRuleTagReport(IDocument* document, RuleTagReportList* report);
