// The keywords of keyword links: for each, the popup entry the dialog shows, the keyword the dialog
// stores and the text a link's keyword is evaluated against, all string keys whose translated texts are
// the words. Several keyword texts begin with another's ("_DATELONG" and "_DATE"), so the evaluation
// tests them in one fixed order in which the longer comes first.
#pragma once

#include "portability/TLWTypes.h"

#include <cstddef>

enum class KeywordKind {
    kDate,
    kLongDate,
    kTime,
    kDocumentName,
    kPageNumber,
    kPageName,
    kRecordNumber,
    kConsecutiveNumber,
    kPageSetPageNumber,
    kPageSetPageCount,
    kJobCount,
    kJobsToProcess,
    kDay,
    kMonth,
    kMonthName,
    kTimeAtStart,
    kYear,
    kLongYear,
    kRead2DBarcodeData,
    kSheetCounter,
    kJobSheetCounter,
    kSideNumber,
    kDataFileName,
    kDataFilePath,
    kDataFileRecordCount,
    kDataFileBaseName,
};

struct KeywordRow {
    KeywordKind kind;
    const char* popupKey;      // the entry of the keyword popup
    const char* storedKey;     // what the dialog writes as the link's data function
    const char* lookupKey;     // what a stored keyword is compared with to find its popup entry
    const char* evaluationKey; // what a link's keyword must begin with
};

constexpr size_t kKeywordCount = 26;
// In popup order.
extern const KeywordRow kKeywordRows[kKeywordCount];

// The kind whose evaluation text the keyword begins with, testing in the fixed order; false for none.
bool MatchKeywordKind(ConstStringPtr keyword, KeywordKind* kind);
