// What kind of variable item a page item or an extraction record is: the page-item marks kept in the
// slug store under the active mode, the frame-tagger module's and the rules plug-in's answers, and the
// keyword-link names.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

struct ExtractionRecord;

// 1 when the item carries a control-box record ('zidG'); *kind (when given and the record holds one)
// receives its first int32.
int16 GetControlBoxKind(const UIDRef& item, int32* kind);
// The frame-tagger module's answer for the item; 0 without the module.
int16 IsFrameTaggerFrame(const UIDRef& item);
// 1 when the item's image passes through unchanged ('zidL'); 0 for the invalid reference.
int16 IsImagePassThrough(const UIDRef& item);
// 1 when the item is marked as variable ('zidH').
int16 IsMarkedAsVariable(const UIDRef& item);
// 1 for a text link with a data function, else whether the record's name is a keyword-link name.
int16 IsKeywordLink(const ExtractionRecord* record);
// 1 when the name is, letter case included, the translated text of one of the keyword links.
int16 IsKeywordLinkName(const PMString& name);
// 1 when the rules plug-in has a usable rule tag (status 0) for the item.
int16 HasActiveRuleTag(const UIDRef& item);
