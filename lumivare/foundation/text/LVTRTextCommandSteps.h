// The small steps that the text commands and the formatted-text import both take: a story's document,
// one made command run and released, a range checked against its story, attributes applied in one
// command, a story deleted.
#pragma once

#include "AttributeBossList.h"
#include "ErrorCode.h"
#include "UIDRef.h"

class ICommand;
class IDataBase;
class IDocument;
class ITextModel;

namespace textsteps {
// The document whose root the database holds; the caller owns the reference.
IDocument* QueryDocumentOf(IDataBase* database);
// Runs the command, which it takes over; a command that could not be made is not done.
ErrorCode Process(ICommand* made);
// The range lies in the story: it may reach the story's last character, never past it.
bool RangeInStory(const ITextModel* model, int32 start, int32 length);
ErrorCode ApplyAttributeList(ITextModel* model, int32 start, int32 length, const AttributeBossList& list,
                             ClassID strand);
ErrorCode DeleteStory(const UIDRef& story);
}  // namespace textsteps
