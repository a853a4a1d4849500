// Drop-down lists of the plug-ins' dialogs by panel and widget ID: entries added, read and selected,
// and bracketed entries ("<name>") that show a stored value the list no longer offers. A widget
// without a drop-down controller makes every routine do nothing (-1 where an index is answered).
// Also comma-separated lists typed into a field, kept as packed Pascal strings in a handle, and the
// warning for a text too long for its field.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class IPanelControlData;

// Callers pass this index to append.
constexpr int32 kTLWDropDownAppend = -2;

void AddDropDownItem(IPanelControlData* panel, WidgetID widget, const PMString& text, int32 index);
void AddDropDownItemPString(IPanelControlData* panel, WidgetID widget, ConstStringPtr text, int32 index,
                            int16 translatable);
void AddDropDownItemByKey(IPanelControlData* panel, WidgetID widget, const char* key, int32 index,
                          int16 translate);
void ClearDropDown(IPanelControlData* panel, WidgetID widget);
void RemoveDropDownItem(IPanelControlData* panel, WidgetID widget, int32 index);
// Index -1 reads the selected entry; the text is cut to `size` - 1 bytes. Empty when there is none.
void GetDropDownItemPString(IPanelControlData* panel, WidgetID widget, int32 index, StringPtr destination,
                            int32 size);
// Translatable entries are compared translated.
bool16 DropDownHasItemText(IPanelControlData* panel, WidgetID widget, const PMString& text);
// Selects the first entry showing the text (`matchCase` 1 case-sensitive); its index, or -1 (also for
// an empty text).
int32 SelectDropDownItemByText(IPanelControlData* panel, WidgetID widget, const PMString& text,
                               int16 matchCase);
int32 SelectDropDownItemByPString(IPanelControlData* panel, WidgetID widget, ConstStringPtr text,
                                  int16 matchCase);
// "<name>" as a literal entry, the name translated first when `translatable`.
void AddBracketedDropDownItem(IPanelControlData* panel, WidgetID widget, ConstStringPtr name, int32 index,
                              int16 translatable);
// Every entry that begins with "<".
void RemoveBracketedDropDownItems(IPanelControlData* panel, WidgetID widget);
// The entry's text without any "<" or ">", at most `maximum` bytes (at most 255).
void GetDropDownItemPStringUnbracketed(IPanelControlData* panel, WidgetID widget, int32 index,
                                       StringPtr destination, int32 maximum);
// Selects the name (case ignored) or, when the list lacks it, appends "<name>" and selects that,
// setting `added`. Earlier bracketed entries go first. The selected index, -1 for an empty name.
int32 SelectOrAddBracketedDropDownItem(IPanelControlData* panel, WidgetID widget, ConstStringPtr name,
                                       int16 translatable, int16* added);

// Splits the text at commas into trimmed items, skipping empty ones, and stores them in the handle
// as Pascal strings back to back. 0 done, -1 no handle or no memory; an item over 64 characters
// gives (index of its ending comma or the text length) << 16 | index of its first character, one
// over 255 characters (index of its 256th character) << 16 | its start. Positions are held below
// 32767, so an error is always positive. On an error the handle is unchanged.
int32 ParseCommaListToPStrings(const PMString& text, Handle list);
int32 ParseCommaListFromWidget(IPanelControlData* panel, WidgetID widget, Handle list);
// The handle's names joined by ", " as the widget's literal text; -1 for a null handle.
int32 SetWidgetTextFromPStringList(IPanelControlData* panel, WidgetID widget, Handle list);

// Warns (naming the translated field and the maximum) and answers true when the text is longer than
// `maximum` bytes of the platform encoding.
bool WarnIfFieldTextTooLong(const PMString& text, int32 maximum, const char* fieldNameKey);
