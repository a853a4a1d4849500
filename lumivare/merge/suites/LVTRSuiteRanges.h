// The range operations the text and table suites share: the story processor of a price, a change of
// keys or a proof, the name of its undo step, the recompose a pull asked for, the variable-table results,
// and the data tag put in place of the selected text.
#pragma once

#include "IDataBase.h"
#include "links/IStoryCallback.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWTypes.h"

#include <memory>

enum RangeOperation { kRangePrice, kRangeChangeKeys, kRangeProof };

// Numbered errors of the variable-table records.
constexpr int16 kVarTableWriteErr = 372;
constexpr int16 kVarTableReadErr = 373;
constexpr int16 kVarTableRemoveErr = 374;

// The processor of the operation; its GetStatus tells whether it could be made.
std::unique_ptr<IStoryCallback> MakeRangeProcessor(RangeOperation operation, int16 showProgress, int32 total,
                                                   const char* titleKey, ConstStringPtr newKey);
// The key of the undo step: the price of text or of cells, keys or sequence numbers by the operating
// mode, the proof.
const char* RangeSequenceKey(RangeOperation operation, bool cells = false);
// Recomposes the document when the pull asked for it, and clears the wish.
void RecomposeWhenWanted(IDataBase* database);
int16 VarTableResult(int32 answer, int16 error);

// Replaces the text selection of the suite's boss by a new data tag of that identity holding the data.
int32 InsertDataTagIntoSelection(const IPMUnknown* suite, tagDataRec& identity, uint8* data);
