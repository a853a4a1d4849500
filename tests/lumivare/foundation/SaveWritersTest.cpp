// Each writer of a user's file goes through the one safe save: with a link planted under every name its
// temporary file could take first (and under the fixed names writers once used), the file is written and
// what the links lead to is untouched. A start removes the temporary files killed saves and index builds
// left in the plug-ins' folders, and keeps those of a process still running and a user's like-named file.
#include "EndedProcess.h"
#include "FolderEntries.h"
#include "IDFile.h"
#include "InProgramLumivare.h"
#include "InterruptedSaves.h"
#include "PascalString.h"
#include "UIScript.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/LVTRNumberingFile.h"
#include "merge/batch/BatchListFile.h"
#include "merge/output/OutputFonts.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {
namespace fs = boost::filesystem;

// Runs the plug-in inside the test program and releases the definition sets itself. The ring goes
// before the base teardown, and gCurrentDefinition is cleared with it so that no pointer into the
// released sets is left for a later test.
class SaveWriters : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }
    void TearDown() override {
        DisposeDefinitionRing(&gDefinitionSets);
        gCurrentDefinition = nullptr;
        InProgramLumivare::TearDown();
    }

    std::string ConfigFolder() const { return fRoaming.Path() + "/Talvern/Config"; }
    std::string LumivareFolder() const { return fRoaming.Path() + "/Talvern/Lumivare"; }

    // The links are planted in fWork or the plug-ins' folders, while the file they lead to lies in
    // fElsewhere. A change to that file can therefore come only through a link.
    TempFolder fWork{"lumivare-save-writers"};
    TempFolder fElsewhere{"lumivare-save-victim"};
};

// Every row runs through the same steps: plant the links, write, look at the victim, the target
// and the links, then take the links away. A new writer needs just a row with its target path and
// a call that returns whether it succeeded.
TEST_F(SaveWriters, NoWriterWritesThroughALinkPlantedAtItsTemporaryNames) {
    const std::string victim = fElsewhere.Path() + "/victim";
    const std::string fonts = fWork.Make("fonts");
    WriteWholeFile(fonts + "/Face.otf", "font bytes");
    const std::string fontCopies = fWork.Make("font copies");

    // An empty expected text means the exact bytes are not compared; the loop then checks only
    // that the target does not hold the victim's text.
    struct Writer {
        const char* name;
        std::string target;
        std::vector<std::string> formerTemporaries; // names beside the target writers used to write through
        std::function<bool()> write;
        std::string expected;
    };
    const Writer writers[] = {
        {"record definitions",
         LumivareFolder() + "/Record Definitions",
         {"rds.tmp", "ZK319604.TMP"},
         [] {
             uint8 answer = 0;
             Str255 name = {0};
             // The || loads a set only when none is current, so after the load ahead of the loop
             // this row saves the set already in memory.
             GetCurrentDefinitionSet() || LoadCurrentDefinitions(0, &answer, name, noErr);
             GetCurrentDefinitionSet()->changed = 1;
             return SaveCurrentDefinitions(noErr) == noErr;
         },
         ""},
        {"a definitions export",
         fWork.Path() + "/exported.ddf",
         {"rds.tmp", "ZK319604.TMP"},
         [this] {
             return SaveDefinitionSetAs(GetCurrentDefinitionSet(), (fWork.Path() + "/exported.ddf").c_str(),
                                        noErr) == noErr;
         },
         ""},
        {"preferences",
         ConfigFolder() + "/Lumivare.prf",
         {},
         [] {
             // No result is taken from this save, so the true below proves nothing by itself. For
             // this row the checks on the target, the victim and the links decide.
             SavePrefsFile();
             return true;
         },
         ""},
        {"a numbering file",
         fWork.Path() + "/numbers.txt",
         {"numbers.txt.lvtmp"},
         [this] {
             // Start 1 and end 2 give the expected text: the heading "Number", then 1 and 2, each
             // line ended by CR LF. The path has to be announced before WriteNumberingFile runs,
             // because the call itself takes none.
             std::strcpy(gMergePrefs.numberingStart, "1");
             std::strcpy(gMergePrefs.numberingEnd, "2");
             host::ExpectFileSave(fWork.Path() + "/numbers.txt");
             return WriteNumberingFile() == 0;
         },
         "Number\r\n1\r\n2\r\n"},
        {"a batch list",
         fWork.Path() + "/batch.txt",
         {},
         [this] {
             // The expected text comes from FormatBatchListText with the same two paths, so this
             // row checks that the text reaches the file whole, not how it is laid out.
             return WriteBatchListFile(fWork.Path() + "/batch.txt", {"/a.indd", "/b.indd"});
         },
         FormatBatchListText({"/a.indd", "/b.indd"})},
        {"a copied font",
         fontCopies + "/Face.otf",
         {},
         [&] {
             // The whole folder is copied, but the target is the one font in it, so the links are
             // planted beside the copy and not beside the source.
             PMString error;
             return CopyFolderTree(IDFile(fonts), IDFile(fontCopies), 0, error) == 0;
         },
         "font bytes"},
    };
    // The definitions set the saves write.
    uint8 answer = 0;
    Str255 name = {0};
    // Both definition rows use the current set, and the export passes it on without loading one. A
    // failed load ends the test here, before any row runs.
    ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);

    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        // The victim is rewritten for each writer, so one that damages it does not make the rows
        // after it fail too.
        WriteWholeFile(victim, "not yours");
        const fs::path target(writer.target);
        std::vector<std::string> links = writer.formerTemporaries;
        // Attempts 0 to 3 are taken under this process's own id, because the writers run in this
        // process and their temporary names carry that id.
        for (int attempt = 0; attempt < 4; ++attempt)
            links.push_back(host::SaveTemporaryName(target.filename().string(), ::getpid(), attempt));
        // The target's folder may not exist yet, and a link cannot be created in a missing folder.
        fs::create_directories(target.parent_path());
        for (const std::string& link : links)
            fs::create_symlink(victim, target.parent_path() / link);

        EXPECT_TRUE(writer.write());
        EXPECT_EQ(ReadWholeFile(victim), "not yours");
        // symlink_status looks at the name itself. Plain status would follow a link and report the
        // victim, a regular file, so a target that had become a link would pass.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << "the file itself is written";
        if (!writer.expected.empty())
            EXPECT_EQ(ReadWholeFile(writer.target), writer.expected);
        else
            EXPECT_NE(ReadWholeFile(writer.target), "not yours");
        for (const std::string& link : links) {
            // A writer that deleted a link to reuse its name, or renamed the link over the target,
            // fails here even though the victim is unchanged.
            EXPECT_TRUE(fs::is_symlink(target.parent_path() / link)) << link << " is left as it was";
            // Removing a link leaves the file it leads to in place.
            fs::remove(target.parent_path() / link);
        }
    }
}

// Nine files go into each of four folders: six leftovers, two of the user's and one of a running
// process. After the next start the six must be gone and the other three unchanged.
TEST_F(SaveWriters, AStartRemovesTheTemporaryFilesOfKilledSavesInThePlugInFolders) {
    const long ended = EndedProcess();
    // The parent process is still running and is not this one, so its file stands for a save in
    // progress elsewhere.
    const std::string running = host::SaveTemporaryName("Lumivare.prf", static_cast<long>(::getppid()), 0);
    const std::vector<std::string> folders = {ConfigFolder(), LumivareFolder(),
                                              LumivareFolder() + "/Index Files",
                                              LumivareFolder() + "/TransTable"};
    const std::vector<std::string> leftovers = {host::SaveTemporaryName("Lumivare.prf", ended, 0),
                                                host::SaveTemporaryName("Record Definitions", ended, 2),
                                                host::SaveTemporaryName("ix", ended, 0),
                                                host::SaveTemporaryName("idx2", ended, 0),
                                                host::SaveTemporaryName("idx4", ended, 0),
                                                host::SaveTemporaryName("Standard Template.txt", ended, 0)};
    // The second name has the shape of a temporary file and carries the ended process's id. Only
    // its base name, notes, sets it apart from the leftovers, so a sweep that went by shape and id
    // alone would delete it.
    const std::vector<std::string> users = {"notes.tmp", ".notes." + std::to_string(ended) + "-0.tmp"};
    for (const std::string& folder : folders) {
        fs::create_directories(folder);
        for (const std::string& name : leftovers)
            WriteWholeFile(folder + "/" + name, "half");
        for (const std::string& name : users)
            WriteWholeFile(folder + "/" + name, "user's");
        WriteWholeFile(folder + "/" + running, "being written");
    }

    // The files were planted while a session was running, so it takes a new start to sweep them.
    EndSession();
    StartHost();

    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        const std::set<std::string> entries = FolderEntries(folder);
        for (const std::string& name : leftovers)
            EXPECT_EQ(entries.count(name), 0u) << name;
        // Comparing the contents shows both that the file is still there and that it was not
        // rewritten.
        for (const std::string& name : users)
            EXPECT_EQ(ReadWholeFile(folder + "/" + name), "user's") << name;
        EXPECT_EQ(ReadWholeFile(folder + "/" + running), "being written");
    }
}
} // namespace
