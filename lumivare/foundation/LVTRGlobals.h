// The main plug-in's process-wide globals. The engine is C-style: these live for the whole session,
// set by InitGlobals at start-up and released by FreeGlobals at shutdown.
#pragma once

#include "PMString.h"
#include "portability/TLWPrefsRoot.h"
#include "portability/TLWTypes.h"

// The last status of the chained engine calls (the engine status): 0, a numbered error, or a
// negative system-style code. The idle task shows a non-zero value once and resets it.
extern int16 LastStatus;

// The operating mode: 0 "VDP", 1 "Catalog".
extern int16 gOperatingMode;

// While another module or the batch processor drives the plug-in, error alerts go to the alert log
// instead of being shown, unless the driving module asked for them to be shown too.
extern uint8 gModuleMode;
extern uint8 gShowAlertsInModuleMode;
// The alert (error) log path: a UTF-8 C string in a memory-service block, or null.
extern char* gErrorLogPath;

// The parameter text of the error the idle task shows next: a Pascal string in a 256-byte
// memory-service block, or null when the block could not be allocated.
extern StringPtr gPendingErrorText;

// The data file another module handed over for the current definition (the module selector that opens
// a data file stores it here); locating a data file takes it while the module mode flag is set. UTF-8,
// empty when none.
constexpr int32 kDataFilePathSize = 1024;
constexpr int32 kPresetDataFilePathSize = kDataFilePathSize;
extern char gPresetDataFilePath[kPresetDataFilePathSize];

// The data access's process-wide state: the ring of open sources, the queue of index files to delete,
// the 76096-byte header buffer that index reads and builds share, and the data file of the source
// opened last (UTF-8). InitGlobals closes and frees what an earlier start-up in the process left.
struct SourceRingNode;
struct DeleteQueueNode;
extern SourceRingNode* gSourceRing;
extern DeleteQueueNode* gDeleteQueue;
extern uint8* gIndexHeaderBuffer;
extern char gCurrentDataFilePath[kDataFilePathSize];

// The context of the rule evaluation that runs, and the two action lists of the merge's rule calls
// (foundation/LVTRRulesClient.h).
struct RuleContextRecord;
struct RuleActionList;
extern RuleContextRecord gRuleContext;
extern RuleActionList gMergeActionList1;
extern RuleActionList gMergeActionList2;

// Set once the main palette has been laid out for the operating mode in this process.
extern int16 gPaletteLaidOut;

// What the four-button prompt (dialog 306) shows and what the user chose in it, set by its opener just
// before it runs and read right after.
struct PromptDialogRecord {
    PMString title; // empty keeps the dialog's own title
    PMString buttonTitles[4];
    int16 defaultButton = 1; // 1..4, the button the Return key stands for
    PMString message;
    PMString fileName;       // named in the fourth button's file chooser, when not empty
    int16 answer = 0;        // the button (1..4) that closed the dialog; 0 when none did
    PMString chosenFilePath; // after the fourth button, the file chosen
};
extern PromptDialogRecord PromptDialogFields;

// The active record list: merge positions mapped to data record numbers; empty (count 0) when merge
// positions are data record numbers (data/RecordRanges.h).
struct RecordNumberList;
extern RecordNumberList gActiveRecordList;

// Set by dialog and palette code to have the next idle run redraw the document views.
extern int16 gViewRedrawRequest;
// Whether the host's interface language is English; 1 until start-up reads the language.
extern int16 gEnglishInterface;
// The month names of the date keywords, January first, translated at start-up.
extern PMString gMonthNames[12];
// Work handles made empty at start-up: the first serves the palette, the placeholder dialog and the
// module selectors.
constexpr int32 kWorkHandleCount = 3;
extern Handle gWorkHandles[kWorkHandleCount];
// The host's import providers of rich text, tagged text and plain text, found at start-up.
struct ImportProviderIndexes {
    int32 richText = 0;
    int32 taggedText = 0;
    int32 plainText = 0;
};
extern ImportProviderIndexes gImportProviders;
// The plug-in ID the list-box helpers build their widget IDs from.
extern int32 gListBoxPluginID;

// The name of the current record definition: a process-wide Pascal string that the engine reads
// and writes in place.
StringPtr GetCurrentDefinitionName();

// Resets the globals; run once from start-up.
void InitGlobals();
// Frees what InitGlobals allocated and what was set since (the log path), and clears the status.
void FreeGlobals();
