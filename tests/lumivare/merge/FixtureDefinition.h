// A host running the main plug-in with one definition of tests/fixtures/lumivare/merge/NAME.ddf
// current, in a set of its own, and opened on NAME.csv (copied into a temporary folder); what the
// merge fixtures of record duplication and field values start from.
#pragma once

#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TempFolder.h"

#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/DefinitionText.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>
#include <string>

class FixtureDefinitionTest : public InProgramLumivare {
protected:
    explicit FixtureDefinitionTest(const char* folderPrefix) : data(folderPrefix) {}

    // Starts the plug-in on default preferences and an idle merge state; the set is empty.
    void StartWithEmptySet() {
        StartWithLumivare();
        SetPrefsDefaults(0);
        gMergePrefs.checkDataFileLayout = 0;
        gMergePrefs.headerOption = 0;
        InitMergeState();
        ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &ring, &set, noErr), noErr);
        gDefinitionSets = ring;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
    }
    // Reads NAME.ddf into the set, makes its first definition (`definitionName`) current and opens it on
    // NAME.csv.
    void LoadDefinition(const std::string& file, const char* definitionName) {
        LoadDefinitionText(ReadWholeFile(FixturePath("lumivare/merge/" + file + ".ddf")), file + ".csv",
                           ReadWholeFile(FixturePath("lumivare/merge/" + file + ".csv")), definitionName);
    }
    // The same from a definitions text and the data file's name and bytes.
    void LoadDefinitionText(const std::string& text, const std::string& dataName,
                            const std::string& dataBytes, const char* definitionName) {
        Handle handle = TLWNewHandle(static_cast<uint32>(text.size()));
        std::memcpy(*handle, text.data(), text.size());
        DefinitionTokenState state{};
        ASSERT_EQ(ReadDefinitionsStream(0, handle, set, &state, noErr), noErr);
        TLWDisposeHandle(handle);
        ASSERT_NE(set->definitions, nullptr);
        definition = &set->definitions->definition;
        TLWCopyPStringMax(GetCurrentDefinitionName(), PStr(definitionName), 256);

        const std::string dataPath = data.Path() + "/" + dataName;
        WriteWholeFile(dataPath, dataBytes);
        int16 answer = 0;
        ASSERT_EQ(OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, nullptr, nullptr, noErr,
                                              dataPath.c_str()),
                  noErr);
        ASSERT_NE(source, nullptr);
        TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, source->indexPath,
                             std::strlen(source->indexPath));
        ASSERT_EQ(SyncDefinitionWithDataSource(PStr(definitionName), source, &definition, noErr), noErr);
        ASSERT_NE(definition, nullptr);
    }
    // Closes the sources and drops the set before the host stops.
    void ReleaseDefinition() {
        ShutdownDataSources(noErr);
        gDefinitionSets = nullptr;
        GetCurrentDefinitionName()[0] = 0;
        DisposeDefinitionRing(&ring);
    }

    TempFolder data;
    RecordDefinitionSet* ring = nullptr;
    RecordDefinitionSet* set = nullptr;
    RecordDefinition* definition = nullptr;
    OpenSource* source = nullptr;
};
