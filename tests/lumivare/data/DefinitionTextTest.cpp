// The record-definitions text: the written forms, a full round trip, and the lexer and statement rules.
#include "data/DefinitionFixture.h"

#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "portability/TLWFileLayer.h"

#include <vector>

namespace {
// Adds one helper to the fixture. The tests write from the fixture's own `set`, and the helper
// reads into a second one, so a written definition and the one read back exist side by side and
// can be compared.
class DefinitionText : public DefinitionFixture {
protected:
    // Reads the text into a set of its own, so that what was written can be set against what was read;
    // null, with the failure reported, when the set cannot be made or the read fails.
    RecordDefinitionSet* ReadIntoNewSet(const std::string& text) {
        RecordDefinitionSet* readSet = nullptr;
        // The helper returns a pointer, so it cannot use the ASSERT macros, which need a void
        // function. It reports with EXPECT and returns null, and callers turn that null into a
        // fatal failure with ASSERT_NE.
        EXPECT_EQ(NewDefinitionSet(PStr("Read"), &ring, &readSet, noErr), noErr);
        if (!readSet)
            return nullptr;
        // `Read` takes only the text and fills whatever set the member `set` points at, so the new
        // set is put there for the duration of the call. During the read the local variable holds
        // the fixture's own set.
        std::swap(set, readSet);
        const OSErr status = Read(text);
        // Must run before any return. It gives the fixture its own set back and leaves the new one
        // in `readSet`, which is the value returned. Without it the caller would go on working in
        // the wrong set.
        std::swap(set, readSet);
        EXPECT_EQ(status, noErr);
        return status == noErr ? readSet : nullptr;
    }
};

// What the writer produces for a definition whose values here were never set. The comma delimiter
// and the switched-on quote qualifier are the values a new definition starts with. An empty blob
// is still written as a quote, a line break, a tab and a closing quote. The blank line at the end
// closes this block, and a definition adds one more blank line after its last block, which is why
// the tests append another "\r\n".
const std::string kDefinitionStatementsTail = "\tFALSE \"\" sqlPrologue;\r\n"
                                              "\tFALSE \"\" sqlEpilogue;\r\n"
                                              "\tFALSE \"\" sqlRowCount;\r\n"
                                              "\tFALSE \"\" reqPrologue;\r\n"
                                              "\tFALSE \"\" reqEpilogue;\r\n"
                                              "\tFALSE \"\" reqRowCount;\r\n"
                                              "\t0 dataAccessMode;\r\n"
                                              "\t0 dataType;\r\n"
                                              "\t0 fileType;\r\n"
                                              "\t\",\" fDelimiter;\r\n"
                                              "\tTRUE \"\\\"\" textQualifier;\r\n"
                                              "\tFALSE \"\" vtTranslation;\r\n"
                                              "\tFALSE \"\" FALSE \"\" transTable;\r\n"
                                              "\tFALSE \"\" FALSE \"\" bsrSet;\r\n"
                                              "\tFALSE \"\" ruleSet;\r\n"
                                              "\t\"\r\n"
                                              "\t\" ruleSetData2;\r\n"
                                              "\t0 osType;\r\n"
                                              "\tpictureSearch;\r\n"
                                              "\t\tFALSE enable;\r\n"
                                              "\t\tFALSE subDirs;\r\n"
                                              "\r\n";

// What NewOrders writes before the statements every definition has.
const std::string kOrdersHead = "\"Orders\" recordDefinition;\r\n"
                                "\r\n"
                                "\tTALVERNJNT signature;\r\n"
                                "\tC:\\\\Data\\\\orders.txt databasePath;\r\n"
                                "\t\"URL\" httpDataSourceName;\r\n"
                                "\t0 lastUpdate;\r\n"
                                "\t1:\"Id\", 2:\"Name\" fieldName;\r\n"
                                "\t\"Id\" keyField;\r\n"
                                "\tTRUE useKeyfieldCase;\r\n";

// Builds the small definition that `kOrdersHead` spells out, so a change here must be matched
// there. The result points into the node created in `set`, so it is usable only as long as that
// node exists.
RecordDefinition* NewOrders(RecordDefinitionSet* set) {
    DefinitionNode* node = nullptr;
    EXPECT_EQ(CreateRecordDefinition(set, PStr("Orders"), PStr("TALVERNJNT"), nullptr, nullptr, nullptr,
                                     &node, noErr),
              noErr);
    RecordDefinition* definition = &node->definition;
    // Holds two single backslashes in memory. The written form doubles each of them but has no
    // quotes around it, because the path contains no separator.
    std::strcpy(definition->fixed.databasePath, "C:\\Data\\orders.txt");
    InsertFieldNameEntry(definition, 1, PStr("Id"));
    InsertFieldNameEntry(definition, 2, PStr("Name"));
    // The size passed is that of the whole buffer, length byte included, so a Str31 takes at most
    // 31 characters. Tests empty such a string by setting its first byte to zero.
    SetPString(definition->fixed.keyField, sizeof(Str31), "Id");
    return definition;
}

// Checks the text in both directions. The writer must give exactly the expected bytes, and the
// reader must rebuild from those bytes a definition that writes the same again. The last check
// looks at the path itself, because doubled backslashes that stayed doubled on both sides would be
// easy to miss in the text.
TEST_F(DefinitionText, TheWorkedExampleIsWrittenExactlyAndReadsBack) {
    const std::string expected = kOrdersHead + kDefinitionStatementsTail + "\r\n";
    RecordDefinition* orders = NewOrders(set);
    EXPECT_EQ(Write(orders), expected);

    RecordDefinitionSet* readSet = ReadIntoNewSet(expected);
    ASSERT_NE(readSet, nullptr);
    EXPECT_EQ(Write(&readSet->definitions->definition), expected);
    EXPECT_STREQ(readSet->definitions->definition.fixed.databasePath, "C:\\Data\\orders.txt");
}

// The criteria group follows the definition's own statements and ends with a blank line of its
// own. The prefix appears without a flag and the unset suffix has no line at all, while the two
// fragments are written with FALSE even when empty. The value 1 in `context` comes out as the word
// `and`.
TEST_F(DefinitionText, TheSearchCriteriaExampleIsWrittenExactly) {
    RecordDefinition* orders = NewOrders(set);
    SearchCriteria* criteria = NewSearchCriteria(set, PStr("ByKey"));
    criteria->prefix.on = 1;
    SetPString(criteria->prefix.text, sizeof(Str31), "A-");
    criteria->context = 1;
    criteria->caseSense = 1;
    criteria->fieldSearch[0].enable = 1;
    SetPString(criteria->fieldSearch[0].field, sizeof(Str31), "Id");
    SetPString(criteria->fieldSearch[0].string, sizeof(Str31), "7");
    // The table keeps this very record and not a copy. The test goes on changing `criteria` after
    // the insert and expects the next `Write(orders)` to show the changes.
    ASSERT_TRUE(InsertSearchCriteriaByName(orders, criteria));
    const std::string group = "\t\"ByKey\" searchCriteria;\r\n"
                              "\t\t\"A-\" prefix;\r\n"
                              "\t\tand context;\r\n"
                              "\t\tcaseSense;\r\n"
                              "\t\tFALSE \"\" sqlFragment;\r\n"
                              "\t\tFALSE \"\" reqFragment;\r\n"
                              "\t\t\"Id\" fieldSearch;\r\n"
                              "\t\t\t\"7\" string;\r\n"
                              "\t\t\tenable;\r\n"
                              "\r\n";
    EXPECT_EQ(Write(orders), kOrdersHead + kDefinitionStatementsTail + group + "\r\n");

    // A field whose search string is still empty is written, and so is every slot after it up to the
    // last one in use, an unused one between them included.
    criteria->fieldSearch[0].string[0] = 0;
    // Slot 1 is skipped on purpose. The text gives slots no number, so their place follows from
    // their order alone, and leaving out the empty slot 1 would make "G" come back in slot 1
    // instead of slot 2.
    SetPString(criteria->fieldSearch[2].field, sizeof(Str31), "G");
    SetPString(criteria->fieldSearch[2].string, sizeof(Str31), "g");
    const std::string slots = "\t\t\"Id\" fieldSearch;\r\n"
                              "\t\t\t\"\" string;\r\n"
                              "\t\t\tenable;\r\n"
                              "\t\t\"\" fieldSearch;\r\n"
                              "\t\t\t\"\" string;\r\n"
                              "\t\t\"G\" fieldSearch;\r\n"
                              "\t\t\t\"g\" string;\r\n"
                              "\r\n";
    const std::string text = Write(orders);
    // Compares from the first slot to the end of the text, so extra slots or lines after the last
    // one in use would fail too. The added line break is the one that closes the definition.
    EXPECT_EQ(text.substr(text.find("\t\t\"Id\" fieldSearch")), slots + "\r\n");

    RecordDefinitionSet* readSet = ReadIntoNewSet(text);
    ASSERT_NE(readSet, nullptr);
    const SearchCriteria* read = readSet->definitions->definition.searchCriteria[0];
    ASSERT_NE(read, nullptr);
    for (int32 i = 0; i < kFieldSearchSlots; ++i) {
        SCOPED_TRACE(i); // every slot back in its place
        EXPECT_EQ(FromPString(read->fieldSearch[i].field), FromPString(criteria->fieldSearch[i].field));
        EXPECT_EQ(FromPString(read->fieldSearch[i].string), FromPString(criteria->fieldSearch[i].string));
        EXPECT_EQ(read->fieldSearch[i].enable, criteria->fieldSearch[i].enable);
    }
}

// ---- a full definition ----

std::string Repeat(const std::string& piece, size_t length) {
    // Whole pieces are added until the text is long enough, and then it is cut to the exact
    // length. Three bytes repeated to 255 give 85 full copies, while a length that is no multiple
    // of the piece ends in part of one. The piece must not be empty unless the length is zero, or
    // the loop would not end.
    std::string text;
    while (text.size() < length)
        text += piece;
    return text.substr(0, length);
}

// Every value the reader keeps, at its widest and with every byte the writer must quote or escape.
RecordDefinition* NewFullDefinition(RecordDefinitionSet* set) {
    // Mixes flags, lengths and names so that a value that is lost, swapped with its neighbour or
    // cut changes the result. The definition's name and signature already hold quotes, a comma, a
    // semicolon and a tab. Several tests use it, so a new field the reader keeps should get a
    // value here that differs from its default.
    DefinitionNode* node = nullptr;
    EXPECT_EQ(CreateRecordDefinition(set, PStr("Full \"one\""), PStr("SIG,with;separators\tand 'quotes'"),
                                     nullptr, nullptr, nullptr, &node, noErr),
              noErr);
    RecordDefinition* d = &node->definition;
    DefinitionFixedPart& f = d->fixed;
    f.lastUpdate = -123456789;
    std::strcpy(f.databasePath, "/idx/a;b,c\td e/'x'\\y.idx");
    // The piece is eight characters long, so this is 125 copies ending in a backslash. It stays
    // below the 1023 characters a path can hold and adds 125 bytes when the backslashes are
    // escaped.
    std::strcpy(f.databaseFullPath, Repeat("/folder\\", 1000).c_str());
    SetPString(f.odbcDataSourceName, sizeof(Str255), "DSN");
    SetPString(f.odbcUserId, sizeof(Str255), "user");
    // 255 bytes is the most a Str255 can hold, and each byte here is a quote or a backslash, so
    // the written value has twice as many bytes before its outer quotes are added.
    SetPString(f.odbcPassword, sizeof(Str255), Repeat("\"'\\", 255));
    SetPString(f.httpDataSourceName, sizeof(Str255), "https://example.invalid/q?a=1;b=2");
    SetPString(f.httpUserId, sizeof(Str255), "web user");
    SetPString(f.httpPassword, sizeof(Str255), "p a s s");
    // Fills the name table to its limit. The modulo makes names repeat, so F1 belongs to the
    // fields numbered 2, 702 and 1402, and each multiple of 97 is named Dup. The round trip can
    // then show that equal names keep the order of their numbers.
    for (int32 i = 0; i < kMaxFieldNames; ++i) {
        std::string name = "F" + std::to_string(i % 700);
        if (i % 97 == 0)
            name = "Dup";
        // Holds the marks the field list itself is built from: the colon after a number, the comma
        // between items, both kinds of quote, the semicolon that ends a statement, and a backslash
        // as the last byte, which must not escape the closing quote.
        if (i == 5)
            name = "a:b \"c\", 'd';\\";
        // The longest name a Str31 takes, made only of bytes that need escaping, so it is written
        // as 62 bytes between its quotes.
        if (i == 6)
            name = Repeat("\"", 31);
        EXPECT_TRUE(InsertFieldNameEntry(d, static_cast<int16>(i + 1), PStr(name)));
    }
    SetPString(f.keyField, sizeof(Str31), "F1");
    f.useKeyfieldCase = 0;
    f.dataAccessMode = 2;
    f.dataType = 1;
    f.fileType = 5;
    SetPString(f.fDelimiter, sizeof(Str31), "|;|");
    // The flag is off but the text is set. Both must survive, so the writer may not drop a text
    // because its flag is off.
    f.textQualifier = FlaggedStr31{0, {}};
    SetPString(f.textQualifier.text, sizeof(Str31), "'");
    f.vtTranslation.on = 1;
    SetPString(f.vtTranslation.text, sizeof(Str31), "vt");
    // Import is on and export is off, each with its own text. The `transTable` statement lists the
    // export pair first and the import pair second, so taking them in the order used here would
    // swap the two.
    f.transTableImport.on = 1;
    SetPString(f.transTableImport.text, sizeof(Str255), "In Table");
    SetPString(f.transTableExport.text, sizeof(Str255), Repeat("x", 255));
    f.bsrSetFirst.on = 1;
    SetPString(f.bsrSetFirst.text, sizeof(Str31), "first");
    f.bsrSetSecond.on = 0;
    SetPString(f.bsrSetSecond.text, sizeof(Str31), "second");
    f.ruleSet.on = 1;
    SetPString(f.ruleSet.text, sizeof(Str31), "Rules");
    // Multiplying by 7 runs through all 256 byte values within the first 256 bytes, zero included,
    // so each hex digit pair is used. The odd length keeps the blob from filling evenly sized
    // lines.
    std::vector<uint8> blob(1001);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<uint8>(i * 7);
    EXPECT_TRUE(ReplaceRuleSetBlob(set, &f.ruleSetData2, blob.data(), 1001));
    // Starts one byte later and is much shorter than the other blob, so the two cannot be taken
    // for each other when they are read back.
    EXPECT_TRUE(ReplaceRuleSetBlob(set, &d->ruleSetData, blob.data() + 1, 40));
    f.osType = 2;
    FlaggedStr255* pairs[] = {&f.sqlPrologue, &f.sqlEpilogue, &f.sqlRowCount,
                              &f.reqPrologue, &f.reqEpilogue, &f.reqRowCount};
    // The flags alternate and each text carries its index, so two of these six statements
    // exchanged with each other would be noticed.
    for (int32 i = 0; i < 6; ++i) {
        pairs[i]->on = static_cast<uint8>(i % 2);
        SetPString(pairs[i]->text, sizeof(Str255),
                   "SELECT 'x' FROM t WHERE a = \"" + std::to_string(i) + "\";");
    }
    f.pictureSearch.enable = 1;
    std::strcpy(f.pictureSearch.searchPath, "/pictures/with space");
    f.pictureSearch.subDirs = 1;

    // The names are out of order and one comes twice, so the insert has to sort and must accept
    // equal names. Both Alpha records hold the same values, so the comparison does not depend on
    // which of them comes first.
    for (const char* name : {"Zeta", "Alpha", "Alpha"}) {
        SearchCriteria* c = NewSearchCriteria(set, PStr(name));
        c->prefix.on = 1;
        SetPString(c->prefix.text, sizeof(Str31), "pre fix");
        // A suffix that is on but empty differs from one that is off. The flag has to come back
        // even though there is no text.
        c->suffix.on = 1;
        SetPString(c->suffix.text, sizeof(Str31), "");
        for (int32 s = 0; s < kFieldSearchSlots; ++s) {
            // Only slot 1 is disabled, between two enabled ones, so an `enable` applied to the
            // wrong slot shows up.
            c->fieldSearch[s].enable = static_cast<uint8>(s != 1);
            SetPString(c->fieldSearch[s].field, sizeof(Str31), "F" + std::to_string(s));
            SetPString(c->fieldSearch[s].string, sizeof(Str31), Repeat("\\", 31));
        }
        c->sqlFragment.on = 1;
        SetPString(c->sqlFragment.text, sizeof(Str255), "a = 1");
        SetPString(c->reqFragment.text, sizeof(Str255), "q=2");
        c->context = 2;
        c->caseSense = 1;
        EXPECT_TRUE(InsertSearchCriteriaByName(d, c));
    }
    // One link for each type from 0 to 3. The names run the other way, with type 0 called "Link 3"
    // and type 3 called "Link 0", so the order in the table is the reverse of the order of
    // creation.
    for (int16 type = 0; type < 4; ++type) {
        ExtractionRecord* e = NewExtractionRecord(set, PStr("Link " + std::to_string(3 - type)));
        e->useColorAttr = 1;
        e->colorAttr[0] = -1;
        e->colorAttr[1] = 2;
        e->colorAttr[2] = 32767;
        SetPString(e->field, sizeof(Str31), "F" + std::to_string(type));
        e->sqlFragment.on = 1;
        SetPString(e->reqFragment.text, sizeof(Str255), "r");
        e->locked = e->associateMe = e->shared = e->mailMerge = e->ignoreLink = static_cast<uint8>(type % 2);
        e->type = type;
        e->pdfExportType = 3;
        SetPString(e->notes, sizeof(Str255), type == 1 ? "" : Repeat("note ", 255));
        e->nodata = 2;
        SetPString(e->nodatastring, sizeof(Str31), "n/a");
        e->deleteline = -4;
        e->prefix.on = 1;
        SetPString(e->prefix.text, sizeof(Str255), "$ ");
        e->suffix.on = static_cast<uint8>(type % 2);
        // The text is set only together with its flag, so no link here has a suffix that is off
        // and yet holds text.
        if (e->suffix.on)
            SetPString(e->suffix.text, sizeof(Str255), " each");
        e->magicKey[0] = 1;
        e->magicKey[1] = -2;
        e->magicKey[2] = 3;
        SetPString(e->magicKeyText, sizeof(Str255), "magic");
        e->missingasset = 1;
        std::strcpy(e->missingassetstring, type == 2 ? "" : "/missing/asset's.png");
        e->importFilter = type == 0 ? kImportFilterTaggedText : 2;
        // A new link starts with 4 here, as the sub-record test shows for a link without this
        // statement. The 0 of type 3 therefore comes back only if it is really written and read.
        e->articleImportFilter = static_cast<int16>(type == 3 ? 0 : 4);
        // Only text links keep resetStyles.
        e->resetStyles = static_cast<uint8>(type == 0);
        e->isafile = 1;
        SetPString(e->dataFunction, sizeof(Str31), "fn");
        e->dataFunctionNumber = 7;
        SetPString(e->dataFormat, sizeof(Str31), "#,##0.00");
        // Reading `dataFormat` with a text and no flag turns the format on, so a format that has
        // text and is off survives only if the flag is written out with it.
        e->dataFormatOn = 0;
        e->dataFormatNumber = -8;
        e->picturePosition = 1;
        e->hAlign = 2;
        e->vAlign = 3;
        e->pictureBoxAction = 4;
        e->addPicBoxToGroup = 1;
        e->importPosition = 5;
        EXPECT_TRUE(InsertExtractionRecordByName(d, e));
    }
    for (const char* name : {"Euro", "Dollar"}) {
        StyleRecord* s = NewStyleRecord(set, PStr(name));
        s->checkPrice = 1;
        for (int32 p = 0; p < kStyleParts; ++p) {
            PriceSettings& price = s->part[p].price;
            price.format = static_cast<int16>(p + 1);
            price.useRadix = 1;
            price.underline = static_cast<uint8>(p % 2);
            price.specialCents = 1;
            price.specialCentsValue[0] = 11;
            price.specialCentsValue[1] = -12;
            price.kernCents = 1;
            // 196608 does not fit in 16 bits, so this value and the 32768 used below for the
            // symbol size would change if they passed through a short integer on the way.
            price.kernCentsValue = 65536 * 3;
            SetPString(price.xpressTagString, sizeof(Str255), "<B>");
            CurrencySettings& currency = s->part[p].currency;
            currency.enable = 1;
            // The three UTF-8 bytes of the euro sign. All have their high bit set, and the text
            // layer has to pass them through as plain bytes.
            SetPString(currency.string, sizeof(Str255), "\xE2\x82\xAC");
            currency.insAfter = 1;
            currency.superior = static_cast<uint8>(p % 2);
            currency.sizeSymbolValue[0] = 32768;
            currency.sizeSymbolValue[1] = 5;
            currency.kernSymbol = 1;
            currency.kernSymbolValue = -9;
        }
        EXPECT_TRUE(InsertStyleRecordByName(d, s));
    }
    return d;
}

// Compares two record tables by content, entry by entry. Records are matched as raw memory, so
// bytes after the end of a string count as well. Shortening a string by its length byte alone can
// make two records differ although their visible values are equal.
template <typename Record>
void ExpectSameTable(Record* const* a, Record* const* b, int32 bound, const char* what) {
    for (int32 i = 0; i < bound; ++i) {
        ASSERT_EQ(a[i] == nullptr, b[i] == nullptr) << what << " " << i;
        // Entries fill a table from the front, so the first place that is null on both sides ends
        // the comparison. A null on one side only has already failed in the line above.
        if (!a[i])
            return;
        EXPECT_EQ(std::memcmp(a[i], b[i], sizeof(Record)), 0)
            << what << " " << i << " " << FromPString(a[i]->name);
    }
}

// Two null blobs count as equal. The first two checks are fatal because the byte comparison needs
// both pointers and one common size.
void ExpectSameBlob(Ptr a, Ptr b, const char* what) {
    ASSERT_EQ(a == nullptr, b == nullptr) << what;
    ASSERT_EQ(RuleSetBlobSize(a), RuleSetBlobSize(b)) << what;
    if (a) {
        EXPECT_EQ(std::memcmp(a, b, static_cast<size_t>(RuleSetBlobSize(a))), 0) << what;
    }
}

// Compares two definitions that live at different addresses. The plain values are packed into flat
// images, while signature, blobs and records are compared by content separately. An ASSERT leaves
// only the function it stands in: a difference in the image skips the rest of this helper, but the
// calling test goes on.
void ExpectSameDefinition(const RecordDefinition* a, const RecordDefinition* b) {
    std::vector<uint8> imageA(kRecordDefinitionImageSize), imageB(kRecordDefinitionImageSize);
    PackRecordDefinitionImage(a, imageA.data());
    PackRecordDefinitionImage(b, imageB.data());
    for (int32 offset = 0; offset < kRecordDefinitionImageSize; ++offset)
        ASSERT_EQ(imageA[offset], imageB[offset]) << "first difference at offset " << offset;
    EXPECT_EQ(FromPString(a->fixed.signature), FromPString(b->fixed.signature));
    ExpectSameBlob(a->fixed.ruleSetData2, b->fixed.ruleSetData2, "ruleSetData2");
    ExpectSameBlob(a->ruleSetData, b->ruleSetData, "ruleSetData");
    ExpectSameTable(a->searchCriteria, b->searchCriteria, kMaxSearchCriteria, "search criteria");
    ExpectSameTable(a->extractionRecords, b->extractionRecords, kMaxExtractionRecords, "extraction record");
    ExpectSameTable(a->styleRecords, b->styleRecords, kMaxStyleRecords, "style record");
}

TEST_F(DefinitionText, AFullDefinitionSurvivesWriteAndRead) {
    RecordDefinition* full = NewFullDefinition(set);
    const std::string text = Write(full);

    RecordDefinitionSet* readSet = ReadIntoNewSet(text);
    ASSERT_NE(readSet, nullptr);
    ASSERT_NE(readSet->definitions, nullptr);
    // Checked apart from the read status, because a text with mistakes can still be read with
    // noErr. This kind means that none was found.
    EXPECT_EQ(LastDefinitionTextProblem().kind, kDefinitionTextRead) << LastDefinitionTextProblem().word;
    ExpectSameDefinition(full, &readSet->definitions->definition);
    // Comparing the records would not notice a writer that puts the same values in another form.
    // The second save has to match byte for byte.
    EXPECT_EQ(Write(&readSet->definitions->definition), text) << "a second save writes the same text";

    // Equal field names kept their order.
    std::vector<int16> dups;
    for (const FieldNameEntry& entry : readSet->definitions->definition.fixed.fieldName)
        if (FromPString(entry.name) == "Dup")
            dups.push_back(entry.number);
    // The fields named Dup are those at index 0, 97, 194 and so on, and each number is its index
    // plus one. The last is 15 times 97 plus 1, which is 1456.
    EXPECT_EQ(dups, (std::vector<int16>{1, 98, 195, 292, 389, 486, 583, 680, 777, 874, 971, 1068, 1165, 1262,
                                        1359, 1456}));
}

// What a save once lost or changed: a field search whose string is still empty and the slots after it,
// an empty field delimiter and source name (a new definition has defaults for both), and a text link's
// reset-styles flag read before its type. Two rounds give the same text and the same records.
TEST_F(DefinitionText, WhatASaveOnceLostSurvivesTwoRounds) {
    // L has its flag before its type, M after it, and N adds a word that is neither true nor
    // false, which must leave the flag alone. In the criteria, "G" belongs in the second slot,
    // although the string of the first slot is empty.
    const std::string text = "\"D\" recordDefinition; SIG signature; \"\" httpDataSourceName;"
                             "5 fileType; \"\" fDelimiter;"
                             "\"S\" searchCriteria; \"F\" fieldSearch; \"\" string; enable;"
                             "\"G\" fieldSearch; \"g\" string;"
                             "\"L\" extractionRecord; TRUE resetStyles; 0 type;"
                             "\"M\" extractionRecord; 0 type; TRUE resetStyles;"
                             "\"N\" extractionRecord; 0 type; TRUE resetStyles; maybe resetStyles;";
    RecordDefinitionSet* once = ReadIntoNewSet(text);
    ASSERT_NE(once, nullptr);
    const RecordDefinition* first = &once->definitions->definition;
    EXPECT_EQ(FromPString(first->fixed.fDelimiter), "");
    EXPECT_EQ(FromPString(first->fixed.httpDataSourceName), "");
    const SearchCriteria* criteria = first->searchCriteria[0];
    ASSERT_NE(criteria, nullptr);
    EXPECT_EQ(FromPString(criteria->fieldSearch[0].field), "F");
    EXPECT_EQ(criteria->fieldSearch[0].enable, 1);
    EXPECT_EQ(FromPString(criteria->fieldSearch[1].field), "G");
    EXPECT_EQ(FromPString(criteria->fieldSearch[1].string), "g");
    for (int32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ExtractionRecord* link = first->extractionRecords[i];
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->type, 0);
        EXPECT_EQ(link->resetStyles, 1) << "whatever the order of the two statements";
    }

    const std::string written = Write(first);
    RecordDefinitionSet* twice = ReadIntoNewSet(written);
    ASSERT_NE(twice, nullptr);
    ExpectSameDefinition(first, &twice->definitions->definition);
    EXPECT_EQ(Write(&twice->definitions->definition), written);
}

// The search for "Password" is case-sensitive and covers both password keywords at once. It runs
// over the whole text, so no value in the full definition may contain that word.
TEST_F(DefinitionText, PasswordsAreLeftOutWhenAsked) {
    RecordDefinition* full = NewFullDefinition(set);
    const std::string withPasswords = Write(full, kWritePasswords);
    const std::string without = Write(full, kOmitPasswords);
    EXPECT_NE(withPasswords.find("odbcPassword;"), std::string::npos);
    EXPECT_NE(withPasswords.find("\"p a s s\" httpPassword;"), std::string::npos);
    EXPECT_EQ(without.find("Password"), std::string::npos);
    EXPECT_NE(without.find("\"web user\" httpUserId;"), std::string::npos);
    // Leaving passwords out is a matter of the written text only. The writer must not clear them
    // in the definition it was given.
    EXPECT_EQ(FromPString(full->fixed.httpPassword), "p a s s") << "the definition keeps its passwords";
}

// ---- reading rules ----

const std::string kHead = "\"D\" recordDefinition; SIG signature; ";

TEST_F(DefinitionText, TheFirstSignatureMustEndWithinTheFirstChunk) {
    // The padding pushes the signature statement past the end of the first chunk, so the read
    // gives up although a signature does follow.
    const std::string late = "\"D\" recordDefinition;" + std::string(8200, ' ') + "SIG signature;";
    EXPECT_EQ(Read(late), kDefinitionNoSignatureErr);

    // Accepted earlier, it serves the whole text.
    const std::string early = kHead + std::string(9000, ' ') + "\"E\" recordDefinition; 1:\"A\" fieldName;";
    EXPECT_EQ(Read(early), noErr);

    // The statement may end on the chunk's last byte.
    const std::string statement = "SIG signature;";
    // The opening statement takes 21 bytes and the signature statement 14, so the padding is the
    // chunk size minus 35. The semicolon is then the chunk's last byte and the `keyField`
    // statement starts in the next one.
    std::string edge = "\"F\" recordDefinition;";
    edge += std::string(kDefinitionChunkSize - edge.size() - statement.size(), ' ') + statement +
            " \"G\" keyField;";
    EXPECT_EQ(Read(edge), noErr);
    EXPECT_EQ(Read(" \t\r\n"), kDefinitionNoSignatureErr) << "an empty text has no signature";
    EXPECT_EQ(Read("\"H\" recordDefinition; 1:\"A\" fieldName;"), kDefinitionNoSignatureErr);
}

TEST_F(DefinitionText, StatementsAndValuesFollowTheLexicalRules) {
    struct Case {
        const char* name;
        std::string text;
        std::string field; // the first field name
        int32 fields;
    };
    // Each text is read after `kHead`, which supplies the definition and its signature. `3:65`
    // gives "A", because an unquoted number up to 255 stands for the byte with that code, while
    // 256 and a quoted "65" remain text. In the last case the open quote takes in the second
    // `fieldName` keyword, so that statement never ends and only "A" is kept.
    const Case cases[] = {
        {"unknown keyword discards its tokens", "\"a b\" x; 1:\"A\" fieldName;", "A", 1},
        {"an unquoted byte value names the field by its code", "3:65 fieldName;", "A", 1},
        {"a quoted number stays text", "3:\"65\" fieldName;", "65", 1},
        {"a number past 255 stays text", "3:256 fieldName;", "256", 1},
        {"an item without a number is dropped", "x:\"A\", 2:\"B\" fieldName;", "B", 1},
        {"an empty name is dropped", "1:\"\", 2: fieldName;", "", 0},
        {"a quoted name may hold a colon", "4:\"a:b\":x fieldName;", "a:b", 1},
        {"keywords ignore letter case", "1:\"A\" FIELDNAME;", "A", 1},
        {"a quoted keyword is no keyword", "1:\"A\" \"fieldName\";", "", 0},
        {"a statement without its semicolon is ignored", "1:\"A\" fieldName", "", 0},
        {"line breaks vanish even inside quotes", "1:\"A\r\nB\" fieldName;", "AB", 1},
        {"a backslash before a separator is dropped", "1:A\\ fieldName;", "A", 1},
        {"a name is cut to 31 bytes", "1:\"" + std::string(40, 'n') + "\" fieldName;", std::string(31, 'n'),
         1},
        {"records arrive in name order", "2:\"B\", 1:\"A\" fieldName;", "A", 2},
        {"an unterminated quote swallows the rest", "1:\"A\" fieldName; 2:\"B fieldName;", "A", 1},
    };
    for (const Case& c : cases) {
        RecordDefinitionSet* local = nullptr;
        ASSERT_EQ(NewDefinitionSet(PStr("Case"), &ring, &local, noErr), noErr);
        // Each case gets a set of its own, so `set->definitions` is the definition just read. The
        // fatal check stands before the swap and the later ones are not fatal, so a failing case
        // still reaches the swap back.
        std::swap(set, local);
        EXPECT_EQ(Read(kHead + c.text), noErr) << c.name;
        const RecordDefinition* d = &set->definitions->definition;
        int32 fields = 0;
        // Names fill the array from the front, so the first empty one ends the count. The bound is
        // tested first because a full array has no empty name at its end.
        while (fields < kMaxFieldNames && d->fixed.fieldName[fields].name[0] != 0)
            ++fields;
        EXPECT_EQ(fields, c.fields) << c.name;
        EXPECT_EQ(FromPString(d->fixed.fieldName[0].name), c.field) << c.name;
        // Has to come before the dispose call. Until this swap `local` holds the fixture's own
        // set, and disposing of that would take it away from the cases that follow.
        std::swap(set, local);
        DisposeDefinitionSet(local, &ring);
    }
}

TEST_F(DefinitionText, DefinitionStatementsReadTheirValues) {
    // One text gathers many forms of value. The early signature is replaced by the later one,
    // while LATE comes after a `searchCriteria` has been opened and no longer counts. A text
    // without a flag turns `sqlEpilogue` on but leaves `ruleSet` off, so the statements do not
    // share one rule for this.
    ASSERT_EQ(Read("\"D\" recordDefinition; early SIGNATURE; "
                   "TRUE \"\\\"\" textQualifier; \"it\\'s\" keyField; "
                   "TRUE \"x\" vtTranslation; FALSE \"only\" sqlPrologue; \"text only\" sqlEpilogue; "
                   "TRUE \"e\" FALSE \"i\" transTable; \"a\" bsrSet; \"R\" ruleSet; "
                   "13 10 recordDelimiter; 77 maxFields; nonsense dataType; 70000 fileType; "
                   "\"" +
                   std::string(300, 'u') + "\" odbcUserId; " + std::string(2000, 'p') +
                   " databasePath; "
                   "SIG signature; \"a b\" searchCriteria; LATE signature;"),
              noErr);
    const DefinitionFixedPart& f = set->definitions->definition.fixed;
    EXPECT_EQ(FromPString(f.signature), "SIG") << "a signature after a sub-record is skipped";
    EXPECT_EQ(FromPString(f.textQualifier.text), "\"");
    EXPECT_EQ(FromPString(f.keyField), "it's");
    EXPECT_EQ(f.vtTranslation.on, 1) << "the flag is kept as written";
    EXPECT_EQ(FromPString(f.vtTranslation.text), "x");
    EXPECT_EQ(f.sqlPrologue.on, 0);
    EXPECT_EQ(f.sqlEpilogue.on, 1) << "only the text turns the flag on";
    EXPECT_EQ(FromPString(f.transTableImport.text), "i");
    EXPECT_EQ(f.transTableImport.on, 0);
    EXPECT_EQ(FromPString(f.transTableExport.text), "e");
    EXPECT_EQ(f.transTableExport.on, 1);
    EXPECT_EQ(FromPString(f.bsrSetFirst.text), "a");
    EXPECT_EQ(f.bsrSetSecond.text[0], 0);
    EXPECT_EQ(FromPString(f.ruleSet.text), "R");
    EXPECT_EQ(f.ruleSet.on, 0);
    // 70000 minus 65536 leaves 4464. The number is cut to its low bits and not rejected or limited
    // to the largest value.
    EXPECT_EQ(f.fileType, static_cast<int16>(70000 & 0xFFFF)) << "the low 16 bits";
    EXPECT_EQ(f.dataType, 0) << "a number that does not parse changes nothing";
    EXPECT_EQ(f.osType, 1);
    EXPECT_EQ(FromPString(f.odbcUserId), std::string(255, 'u')) << "an oversized text is cut";
    // The buffer holds 1024 bytes, so 1023 characters are kept and the NUL takes the last one.
    EXPECT_EQ(std::string(f.databasePath), std::string(1023, 'p')) << "an oversized path is cut";

    // Reads into the same set, so the definition has to be looked up by name. The older delimiter
    // statements are turned into codes: 44 as `fieldDelimiter` gives `fileType` 1, and 10 as
    // `recordDelimiter` gives `osType` 2, where the pair 13 10 above gave 1.
    ASSERT_EQ(Read("\"E\" recordDefinition; SIG signature; 44 fieldDelimiter; 10 recordDelimiter;"), noErr);
    RecordDefinition* e = nullptr;
    FindDefinitionInRing(set->definitions, PStr("E"), &e, noErr);
    EXPECT_EQ(e->fixed.fileType, 1);
    EXPECT_EQ(e->fixed.osType, 2);
}

TEST_F(DefinitionText, PathStatementsAreSkippedWhileImporting) {
    // A global switch that the reader looks at for each path statement. The two database path
    // statements are still parsed and the read still succeeds, but their values are not stored.
    gImportingDefinitions = 1;
    ASSERT_EQ(Read(kHead + "/a databasePath; /b databaseFullPath; pictureSearch; \"/p\" searchPath;"), noErr);
    const DefinitionFixedPart& f = set->definitions->definition.fixed;
    EXPECT_STREQ(f.databasePath, "");
    EXPECT_STREQ(f.databaseFullPath, "");
    EXPECT_STREQ(f.pictureSearch.searchPath, "/p") << "the picture folder is not a data path";
}

TEST_F(DefinitionText, RuleSetBlocksDecodeOrFailKeepingTheOldBlob) {
    // A block is hex digits in either letter case, two to a byte, and the line break and tab
    // inside it are skipped. These digits give the three bytes 0A 0B FF.
    ASSERT_EQ(Read(kHead + "\"0a0B\r\n\tff\" ruleSetData;"), noErr);
    RecordDefinition* d = &set->definitions->definition;
    ASSERT_EQ(RuleSetBlobSize(d->ruleSetData), 3);
    EXPECT_EQ(std::memcmp(d->ruleSetData, "\x0A\x0B\xFF", 3), 0);
    ExpectSameBlob(d->ruleSetData, d->fixed.ruleSetData2, "an empty ruleSetData2 takes the older block too");

    struct Case {
        const char* block;
        OSErr status;
    };
    // The first block has three digits and so half a byte left over, and the second has a
    // character that is no hex digit. The two cases give different statuses. Unlike an unknown
    // keyword, a bad block ends the read, so the field name after it is not reached.
    for (const Case& c : {Case{"\"ABC\"", kRuleSetBlobOddErr}, Case{"\"AZ\"", kRuleSetBlobByteErr}}) {
        EXPECT_EQ(Read("\"D\" recordDefinition; SIG signature; \"0102\" ruleSetData2; " +
                       std::string(c.block) + " ruleSetData2; 1:\"after\" fieldName;"),
                  c.status);
        // Both definitions named D exist now; the one just read is the later one.
        RecordDefinition* latest = Definition(DefinitionCount() - 1);
        EXPECT_EQ(RuleSetBlobSize(latest->fixed.ruleSetData2), 2) << "the old blob stays";
        EXPECT_EQ(latest->fixed.fieldName[0].name[0], 0) << "the read ended there";
    }
}

TEST_F(DefinitionText, ABlockLongerThanTheTokenBufferIsReadWhole) {
    // Two digits make one byte, so 40000 digits must give a blob of 20000 bytes.
    const std::string digits = Repeat("0123456789ABCDEF", 40000);
    ASSERT_EQ(Read(kHead + "\"" + digits + "\" ruleSetData2;"), noErr);
    EXPECT_EQ(RuleSetBlobSize(set->definitions->definition.fixed.ruleSetData2), 20000);
}

// Each growth of the token buffer is an allocation: a buffer that grew by a fixed step would take
// thousands of them (and copy the token as often) for a token of 16 MB.
TEST_F(DefinitionText, AMultiMegabyteTokenIsReadInFewGrowths) {
    const int32 blobSize = 8 * 1024 * 1024;
    std::string text = kHead + "\"";
    text.reserve(text.size() + 2 * blobSize + 32);
    static const char kDigits[] = "0123456789abcdef";
    for (int32 i = 0; i < blobSize; ++i) {
        // The product alone repeats every 256 bytes. Adding the shifted index moves the pattern by
        // one every 4096 bytes, so it repeats only after a full megabyte and a piece of the token
        // lost or copied twice in between is noticed.
        const uint8 byte = static_cast<uint8>(i * 31 + (i >> 12));
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    text += "\" ruleSetData2;";
    // Makes the 64th allocation fail, so the read succeeds only if it manages with fewer than 64
    // in total. The limit is lifted again before the first ASSERT, so that a failing test does not
    // leave it switched on.
    host::MemoryServiceControl::FailNthAllocation(64);
    const OSErr status = Read(text);
    host::MemoryServiceControl::FailNthAllocation(0);
    ASSERT_EQ(status, noErr);
    const Ptr blob = set->definitions->definition.fixed.ruleSetData2;
    ASSERT_EQ(RuleSetBlobSize(blob), blobSize);
    for (int32 i = 0; i < blobSize; ++i)
        ASSERT_EQ(static_cast<uint8>(blob[i]), static_cast<uint8>(i * 31 + (i >> 12))) << i;
}

// ---- quotes, escapes and unusual bytes in values ----

// The values of one definition that go through each kind of text statement.
struct TextValues {
    std::string signature, keyField, sqlPrologue, fieldName, databasePath, searchPath, linkField;
};

// Gathers the values in the order in which the struct declares them, since the braces fill it by
// position. The two paths are NUL-terminated and end at a zero byte, while the other values carry
// a length and may contain one. A missing link becomes a marker text, so it is reported as a
// difference and no null pointer is followed.
TextValues ValuesOf(const RecordDefinition* d) {
    const DefinitionFixedPart& f = d->fixed;
    const ExtractionRecord* link = d->extractionRecords[0];
    return {FromPString(f.signature),
            FromPString(f.keyField),
            FromPString(f.sqlPrologue.text),
            FromPString(f.fieldName[0].name),
            f.databasePath,
            f.pictureSearch.searchPath,
            link ? FromPString(link->field) : "(no link)"};
}

void ExpectValues(const TextValues& actual, const TextValues& expected, const std::string& what) {
    EXPECT_EQ(actual.signature, expected.signature) << what;
    EXPECT_EQ(actual.keyField, expected.keyField) << what;
    EXPECT_EQ(actual.sqlPrologue, expected.sqlPrologue) << what;
    EXPECT_EQ(actual.fieldName, expected.fieldName) << what;
    EXPECT_EQ(actual.databasePath, expected.databasePath) << what;
    EXPECT_EQ(actual.searchPath, expected.searchPath) << what;
    EXPECT_EQ(actual.linkField, expected.linkField) << what;
}

// Makes zero bytes visible in failure messages, so the three bytes a, NUL, b are shown as a<NUL>b.
std::string Printable(const std::string& bytes) {
    std::string shown;
    for (const char c : bytes)
        shown += c == 0 ? std::string("<NUL>") : std::string(1, c);
    return shown;
}

// A quote inside a word only opens and closes a quoted section: `ab"c"d` reads as abcd, and that value
// stays what it is however often the text is saved and read again.
TEST_F(DefinitionText, AQuoteInsideAWordReadsTheSameThroughThreeRounds) {
    // The same word with a quoted middle is given to each kind of text statement, so one that
    // handles quotes in its own way stands out.
    std::string text = "\"D\" recordDefinition; ab\"c\"d signature; ab\"c\"d databasePath; "
                       "1:ab\"c\"d fieldName; ab\"c\"d keyField; TRUE ab\"c\"d sqlPrologue; pictureSearch; "
                       "ab\"c\"d searchPath; ab\"c\"d extractionRecord; ab\"c\"d field;";
    const TextValues expected{"abcd", "abcd", "abcd", "abcd", "abcd", "abcd", "abcd"};
    std::string previous;
    for (int round = 1; round <= 3; ++round) {
        RecordDefinitionSet* readSet = ReadIntoNewSet(text);
        ASSERT_NE(readSet, nullptr) << "round " << round;
        const RecordDefinition* d = &readSet->definitions->definition;
        ExpectValues(ValuesOf(d), expected, "round " + std::to_string(round));
        // The written text becomes the input of the next round. It has to be taken before the set
        // is disposed of, because `d` points into that set.
        text = Write(d);
        // Round 1 starts from the hand-made text, so there is no earlier save to compare with.
        // From round 2 on, each save must repeat the one before.
        if (round > 1) {
            EXPECT_EQ(text, previous) << "round " << round;
        }
        previous = text;
        DisposeDefinitionSet(readSet, &ring);
    }
    // The key field is written in quotes even though it needs none, while the signature stays bare
    // as long as it holds no separator.
    EXPECT_NE(text.find("\t\"abcd\" keyField;\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tabcd signature;\r\n"), std::string::npos) << text;
}

// What a token reads as; the quotes and backslashes of the text never stay in the value.
TEST_F(DefinitionText, QuotesAndEscapesReadAsTheLexicalRulesSay) {
    struct Case {
        std::string token;
        std::string value;
    };
    // A backslash keeps the byte after it and disappears itself, so `\x\\` reads as x and one
    // backslash. Four quotes in a row are two empty sections and give an empty value. The last
    // case shows that a NUL is kept when a backslash stands before it. Texts that contain a NUL
    // need their length given, or the string would end there.
    const Case cases[] = {
        {"ab\"c\"d", "abcd"},
        {"\"ab\"cd", "abcd"},
        {"\"a b\"c", "a bc"},
        {"'x'", "x"},
        {"\"\"\"\"", ""},
        {"\"it\\'s\"", "it's"},
        {"a\\\"b", "a\"b"},
        {"\\x\\\\", "x\\"},
        // A NUL byte in the text is dropped: older writers left them where the quotes of a value had
        // been, and each save added two more.
        {std::string("\"\0\0ab\0c\0d\0\0\"", 12), "abcd"},
        {std::string("a\\\0b", 4), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Read(kHead + c.token + " keyField;"), noErr) << Printable(c.token);
        EXPECT_EQ(FromPString(Definition(DefinitionCount() - 1)->fixed.keyField), c.value)
            << Printable(c.token);
    }
}

// Whatever bytes a value holds, it is written so that it reads back byte for byte, and the text then
// stays the same from save to save.
TEST_F(DefinitionText, TextValuesRoundTripUnchanged) {
    // Besides quotes and separators, the list has values that look like something else to the
    // reader: "65" could be taken for a byte code, "TRUE" for a flag, "signature" for a keyword,
    // and the one with colons for a numbered item. Each must be written so that it comes back as
    // plain text.
    const std::string values[] = {"ab\"c\"d",
                                  "\"",
                                  "'",
                                  "\\",
                                  "\\\"'",
                                  "\"quoted\"",
                                  "it's",
                                  "x\\",
                                  std::string("a\0b", 3),
                                  std::string(1, '\0'),
                                  std::string("\0\"\0", 3),
                                  " lead",
                                  "trail ",
                                  " ",
                                  "",
                                  "a,b;c\td",
                                  ";",
                                  "65",
                                  "TRUE",
                                  "signature",
                                  "1:\"A\":2",
                                  "\xFF\x01\x7F"};
    for (const std::string& value : values) {
        const std::string what = "value <" + Printable(value) + ">";
        DefinitionNode* node = nullptr;
        ASSERT_EQ(
            CreateRecordDefinition(set, PStr("V"), PStr(value), nullptr, nullptr, nullptr, &node, noErr),
            noErr);
        RecordDefinition* d = &node->definition;
        DefinitionFixedPart& f = d->fixed;
        SetPString(f.keyField, sizeof(Str31), value);
        f.sqlPrologue.on = 1;
        SetPString(f.sqlPrologue.text, sizeof(Str255), value);
        InsertFieldNameEntry(d, 1, PStr(value));
        // Paths are NUL-terminated, so a value with a zero byte inside cannot be stored in them.
        // For those values the two paths keep what the new definition gave them.
        const bool pathable = value.find('\0') == std::string::npos;
        if (pathable) {
            std::strcpy(f.databasePath, value.c_str());
            std::strcpy(f.pictureSearch.searchPath, value.c_str());
        }
        ExtractionRecord* link = NewExtractionRecord(set, PStr("L"));
        SetPString(link->field, sizeof(Str31), value);
        ASSERT_TRUE(InsertExtractionRecordByName(d, link));
        // Taken from the definition and not from `value`, because a field may hold something else,
        // such as a path that was left unset. The round trip has to preserve what is stored.
        const TextValues expected = ValuesOf(d);
        EXPECT_EQ(expected.keyField, value) << what;

        std::string text = Write(d);
        for (int round = 1; round <= 3; ++round) {
            RecordDefinitionSet* readSet = ReadIntoNewSet(text);
            ASSERT_NE(readSet, nullptr) << what;
            const RecordDefinition* read = &readSet->definitions->definition;
            ExpectValues(ValuesOf(read), expected, what + ", round " + std::to_string(round));
            // Each save must equal the text that was just read, so the same text can serve as the
            // input of all three rounds.
            EXPECT_EQ(Write(read), text) << what << ", round " << round;
            DisposeDefinitionSet(readSet, &ring);
        }
        DeleteDefinitionNode(set, node);
    }

    // No value can hold a line break: the writer leaves them out, so the text keeps its lines and reads
    // back as it was written.
    DefinitionNode* node = nullptr;
    ASSERT_EQ(CreateRecordDefinition(set, PStr("B"), PStr("\r\n"), nullptr, nullptr, nullptr, &node, noErr),
              noErr);
    SetPString(node->definition.fixed.keyField, sizeof(Str31), "a\r\nb");
    // The signature holds nothing but a line break and is written as an empty quoted value, and
    // the key field loses the break in its middle. The stored values therefore differ from those
    // read back, which is why the last check compares texts and not values.
    const std::string text = Write(&node->definition);
    EXPECT_NE(text.find("\t\"\" signature;\r\n\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\"ab\" keyField;\r\n\t"), std::string::npos) << text;
    RecordDefinitionSet* readSet = ReadIntoNewSet(text);
    ASSERT_NE(readSet, nullptr);
    EXPECT_EQ(Write(&readSet->definitions->definition), text);
}

// ---- sub-record statements ----

TEST_F(DefinitionText, SubRecordStatementsApplyOnlyToTheirOwnRecord) {
    // Each group starts a new target for the statements after it. The fourth `fieldSearch` finds
    // no free slot and clears the target, so "lost" and `caseSense` have no effect and slot 2
    // keeps its empty string. In the style record `currency` belongs to the part opened by the
    // last `price`, and the fourth `price` is one too many in the same way.
    ASSERT_EQ(
        Read(kHead +
             "\"S\" searchCriteria; x context; \"F1\" fieldSearch; \"s1\" string; FALSE enable;"
             "\"F2\" fieldSearch; \"s2\" string; enable; \"F3\" fieldSearch; \"F4\" fieldSearch;"
             "\"lost\" string; caseSense;"
             "\"P\" extractionRecord; 1 type; TRUE xpressTags; TRUE resetStyles; TRUE isafile;"
             "1 2 x TRUE useColorAttr; 4 5 6 \"m\" magicKey; x \"fn\" dataFunction; \"fmt\" dataFormat;"
             "\"T\" extractionRecord; TRUE xpressTags; maybe isafile; FALSE resetStyles;"
             "\"Y\" styleRecord; price; x underline; cents format; currency; \"$\" string; "
             "FALSE superior; 1 2 TRUE sizeSymbol; price; FALSE TRUE underline; bad format; TRUE superior;"
             "1 deleteRadix; price; price; \"lost\" xpressTagString;"),
        noErr);
    RecordDefinition* d = &set->definitions->definition;
    const SearchCriteria* s = d->searchCriteria[0];
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->context, 0) << "another word changes nothing";
    EXPECT_EQ(FromPString(s->fieldSearch[0].string), "s1");
    EXPECT_EQ(s->fieldSearch[0].enable, 0);
    EXPECT_EQ(s->fieldSearch[1].enable, 1) << "enable without a value";
    EXPECT_EQ(FromPString(s->fieldSearch[2].field), "F3");
    EXPECT_EQ(s->fieldSearch[2].string[0], 0) << "a fourth fieldSearch opens nothing";
    EXPECT_EQ(s->caseSense, 0) << "statements after it find no target";

    ExtractionRecord* p = nullptr;
    // The record was written as "P" and is looked up as "p", so the search by name does not depend
    // on letter case.
    FindExtractionRecordByName(d, PStr("p"), &p, noErr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->importFilter, 0) << "xpressTags leaves picture links alone";
    EXPECT_EQ(p->resetStyles, 0) << "only text links reset styles";
    EXPECT_EQ(p->isafile, 1);
    EXPECT_EQ(p->useColorAttr, 0) << "all three numbers must parse";
    // The numbers were given as 4 5 6 and land in that order, unlike those of `sizeSymbol` further
    // down.
    EXPECT_EQ(p->magicKey[0], 4);
    EXPECT_EQ(p->magicKey[2], 6);
    EXPECT_EQ(FromPString(p->magicKeyText), "m");
    EXPECT_EQ(p->dataFunctionNumber, 0);
    EXPECT_EQ(p->dataFormatOn, 1) << "only the text turns the format on";
    EXPECT_EQ(p->articleImportFilter, 4);

    ExtractionRecord* t = d->extractionRecords[1];
    EXPECT_EQ(FromPString(t->name), "T");
    // T has no `type` statement and still accepts `xpressTags`, so a link without a type counts as
    // a text link.
    EXPECT_EQ(t->importFilter, kImportFilterTaggedText);
    EXPECT_EQ(t->isafile, 0) << "neither true nor false changes nothing";

    const StyleRecord* y = d->styleRecords[0];
    EXPECT_EQ(y->part[0].price.underline, 0);
    EXPECT_EQ(y->part[0].price.format, 2);
    EXPECT_EQ(FromPString(y->part[0].currency.string), "$");
    // The statement gave 1 and then 2, so its first number goes to index 1 and its second to index
    // 0. The writer has to use the same crossed order, or the two values would change places with
    // each save.
    EXPECT_EQ(y->part[0].currency.sizeSymbolValue[0], 2);
    EXPECT_EQ(y->part[0].currency.sizeSymbolValue[1], 1);
    EXPECT_EQ(y->part[1].price.underline, 1);
    EXPECT_EQ(y->part[1].price.format, 0);
    EXPECT_EQ(y->part[1].price.useRadix, 1) << "deleteRadix with a value other than true";
    EXPECT_EQ(y->part[0].currency.superior, 0) << "superior in a price part is ignored";
    EXPECT_EQ(y->part[2].price.xpressTagString[0], 0) << "a fourth price opens nothing";
}

// Only a text link keeps its reset-styles flag, whichever of its `type` and `resetStyles` statements
// comes first: the type the record ends with decides, whether another record, another definition or the
// end of the text follows it. What is read writes and reads back the same.
TEST_F(DefinitionText, OnlyATextLinkKeepsResetStylesWhateverTheOrderOfItsStatements) {
    // The flag cannot be settled when its statement is read, because a later `type` may still
    // change the answer. With `1 type; TRUE resetStyles; 0 type;` the link is no text link when
    // the flag arrives but is one at the end, so the flag stays.
    struct Case {
        const char* statements;
        uint8 expected;
    } cases[] = {
        {"TRUE resetStyles;", 1},
        {"TRUE resetStyles; 0 type;", 1},
        {"0 type; TRUE resetStyles;", 1},
        {"TRUE resetStyles; 1 type;", 0},
        {"1 type; TRUE resetStyles;", 0},
        {"TRUE resetStyles; 2 type;", 0},
        {"3 type; TRUE resetStyles;", 0},
        {"TRUE resetStyles; 4 type;", 0},
        {"1 type; TRUE resetStyles; 0 type;", 1},
        {"0 type; TRUE resetStyles; 1 type;", 0},
        {"TRUE resetStyles; maybe resetStyles; 0 type;", 1},
        {"0 type; TRUE resetStyles; false resetStyles;", 0},
        {"FALSE resetStyles; 1 type; TRUE resetStyles;", 0},
    };
    // Each of these ends the link in another way: the end of the text, another link, a record of
    // another kind, and a new definition. With 13 cases this makes 52 reads, since the flag has to
    // be settled on each of these ways out.
    const char* const followers[] = {"", "\"Z\" extractionRecord;", "\"S\" styleRecord;",
                                     "\"E\" recordDefinition;"};
    for (const Case& c : cases)
        for (const char* follower : followers) {
            SCOPED_TRACE(std::string(c.statements) + " then " + follower);
            RecordDefinitionSet* read =
                ReadIntoNewSet(kHead + "\"L\" extractionRecord; " + c.statements + follower);
            ASSERT_NE(read, nullptr);
            const RecordDefinition* definition = &read->definitions->definition;
            // The link under test is the first entry even when "Z" follows, because the table is
            // sorted by name.
            const ExtractionRecord* link = definition->extractionRecords[0];
            ASSERT_NE(link, nullptr);
            ASSERT_EQ(FromPString(link->name), "L");
            EXPECT_EQ(link->resetStyles, c.expected);

            RecordDefinitionSet* again = ReadIntoNewSet(Write(definition));
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->definitions->definition.extractionRecords[0]->resetStyles, c.expected);
        }
}

TEST_F(DefinitionText, AFullExtractionTableSkipsTheNextGroupWhole) {
    std::string text = kHead;
    // Fills the table to its limit with links of type 1 that have no field. The extra group then
    // carries values that none of them has.
    for (int32 i = 0; i < kMaxExtractionRecords; ++i)
        text += "\"E" + std::to_string(i) + "\" extractionRecord; 1 type;";
    text += "\"Extra\" extractionRecord; 9 type; \"f\" field;";
    ASSERT_EQ(Read(text), noErr);
    RecordDefinition* d = &set->definitions->definition;
    EXPECT_EQ(CountExtractionRecords(d), kMaxExtractionRecords);
    // The statements of the rejected group must not fall through to the record opened before it.
    // If they did, the last link read would have type 9 and the field "f".
    for (int32 i = 0; i < kMaxExtractionRecords; ++i) {
        ASSERT_EQ(d->extractionRecords[i]->type, 1) << i;
        ASSERT_EQ(d->extractionRecords[i]->field[0], 0) << i;
    }
    ExtractionRecord* extra = nullptr;
    FindExtractionRecordByName(d, PStr("Extra"), &extra, noErr);
    EXPECT_EQ(extra, nullptr);
}

TEST_F(DefinitionText, AStyleRecordOfZeroPartsReadsBackTheSame) {
    RecordDefinition* d = NewOrders(set);
    StyleRecord* style = NewStyleRecord(set, PStr("Zero"));
    // Clears whatever values a new style record starts with. A value the writer left out because
    // it is zero would come back as the new record's own and not as zero.
    TLWZeroBytes(style->part, sizeof(style->part));
    ASSERT_TRUE(InsertStyleRecordByName(d, style));
    const std::string text = Write(d);
    RecordDefinitionSet* readSet = ReadIntoNewSet(text);
    ASSERT_NE(readSet, nullptr);
    ExpectSameDefinition(d, &readSet->definitions->definition);
}

// ---- writing rules ----

TEST_F(DefinitionText, BareValuesAreQuotedWhenTheyHoldASeparator) {
    struct Case {
        std::string signature;
        std::string written;
    };
    // Separators, spaces and tabs force quotes, but a lone apostrophe only needs a backslash. An
    // empty value needs quotes, or the statement would have no value at all. The NUL is escaped
    // because the reader drops a bare one.
    for (const Case& c : {Case{"TALVERNJNT", "TALVERNJNT"}, Case{"END ", "\"END \""}, Case{"a,b", "\"a,b\""},
                          Case{"a;b", "\"a;b\""}, Case{"a\tb", "\"a\tb\""}, Case{"it's", "it\\'s"},
                          Case{"", "\"\""}, Case{std::string("a\0b", 3), std::string("a\\\0b", 4)}}) {
        DefinitionValueBuffer buffer;
        // With 0 as the third argument the quotes are added only where the value calls for them.
        // The test for long values passes 1 and gets them in any case.
        ASSERT_EQ(QuoteDefinitionValue(&buffer, 1, 0, PStr(c.signature), noErr), noErr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.bytes), buffer.length), c.written)
            << c.signature;

        DefinitionNode* node = nullptr;
        ASSERT_EQ(CreateRecordDefinition(set, PStr("S"), PStr(c.signature), nullptr, nullptr, nullptr, &node,
                                         noErr),
                  noErr);
        const std::string text = Write(&node->definition);
        EXPECT_NE(text.find("\t" + c.written + " signature;\r\n"), std::string::npos) << c.signature;
        RecordDefinitionSet* readSet = ReadIntoNewSet(text);
        ASSERT_NE(readSet, nullptr) << c.signature;
        EXPECT_EQ(FromPString(readSet->definitions->definition.fixed.signature), c.signature);
        DisposeDefinitionSet(readSet, &ring);
        DeleteDefinitionNode(set, node);
    }
}

TEST_F(DefinitionText, LongValuesFitTheirBuffersOrFail) {
    // Every text the reader keeps can be written: 255 escaped bytes take 512.
    DefinitionValueBuffer buffer;
    // 255 quotes become 510 bytes when escaped, and the outer pair brings the total to 512. This
    // is the longest form of a Str255 value.
    EXPECT_EQ(QuoteDefinitionValue(&buffer, 1, 1, PStr(Repeat("\"", 255)), noErr), noErr);
    EXPECT_EQ(buffer.length, 512);

    char path[kDefinitionLineSize];
    const std::string slashes(1023, '\\');
    // 1023 backslashes take 2046 bytes, which still fit with the NUL. With quotes around them they
    // take 2048, and the call below fails for want of one more byte.
    EXPECT_EQ(QuotePathValue(path, 1, 0, slashes.c_str(), kDefinitionLineSize, noErr), noErr);
    EXPECT_EQ(std::strlen(path), 2046u);
    EXPECT_EQ(QuotePathValue(path, 1, 1, slashes.c_str(), kDefinitionLineSize, noErr), -1)
        << "no room for the NUL";
    // A status handed in that is already an error is returned as it is, so a row of calls can pass
    // the first error along. `WriteStatementLine` does the same with the 9 further down.
    EXPECT_EQ(QuotePathValue(path, 1, 1, slashes.c_str(), kDefinitionLineSize, 5), 5);

    RecordDefinition* d = NewOrders(set);
    std::strcpy(d->fixed.databaseFullPath, slashes.c_str());
    Handle handle = TLWNewHandle(0);
    // With a handle and no file number the text goes to memory. The full path is too long once it
    // is quoted, so the write stops there. The lines already appended stay in the handle and are
    // not taken back.
    EXPECT_EQ(WriteRecordDefinition(d, 0, handle, kWritePasswords, noErr), -1);
    // The bytes in the handle are copied by size and before it is disposed of, since they do not
    // have to end in a NUL.
    const std::string text(*handle, TLWGetHandleSize(handle));
    TLWDisposeHandle(handle);
    EXPECT_NE(text.find("databasePath;"), std::string::npos) << "the lines before the failure";
    EXPECT_EQ(text.find("lastUpdate"), std::string::npos) << "nothing after it";

    EXPECT_EQ(WriteStatementLine("x", 1, "kw", 0, 0, 0, nullptr, 9), 9);
    EXPECT_EQ(WriteStatementLine(std::string(2040, 'x').c_str(), 2040, "keyword", 0, 0, 0, nullptr, noErr),
              -1);
}

TEST_F(DefinitionText, ManyFieldsAreWrappedAtEightyBytes) {
    RecordDefinition* d = NewOrders(set);
    // Together with the two fields from `NewOrders` this makes 41. The last has a name of 31
    // letters, the longest possible, so a line also has to break before an item that is much wider
    // than the others.
    for (int16 i = 3; i <= 40; ++i)
        InsertFieldNameEntry(d, i, PStr("Field" + std::to_string(i)));
    InsertFieldNameEntry(d, 41, PStr(Repeat("W", 31)));
    const std::string text = Write(d);
    const std::string before = "\t0 lastUpdate;\r\n";
    const size_t start = text.find(before) + before.size();
    const size_t end = text.find(" fieldName;\r\n");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    size_t lines = 0;
    for (size_t at = start; at < end;) {
        const size_t lineEnd = text.find("\r\n", at);
        // The last line of the list is followed by the keyword and not by a line break, so it is
        // cut at `end`. The tab at the start of a line does not count towards the 80 bytes.
        const std::string line = text.substr(at, std::min(lineEnd, end) - at);
        ASSERT_EQ(line[0], '\t');
        EXPECT_LE(line.size() - 1, 80u) << line;
        if (lineEnd < end) {
            EXPECT_EQ(line.substr(line.size() - 2), ", ") << "continuation lines end after an item";
        }
        ++lines;
        at = lineEnd + 2;
    }
    // The items take about 570 bytes in all, which at 80 to a line makes at least eight lines. The
    // check only has to show that the list was really wrapped.
    EXPECT_GT(lines, 5u);
}

TEST_F(DefinitionText, AFailedFileWriteStopsWithItsStatus) {
    const std::string path = fRoaming.Path() + "/readonly.txt";
    ASSERT_EQ(TLWCreateFile(path.c_str(), 0, 0, nullptr, noErr), noErr);
    int16 refNum = 0;
    // The file is opened for reading only, so the first write to it fails. With a file number and
    // a null handle the output goes to the file.
    ASSERT_EQ(TLWOpenFile(path.c_str(), kTLWPermissionRead, &refNum, nullptr, noErr), noErr);
    EXPECT_EQ(WriteRecordDefinition(NewOrders(set), refNum, nullptr, kWritePasswords, noErr),
              kDefinitionWriteErr);
    TLWCloseFile(refNum);

    Handle handle = TLWNewHandle(0);
    // Allocation is switched off only around the one call. The handle already exists by then, so
    // what fails is its growth, and the switch is back before the check, which may itself need
    // memory.
    host::MemoryServiceControl::FailAllAllocations(true);
    const OSErr status = WriteStatementLine("x", 1, "kw", 0, 0, 0, handle, noErr);
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(status, kDefinitionHandleGrowErr);
    TLWDisposeHandle(handle);
}

TEST_F(DefinitionText, ReadingFromAFileFeedsItInChunks) {
    // The field names alone take more than 11,000 bytes, so the text spans more than one chunk and
    // a statement can be split between two of them. The token state has to carry the unfinished
    // part over.
    RecordDefinition* full = NewFullDefinition(set);
    const std::string path = fRoaming.Path() + "/Record Definitions";
    ASSERT_EQ(TLWCreateFile(path.c_str(), 0, 0, nullptr, noErr), noErr);
    int16 refNum = 0;
    ASSERT_EQ(TLWOpenFile(path.c_str(), kTLWPermissionReadWrite, &refNum, nullptr, noErr), noErr);
    ASSERT_EQ(WriteRecordDefinition(full, refNum, nullptr, kWritePasswords, noErr), noErr);
    TLWCloseFile(refNum);

    ASSERT_EQ(TLWOpenFile(path.c_str(), kTLWPermissionRead, &refNum, nullptr, noErr), noErr);
    RecordDefinitionSet* readSet = nullptr;
    ASSERT_EQ(NewDefinitionSet(PStr("Read"), &ring, &readSet, noErr), noErr);
    DefinitionTokenState state{};
    EXPECT_EQ(ReadDefinitionsStream(refNum, nullptr, readSet, &state, noErr), noErr);
    TLWCloseFile(refNum);
    ExpectSameDefinition(full, &readSet->definitions->definition);

    // A file that cannot be read.
    ASSERT_EQ(TLWOpenFile(path.c_str(), kTLWPermissionWrite, &refNum, nullptr, noErr), noErr);
    EXPECT_EQ(ReadDefinitionsStream(refNum, nullptr, readSet, &state, noErr), kDefinitionReadErr);
    TLWCloseFile(refNum);
}

// Allocations of the read, counted from its first byte: the token buffer, then each token's node and
// bytes, then what each statement allocates.
TEST_F(DefinitionText, MemoryFailuresWhileReadingGiveTheirStatus) {
    struct Case {
        int32 failing;
        OSErr status;
    };
    const Case cases[] = {
        {1, kDefinitionTokenMemoryErr}, {2, kDefinitionTokenNodeErr},     {3, kDefinitionTokenNodeErr},
        {6, kDefinitionMemoryErr},      {7, kRuleSetEmptyBlockErr},       {12, kDefinitionSignatureMemoryErr},
        {17, kSearchCriteriaMemoryErr}, {22, kExtractionRecordMemoryErr}, {27, kStyleRecordMemoryErr}};
    const std::string text = kHead + "\"S\" searchCriteria; \"E\" extractionRecord; \"Y\" styleRecord;";
    for (const Case& c : cases) {
        RecordDefinitionSet* local = nullptr;
        ASSERT_EQ(NewDefinitionSet(PStr("Case"), &ring, &local, noErr), noErr);
        Handle handle = TLWNewHandle(0);
        TLWAppendBytesToHandle(text.data(), handle, static_cast<int32>(text.size()));
        DefinitionTokenState state{};
        // Switched on after the set and the handle have been made and filled, so that the count
        // starts with the read. An allocation added to the reader moves the numbers in the table
        // above.
        host::MemoryServiceControl::FailNthAllocation(c.failing);
        EXPECT_EQ(ReadDefinitionsStream(0, handle, local, &state, noErr), c.status) << c.failing;
        host::MemoryServiceControl::FailNthAllocation(0);
        // A failed read must release the tokens it has gathered and not leave them to the caller.
        EXPECT_EQ(state.stack, nullptr);
        TLWDisposeHandle(handle);
        DisposeDefinitionSet(local, &ring);
    }
}
} // namespace

// A hand-made file is read on past its mistakes, but the first one is kept with its line and word so
// that the user can be told where to look.
TEST_F(DefinitionText, TheFirstMistakeOfAHandMadeTextIsKeptWithItsLineAndWord) {
    const std::string head = "\"Mine\" recordDefinition;\n\tTALVERNJNT signature;\n";
    struct Case {
        const char* name;
        std::string text;
        DefinitionTextProblemKind kind;
        int32 line;
        const char* word;
    } cases[] = {
        {"as written", head + "\t0 lastUpdate;\n\t\"Name\" keyField;\n", kDefinitionTextRead, 0, ""},
        {"misspelled keyword", head + "\t\"/d/p.csv\" databseFullPath;\n\t0 lastUpdate;\n",
         kDefinitionUnknownWord, 3, "databseFullPath"},
        {"missing semicolon, LF", head + "\t0 lastUpdate\n\t\"Name\" keyField;\n",
         kDefinitionMissingSemicolon, 3, "lastUpdate"},
        {"missing semicolon, CR LF, blank line after", head + "\t0 lastUpdate \r\n\r\n\"Name\" keyField;\r\n",
         kDefinitionMissingSemicolon, 3, "lastUpdate"},
        {"missing semicolon, no indentation", head + "\t0 lastUpdate\n\"Name\" keyField;\n",
         kDefinitionMissingSemicolon, 3, "lastUpdate"},
        {"cut statement at the end", head + "\t0 lastUpdate;\n\t\"Name\" keyField\n", kDefinitionCutStatement,
         4, "keyField"},
        {"open quote", head + "\t0 lastUpdate;\n\t\"Name keyField;\n\t1 dataType;\n", kDefinitionOpenQuote, 4,
         ""},
        {"first of two mistakes", head + "\tfoo bar;\n\t0 lastUpdate\n\t1 dataType;\n",
         kDefinitionUnknownWord, 3, "bar"},
        // A keyword as a value on its statement's own line (a key field named like a keyword) is no
        // mistake; neither is a quoted keyword or a keyword inside a quoted value that spans lines.
        {"keyword as a value", head + "\tfileType keyField;\n\t\"lastUpdate\"\n\t\"x\" httpDataSourceName;\n",
         kDefinitionTextRead, 0, ""},
        {"multi-line quoted value", head + "\t\"x\n\tlastUpdate\n\t\" httpDataSourceName;\n",
         kDefinitionTextRead, 0, ""},
    };
    for (const Case& c : cases) {
        // The result is checked for being non-null, because these mistakes do not make the read
        // fail. They are reported only through the problem record.
        EXPECT_NE(ReadIntoNewSet(c.text), nullptr) << c.name;
        // Belongs to the most recent read, so it has to be looked at before the next one. Cases
        // without a mistake come after cases with one, so each read must also start with a clear
        // record.
        const DefinitionTextProblem& problem = LastDefinitionTextProblem();
        EXPECT_EQ(problem.kind, c.kind) << c.name;
        EXPECT_EQ(problem.line, c.line) << c.name;
        EXPECT_STREQ(problem.word, c.word) << c.name;
    }
    // The statements around the mistakes were read on.
    RecordDefinitionSet* readSet =
        ReadIntoNewSet(head + "\t\"/d/p.csv\" databseFullPath;\n\t7 lastUpdate;\n");
    ASSERT_NE(readSet, nullptr);
    ASSERT_NE(readSet->definitions, nullptr);
    // The misspelled statement is dropped with its value, and the next one takes effect as usual.
    EXPECT_EQ(readSet->definitions->definition.fixed.lastUpdate, 7);
}
