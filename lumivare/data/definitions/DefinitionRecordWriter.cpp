// Writing search criteria, extraction records and style records: each a group of statements that
// opens with the record's keyword and name and ends with a blank line.
#include "data/definitions/DefinitionTextPrivate.h"

namespace {
// Three nesting levels: a record's opening statement at 1, its settings at 2, and the details of a
// repeated group such as fieldSearch, price or currency at 3.
constexpr int16 kRecordIndent = 1;
constexpr int16 kStatementIndent = 2;
constexpr int16 kPartIndent = 3;

// A word of the list, or an empty value for a code outside it.
const char* WordOf(const char* const* words, int16 count, int16 code) {
    return code >= 0 && code < count ? words[code] : "";
}

// The strings are Pascal strings, so a zero first byte means empty. A slot that is merely enabled,
// with no field and no string, still counts as used.
bool IsUnusedFieldSearch(const FieldSearch& slot) {
    return slot.field[0] == 0 && slot.string[0] == 0 && !slot.enable;
}

// The one status variable is passed by address to each StatementLine and finally by value to
// WriteBlankLine, whose result is returned. Each line collects its values first, and Write then
// supplies the keyword and the level.
OSErr WriteSearchCriteria(const SearchCriteria& record, const DefinitionOutput& out, OSErr status) {
    static const char* const kContexts[] = {"none", "and", "or"};
    StatementLine(out, &status).Text(record.name).Write("searchCriteria", kRecordIndent);
    // Prefix and suffix appear only while switched on, so the text of one that is off does not
    // reach the output. The two fragments further down differ: their switch and text are both
    // handed over in either state.
    if (record.prefix.on)
        StatementLine(out, &status).Text(record.prefix.text).Write("prefix", kStatementIndent);
    if (record.suffix.on)
        StatementLine(out, &status).Text(record.suffix.text).Write("suffix", kStatementIndent);
    StatementLine(out, &status).Word(WordOf(kContexts, 3, record.context)).Write("context", kStatementIndent);
    if (record.caseSense)
        StatementLine(out, &status).Write("caseSense", kStatementIndent);
    StatementLine(out, &status)
        .FlaggedText(record.sqlFragment.on, record.sqlFragment.text)
        .Write("sqlFragment", kStatementIndent);
    StatementLine(out, &status)
        .FlaggedText(record.reqFragment.on, record.reqFragment.text)
        .Write("reqFragment", kStatementIndent);
    // Every slot up to the last one in use, whatever it holds: a field whose search string is still
    // empty is the user's setting as much as the slots after it.
    int32 slotsInUse = kFieldSearchSlots;
    // Trims from the end only. If slots 0 and 2 are filled and slot 1 is empty, slotsInUse stops
    // at 3 and slot 1 is written as an empty entry, so slot 2 keeps its position. With no slot in
    // use the count reaches 0 and the loop below writes nothing; testing the count first keeps the
    // index from becoming -1.
    while (slotsInUse > 0 && IsUnusedFieldSearch(record.fieldSearch[slotsInUse - 1]))
        --slotsInUse;
    for (int32 i = 0; i < slotsInUse; ++i) {
        const FieldSearch& slot = record.fieldSearch[i];
        StatementLine(out, &status).Text(slot.field).Write("fieldSearch", kStatementIndent);
        StatementLine(out, &status).Text(slot.string).Write("string", kPartIndent);
        // A bare keyword with no value: an enabled slot gets this line and a disabled one gets
        // none.
        if (slot.enable)
            StatementLine(out, &status).Write("enable", kPartIndent);
    }
    return WriteBlankLine(out, status);
}

OSErr WriteExtractionRecord(const ExtractionRecord& record, const DefinitionOutput& out, OSErr status) {
    // The four helpers capture status by reference, so they share it with the statements written
    // directly below and with the path statement that assigns to it.
    const auto number = [&](int32 value, const char* keyword) {
        StatementLine(out, &status).Number(value).Write(keyword, kStatementIndent);
    };
    // Writes its line for zero too, unlike bare, which leaves the line out when the value is zero.
    // Moving a setting from one helper to the other changes the format of the text.
    const auto flag = [&](uint8 value, const char* keyword) {
        StatementLine(out, &status).Flag(value).Write(keyword, kStatementIndent);
    };
    const auto bare = [&](uint8 value, const char* keyword) {
        if (value)
            StatementLine(out, &status).Write(keyword, kStatementIndent);
    };
    const auto text = [&](ConstStringPtr value, const char* keyword) {
        StatementLine(out, &status).Text(value).Write(keyword, kStatementIndent);
    };

    StatementLine(out, &status).Text(record.name).Write("extractionRecord", kRecordIndent);
    // The three colour values and their switch share one statement, named after the switch, which
    // comes last. The values are written even when the switch is off.
    StatementLine(out, &status)
        .Number(record.colorAttr[0])
        .Number(record.colorAttr[1])
        .Number(record.colorAttr[2])
        .Flag(record.useColorAttr)
        .Write("useColorAttr", kStatementIndent);
    bare(record.locked, "locked");
    bare(record.mailMerge, "mailMerge");
    bare(record.ignoreLink, "ignoreLink");
    bare(record.associateMe, "associateMe");
    bare(record.shared, "shared");
    number(record.nodata, "nodata");
    number(record.deleteline, "deleteline");
    text(record.nodatastring, "nodatastring");
    number(record.missingasset, "missingasset");
    // An empty path gets no statement. WritePathStatement takes status by value, so its result has
    // to be assigned back for the lines that follow to see a failure here.
    if (record.missingassetstring[0] != 0)
        status = WritePathStatement(out, record.missingassetstring, true, "missingassetstring",
                                    kStatementIndent, status);
    // Empty notes are left out, whereas an empty nodatastring above still gets its statement.
    if (record.notes[0] != 0)
        text(record.notes, "notes");
    number(record.pdfExportType, "pdfExportType");
    number(record.type, "type");
    // All three key numbers and the key text go into a single statement, whatever their values.
    StatementLine(out, &status)
        .Number(record.magicKey[0])
        .Number(record.magicKey[1])
        .Number(record.magicKey[2])
        .Text(record.magicKeyText)
        .Write("magicKey", kStatementIndent);
    if (record.prefix.on)
        text(record.prefix.text, "prefix");
    if (record.suffix.on)
        text(record.suffix.text, "suffix");
    // This flag is not stored in the record but derived from importFilter: it is set for the
    // tagged text filter and clear for any other. The number itself follows in its own statement,
    // so the exact filter is written as well.
    flag(record.importFilter == kImportFilterTaggedText, "xpressTags");
    number(record.importFilter, "importFilter");
    number(record.articleImportFilter, "articleImportFilter");
    flag(record.resetStyles, "resetStyles");
    flag(record.isafile, "isafile");
    StatementLine(out, &status)
        .Number(record.dataFunctionNumber)
        .Text(record.dataFunction)
        .Write("dataFunction", kStatementIndent);
    // The order of values is number, switch, text. The dataFunction statement above has no switch
    // between its number and text.
    StatementLine(out, &status)
        .Number(record.dataFormatNumber)
        .Flag(record.dataFormatOn)
        .Text(record.dataFormat)
        .Write("dataFormat", kStatementIndent);
    number(record.picturePosition, "picturePosition");
    number(record.hAlign, "hAlign");
    number(record.vAlign, "vAlign");
    text(record.field, "field");
    StatementLine(out, &status)
        .FlaggedText(record.sqlFragment.on, record.sqlFragment.text)
        .Write("sqlFragment", kStatementIndent);
    StatementLine(out, &status)
        .FlaggedText(record.reqFragment.on, record.reqFragment.text)
        .Write("reqFragment", kStatementIndent);
    number(record.pictureBoxAction, "pictureBoxAction");
    flag(record.addPicBoxToGroup, "addPicBoxToGroup");
    number(record.importPosition, "importPosition");
    return WriteBlankLine(out, status);
}

OSErr WriteStyleRecord(const StyleRecord& record, const DefinitionOutput& out, OSErr status) {
    // The position of a word is its format code, so 1 is "dollars" and 3 is "all". A word added
    // here also needs the count of 4 in the call below raised, or its code would be written as an
    // empty value.
    static const char* const kFormats[] = {"none", "dollars", "cents", "all"};
    StatementLine(out, &status).Text(record.name).Write("styleRecord", kRecordIndent);
    StatementLine(out, &status).Flag(record.checkPrice).Write("checkPrice", kStatementIndent);
    // Each part is written in array order with no test for emptiness, as a price group followed by
    // a currency group. The number of groups is therefore the same for every style record.
    for (const StylePart& part : record.part) {
        const PriceSettings& price = part.price;
        StatementLine(out, &status).Write("price", kStatementIndent);
        StatementLine(out, &status).Word(WordOf(kFormats, 4, price.format)).Write("format", kPartIndent);
        // The statement carries two flags; the first is a constant 0 and only the second comes
        // from the record.
        StatementLine(out, &status).Flag(0).Flag(price.underline).Write("underline", kPartIndent);
        StatementLine(out, &status).Number(price.useRadix).Write("useRadix", kPartIndent);
        // The two values are written in reverse index order, with the switch last: a stored pair
        // of 5 and 9 comes out as 9, 5 and then the flag. The sizeSymbol statement below does the
        // same.
        StatementLine(out, &status)
            .Number(price.specialCentsValue[1])
            .Number(price.specialCentsValue[0])
            .Flag(price.specialCents)
            .Write("specialCents", kPartIndent);
        StatementLine(out, &status)
            .Number(price.kernCentsValue)
            .Flag(price.kernCents)
            .Write("kernCents", kPartIndent);
        StatementLine(out, &status).Text(price.xpressTagString).Write("xpressTagString", kPartIndent);

        const CurrencySettings& currency = part.currency;
        // Currency sits at the same level as price, and its details lie one level deeper. Keywords
        // such as "enable" and "string" also occur under fieldSearch, so the group statement above
        // them tells which setting they belong to.
        StatementLine(out, &status).Write("currency", kStatementIndent);
        // Here enable is written with its value in both states, unlike the bare enable of a
        // fieldSearch slot.
        StatementLine(out, &status).Flag(currency.enable).Write("enable", kPartIndent);
        StatementLine(out, &status).Text(currency.string).Write("string", kPartIndent);
        StatementLine(out, &status).Flag(currency.insAfter).Write("insAfter", kPartIndent);
        StatementLine(out, &status).Flag(currency.superior).Write("superior", kPartIndent);
        StatementLine(out, &status)
            .Number(currency.sizeSymbolValue[1])
            .Number(currency.sizeSymbolValue[0])
            .Flag(currency.sizeSymbol)
            .Write("sizeSymbol", kPartIndent);
        StatementLine(out, &status)
            .Number(currency.kernSymbolValue)
            .Flag(currency.kernSymbol)
            .Write("kernSymbol", kPartIndent);
    }
    return WriteBlankLine(out, status);
}
} // namespace

// Writes the three tables in a fixed order, passing status from one record to the next. The loops
// do not stop on an error; they hand it on, and the last value is returned. The definition must
// not be null.
OSErr WriteDefinitionSubRecords(const RecordDefinition* definition, const DefinitionOutput& out,
                                OSErr status) {
    // A table ends at its first empty slot or at its bound, so a record behind a gap would not be
    // written. The bound is tested first so that a full table is not read past its end.
    for (int32 i = 0; i < kMaxSearchCriteria && definition->searchCriteria[i]; ++i)
        status = WriteSearchCriteria(*definition->searchCriteria[i], out, status);
    for (int32 i = 0; i < kMaxExtractionRecords && definition->extractionRecords[i]; ++i)
        status = WriteExtractionRecord(*definition->extractionRecords[i], out, status);
    for (int32 i = 0; i < kMaxStyleRecords && definition->styleRecords[i]; ++i)
        status = WriteStyleRecord(*definition->styleRecords[i], out, status);
    return status;
}
