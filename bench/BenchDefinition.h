// A record definition of two fields, Id (the key) and one value field with a variable link of the same
// name, over a generated comma-separated data file, opened as a merge opens it: what the benchmarks of
// the data paths start from.
#pragma once

#include "portability/TLWTypes.h"

#include <string>

class ITextModel;
struct OpenSource;
struct RecordDefinition;
struct RecordDefinitionSet;

struct BenchDefinition {
    RecordDefinitionSet* ring = nullptr;
    RecordDefinition* definition = nullptr;
    OpenSource* source = nullptr;
};

// Makes the definition `name` current in a set of its own, writes `records` lines "n,valueOf(n)" to
// `fileName` in the run's folder and opens it. False when any step fails.
bool OpenBenchDefinition(const char* name, const char* valueField, int32 records,
                         std::string (*valueOf)(int32), const char* fileName, BenchDefinition* out);
// Closes the sources and drops the set.
void CloseBenchDefinition(BenchDefinition* bench);

// Writes `text` as a Pascal string into a field of `size` bytes, cut to fit.
void SetBenchPString(StringPtr field, int32 size, const std::string& text);
// Tags [start, start + length) of the story as the main plug-in's text link of extraction record "Name"
// keyed to `record`, with unique ID `id`, in one command.
void TagKeyedNameLink(ITextModel* model, int32 start, int32 length, int32 id, int32 record);
