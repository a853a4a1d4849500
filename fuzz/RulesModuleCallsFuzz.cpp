// Calls of other modules into the rules plug-in, through the session's module interface as another
// plug-in makes them, on a fresh document of two pages with a text frame. The input is a list of
// calls, each read in turn: the selector (modulo the list below, which holds unknown ones), a 16-bit
// mask of which pointers of the argument record are given (the rest are null), the frame named (none,
// the frame, its story, a number no object has, a page), the page number, index, text range, rule type,
// flag word and page-items flag, the set names, the rule name, the action text, the value, and the rule
// tag record. Every call ends and leaves the server not busy; a value handed back lies within its
// block; lists keep their counts within their entries; names fit their buffers.
#include "FuzzHost.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "engine/GavelinID.h"
#include "engine/GavelinServer.h"
#include "engine/SerializedRuleSet.h"
#include "modules/ModuleCallBlock.h"
#include "modules/RulesModuleRecords.h"
#include "portability/TLWMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
constexpr size_t kLargestInput = 16 * 1024;
constexpr int32 kCallsPerInput = 24;
constexpr int32 kSelectors[] = {401,  2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010,
                                2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2022, 2023, 2026, 2028,
                                2029, 2030, 2031, 2032, 2033, 2034, 2035, 2036, 2037, 0};

void Check(bool holds) {
    if (!holds)
        std::abort();
}

// The input read front to back; past its end every read gives zeros.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8 Byte() { return at < size ? data[at++] : 0; }
    int16 Word() { return static_cast<int16>((Byte() << 8) | Byte()); }
    std::string Text(size_t largest) {
        const size_t length = std::min<size_t>(std::min<size_t>(Byte(), largest), size - std::min(at, size));
        std::string text(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return text;
    }
    bool Done() const { return at >= size; }
};

void SetPascal(uint8* field, size_t fieldSize, const std::string& text) {
    const size_t length = std::min(text.size(), fieldSize - 1);
    field[0] = static_cast<uint8>(length);
    std::memcpy(field + 1, text.data(), length);
}

bool ListHolds(const RuleActionList& list) {
    return list.count >= 0 && list.count <= kMaxRuleActions;
}

struct Scene {
    IDocument* document = nullptr;
    UIDRef frame;
    UIDRef story;
    UIDRef page;
    InterfacePtr<ITextModel> text;
};

void MakeScene(Scene* scene) {
    host::NewDocumentSettings settings;
    settings.name = PMString("Rules", PMString::kNoTranslate);
    settings.pages = 2;
    settings.window = false;
    scene->document = host::DocumentFile::New(settings);
    Check(scene->document != nullptr);
    IDataBase* database = GetDataBase(scene->document);
    InterfacePtr<ISpreadList> spreads(scene->document, UseDefaultIID());
    const UID frame =
        host::AddTextFrame(UIDRef(database, spreads->GetNthSpreadUID(0)), PMRect{36, 36, 186, 100});
    scene->frame = UIDRef(database, frame);
    scene->story = UIDRef(database, host::GetTextFrameStory(database, frame));
    scene->text.reset(static_cast<ITextModel*>(database->Instantiate(scene->story.GetUID(), IID_ITEXTMODEL)));
    InterfacePtr<ITextModelCmds> commands(scene->text.get(), UseDefaultIID());
    InterfacePtr<ICommand> insert(commands->InsertCmd(
        0, std::make_shared<WideString>(WideString::FromUTF8("Jonas Weber\rLindenstrasse 14\r8001 Zurich"))));
    CmdUtils::ProcessCommand(insert.get());
    InterfacePtr<IPageList> pages(scene->document, UseDefaultIID());
    scene->page = UIDRef(database, pages->GetNthPageUID(1));
}

void RunCall(ILVTRModule* module, const Scene& scene, Reader& in) {
    const int32 selector = kSelectors[in.Byte() % (sizeof kSelectors / sizeof kSelectors[0])];
    const uint16 given = static_cast<uint16>(in.Word());
    const UIDRef items[] = {UIDRef(), scene.frame, scene.story,
                            UIDRef(scene.frame.GetDataBase(), UID(0x7FFFFF)), scene.page};
    const UIDRef item = items[in.Byte() % (sizeof items / sizeof items[0])];
    const int32 pageNumber = in.Word();
    const int32 index = in.Word();
    const int32 textStart = in.Word();
    const int32 textEnd = in.Word();
    int16 ruleType = in.Word();
    int16 flagWord = in.Word();
    const int32 pageRuleFlag = in.Byte();
    uint8 setName[256], secondSetName[256], ruleName[256], nameBuffer[256];
    SetPascal(setName, sizeof setName, in.Text(255));
    SetPascal(secondSetName, sizeof secondSetName, in.Text(255));
    SetPascal(ruleName, sizeof ruleName, in.Text(255));
    std::memset(nameBuffer, 0xAA, sizeof nameBuffer);
    const std::string parameterText = in.Text(255);
    const std::string valueBytes = in.Text(255) + in.Text(255);
    objectRuleSlugRec tag;
    ZeroModuleRecord(&tag);
    tag.version = in.Word();
    tag.flag = in.Byte();
    SetPascal(tag.ruleName, sizeof tag.ruleName, in.Text(255));
    SetPascal(tag.keyText, sizeof tag.keyText, in.Text(64));
    SetPascal(tag.criteriaName, sizeof tag.criteriaName, in.Text(255));
    tag.status = in.Word();

    Ptr value = valueBytes.empty() ? nullptr : TLWNewPtr(static_cast<uint32>(valueBytes.size()));
    if (value)
        std::memcpy(value, valueBytes.data(), valueBytes.size());
    int32 length = static_cast<int32>(valueBytes.size());
    int32 count = 0;
    auto context = std::make_unique<RuleContextRecord>();
    ZeroModuleRecord(context.get());
    context->recordNumber = 1;
    context->pageNumber = 1;
    context->spreadNumber = 1;
    context->item = item;
    context->page = scene.page;
    std::memcpy(context->setName, setName, sizeof setName);
    std::memcpy(context->ruleName, ruleName, sizeof ruleName);
    context->keyNumber = 1;
    auto list1 = std::make_unique<RuleActionList>();
    auto list2 = std::make_unique<RuleActionList>();
    auto problems = std::make_unique<RuleProblemList>();
    ZeroModuleRecord(list1.get());
    ZeroModuleRecord(list2.get());
    ZeroModuleRecord(problems.get());
    LinkNameList criteriaLinks, actionLinks;
    RuleTagReportList report;
    RuleActionTypeList types;
    int16 callerWord = 1;
    uint8 paletteAnswer[sizeof(ModuleArgRecord)] = {};

    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    const auto on = [given](int bit) { return ((given >> bit) & 1) != 0; };
    args.value = on(0) ? &value : nullptr;
    args.length = on(1) ? &length : nullptr;
    args.flagWord = on(2) ? &flagWord : nullptr;
    args.count = on(3) ? &count : nullptr;
    args.pageNumber = pageNumber;
    args.index = index;
    args.ruleType = on(4) ? &ruleType : nullptr;
    args.setName = on(5) ? setName : nullptr;
    args.secondSetName = on(6) ? secondSetName : nullptr;
    args.ruleName = on(7) ? ruleName : nullptr;
    args.nameBuffer = on(8) ? nameBuffer : nullptr;
    args.parameterText = on(9) ? parameterText.c_str() : nullptr;
    args.document = on(10) ? scene.document : nullptr;
    args.item = item;
    args.textModel = on(11) ? scene.text.get() : nullptr;
    args.textStart = textStart;
    args.textEnd = textEnd;
    args.ruleTag = on(12) ? &tag : nullptr;
    args.context = on(13) ? context.get() : nullptr;
    args.actionList1 =
        on(14) ? (selector == kRulesSelCheckRule ? static_cast<void*>(problems.get()) : list1.get())
               : nullptr;
    args.actionList2 = on(15) ? list2.get() : nullptr;
    args.callerWord = &callerWord;
    args.pageRuleFlag = pageRuleFlag;
    args.resultList1 = &criteriaLinks;
    args.resultList2 = &actionLinks;
    args.reportList = &report;

    // No alert may wait for a user: the engine runs as when another module drives it.
    ModuleDataBlock block;
    ZeroModuleRecord(&block);
    uint8 moduleMode = 1, alertOverride = 0;
    if (selector == kRulesSelGetFrameTag || selector == kRulesSelGetPageTag) {
        SetModuleSlot(block.slots, 1, &types);
    } else {
        SetModuleSlot(block.slots, 1, &moduleMode);
        SetModuleSlot(block.slots, 2, &alertOverride);
    }
    void* area = selector == kRulesSelIsPaletteVisible ? static_cast<void*>(paletteAnswer) : &args;
    ModuleCallBlock call = MakeModuleCallBlock(kModuleNotProcessed, selector, area, &block);
    module->HandleModuleCall(&call);

    Check(BusyFlag == 0);
    Check(!value || static_cast<uint32>(length) <= TLWGetPtrSize(value));
    Check(ListHolds(*list1) && ListHolds(*list2));
    Check(problems->count >= 0 && problems->count <= kMaxRuleActions);
    Check(count >= 0);
    TLWDisposePtr(value);
    host::UIScript::Reset();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    InterfacePtr<ILVTRModule> module(
        static_cast<ILVTRModule*>(GetExecutionContextSession()->QueryInterface(IID_ILVTRGAVELIN)));
    Check(module != nullptr);
    // Each input starts from the one empty set "Default".
    const uint8 noName[1] = {0};
    LoadRuleSet(noName, nullptr, 0);
    Scene scene;
    MakeScene(&scene);
    Reader in{data, size};
    for (int32 call = 0; call < kCallsPerInput && !in.Done(); ++call)
        RunCall(module.get(), scene, in);
    scene.text.reset();
    host::DocumentFile::Close(scene.document);
    host::UIScript::Reset();
    return 0;
}
