// The block every module call carries, the areas it points to, and the interface of a module.
//
// A call crosses into plug-ins built separately and into outside modules, so every record here is
// binding to the byte: its fields are pinned where the other side reads them. The records live in the
// caller's memory for one call and are read in the caller's own byte order; pointers are the
// process's pointers.
#pragma once

#include "IPMUnknown.h"
#include "UIDRef.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

class IDocument;

// Status presets: most calls leave -1018 in the block for "nobody answered"; the calls that the
// modules of the HTTP and ODBC sources, the 2D barcodes and the routed calls expect preset -1.
constexpr int16 kModuleNotProcessed = -1018;
constexpr int16 kModuleFailed = -1;

// status, selector, the first area (the selector's arguments and results) and the second (the data
// block); both areas may be null.
struct ModuleCallBlock {
    int32 status;
    int32 selector;
    void* args;
    void* data;
};
TLW_PIN(ModuleCallBlock, status, 0, 4);
TLW_PIN(ModuleCallBlock, selector, 4, 4);
TLW_PIN(ModuleCallBlock, args, 8, 8);
TLW_PIN(ModuleCallBlock, data, 16, 8);
static_assert(sizeof(ModuleCallBlock) == 24, "a module call block is 24 bytes");

constexpr int kModuleSlotCount = 26;

// The second area. Companion modules take their arguments through the pointer slots (slot n of 1 to
// 26 at 584 + 8 (n - 1)), pointers to the caller's values through which they may write; the main
// plug-in's own selectors read further fields of the head and tail.
struct ModuleDataBlock {
    uint8 options[5]; // the selector's option bytes 0 to 4
    uint8 reserved5[95];
    int32 numbers[4]; // the numeric arguments at +100, +104, +108, +112
    uint8 reserved116[64];
    int32 versionMajor; // the interface version the main plug-in answers
    int32 versionMinor;
    uint8 reserved188[396];
    void* slots[kModuleSlotCount];
    uint8 reserved792[112];
    uint8 keyText[256];      // Pascal
    uint8 criteriaName[256]; // Pascal
    uint8 reserved1416[1024];
};
TLW_PIN(ModuleDataBlock, options, 0, 5);
TLW_PIN(ModuleDataBlock, numbers, 100, 16);
TLW_PIN(ModuleDataBlock, versionMajor, 180, 4);
TLW_PIN(ModuleDataBlock, versionMinor, 184, 4);
TLW_PIN(ModuleDataBlock, slots, 584, 208);
TLW_PIN(ModuleDataBlock, keyText, 904, 256);
TLW_PIN(ModuleDataBlock, criteriaName, 1160, 256);
TLW_PIN(ModuleDataBlock, reserved1416, 1416, 1024);
static_assert(sizeof(ModuleDataBlock) == 2440, "a module data block is 2440 bytes");

// First area of the calls into the rules plug-in: slots that each selector uses its own way.
struct ModuleArgRecord {
    void* value;                // link rules: value handle; rule sets: pointer to the buffer pointer
    void* length;               // pointer to the value's or the buffer's int32 length
    int16* flagWord;            // link rules: the caller's flag word; box and page rules: null
    int32* count;               // receives the count of unknown link names
    int32 pageNumber;           // 1-based for page tags, 0-based when one is removed
    int32 index;                // rule index; text actions: the pull's current record number
    int16* ruleType;            // receives the type of the rule found by index, or null
    const uint8* setName;       // Pascal name of the rule set
    const uint8* secondSetName; // Pascal: the destination of a copy, the new name of a rename
    uint8* ruleName;            // Pascal rule name, or a buffer of at least 256 bytes for one
    uint8* nameBuffer;          // a 256-byte Pascal output buffer
    const char* parameterText;
    IDocument* document;
    UIDRef item;
    void* textModel;
    int32 textStart;
    int32 textEnd;
    void* ruleTag; // the rule tag record read into or stored
    void* context; // the rule context record
    void* actionList1;
    void* actionList2;
    int16* callerWord; // whether the link has text, or whether to show progress
    uint8 reserved168[8];
    int32 pageRuleFlag;
    uint8 reserved180[4];
    void* resultList1;
    void* resultList2;
    void* reportList;
};
TLW_PIN(ModuleArgRecord, value, 0, 8);
TLW_PIN(ModuleArgRecord, length, 8, 8);
TLW_PIN(ModuleArgRecord, flagWord, 16, 8);
TLW_PIN(ModuleArgRecord, count, 24, 8);
TLW_PIN(ModuleArgRecord, pageNumber, 32, 4);
TLW_PIN(ModuleArgRecord, index, 36, 4);
TLW_PIN(ModuleArgRecord, ruleType, 40, 8);
TLW_PIN(ModuleArgRecord, setName, 48, 8);
TLW_PIN(ModuleArgRecord, secondSetName, 56, 8);
TLW_PIN(ModuleArgRecord, ruleName, 64, 8);
TLW_PIN(ModuleArgRecord, nameBuffer, 72, 8);
TLW_PIN(ModuleArgRecord, parameterText, 80, 8);
TLW_PIN(ModuleArgRecord, document, 88, 8);
TLW_PIN(ModuleArgRecord, item, 96, 16);
TLW_PIN(ModuleArgRecord, textModel, 112, 8);
TLW_PIN(ModuleArgRecord, textStart, 120, 4);
TLW_PIN(ModuleArgRecord, textEnd, 124, 4);
TLW_PIN(ModuleArgRecord, ruleTag, 128, 8);
TLW_PIN(ModuleArgRecord, context, 136, 8);
TLW_PIN(ModuleArgRecord, actionList1, 144, 8);
TLW_PIN(ModuleArgRecord, actionList2, 152, 8);
TLW_PIN(ModuleArgRecord, callerWord, 160, 8);
TLW_PIN(ModuleArgRecord, pageRuleFlag, 176, 4);
TLW_PIN(ModuleArgRecord, resultList1, 184, 8);
TLW_PIN(ModuleArgRecord, resultList2, 192, 8);
TLW_PIN(ModuleArgRecord, reportList, 200, 8);
static_assert(sizeof(ModuleArgRecord) == 208, "the rules plug-in's argument record is 208 bytes");

// First area of the calls into the main plug-in and into the 2D barcode, optimizer, frame-tagger and
// scripting modules: the callee's answer, the code of the module to answer later, the rest per
// selector. The main plug-in writes its 16-bit answers sign-extended into `result`; a caller that
// expects a 16-bit answer reads the low half (ModuleResultCode).
struct ModuleResultRecord {
    int32 result;
    uint8 reserved4[28];
    int32 inputNumber;  // a field or link number asked for
    int32 outputNumber; // the stored field index answered for it
    uint8 cleared40[8];
    uint8 reserved48;
    uint8 outputFlag;
    uint8 reserved50[2];
    int32 outputValue;
    uint8 text[256]; // Pascal, in or out; a NUL-terminated path where a selector says so
    uint8 reserved312[8];
    uint8* nameBuffer; // an optional 256-byte Pascal buffer of the caller
    uint8 reserved328[16];
    int32 recordCount;
    uint8 reserved348[4];
    int16 headerFlag; // 1 when the first data record holds the field names
    int16 openStatus; // the second status word of a data-source open
    uint8 indexActive;
    uint8 reserved357[3];
    int32 callerCode;
    uint8 reserved364[4];
};
TLW_PIN(ModuleResultRecord, result, 0, 4);
TLW_PIN(ModuleResultRecord, inputNumber, 32, 4);
TLW_PIN(ModuleResultRecord, outputNumber, 36, 4);
TLW_PIN(ModuleResultRecord, cleared40, 40, 8);
TLW_PIN(ModuleResultRecord, outputFlag, 49, 1);
TLW_PIN(ModuleResultRecord, outputValue, 52, 4);
TLW_PIN(ModuleResultRecord, text, 56, 256);
TLW_PIN(ModuleResultRecord, nameBuffer, 320, 8);
TLW_PIN(ModuleResultRecord, recordCount, 344, 4);
TLW_PIN(ModuleResultRecord, headerFlag, 352, 2);
TLW_PIN(ModuleResultRecord, openStatus, 354, 2);
TLW_PIN(ModuleResultRecord, indexActive, 356, 1);
TLW_PIN(ModuleResultRecord, callerCode, 360, 4);
static_assert(sizeof(ModuleResultRecord) == 368, "the result record is 368 bytes");

// The 16-bit answer in a result record: the low half of `result`.
inline int16 ModuleResultCode(const ModuleResultRecord& record) {
    return static_cast<int16>(static_cast<uint16>(static_cast<uint32>(record.result) & 0xFFFFu));
}

// First area of the calls into the copy-fit plug-in (its second area is null).
struct BrimsetModuleParams {
    int32 result;
    int16 fitSet;   // 1 to 10
    int16 mode;     // 0 keeps the set's own
    int16 strategy; // 0 keeps the set's own
    int16 firstPage;
    int16 lastPage;
    uint8 option1;
    uint8 option2;
    uint8 reserved16;
    uint8 oversetAnswer;
    uint8 reserved18[2];
    int32 counter1;
    int32 counter2;
    int32 counter3;
    uint8 setName[32]; // Pascal
    uint8 reserved64[280];
    UIDRef frame;
};
TLW_PIN(BrimsetModuleParams, result, 0, 4);
TLW_PIN(BrimsetModuleParams, fitSet, 4, 2);
TLW_PIN(BrimsetModuleParams, mode, 6, 2);
TLW_PIN(BrimsetModuleParams, strategy, 8, 2);
TLW_PIN(BrimsetModuleParams, firstPage, 10, 2);
TLW_PIN(BrimsetModuleParams, lastPage, 12, 2);
TLW_PIN(BrimsetModuleParams, option1, 14, 1);
TLW_PIN(BrimsetModuleParams, option2, 15, 1);
TLW_PIN(BrimsetModuleParams, oversetAnswer, 17, 1);
TLW_PIN(BrimsetModuleParams, counter1, 20, 4);
TLW_PIN(BrimsetModuleParams, counter2, 24, 4);
TLW_PIN(BrimsetModuleParams, counter3, 28, 4);
TLW_PIN(BrimsetModuleParams, setName, 32, 32);
TLW_PIN(BrimsetModuleParams, frame, 344, 16);
static_assert(sizeof(BrimsetModuleParams) == 360, "the copy-fit parameters are 360 bytes");

// First area of the linear barcode module: a data block's size, with its own fields around pointer
// slots that lie where the data block has them.
struct LinearBarcodeRecord {
    uint8 option;
    uint8 flag;
    uint8 reserved2[18];
    int16 formatIndex;
    uint8 reserved22[78];
    int32 length;
    uint8 reserved104[160];
    double size;
    uint8 reserved272[312];
    void* slots[kModuleSlotCount];
    uint8 reserved792[112];
    uint8 dataText[256]; // Pascal
    uint8 reserved1160[1280];
};
TLW_PIN(LinearBarcodeRecord, option, 0, 1);
TLW_PIN(LinearBarcodeRecord, flag, 1, 1);
TLW_PIN(LinearBarcodeRecord, formatIndex, 20, 2);
TLW_PIN(LinearBarcodeRecord, length, 100, 4);
TLW_PIN(LinearBarcodeRecord, size, 264, 8);
TLW_PIN(LinearBarcodeRecord, slots, 584, 208);
TLW_PIN(LinearBarcodeRecord, dataText, 904, 256);
static_assert(sizeof(LinearBarcodeRecord) == 2440, "the linear barcode record is a data block's size");

// The caller zeroes every area over its full size before it sets a field: a callee reads only the
// fields of its selector, and must find the others zero.
template <class Record> void ZeroModuleRecord(Record* record) {
    static_assert(std::is_trivially_copyable<Record>::value, "a module record is plain bytes");
    std::memset(static_cast<void*>(record), 0, sizeof(Record));
}

// A zeroed block with its preset status, selector and areas.
ModuleCallBlock MakeModuleCallBlock(int16 preset, int32 selector, void* args, void* data);

// The status a callee left: its low 16 bits, signed (a server writes 16-bit results sign-extended, so
// -1018 reads back as -1018 whatever the high half holds).
int16 ModuleCallStatus(const ModuleCallBlock& block);

// A length that a module reports for a memory-service block it handed back, held to the block's own
// size: the caller reads no further than what was allocated. 0 without a block.
int32 ModuleBlockLength(Ptr block, int32 reported);

// Slot n (1 to 26) of a data block or of a record that has slots where the data block has them; out of
// range reads null and writes nothing.
void* GetModuleSlot(void* const (&slots)[kModuleSlotCount], int n);
void SetModuleSlot(void* (&slots)[kModuleSlotCount], int n, void* value);

// A module's interface on the session: one method after those of IPMUnknown, handed the caller's
// block; the callee writes its answer into the block and its areas before it returns.
class ILVTRModule : public IPMUnknown {
public:
    virtual void HandleModuleCall(ModuleCallBlock* block) = 0;
};
