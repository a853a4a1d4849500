// Reading the statements of search criteria, extraction records and style records.
#include "data/definitions/DefinitionTextPrivate.h"

#include <iterator>

namespace {
// The state is shared with DefinitionReader.cpp. An opening statement here stores a pointer to its
// new record together with the matching target, and the statements after it check the target
// before they use the pointer. A pointer may still be set when the target has moved on, so the
// target is what counts.
DefinitionReadingState& Reading() {
    return gDefinitionReading;
}

DefinitionTarget Target() {
    return gDefinitionReading.target;
}

// An opening statement that opens nothing leaves no target, so that the statements of its group are
// discarded instead of changing the record opened before.
OSErr OpenNothing() {
    Reading().target = kTargetNone;
    return noErr;
}

// Takes the next value even when it turns out not to be a number, and then leaves the field alone.
// Numbers beyond int16 keep their low 16 bits.
bool ReadNumber(StatementValues& values, int16* field) {
    int32 number = 0;
    if (!values.Next() || !values.Number(&number))
        return false;
    *field = static_cast<int16>(number);
    return true;
}

// true sets 1, false sets 0, anything else (or nothing) leaves the flag.
void ReadStrictFlag(StatementValues& values, uint8* flag) {
    if (!values.Next())
        return;
    if (values.IsTrue())
        *flag = 1;
    else if (values.IsWord("false"))
        *flag = 0;
}

// Flag = value is true; true when no value.
void ReadFlagDefaultOn(StatementValues& values, uint8* flag) {
    *flag = !values.Next() || values.IsTrue() ? 1 : 0;
}

// Reads a word of the list into its index; another word changes nothing.
bool ReadWord(StatementValues& values, const char* const* words, int16 count, int16* field) {
    // The position in the list is the stored number, so the order of the words must not change.
    for (int16 i = 0; i < count; ++i)
        if (values.IsWord(words[i])) {
            *field = i;
            return true;
        }
    return false;
}

// ---- search criteria ----

OSErr ReadSearchCriteria(StatementValues& values) {
    if (!values.Next())
        return OpenNothing();
    Str31 name;
    values.Text(name, sizeof(Str31));
    RecordDefinition* definition = Reading().definition;
    if (CountSearchCriteria(definition) >= kMaxSearchCriteria)
        return OpenNothing();
    SearchCriteria* record = NewSearchCriteria(Reading().set, name);
    if (!record)
        return kSearchCriteriaMemoryErr;
    // The record joins the definition before its other statements are read. Its name, by which it
    // is placed, is complete at this point; the rest is filled in through the pointer kept below.
    InsertSearchCriteriaByName(definition, record);
    Reading().searchCriteria = record;
    Reading().target = kTargetSearchCriteria;
    return noErr;
}

// The same keywords serve two kinds of record, and the target decides which one is meant: 31
// characters fit into search criteria, 255 into an extraction record. The affix is switched on
// even when its text is empty.
OSErr ReadAffix(StatementValues& values, bool isPrefix) {
    if (Target() == kTargetSearchCriteria && values.Next()) {
        FlaggedStr31& affix = isPrefix ? Reading().searchCriteria->prefix : Reading().searchCriteria->suffix;
        values.Text(affix.text, sizeof(Str31));
        affix.on = 1;
    } else if (Target() == kTargetExtractionRecord && values.Next()) {
        FlaggedStr255& affix =
            isPrefix ? Reading().extractionRecord->prefix : Reading().extractionRecord->suffix;
        values.Text(affix.text, sizeof(Str255));
        affix.on = 1;
    }
    return noErr;
}

OSErr ReadPrefix(StatementValues& values) {
    return ReadAffix(values, true);
}

OSErr ReadSuffix(StatementValues& values) {
    return ReadAffix(values, false);
}

OSErr ReadContext(StatementValues& values) {
    if (Target() != kTargetSearchCriteria)
        return noErr;
    // Stored as 0, 1 and 2, so `or context;` gives 2. No value at all means 0, while an unknown
    // word keeps the earlier setting.
    static const char* const kWords[] = {"none", "and", "or"};
    SearchCriteria* record = Reading().searchCriteria;
    if (!values.Next())
        record->context = 0;
    else
        ReadWord(values, kWords, 3, &record->context);
    return noErr;
}

// The keyword alone switches it on; a value written with it is not looked at.
OSErr ReadCaseSense(StatementValues&) {
    if (Target() == kTargetSearchCriteria)
        Reading().searchCriteria->caseSense = 1;
    return noErr;
}

// Finds the fragment of whichever record is open, and the shared reader then takes text and flag.
// With another target `fragment` stays null and the statement has no effect.
OSErr ReadFragment(StatementValues& values, bool isSql) {
    FlaggedStr255* fragment = nullptr;
    if (Target() == kTargetSearchCriteria)
        fragment = isSql ? &Reading().searchCriteria->sqlFragment : &Reading().searchCriteria->reqFragment;
    else if (Target() == kTargetExtractionRecord)
        fragment =
            isSql ? &Reading().extractionRecord->sqlFragment : &Reading().extractionRecord->reqFragment;
    if (fragment)
        ReadFlaggedText(values, &fragment->on, fragment->text, sizeof(Str255));
    return noErr;
}

OSErr ReadSqlFragment(StatementValues& values) {
    return ReadFragment(values, true);
}

OSErr ReadReqFragment(StatementValues& values) {
    return ReadFragment(values, false);
}

OSErr ReadFieldSearch(StatementValues& values) {
    // Opening a slot moves the target away from the search criteria, so their own statements, such
    // as context and caseSense, have to come before the first fieldSearch.
    if (Target() != kTargetSearchCriteria && Target() != kTargetFieldSearch)
        return noErr;
    if (!values.Next())
        return OpenNothing();
    // The slots are taken in turn, so each written slot comes back to its place, one without a field
    // name too (a later slot would otherwise take it over).
    FieldSearch* const slots = Reading().searchCriteria->fieldSearch;
    // The first statement after searchCriteria takes slot 0, and the following ones take the slot
    // after the one in use.
    FieldSearch* const slot = Target() == kTargetFieldSearch ? Reading().fieldSearch + 1 : slots;
    // One past the last slot: the surplus statement opens nothing. With no target left, further
    // fieldSearch statements are ignored until the next searchCriteria.
    if (slot == slots + kFieldSearchSlots)
        return OpenNothing();
    values.Text(slot->field, sizeof(Str31));
    Reading().fieldSearch = slot;
    Reading().target = kTargetFieldSearch;
    return noErr;
}

// Fills the open field search, with room for 31 characters, or the open currency part, with room
// for 255.
OSErr ReadString(StatementValues& values) {
    if (Target() == kTargetFieldSearch && values.Next())
        values.Text(Reading().fieldSearch->string, sizeof(Str31));
    else if (Target() == kTargetCurrencyPart && values.Next())
        values.Text(Reading().currencyPart->string, sizeof(Str255));
    return noErr;
}

// Three groups share this keyword, and in all of them the bare keyword means on.
OSErr ReadEnable(StatementValues& values) {
    if (Target() == kTargetFieldSearch)
        ReadFlagDefaultOn(values, &Reading().fieldSearch->enable);
    else if (Target() == kTargetCurrencyPart)
        ReadFlagDefaultOn(values, &Reading().currencyPart->enable);
    else if (Target() == kTargetPictureSearch)
        ReadFlagDefaultOn(values, &Reading().definition->fixed.pictureSearch.enable);
    return noErr;
}

// ---- extraction records ----

ExtractionRecord* Extraction() {
    return Target() == kTargetExtractionRecord ? Reading().extractionRecord : nullptr;
}
} // namespace

// Only a text link resets styles. The flag is read whatever the link's type so far, since its `type`
// statement may come before or after it; the type the record ends with decides.
void EndExtractionRecord() {
    DefinitionReadingState& reading = Reading();
    if (reading.extractionRecord && reading.extractionRecord->type != 0)
        reading.extractionRecord->resetStyles = 0;
    // Forgetting the record makes a second call harmless. That matters because the next
    // extractionRecord, the next recordDefinition and the end of the stream all call this.
    reading.extractionRecord = nullptr;
}

namespace {

OSErr ReadExtractionRecord(StatementValues& values) {
    // Comes before the check for a name, so the previous record is settled even when this
    // statement opens nothing.
    EndExtractionRecord();
    if (!values.Next())
        return OpenNothing();
    Str31 name;
    values.Text(name, sizeof(Str31));
    RecordDefinition* definition = Reading().definition;
    if (CountExtractionRecords(definition) >= kMaxExtractionRecords)
        return OpenNothing();
    ExtractionRecord* record = NewExtractionRecord(Reading().set, name);
    if (!record)
        return kExtractionRecordMemoryErr;
    // A default that is set before the record's statements are read, so an articleImportFilter
    // statement replaces it.
    record->articleImportFilter = kImportFilterTaggedText;
    InsertExtractionRecordByName(definition, record);
    Reading().extractionRecord = record;
    Reading().target = kTargetExtractionRecord;
    return noErr;
}

// The flag is written last and the three numbers in front of it: `10 20 30 true useColorAttr;`
// pops true, 30, 20, 10 and stores 10, 20, 30. If one number is missing or does not parse, nothing
// is changed, not even the flag.
OSErr ReadUseColorAttr(StatementValues& values) {
    ExtractionRecord* record = Extraction();
    if (!record || !values.Next())
        return noErr;
    const uint8 flag = values.IsTrue() ? 1 : 0;
    int16 third = 0, second = 0, first = 0;
    if (!ReadNumber(values, &third) || !ReadNumber(values, &second) || !ReadNumber(values, &first))
        return noErr;
    record->useColorAttr = flag;
    record->colorAttr[0] = first;
    record->colorAttr[1] = second;
    record->colorAttr[2] = third;
    return noErr;
}

// Serves the keywords that need no value: their presence sets the flag, and nothing in the text
// sets it back to 0.
template <uint8 ExtractionRecord::*Flag> OSErr SetExtractionFlag(StatementValues&) {
    if (ExtractionRecord* record = Extraction())
        record->*Flag = 1;
    return noErr;
}

// One reader for all plain number fields of the record. A missing or unreadable value keeps the
// field as it was.
template <int16 ExtractionRecord::*Field> OSErr ReadExtractionInt16(StatementValues& values) {
    if (ExtractionRecord* record = Extraction())
        ReadNumber(values, &(record->*Field));
    return noErr;
}

// Into one of the record's Pascal string fields.
template <auto Field> OSErr ReadExtractionText(StatementValues& values) {
    ExtractionRecord* record = Extraction();
    if (record && values.Next()) {
        auto& field = record->*Field;
        // sizeof gives the size of the field that was chosen, so the value is cut to fit it.
        values.Text(field, sizeof field);
    }
    return noErr;
}

// Unlike SetExtractionFlag this needs the word true or false; a bare keyword changes nothing.
template <uint8 ExtractionRecord::*Flag> OSErr ReadExtractionStrictFlag(StatementValues& values) {
    if (ExtractionRecord* record = Extraction())
        ReadStrictFlag(values, &(record->*Flag));
    return noErr;
}

OSErr ReadMissingAssetString(StatementValues& values) {
    ExtractionRecord* record = Extraction();
    // Path fills kDefinitionPathSize bytes and ends the text with a zero byte, so this field is a
    // C string and not a Pascal one.
    if (record && values.Next())
        values.Path(record->missingassetstring);
    return noErr;
}

OSErr ReadMagicKey(StatementValues& values) {
    ExtractionRecord* record = Extraction();
    if (!record || !values.Next())
        return noErr;
    values.Text(record->magicKeyText, sizeof(Str255));
    // The numbers come back last first, so index 2 is filled before index 0: `1 2 3 "text"
    // magicKey;` stores 1, 2, 3. A value that does not parse leaves its own element alone and the
    // loop goes on.
    for (int32 i = 2; i >= 0; --i)
        ReadNumber(values, &record->magicKey[i]);
    return noErr;
}

OSErr ReadXpressTags(StatementValues& values) {
    ExtractionRecord* record = Extraction();
    // Uses the type as read so far, so a type statement further down does not undo this. A later
    // importFilter statement overrides the filter.
    if (record && record->type == 0 && values.Next() && values.IsTrue())
        record->importFilter = kImportFilterTaggedText;
    return noErr;
}

// The number of dataFunction and dataFormat: the value when it parses, else 0.
void ReadOptionNumber(StatementValues& values, int16* field) {
    // No value leaves the field alone, but a value that is not a number sets 0. ReadNumber would
    // keep the old number there.
    if (!values.Next())
        return;
    int32 number = 0;
    *field = values.Number(&number) ? static_cast<int16>(number) : 0;
}

// The name stands next to the keyword and the optional number before it, as in `5 "Name"
// dataFunction;`.
OSErr ReadDataFunction(StatementValues& values) {
    ExtractionRecord* record = Extraction();
    if (!record || !values.Next())
        return noErr;
    values.Text(record->dataFunction, sizeof(Str31));
    ReadOptionNumber(values, &record->dataFunctionNumber);
    return noErr;
}

// In full the statement is `5 true "Name" dataFormat;`, popped as name, flag and number. The name
// alone switches the format on and keeps the number.
OSErr ReadDataFormat(StatementValues& values) {
    ExtractionRecord* record = Extraction();
    if (!record || !values.Next())
        return noErr;
    values.Text(record->dataFormat, sizeof(Str31));
    if (!values.Next()) {
        record->dataFormatOn = 1;
        return noErr;
    }
    record->dataFormatOn = values.IsTrue() ? 1 : 0;
    ReadOptionNumber(values, &record->dataFormatNumber);
    return noErr;
}

// ---- style records ----

OSErr ReadStyleRecord(StatementValues& values) {
    if (!values.Next())
        return OpenNothing();
    Str31 name;
    values.Text(name, sizeof(Str31));
    RecordDefinition* definition = Reading().definition;
    if (CountStyleRecords(definition) >= kMaxStyleRecords)
        return OpenNothing();
    StyleRecord* record = NewStyleRecord(Reading().set, name);
    if (!record)
        return kStyleRecordMemoryErr;
    InsertStyleRecordByName(definition, record);
    DefinitionReadingState& reading = Reading();
    reading.styleRecord = record;
    reading.target = kTargetStyleRecord;
    // Prices and currencies are counted per style record. Without the reset a second record would
    // go on at the part where the previous one stopped.
    reading.priceCount = 0;
    reading.currencyCount = 0;
    return noErr;
}

// True in the record itself and in either kind of part, which lets price and currency groups
// follow one another in any order.
bool InStyleRecord() {
    return Target() == kTargetStyleRecord || Target() == kTargetPricePart || Target() == kTargetCurrencyPart;
}

// Has to come before the first price or currency, since those move the target to a part.
OSErr ReadCheckPrice(StatementValues& values) {
    if (Target() == kTargetStyleRecord)
        ReadFlagDefaultOn(values, &Reading().styleRecord->checkPrice);
    return noErr;
}

// Prices fill the parts by their own count: price, currency, price goes to part[0].price,
// part[0].currency and part[1].price.
OSErr ReadPrice(StatementValues&) {
    if (!InStyleRecord())
        return noErr;
    DefinitionReadingState& reading = Reading();
    // Once a surplus price has opened nothing, InStyleRecord is false as well, so later price and
    // currency statements are ignored until the next styleRecord.
    if (reading.priceCount >= kStyleParts)
        return OpenNothing();
    reading.pricePart = &reading.styleRecord->part[reading.priceCount++].price;
    reading.target = kTargetPricePart;
    return noErr;
}

// Counts apart from the prices, so the two kinds need not alternate: two currencies in a row go to
// part[0] and part[1].
OSErr ReadCurrency(StatementValues&) {
    if (!InStyleRecord())
        return noErr;
    DefinitionReadingState& reading = Reading();
    if (reading.currencyCount >= kStyleParts)
        return OpenNothing();
    reading.currencyPart = &reading.styleRecord->part[reading.currencyCount++].currency;
    reading.target = kTargetCurrencyPart;
    return noErr;
}

// Null outside a price group, which makes statements for prices harmless after a currency has been
// opened.
PriceSettings* Price() {
    return Target() == kTargetPricePart ? Reading().pricePart : nullptr;
}

CurrencySettings* Currency() {
    return Target() == kTargetCurrencyPart ? Reading().currencyPart : nullptr;
}

OSErr ReadFormat(StatementValues& values) {
    // Stored by position, from 0 for none to 3 for all. Another word keeps the format as it was.
    static const char* const kWords[] = {"none", "dollars", "cents", "all"};
    PriceSettings* price = Price();
    if (price && values.Next())
        ReadWord(values, kWords, 4, &price->format);
    return noErr;
}

// Only the second (last written) value counts; the first is always written FALSE.
OSErr ReadUnderline(StatementValues& values) {
    if (PriceSettings* price = Price())
        ReadStrictFlag(values, &price->underline);
    return noErr;
}

OSErr ReadUseRadix(StatementValues& values) {
    if (PriceSettings* price = Price())
        ReadNumber(values, &price->useRadix);
    return noErr;
}

// `second first flag`: the three are stored only when both numbers parse.
void ReadTwoValuesAndFlag(StatementValues& values, uint8* flag, int32* pair) {
    if (!values.Next())
        return;
    // Held back until both numbers have parsed, so a damaged statement cannot switch on a flag
    // with old numbers behind it.
    const uint8 on = values.IsTrue() ? 1 : 0;
    int32 first = 0, second = 0;
    if (!values.Next() || !values.Number(&first) || !values.Next() || !values.Number(&second))
        return;
    *flag = on;
    // The value next to the flag becomes the first of the pair: `7 5 true specialCents;` stores 5,
    // 7.
    pair[0] = first;
    pair[1] = second;
}

// `value flag`: both stored only when the number parses.
void ReadValueAndFlag(StatementValues& values, uint8* flag, int32* value) {
    if (!values.Next())
        return;
    // Kept aside until the number is known: `40 true kernCents;` sets the flag and 40, while `true
    // kernCents;` on its own changes nothing.
    const uint8 on = values.IsTrue() ? 1 : 0;
    int32 number = 0;
    if (!values.Next() || !values.Number(&number))
        return;
    *flag = on;
    *value = number;
}

OSErr ReadSpecialCents(StatementValues& values) {
    if (PriceSettings* price = Price())
        ReadTwoValuesAndFlag(values, &price->specialCents, price->specialCentsValue);
    return noErr;
}

OSErr ReadKernCents(StatementValues& values) {
    if (PriceSettings* price = Price())
        ReadValueAndFlag(values, &price->kernCents, &price->kernCentsValue);
    return noErr;
}

OSErr ReadXpressTagString(StatementValues& values) {
    PriceSettings* price = Price();
    if (price && values.Next())
        values.Text(price->xpressTagString, sizeof(Str255));
    return noErr;
}

// The bare keyword means on, whereas superior below needs the word true or false.
OSErr ReadInsAfter(StatementValues& values) {
    if (CurrencySettings* currency = Currency())
        ReadFlagDefaultOn(values, &currency->insAfter);
    return noErr;
}

OSErr ReadSuperior(StatementValues& values) {
    if (CurrencySettings* currency = Currency())
        ReadStrictFlag(values, &currency->superior);
    return noErr;
}

OSErr ReadSizeSymbol(StatementValues& values) {
    if (CurrencySettings* currency = Currency())
        ReadTwoValuesAndFlag(values, &currency->sizeSymbol, currency->sizeSymbolValue);
    return noErr;
}

OSErr ReadKernSymbol(StatementValues& values) {
    if (CurrencySettings* currency = Currency())
        ReadValueAndFlag(values, &currency->kernSymbol, &currency->kernSymbolValue);
    return noErr;
}

// Older files: the radix was switched off rather than on.
OSErr ReadDeleteRadix(StatementValues& values) {
    // Stores the opposite of the value: true gives 0, false gives 1, and no value counts as true
    // and gives 0. It writes the same field as useRadix, so the later of the two statements
    // decides.
    if (PriceSettings* price = Price())
        price->useRadix = values.Next() && !values.IsTrue() ? 1 : 0;
    return noErr;
}

struct SubRecordStatement {
    const char* keyword;
    DefinitionStatementHandler handler;
};

// Keywords are listed once even if several groups use them, as prefix, string and enable are;
// their handlers tell the groups apart by the target.
const SubRecordStatement kSubRecordStatements[] = {
    {"searchCriteria", ReadSearchCriteria},
    {"prefix", ReadPrefix},
    {"suffix", ReadSuffix},
    {"context", ReadContext},
    {"caseSense", ReadCaseSense},
    {"sqlFragment", ReadSqlFragment},
    {"reqFragment", ReadReqFragment},
    {"fieldSearch", ReadFieldSearch},
    {"string", ReadString},
    {"enable", ReadEnable},
    {"extractionRecord", ReadExtractionRecord},
    {"useColorAttr", ReadUseColorAttr},
    {"locked", SetExtractionFlag<&ExtractionRecord::locked>},
    {"mailMerge", SetExtractionFlag<&ExtractionRecord::mailMerge>},
    {"ignoreLink", SetExtractionFlag<&ExtractionRecord::ignoreLink>},
    {"associateMe", SetExtractionFlag<&ExtractionRecord::associateMe>},
    {"shared", SetExtractionFlag<&ExtractionRecord::shared>},
    {"nodata", ReadExtractionInt16<&ExtractionRecord::nodata>},
    {"deleteline", ReadExtractionInt16<&ExtractionRecord::deleteline>},
    {"nodatastring", ReadExtractionText<&ExtractionRecord::nodatastring>},
    {"missingasset", ReadExtractionInt16<&ExtractionRecord::missingasset>},
    {"missingassetstring", ReadMissingAssetString},
    {"notes", ReadExtractionText<&ExtractionRecord::notes>},
    {"pdfExportType", ReadExtractionInt16<&ExtractionRecord::pdfExportType>},
    {"type", ReadExtractionInt16<&ExtractionRecord::type>},
    {"magicKey", ReadMagicKey},
    {"xpressTags", ReadXpressTags},
    {"importFilter", ReadExtractionInt16<&ExtractionRecord::importFilter>},
    {"articleImportFilter", ReadExtractionInt16<&ExtractionRecord::articleImportFilter>},
    {"resetStyles", ReadExtractionStrictFlag<&ExtractionRecord::resetStyles>},
    {"isafile", ReadExtractionStrictFlag<&ExtractionRecord::isafile>},
    {"dataFunction", ReadDataFunction},
    {"dataFormat", ReadDataFormat},
    {"picturePosition", ReadExtractionInt16<&ExtractionRecord::picturePosition>},
    {"hAlign", ReadExtractionInt16<&ExtractionRecord::hAlign>},
    {"vAlign", ReadExtractionInt16<&ExtractionRecord::vAlign>},
    {"field", ReadExtractionText<&ExtractionRecord::field>},
    {"pictureBoxAction", ReadExtractionInt16<&ExtractionRecord::pictureBoxAction>},
    {"addPicBoxToGroup", ReadExtractionStrictFlag<&ExtractionRecord::addPicBoxToGroup>},
    {"importPosition", ReadExtractionInt16<&ExtractionRecord::importPosition>},
    {"styleRecord", ReadStyleRecord},
    {"checkPrice", ReadCheckPrice},
    {"price", ReadPrice},
    {"format", ReadFormat},
    {"underline", ReadUnderline},
    {"useRadix", ReadUseRadix},
    {"specialCents", ReadSpecialCents},
    {"kernCents", ReadKernCents},
    {"xpressTagString", ReadXpressTagString},
    {"currency", ReadCurrency},
    {"insAfter", ReadInsAfter},
    {"superior", ReadSuperior},
    {"sizeSymbol", ReadSizeSymbol},
    {"kernSymbol", ReadKernSymbol},
    {"deleteRadix", ReadDeleteRadix},
};

// The count is shared with the check in DefinitionReader.cpp, so a new keyword here needs the
// constants changed as well.
static_assert(std::size(kSubRecordStatements) == kSubRecordKeywordCount);
} // namespace

// Called after the definition's own table had no match. Null makes EndStatement report an unknown
// word, and makes IsStatementKeyword treat the token as a plain value.
DefinitionStatementHandler FindSubRecordStatement(const DefinitionToken* keyword) {
    for (const SubRecordStatement& statement : kSubRecordStatements)
        if (TokenIsKeyword(keyword, statement.keyword))
            return statement.handler;
    return nullptr;
}
