// The build-document merge as the benchmarks run it, on the program's own copy of the main plug-in's
// engine: a data file of generated records with ten text fields and a picture field, a record
// definition with one variable link per field made current, one-page templates of ten text frames (each
// holding one text link of key 1) and optionally a graphic frame with the picture link, and the merge
// started as the menu starts it and run by the idle task's merge step until it is over.
//
// The data check dialog that a merge shows by default is switched off (preference byte 8621): a
// benchmark has nobody to answer it.
#pragma once

#include "PMRect.h"
#include "UIDRef.h"
#include "data/access/MergeState.h"
#include "portability/TLWTypes.h"

#include <functional>
#include <string>
#include <vector>

class IDocument;
class ITextModel;

constexpr int32 kBenchTextFieldCount = 10;
// The ten text fields, in the order of their frames; the key field Id comes first in the data file.
extern const char* const kBenchTextFields[kBenchTextFieldCount];

// A text field's value in a record, 1-based.
using FieldValueOf = std::function<std::string(int32 field, int32 record)>;
// "Name 12", "Company 12", …
std::string NumberedFieldValue(int32 field, int32 record);
// The picture a record names: one of ten PNG files.
std::string BenchPictureName(int32 record);

// Writes the pictures and a data file of `records` records into the run's folder and makes a definition
// of its fields current, its index built. False (with a message) when any step fails.
bool SetUpMergeData(int32 records, const FieldValueOf& valueOf);
// The processor time the last SetUpMergeData took to build the data file's index.
double BenchIndexBuildSeconds();
// Closes the sources and drops the definitions.
void TearDownMergeData();
// The current definition's name.
const char* BenchDefinitionName();
// Gives the current definition the serialised rule set `bytes` and chooses the definition again, which
// hands the set to the rules plug-in. False (with a message) when the definition did not take it.
bool GiveDefinitionRuleSet(const std::string& bytes);

struct BenchTemplate {
    // The file's name in the run's folder.
    std::string name = "Template";
    // The rule each text link names, by field (missing or empty: none).
    std::vector<std::string> linkRules;
    // The bounds of the Name frame (the first); the others keep theirs.
    PMRect nameFrame{36, 20, 336, 70};
    bool picture = true;
    // Called on the new document with its ten text frames before it is saved; false fails the template.
    std::function<bool(IDocument*, const std::vector<UIDRef>&)> prepare;
};

// Inserts at `at` of the story a text link of the field, key 1, its name in angle brackets as its
// placeholder, naming the rule when one is given; false when it cannot.
bool InsertBenchTextLink(ITextModel* story, int32 at, int32 field, const std::string& rule = std::string());

// Makes and saves the template; its path, or empty (with a message) on failure.
std::string MakeBenchTemplate(const BenchTemplate& layout);

// Opens a saved template as the front document; null (with a message) when it cannot.
IDocument* OpenBenchTemplate(const std::string& path);
// A merge (a build-document merge unless told otherwise) of records 1 to `records` into the open
// template, as the menu starts it, run by the idle task until it is over. False (with a message) when it
// did not end cleanly.
bool RunBenchMerge(int32 records, MergeType type = kMergeBuildDocument);
// The merged document has one page per record and the last page's frames show `wanted` (a quoted text
// is looked for within a line, as a placed picture's description holds its file's name; "*A|B" asks for
// a line holding both A and B, as a table's story holds its cells).
bool CheckLastMergedPage(IDocument* document, int32 records, const std::vector<std::string>& wanted);
// Saves the document under `name` in the run's folder; false (with a message) when it cannot.
bool SaveBenchDocument(IDocument* document, const std::string& name);
void CloseBenchDocument(IDocument* document);

// The processor time this process has used, in seconds.
double ProcessCpuSeconds();
