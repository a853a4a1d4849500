// What the record definition dialogs' tests share: a started main plug-in with a loaded definition
// set holding the definitions a test adds, and the UI-script answers they give.
#pragma once

#include "DialogActions.h"
#include "HostIDs.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "UIScript.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"

#include <initializer_list>
#include <string>

const host::DialogAction kOK = Act(host::DialogAction::kPress, kOKButtonWidgetID);
const host::DialogAction kCancel = Act(host::DialogAction::kPress, kCancelButton_WidgetID);
const host::DialogAction kShow = Act(host::DialogAction::kShow);

inline host::DialogAction Press(WidgetID widget) {
    return Act(host::DialogAction::kPress, widget);
}

class DefinitionDialogsFixture : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gMergePrefs.fixedEmbeddedName = 0;
        GetCurrentDefinitionName()[0] = 0;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
        uint8 answer = 0;
        Str255 name = {0};
        ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
        host::UIScript::Reset();
    }

    void TearDown() override {
        ShutdownDataSources(noErr);
        DisposeDefinitionRing(&gDefinitionSets);
        gCurrentDefinition = nullptr;
        GetCurrentDefinitionName()[0] = 0;
        InProgramLumivare::TearDown();
    }

    // A new definition of the current set (null when it could not be made).
    static RecordDefinition* AddDefinition(const char* name) {
        DefinitionNode* node = nullptr;
        CreateRecordDefinition(GetCurrentDefinitionSet(), PStr(name), PStr("SIG"), nullptr, nullptr, nullptr,
                               &node, noErr);
        return node ? &node->definition : nullptr;
    }

    // Variable links of the current definition, with nothing set but their names.
    static void StoreVariableLinks(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            ExtractionRecordRequest link{};
            TLWCopyPString(link.name, PStr(name));
            TLWCopyPString(link.record.name, PStr(name));
            link.operation = kRequestStore;
            ASSERT_EQ(AccessCurrentExtractionRecord(&link, noErr), noErr);
        }
    }

    static void MakeCurrent(const char* name) {
        TLWCopyPString(GetCurrentDefinitionName(), PStr(name));
        FindCurrentDefinition();
    }

    static RecordDefinition* Definition(const char* name) {
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(PStr(name), &definition, noErr);
        return definition;
    }

    static bool HasEvent(const std::string& part) {
        for (const std::string& event : host::UIScript::Events())
            if (event.find(part) != std::string::npos)
                return true;
        return false;
    }

    static void ExpectScriptDone() {
        EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    }

    // The get-name dialog (view 253) answered with a name and OK.
    static void ExpectName(const std::string& name) {
        host::UIScript::ExpectDialog(kLVTRPluginID, 253,
                                     {Act(host::DialogAction::kSet, WidgetID{0x1B9B67}, name), kOK});
    }
};
