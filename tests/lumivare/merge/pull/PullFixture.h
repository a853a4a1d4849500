// A template for the pull: a definition "Catalog" (Id, Name, City, Price, Extra; key field Id) over a
// data file, made current and opened; its variable links; a document whose stories the tests tag; and
// a pull over them that shows its progress total. A merge that writes into the document is running.
#pragma once

#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TextBuilding.h"
#include "UIScript.h"

#include "IAttributeStrand.h"
#include "IImportFlags.h"
#include "data/DefinitionFixture.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkTagCodec.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/callbacks/firston/LVTRFirstOnLinkTracker.h"

#include <cstring>
#include <string>

// Builds, for each test, the global state a pull reads, then offers helpers that tie stories to
// it. SetUp() fills the preferences, definition ring and data source in that order; a test then
// encodes a link with Link() and TagLink(), runs a PullProbe and reads the story back with
// LinkedText(), TagIDAt() or LinkAt(). The merge state, preferences, definition sets and current
// definition name are globals, so TearDown() clears what would otherwise point into this fixture.
class PullFixture : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // Defaults are loaded first because the assignments below override some of them; in the
        // other order the defaults could replace the values the tests rely on.
        SetPrefsDefaults(0);
        gOperatingMode = 0;
        InitMergeState();
        // Set after InitMergeState(), since resetting the state later could drop the flag again.
        gMergeState.mergeRunning = 1;
        gMergePrefs.checkDataFileLayout = 0;
        gMergePrefs.headerOption = 0;
        gMergePrefs.rulesEnabled = 0;
        gMergePrefs.trimTextSelections = 0;
        // Every substitute is switched off before one is enabled, so the no-match text "?" is the
        // sole replacement a pull starts with. A test that needs another calls SetSubstitute()
        // itself.
        for (auto& entry : gMergePrefs.textSubstitutes.entries)
            entry.enabled = 0;
        SetSubstitute(kSubstituteNoMatch, "?");
        host::UIScript::Reset();
        InterfacePtr<IImportFlags> flags(
            static_cast<IImportFlags*>(QueryPreferences(IID_IIMPORTFLAGS, nullptr)));
        if (flags)
            flags->SetSecondFlag(kTrue);

        // A failed ASSERT in SetUp() makes googletest skip the test body but still call
        // TearDown(), which therefore has to cope with a fixture that is only partly built.
        ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &ring, &set, noErr), noErr);
        gDefinitionSets = ring;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
        DefinitionNode* node = nullptr;
        ASSERT_EQ(
            CreateRecordDefinition(set, PStr("Catalog"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
            noErr);
        definition = &node->definition;
        const char* fields[] = {"Id", "Name", "City", "Price", "Extra"};
        // Field numbers are one-based: Id is 1 and Extra is 5, in the same order as the columns of
        // the data rows below.
        for (int16 i = 0; i < 5; ++i)
            InsertFieldNameEntry(definition, static_cast<int16>(i + 1), PStr(fields[i]));
        SetPString(definition->fixed.keyField, sizeof(Str31), "Id");
        definition->fixed.fileType = 1;
        definition->fixed.osType = 2;
        AddExtraction("Name", "Name");
        // The City extractions read one field and differ in nodata and deleteline, so a test can
        // compare the settings on the same record. Record 2 has an empty City and reaches the
        // no-data case; record 1, with Oslo, does not.
        AddExtraction("City0", "City")->nodata = 0;
        AddExtraction("City1", "City")->nodata = 1;
        AddExtraction("City2", "City")->nodata = 2;
        ExtractionRecord* line = AddExtraction("City2Line", "City");
        line->nodata = 2;
        line->deleteline = 1;
        ExtractionRecord* always = AddExtraction("City2Always", "City");
        always->nodata = 2;
        always->deleteline = 2;
        ExtractionRecord* own = AddExtraction("City3", "City");
        own->nodata = 3;
        SetPString(own->nodatastring, sizeof(Str31), "none");
        AddExtraction("Locked", "Name")->locked = 1;
        SetPString(AddExtraction("Job", "Name")->dataFunction, sizeof(Str31), "_JOBCOUNT");
        SetPString(AddExtraction("Zip", "Extra")->dataFormat, sizeof(Str31), "_BARCODE_POSTNET");
        AddExtraction("Rich", "Extra")->importFilter = 2;
        AddExtraction("Magic", "Id");
        AddExtraction("File", "Extra")->isafile = 1;
        AddExtraction("Price", "Price");
        // This style shares the name "Price" with an extraction. The two are kept by separate
        // insert and find calls, so Style() and Extraction("Price") return different records.
        StyleRecord* style = NewStyleRecord(set, PStr("Price"));
        ASSERT_TRUE(style && InsertStyleRecordByName(definition, style));
        TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Catalog"), 256);
        // Record 4 names this file in Extra, which the "File" extraction reads as a file. Record 5
        // names missing.txt, which SetUp() never writes, for the case where the file is absent.
        WriteWholeFile(data.Path() + "/notes.txt", "From a file");
        // Columns are Id, Name, City, Price, Extra. Record 3's Name holds malformed UTF-8: C3 is
        // not followed by a continuation byte and FF is never valid, while E2 82 AC is a proper
        // euro sign. Records 10 to 19 vary the Price alone, from "12.99" to ".50", "12.99 each"
        // and a value ending in the stray byte 80. When editing, keep a character that is not a
        // hex digit after each \x escape, or it becomes part of the escape.
        WriteData(
            std::string("1,Anna,Oslo,12.99,12345\n2,Bruno,,0.50,{\\rtf1 Hi {\\b "
                        "Bold}}\n3,\xC3(\xFF\xE2\x82\xAC,x,1.00,z\n"
                        "10,,,12.99,\n11,,,0.50,\n12,,,12.00,\n13,,,12.50,\n14,,,12.99 each,\n15,,,12.999,\n"
                        "16,,,9,\n17,,,99,\n18,,,.50,\n19,,,12.99\x80,\n") +
            "4,,,," + data.Path() + "/notes.txt\n5,,,," + data.Path() + "/missing.txt\n");

        document = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(document, nullptr);
        database = GetDataBase(document);
    }
    void TearDown() override {
        // Sources are shut down while the definition still exists, and the global is cleared
        // before the ring is disposed, so it never points to a freed ring.
        ShutdownDataSources(noErr);
        gDefinitionSets = nullptr;
        DisposeDefinitionRing(&ring);
        // The name is a Pascal string whose first byte is its length, so a zero there makes it
        // empty.
        GetCurrentDefinitionName()[0] = 0;
        InitMergeState();
        LastStatus = 0;
        currentFirstOnTracker = nullptr;
        InProgramLumivare::TearDown();
    }

    // Replaces the data file by the text and opens it again.
    void WriteData(const std::string& csv) {
        // May be called again within a test. The old source is closed and its pointer cleared
        // first, so an ASSERT that fails below leaves null rather than a stale pointer. Such a
        // failure returns from this helper alone, not from the test that called it.
        ShutdownDataSources(noErr);
        source = nullptr;
        // The counter gives each call a new file, catalog1.csv, then catalog2.csv, so no call
        // overwrites an earlier one.
        const std::string path = data.Path() + "/catalog" + std::to_string(++dataFiles) + ".csv";
        WriteWholeFile(path, csv);
        int16 answer = 0;
        ASSERT_EQ(OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, nullptr, nullptr, noErr,
                                              path.c_str()),
                  noErr);
        ASSERT_NE(source, nullptr);
        TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, source->indexPath,
                             std::strlen(source->indexPath));
        // The definition is passed by address, so the call can replace it. Look records up again
        // through Extraction() or Style() after WriteData() instead of keeping earlier pointers.
        ASSERT_EQ(SyncDefinitionWithDataSource(PStr("Catalog"), source, &definition, noErr), noErr);
        ASSERT_NE(definition, nullptr);
    }

    static void SetSubstitute(SubstituteTextIndex which, const std::string& text) {
        // Empty text disables the entry; any other text enables it.
        gMergePrefs.textSubstitutes.entries[which].enabled = text.empty() ? 0 : 1;
        SetPString(gMergePrefs.textSubstitutes.entries[which].text, 256, text);
    }

    // Uses EXPECT rather than ASSERT because googletest's fatal assertions need a function that
    // returns void. The record is returned so that callers can set further options on it.
    ExtractionRecord* AddExtraction(const std::string& name, const std::string& field) {
        ExtractionRecord* record = NewExtractionRecord(set, PStr(name));
        EXPECT_NE(record, nullptr);
        SetPString(record->field, sizeof(Str31), field);
        EXPECT_TRUE(InsertExtractionRecordByName(definition, record));
        return record;
    }
    // The definition's own record of the name (the one the pull reads).
    ExtractionRecord* Extraction(const std::string& name) {
        ExtractionRecord* record = nullptr;
        FindExtractionRecordByName(definition, PStr(name), &record, noErr);
        EXPECT_NE(record, nullptr) << name;
        return record;
    }
    StyleRecord* Style() {
        StyleRecord* record = nullptr;
        FindStyleRecordByName(definition, PStr("Price"), &record, noErr);
        EXPECT_NE(record, nullptr);
        return record;
    }

    static dbLinkRec Link(const std::string& extraction, const std::string& key) {
        dbLinkRec link{};
        SetPString(link.extractionRecord, sizeof link.extractionRecord, extraction);
        SetPString(link.key, sizeof link.key, key);
        return link;
    }
    static ErrorCode TagLink(ITextModel* story, int32 start, int32 length, const dbLinkRec& link,
                             const char* owner = "Tessaro", int32 id = 1) {
        Ptr blob = nullptr;
        EXPECT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
        // The length is taken from the block itself, so zero bytes inside the encoded link survive
        // the copy. The copy is made before the block is disposed.
        const std::string bytes(blob, TLWGetPtrSize(blob));
        TLWDisposePtr(blob);
        return text_building::Tag(story, start, length, owner, id, bytes);
    }
    InterfacePtr<ITextModel> FramedStory(const std::string& text) {
        return text_building::NewFrameStory(document, text);
    }

    // Returns a null pointer where the character has no data tag; callers test for that.
    // InterfacePtr takes over the reference that each Query call hands out.
    static InterfacePtr<IDataTagAttr> TagAt(ITextModel* story, int32 at) {
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        return InterfacePtr<IDataTagAttr>(
            static_cast<IDataTagAttr*>(runs->QueryOverride(at, kDataTagAttrBoss, IID_IDATATAGATTR, nullptr)));
    }
    // The story's characters, "." for each that carries no link of the VDP mode's owner.
    static std::string LinkedText(ITextModel* story) {
        std::string linked;
        // One step per UTF-16 unit. In "Hi Anna" with the name tagged, the first seven positions
        // give "...Anna". A tag from another owner also gives ".".
        for (int32 i = 0; i < story->TotalLength(); ++i) {
            InterfacePtr<IDataTagAttr> tag = TagAt(story, i);
            const bool ours = tag && tag->GetOwner().IsEqual(PMString("Tessaro", PMString::kNoTranslate));
            linked += ours ? WideString(std::u16string(1, story->GetChar(i))).GetUTF8String() : ".";
        }
        return linked;
    }
    static int32 TagIDAt(ITextModel* story, int32 at) {
        InterfacePtr<IDataTagAttr> tag = TagAt(story, at);
        // -1 stands for no tag, so tests should not use it as a link id.
        return tag ? *tag->GetUniqueID() : -1;
    }
    static dbLinkRec LinkAt(ITextModel* story, int32 at) {
        dbLinkRec link{};
        InterfacePtr<IDataTagAttr> tag = TagAt(story, at);
        // A missing tag fails the test but still returns, with the link left zeroed.
        EXPECT_TRUE(tag);
        if (tag)
            DecodeLinkTag(static_cast<Ptr>(tag->CopyData()), 1, &link, noErr);
        return link;
    }

    // The pull over the fixture's definition and source, with its progress total in view.
    class PullProbe : public LVTRPullStoryCallback {
    public:
        // The definition and source pointers are taken at construction, so create the probe after
        // the last WriteData() call, which closes the earlier source.
        PullProbe(PullFixture* fixture, int32 progressTotal, ConstStringPtr key = nullptr, int16 utf8 = 0)
            : LVTRPullStoryCallback(0, progressTotal, PMString(), nullptr, nullptr, nullptr,
                                    fixture->definition, fixture->source, 0, key, utf8) {}
        // Exposes the inherited running total, which starts from the progressTotal given to the
        // constructor.
        int32 Total() const { return total; }
    };

    TempFolder data{"lumivare-pull"};
    int32 dataFiles = 0;
    RecordDefinitionSet* ring = nullptr;
    RecordDefinitionSet* set = nullptr;
    RecordDefinition* definition = nullptr;
    OpenSource* source = nullptr;
    IDocument* document = nullptr;
    IDataBase* database = nullptr;
};
