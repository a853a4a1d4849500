// The record definitions list dialog on a real definition set, answered from the UI script: the
// source's state it shows, the operations the set keeps at once (new, rename, delete), the refusals
// that leave every definition as it was, the definition Cancel makes current again, and the lock of
// the preference that always uses the document's definition.
#include "DefinitionDialogsFixture.h"
#include "TempFolder.h"
#include "foundation/LVTRGlobals.h"
#include "ui/dialogs/sources/LVTRDbDefsDialog.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {
using host::DialogAction;

DialogAction Choose(const std::string& name) {
    return Act(DialogAction::kSelectText, kLVTRDbDefsNamesWidgetID, name);
}

// The set: the default definition "Embedded Definition" and "People" over a comma-separated file,
// "People" current.
class DefinitionsListDialog : public DefinitionDialogsFixture {
protected:
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        gMergePrefs.locateDataFile = 0;
        dataPath = dataFolder.Path() + "/people.csv";
        WriteWholeFile(dataPath, "1,Ann\n2,Bob\n");
        AddFileDefinition("People");
        MakeCurrent("People");
    }

    void AddFileDefinition(const char* name) {
        RecordDefinition* definition = AddDefinition(name);
        ASSERT_NE(definition, nullptr);
        InsertFieldNameEntry(definition, 1, PStr("Id"));
        definition->fixed.fileType = 1;
        definition->fixed.osType = 2;
        std::strcpy(definition->fixed.databaseFullPath, dataPath.c_str());
    }

    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int32 n = 0;; ++n) {
            RecordDefinition* definition = nullptr;
            if (GetCurrentSetDefinitionByIndex(n, &definition, noErr) != noErr || !definition)
                break;
            names.push_back(FromPString(definition->fixed.name));
        }
        return names;
    }

    static std::string Current() { return FromPString(GetCurrentDefinitionName()); }

    TempFolder dataFolder{"lumivare-defslist"};
    std::string dataPath;
};

TEST_F(DefinitionsListDialog, ShowsTheSourceAndOpensItsData) {
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRDefinitionsListDialogRsrcID,
                                 {kShow, Press(kLVTRDbDefsOpenDataWidgetID), kShow, kOK});
    // The definition names a data file that is there: it is opened without asking where it is.
    int16 opener = 0;
    EXPECT_TRUE(RunDefinitionsListDialog(&opener));
    ExpectScriptDone();
    EXPECT_EQ(opener, 1);
    EXPECT_TRUE(HasEvent("widget 0x1B9B62 static-text \"Text File\""));
    // No index file yet: out of step; once the data were opened, in step, and named by the file.
    EXPECT_TRUE(HasEvent("widget 0x1B9B63 static-text \"The index file is missing"));
    EXPECT_TRUE(HasEvent("widget 0x1B9B63 static-text \"The index file is up to date"));
    EXPECT_TRUE(HasEvent("widget 0x1B9B64 static-text \"people.csv\""));

    // The state follows the selection: a definition whose data file is gone has no source.
    AddFileDefinition("Remote");
    RecordDefinition* remote = nullptr;
    FindDefinitionByName(PStr("Remote"), &remote, noErr);
    std::strcpy(remote->fixed.databaseFullPath, (dataFolder.Path() + "/gone.csv").c_str());
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRDefinitionsListDialogRsrcID,
                                 {Choose("Remote"), kShow, kCancel});
    EXPECT_TRUE(RunDefinitionsListDialog(nullptr));
    ExpectScriptDone();
    EXPECT_TRUE(HasEvent("widget 0x1B9B64 static-text \"None\""));
    // Cancel makes the definition current at open current again.
    EXPECT_EQ(Current(), "People");
}

TEST_F(DefinitionsListDialog, RefusalsKeepEveryDefinition) {
    struct Case {
        const char* what;
        const char* current;
        bool onlyDefault;
        WidgetID button;
        const char* alert;
    };
    const Case cases[] = {
        {"default deleted", "Embedded Definition", false, kLVTRDbDefsDeleteWidgetID, "cannot be deleted"},
        {"default renamed", "Embedded Definition", false, kLVTRDbDefsRenameWidgetID, "cannot be renamed"},
        {"only definition", "Embedded Definition", true, kLVTRDbDefsDeleteWidgetID, "cannot be deleted"},
        {"delete answered No", "People", false, kLVTRDbDefsDeleteWidgetID,
         "Delete the record definition \"People\"?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLWCopyPString(GetCurrentDefinitionName(), PStr(c.current));
        const std::vector<std::string> before = Names();
        host::UIScript::Reset();
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRDefinitionsListDialogRsrcID,
                                     {Press(c.button), kShow, kOK});
        host::UIScript::ExpectAlert(c.alert, std::string(c.alert).rfind("Delete", 0) == 0 ? "No" : "");
        EXPECT_TRUE(RunDefinitionsListDialog(nullptr));
        ExpectScriptDone();
        EXPECT_EQ(Names(), before);
        EXPECT_EQ(Current(), c.current);
    }
}

TEST_F(DefinitionsListDialog, NewRenameAndDeleteAreKeptByCancel) {
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTRDefinitionsListDialogRsrcID,
        {Press(kLVTRDbDefsNewWidgetID), Press(kLVTRDbDefsRenameWidgetID), kShow, kCancel});
    ExpectName("Fresh");
    ExpectName("Renamed");
    int16 opener = 0;
    EXPECT_TRUE(RunDefinitionsListDialog(&opener));
    ExpectScriptDone();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Embedded Definition", "People", "Renamed"}));
    EXPECT_EQ(opener, 1);
    // The new definition's own settings: comma-delimited with a double-quote qualifier.
    RecordDefinition* renamed = nullptr;
    FindDefinitionByName(PStr("Renamed"), &renamed, noErr);
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(FromPString(renamed->fixed.fDelimiter), ",");
    EXPECT_EQ(renamed->fixed.textQualifier.on, 1);
    EXPECT_EQ(FromPString(renamed->fixed.textQualifier.text), "\"");
    EXPECT_EQ(Current(), "People");

    // The definition current at open renamed: Cancel keeps it current under its new name.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRDefinitionsListDialogRsrcID,
                                 {Press(kLVTRDbDefsRenameWidgetID), kCancel});
    ExpectName("Folk");
    EXPECT_TRUE(RunDefinitionsListDialog(nullptr));
    ExpectScriptDone();
    EXPECT_EQ(Current(), "Folk");

    // Deleted: the set's first definition becomes current, and stays so after Cancel.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRDefinitionsListDialogRsrcID,
                                 {Press(kLVTRDbDefsDeleteWidgetID), kShow, kCancel});
    host::UIScript::ExpectAlert("Delete the record definition \"Folk\"?", "Yes");
    EXPECT_TRUE(RunDefinitionsListDialog(nullptr));
    ExpectScriptDone();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Embedded Definition", "Renamed"}));
    EXPECT_EQ(Current(), "Embedded Definition");
}

TEST_F(DefinitionsListDialog, TheDocumentDefinitionLockSnapsBack) {
    gMergePrefs.fixedEmbeddedName = 1;
    TLWCopyPString(GetCurrentDefinitionName(), PStr("Embedded Definition"));
    host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRDefinitionsListDialogRsrcID,
                                 {Choose("People"), kShow, kOK});
    host::UIScript::ExpectAlert("always use the document's record definition");
    EXPECT_TRUE(RunDefinitionsListDialog(nullptr));
    ExpectScriptDone();
    EXPECT_EQ(Current(), "Embedded Definition");
    EXPECT_TRUE(HasEvent("widget 0x1B9B60 drop-down \"Embedded Definition\""));
    for (const char* button : {"0x1B9B56", "0x1B9B57", "0x1B9B58", "0x1B9B59"})
        EXPECT_TRUE(HasEvent(std::string("widget ") + button + " button")) << button;
    EXPECT_TRUE(HasEvent("widget 0x1B9B57 button \"Delete\" disabled"));
}
} // namespace
