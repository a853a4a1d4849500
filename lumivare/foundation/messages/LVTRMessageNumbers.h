// The numbered messages the main plug-in raises, each under a name that says what it is for. Code names
// a message only through these constants, so the list is the whole set of messages the plug-in raises:
// each has a text of its own in the string table, where a number not listed here carries a comment that
// nothing raises it. A question built around a name takes two messages, the text before the name and
// the text after it (…Question, …QuestionEnd); message 18 is also the default definition's name.
#pragma once

#include "portability/TLWTypes.h"

// Keeps names and numbers in one list, which is expanded twice below: once into a constant for
// each entry and once into an array of the numbers. Both come from the same entries, so adding or
// removing a line here changes the two together. The numbers rise down the list and have gaps, for
// instance from 8 to 10 and from 21 to 23, so a number is not a position in the array. Every line
// but the last must end in a backslash, and a // comment inside the list would swallow the entries
// after it.
#define LVTR_RAISED_MESSAGES(X)                                                                              \
    X(kDeleteDefinitionQuestion, 6)                                                                          \
    X(kDeleteDefinitionQuestionEnd, 7)                                                                       \
    X(kReplaceLinkQuestion, 8)                                                                               \
    X(kDeleteVariableLinkQuestion, 10)                                                                       \
    X(kDeleteVariableLinkQuestionEnd, 11)                                                                    \
    X(kDeleteSearchCriteriaQuestion, 12)                                                                     \
    X(kDeleteSearchCriteriaQuestionEnd, 13)                                                                  \
    X(kLocateDataFileTitle, 14)                                                                              \
    X(kImportDefinitionsTitle, 15)                                                                           \
    X(kIndexingProgress, 16)                                                                                 \
    X(kLocateDataFileTitleEnd, 17)                                                                           \
    X(kFixedEmbeddedName, 18)                                                                                \
    X(kDefaultSearchCriteriaName, 19)                                                                        \
    X(kDefaultVariableLinkName, 20)                                                                          \
    X(kNameTakenQuestion, 21)                                                                                \
    X(kIndexInStep, 23)                                                                                      \
    X(kIndexOutOfStep, 24)                                                                                   \
    X(kDefaultPriceStyleName, 32)                                                                            \
    X(kDeletePriceStyleQuestion, 33)                                                                         \
    X(kDeletePriceStyleQuestionEnd, 34)                                                                      \
    X(kDeleteLinkedDefinitionQuestion, 35)                                                                   \
    X(kDeleteLinkedDefinitionQuestionEnd, 36)                                                                \
    X(kExportDefinitionsTitle, 37)                                                                           \
    X(kExportDefinitionsFileName, 38)                                                                        \
    X(kRecordDelimiterPrompt, 39)                                                                            \
    X(kRecordDelimiterCR, 40)                                                                                \
    X(kRecordDelimiterCRLF, 41)                                                                              \
    X(kRecordDelimiterLF, 42)                                                                                \
    X(kNoRecordDelimiter, 43)                                                                                \
    X(kFieldDelimiterPrompt, 44)                                                                             \
    X(kFieldDelimiterTab, 45)                                                                                \
    X(kFieldDelimiterComma, 46)                                                                              \
    X(kFieldDelimiterSpace, 47)                                                                              \
    X(kFieldDelimiterCaret, 48)                                                                              \
    X(kFieldDelimiterSemicolon, 49)                                                                          \
    X(kNoFieldDelimiter, 50)                                                                                 \
    X(kFieldTablePrompt, 51)                                                                                 \
    X(kTooManyFieldsPrompt, 52)                                                                              \
    X(kRecordDelimiterReport, 53)                                                                            \
    X(kFieldDelimiterReport, 54)                                                                             \
    X(kTooManyFieldsReport, 55)                                                                              \
    X(kFieldTableReport, 56)                                                                                 \
    X(kReportKeyTitle, 60)                                                                                   \
    X(kReportNewTextTitle, 61)                                                                               \
    X(kReportVariableLinkTitle, 62)                                                                          \
    X(kReportSearchCriteriaTitle, 63)                                                                        \
    X(kReportPriceStyleTitle, 64)                                                                            \
    X(kReportPageTitle, 65)                                                                                  \
    X(kReportDocumentTitle, 66)                                                                              \
    X(kReportChangeMarkTitle, 67)                                                                            \
    X(kReportStatusTitle, 68)                                                                                \
    X(kReportNotesTitle, 69)                                                                                 \
    X(kReportNotes2Title, 70)                                                                                \
    X(kReportNotes3Title, 71)                                                                                \
    X(kReportOldTextTitle, 73)                                                                               \
    X(kReportRuleTitle, 74)                                                                                  \
    X(kReportHeader, 80)                                                                                     \
    X(kReportDate, 81)                                                                                       \
    X(kReportBatchDocuments, 83)                                                                             \
    X(kReportDocument, 84)                                                                                   \
    X(kReportDefinitionLine, 85)                                                                             \
    X(kReportCurrentDefinition, 86)                                                                          \
    X(kReportEachDocumentsDefinition, 87)                                                                    \
    X(kReportBatchHeader, 88)                                                                                \
    X(kLocateMissingFileTitle, 89)                                                                           \
    X(kMissingLinkedFilePrompt, 90)                                                                          \
    X(kAnotherControlBoxQuestion, 117)                                                                       \
    X(kControlBoxOnPasteboardQuestion, 118)                                                                  \
    X(kModuleProblemsStart, 212)                                                                             \
    X(kModuleMissingPictures, 213)                                                                           \
    X(kModuleOversetText, 214)                                                                               \
    X(kModuleUnfilledLinks, 215)                                                                             \
    X(kModuleGoOnQuestion, 216)                                                                              \
    X(kFontBoxProgress, 217)                                                                                 \
    X(kFontFileProgress, 218)                                                                                \
    X(kMakeLinksQuestion, 219)                                                                               \
    X(kLongestValueProgress, 220)                                                                            \
    X(kShortestValueProgress, 221)                                                                           \
    X(kDigitCountQuestion, 225)                                                                              \
    X(kNumberingProgress, 226)                                                                               \
    X(kDeleteHiddenStoriesQuestion, 227)                                                                     \
    X(kSequencingProgress, 228)                                                                              \
    X(kUtf8DataQuestion, 229)                                                                                \
    X(kUtf16DataQuestion, 230)                                                                               \
    X(kLockedOrGroupedQuestion, 232)                                                                         \
    X(kModuleFurtherItems, 234)                                                                              \
    X(kModuleMissingResources, 235)                                                                          \
    X(kNotUtf8DataQuestion, 236)

namespace lvmsg {
// Turns one entry into one definition: X(kReplaceLinkQuestion, 8) becomes an int16 constant
// kReplaceLinkQuestion with the value 8. The semicolon is part of the macro, because the list puts
// nothing between its entries. Being constexpr at namespace scope, the constants have internal
// linkage, so several source files can include them without clashing when linked.
#define LVTR_MESSAGE_CONSTANT(name, number) constexpr int16 name = number;
// A name listed twice stops the build here as a redefinition, but a number listed twice under
// different names compiles, so a new number has to be compared with its neighbours by eye. The
// array below is sized by the list and runs from 6 to 236; its entries end in commas, and the one
// after the last is allowed in an initialiser. Its braces also refuse a number too large for
// int16, which the plain constants would not.
LVTR_RAISED_MESSAGES(LVTR_MESSAGE_CONSTANT)
#undef LVTR_MESSAGE_CONSTANT

#define LVTR_MESSAGE_NUMBER(name, number) number,
constexpr int16 kRaisedMessages[] = {LVTR_RAISED_MESSAGES(LVTR_MESSAGE_NUMBER)};
#undef LVTR_MESSAGE_NUMBER
} // namespace lvmsg
