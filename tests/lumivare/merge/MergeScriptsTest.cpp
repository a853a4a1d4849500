// The merge's scripts, run by a fake scripting module: where option, pre-processing and session scripts
// are found, the order session scripts run in, the "mode" argument, and what the merge takes from a
// pre-processing script's result text.
#include "merge/output/MergeScripts.h"
#include "foundation/prefs/LVTROperatingMode.h"

#include "FakeModule.h"
#include "IScriptArgs.h"
#include "ISession.h"
#include "InProgramLumivare.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Runs the merge's script calls against files laid out in a temporary install folder, with a fake
// module registered under this ID in place of the scripting engine. The files hold a placeholder
// line, as the fake never opens them. Recorder notes folder, name and arguments of each request in
// fRuns and writes the prepared ScriptAnswer into the request's slots; a test then compares the
// runs and the status. The module is there just while its ScopedFakeModule lives, so the case
// without an engine can be tried too. The operating mode is a global that steers folders and
// arguments, so the fixture saves and restores it.
constexpr PMIID kScriptingIID{0x12D800};

// One run the fake module was asked for: the folder's path and the script's name.
struct ScriptRun {
    std::string folder;
    std::string name;
    std::string mode; // the "mode" argument while it ran; "-" when there were other arguments too
};

// What the fake module answers: a status, and a result text (its bytes, then the length it reports).
struct ScriptAnswer {
    int16 status = 0;
    // When false, the slots for the text and its length are left untouched, as by a script that
    // returns nothing.
    bool giveText = false;
    std::string text;
    // Kept apart from the size of the text so that a test can report a length that is too long,
    // too short or negative.
    int32 reportedLength = 0;
};

class MergeScripts : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fSavedMode = gOperatingMode;
        gOperatingMode = 0;
    }
    void TearDown() override {
        gOperatingMode = fSavedMode;
        InProgramLumivare::TearDown();
    }

    std::string App(const std::string& relative) const { return fInstall.Path() + "/" + relative; }
    // Makes the parent folders as needed, so a test lists just the files it wants. Folder, below,
    // makes directories whose names look like scripts.
    std::string File(const std::string& relative) const {
        const std::string path = App(relative);
        boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
        WriteWholeFile(path, "// script\n");
        return path;
    }
    void Folder(const std::string& relative) const { boost::filesystem::create_directories(App(relative)); }

    // A scripting module that records every run and gives `answer`.
    ModuleHandler Recorder(const ScriptAnswer& answer = {}) {
        // The answer is copied into the handler because the argument is often a temporary that is
        // gone before the first call. The fixture is held by pointer, so the module must not
        // outlive it.
        return [this, answer](ModuleCallBlock* block) {
            // The status arrives as -1, so a request nobody handles reads as a failure. That is
            // the -1 seen below when no module is registered.
            EXPECT_EQ(block->status, -1);
            EXPECT_EQ(block->selector, 1201);
            auto& data = *static_cast<ModuleDataBlock*>(block->data);
            // The name is a Pascal string: byte 0 is the length and the characters follow it. Slot
            // 4 holds the folder, and slots 2 and 3 take the result text and its length.
            const auto* name = static_cast<const uint8*>(GetModuleSlot(data.slots, 1));
            const auto* folder = static_cast<const IDFile*>(GetModuleSlot(data.slots, 4));
            ScriptRun run{folder ? folder->GetPath() : "", std::string(name + 1, name + 1 + name[0]), ""};
            // The arguments live on the session and can change after the run, so they are read
            // while the script would be running.
            InterfacePtr<IScriptArgs> args(GetExecutionContextSession(), UseDefaultIID());
            run.mode = args->GetCount() == 1
                           ? args->Get(PMString("mode", PMString::kNoTranslate)).GetUTF8String()
                           : "-";
            fRuns.push_back(run);
            if (answer.giveText) {
                // Sized to the real text, not to the reported length, so that the two can
                // disagree. The handle is passed to the caller through slot 2 and not freed here.
                Handle text = TLWNewHandle(static_cast<uint32>(answer.text.size()));
                if (!answer.text.empty())
                    std::memcpy(*text, answer.text.data(), answer.text.size());
                *static_cast<Handle*>(GetModuleSlot(data.slots, 2)) = text;
                *static_cast<int32*>(GetModuleSlot(data.slots, 3)) = answer.reportedLength;
            }
            // Set whether or not a text was given, so a failed run can carry a text as well.
            block->status = answer.status;
        };
    }
    std::vector<std::string> RunNames() const {
        std::vector<std::string> names;
        for (const ScriptRun& run : fRuns)
            names.push_back(run.name);
        return names;
    }

    std::vector<ScriptRun> fRuns;
    int16 fSavedMode = 0;
};

TEST_F(MergeScripts, OptionScriptsPreferTheSourceAndTheModeFolder) {
    const std::string vdp = App("Plug-Ins/Talvern/Options/VDP");
    const std::string catalog = App("Plug-Ins/Talvern/Options/Catalog");
    const std::string custom = App("Plug-Ins/Talvern/Options/Custom");
    File("Plug-Ins/Talvern/Options/VDP/a.jsx");
    File("Plug-Ins/Talvern/Options/VDP/a.jsxbin");
    File("Plug-Ins/Talvern/Options/VDP/only.jsxbin");
    File("Plug-Ins/Talvern/Options/Custom/a.jsx");
    File("Plug-Ins/Talvern/Options/Custom/b.jsxbin");
    File("Plug-Ins/Talvern/Options/Catalog/b.jsx");
    // This file really exists one level above the VDP folder, so "../outside.jsx" is refused for
    // leaving the folder and not for want of a file.
    File("Plug-Ins/Talvern/Options/outside.jsx");
    Folder("Plug-Ins/Talvern/Options/VDP/dir.jsx");
    // Mode 0 searches VDP and then Custom; mode 1 searches Catalog and then Custom. Asking for
    // "b.jsxbin" in mode 0 reaches the compiled file in Custom, while in mode 1 the source b.jsx
    // in Catalog comes first. The name is rewritten to the file found, and on failure both name
    // and folder stay as given.
    const struct {
        int16 mode;
        const char* name;
        int16 result;
        const char* found;
        std::string folder;
    } cases[] = {
        {0, "a.jsxbin", 0, "a.jsx", vdp},
        {0, "a.jsx", 0, "a.jsx", vdp},
        {0, "only.jsxbin", 0, "only.jsxbin", vdp},
        {0, "b.jsxbin", 0, "b.jsxbin", custom},
        {1, "b.jsxbin", 0, "b.jsx", catalog},
        {1, "a.jsxbin", 0, "a.jsx", custom},
        {0, "missing.jsx", kScriptFileNotFound, "missing.jsx", ""},
        {0, "dir.jsx", kScriptFileNotFound, "dir.jsx", ""},
        {0, "../outside.jsx", kScriptFileNotFound, "../outside.jsx", ""},
        {0, "", kScriptFileNotFound, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.mode));
        gOperatingMode = c.mode;
        PMString name = PMString::FromUTF8(c.name, PMString::kNoTranslate);
        IDFile folder(std::string("untouched"));
        EXPECT_EQ(FindScriptFile(name, folder), c.result);
        EXPECT_EQ(name.GetUTF8String(), c.found);
        EXPECT_EQ(folder.GetPath(), c.result == 0 ? c.folder : "untouched");
    }
}

TEST_F(MergeScripts, SessionScriptsRunInNameOrderSkippingHiddenFilesAndFolders) {
    const std::string session = App("Scripts/Scripts Panel/Talvern/Session");
    // Case is ignored when sorting: by byte value B.jsx would come before a.jsxbin. A.jsx.bak
    // still counts as a script, while the hidden file, the text file and the name that is not
    // valid UTF-8 are passed over.
    for (const char* name : {"B.jsx", "a.jsxbin", "A.jsx.bak", ".hidden.jsx", "notes.txt", "\xff\xfe.jsx"})
        File("Scripts/Scripts Panel/Talvern/Session/" + std::string(name));
    Folder("Scripts/Scripts Panel/Talvern/Session/c.jsx");
    Folder("Scripts/Scripts Panel/Talvern/target");
    // A relative link is resolved from the folder it lies in, so this one leads to the target
    // folder next to Session.
    boost::filesystem::create_symlink("../target", session + "/d.jsx");
    boost::filesystem::create_symlink("B.jsx", session + "/e.jsx");
    boost::filesystem::create_symlink("gone", session + "/f.jsx");
    // Lies in the second choice of folder. It must not run while the first choice exists.
    File("Scripts/Talvern/Session/second.jsx");

    ScopedFakeModule<0> scripting(kScriptingIID, Recorder());
    EXPECT_EQ(RunSessionScripts(), 0);
    EXPECT_EQ(RunNames(), (std::vector<std::string>{"A.jsx.bak", "a.jsxbin", "B.jsx", "e.jsx"}))
        << "a link to a file is a file; to a folder, or to nothing, it is none";
    for (const ScriptRun& run : fRuns)
        EXPECT_EQ(run.folder, session) << "the first choice wins";

    PMString name;
    IDFile folder(session);
    // Indexes start at 0, so 3 is the last of the four scripts. An index outside the list, or a
    // folder that does not exist, gives 1.
    EXPECT_EQ(ListScripts(folder, 3, name), 0);
    EXPECT_EQ(name.GetUTF8String(), "e.jsx");
    EXPECT_EQ(ListScripts(folder, 4, name), 1);
    EXPECT_EQ(ListScripts(folder, -1, name), 1);
    EXPECT_EQ(ListScripts(IDFile(App("nowhere")), 0, name), 1);
}

TEST_F(MergeScripts, TheSecondSessionFolderServesWhenTheFirstIsMissing) {
    ScopedFakeModule<0> scripting(kScriptingIID, Recorder());
    IDFile folder;
    // With neither folder present the search gives 1, and the run passes the same value on without
    // starting anything.
    EXPECT_EQ(GetSessionScriptsFolder(folder), 1);
    EXPECT_EQ(RunSessionScripts(), 1);
    EXPECT_TRUE(fRuns.empty());

    File("Scripts/Talvern/Session/second.jsx");
    EXPECT_EQ(GetSessionScriptsFolder(folder), 0);
    EXPECT_EQ(folder.GetPath(), App("Scripts/Talvern/Session"));
    EXPECT_EQ(RunSessionScripts(), 0);
    EXPECT_EQ(RunNames(), std::vector<std::string>{"second.jsx"});
}

TEST_F(MergeScripts, EachSessionScriptThatCannotRunHasItsAlertAndTheOthersStillRun) {
    File("Scripts/Talvern/Session/one.jsx");
    File("Scripts/Talvern/Session/two.jsx");
    // No scripting module: every script fails to launch.
    host::UIScript::ExpectAlert("an external script could not be run. [one.jsx]");
    host::UIScript::ExpectAlert("an external script could not be run. [two.jsx]");
    // The launch failures are reported through the alerts; the result stays 0.
    EXPECT_EQ(RunSessionScripts(), 0);
    CheckUIScriptRecord();

    // Now the scripts are launched but answer 7. Each still gets its alert, and the second runs
    // although the first failed.
    ScopedFakeModule<0> scripting(kScriptingIID, Recorder({7, false, {}, 0}));
    host::UIScript::ExpectAlert("[one.jsx]");
    host::UIScript::ExpectAlert("[two.jsx]");
    EXPECT_EQ(RunSessionScripts(), 0);
    EXPECT_EQ(fRuns.size(), 2u);
}

TEST_F(MergeScripts, APreprocessingScriptStopsTheMergeOnlyByANumberOrAFailedRun) {
    const std::string common = App("Plug-Ins/Talvern/Options/Common");
    // A missing script is no error, but a script that is there and cannot be run is one.
    EXPECT_EQ(RunPreprocessingScript(), 0) << "no script";
    File("Plug-Ins/Talvern/Options/Common/TLW Preprocessing.jsxbin");
    EXPECT_EQ(RunPreprocessingScript(), -1) << "no scripting module";

    // A failed run's status wins over its text, so 5 with the text "7" gives 5. Otherwise the text
    // is read as a number up to the reported length, the end of the handle or a zero byte,
    // whichever comes first: "62" with length 1 gives 6. Text that is no number gives 0, and
    // numbers beyond 16 bits are held at the limits, so "70000" gives 32767.
    const struct {
        const char* label;
        ScriptAnswer answer;
        int16 result;
    } cases[] = {
        {"no text", {0, false, "", 0}, 0},
        {"0", {0, true, "0", 1}, 0},
        {"x", {0, true, "x", 1}, 0},
        {"2", {0, true, "2", 1}, 2},
        {"blanks around", {0, true, " -3\r\n", 5}, -3},
        {"empty", {0, true, "", 0}, 0},
        {"a length past the text", {0, true, "4", 5000}, 4},
        {"a zero byte ends the text",
         {0, true,
          std::string("5\0"
                      "9",
                      3),
          3},
         5},
        {"only the reported length is read", {0, true, "62", 1}, 6},
        {"a negative length gives no text", {0, true, "8", -4}, 0},
        {"too large for the status", {0, true, "70000", 5}, 32767},
        {"too small for the status", {0, true, "-70000", 6}, -32768},
        {"past the 32-bit range", {0, true, "99999999999", 11}, 32767},
        {"many leading zeros", {0, true, "-00000000000000000000000000000000000005", 39}, -5},
        {"a failed run", {5, false, "", 0}, 5},
        {"a failed run that still gives a text", {5, true, "7", 1}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fRuns.clear();
        // Registered anew in each pass and removed at its end, so each case gets its own answer.
        ScopedFakeModule<0> scripting(kScriptingIID, Recorder(c.answer));
        EXPECT_EQ(RunPreprocessingScript(), c.result);
        // Exactly one run is expected in each case, so a failed or odd answer must not cause a
        // second try.
        ASSERT_EQ(fRuns.size(), 1u);
        EXPECT_EQ(fRuns[0].name, kPreprocessingScriptName);
        EXPECT_EQ(fRuns[0].folder, common);
    }
}

TEST_F(MergeScripts, PreprocessingScriptsGetTheModeArgumentAlone) {
    File("Plug-Ins/Talvern/Options/Common/TLW Preprocessing.jsxbin");
    File("Plug-Ins/Talvern/Options/Common/TLW WF Preprocessing.jsxbin");
    ScopedFakeModule<0> scripting(kScriptingIID, Recorder());
    InterfacePtr<IScriptArgs> args(GetExecutionContextSession(), UseDefaultIID());
    // An argument from some earlier script. The recorder reports "-" unless there is exactly one
    // argument, so this one has to be gone before the run.
    args->Set(PMString("left over", PMString::kNoTranslate), PMString("1", PMString::kNoTranslate));

    gOperatingMode = 0;
    EXPECT_EQ(RunPreprocessingScript(), 0);
    gOperatingMode = 1;
    EXPECT_EQ(RunWorkflowPreprocessingScript(), 0);
    ASSERT_EQ(fRuns.size(), 2u);
    // The mode argument follows the operating mode at the time of the call: 0 gives "VDP" and 1
    // gives "Catalog".
    EXPECT_EQ(fRuns[0].mode, "VDP");
    EXPECT_EQ(fRuns[1].name, kWorkflowPreprocessingScriptName);
    EXPECT_EQ(fRuns[1].mode, "Catalog");
    EXPECT_EQ(args->GetCount(), 1) << "the arguments stay set after the run";
}
} // namespace
