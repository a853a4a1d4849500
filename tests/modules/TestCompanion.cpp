// A companion module of the kind that drives the main plug-in from outside ('AQMf'): its first action asks
// the main plug-in, through 'ZidM', for the current definition's name, link values by record number and
// by key, whether a link is known, and a text with field tokens expanded; its second asks for link values
// as named rules of the rules plug-in leave them; its third links the selected frame to the picture link
// "Photo"; its fourth asks for the front document's description. Each answer is shown in an alert, so
// that a host script sees what another module gets.
#include "CActionComponent.h"
#include "CAlert.h"
#include "CPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"
#include "modules/ModuleDispatcher.h"
#include "portability/TLWFourCharCode.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"

#include <cstring>
#include <string>

namespace {
constexpr uint32 kMainPlugInCode = TLWFourCharCode("ZidM");
constexpr ModuleCodeEntry kEntries[] = {{kMainPlugInCode, PMIID(0x1B9B08)}};
constexpr ModuleCodeTable kCodes{kEntries, 1};

void Show(const std::string& text) {
    CAlert::InformationAlert(PMString::FromUTF8(text, PMString::kNoTranslate));
}

void SetText(uint8* pascal, const char* text) {
    pascal[0] = static_cast<uint8>(std::strlen(text));
    std::memcpy(pascal + 1, text, pascal[0]);
}

std::string Text(const uint8* pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// One call: 'ZidM', the selector and the two areas, zeroed by the caller and filled; the answer, or
// "no answer" when the main plug-in is absent or did not serve the selector.
bool Ask(int32 selector, ModuleResultRecord* record, ModuleDataBlock* data) {
    ModuleCallBlock block = MakeModuleCallBlock(kModuleFailed, selector, record, data);
    if (CallModuleThrough(kCodes, kMainPlugInCode, &block) != 0 || block.status != 0) {
        Show(std::to_string(selector) + ": no answer");
        return false;
    }
    return true;
}

void AskDefinitionName() {
    ModuleResultRecord record;
    ZeroModuleRecord(&record);
    if (Ask(528, &record, nullptr))
        Show("528: " + Text(record.text));
}

// Selector 525: by record number (1-based, the header line counted) or, with 0, by key.
void AskLinkValue(const char* link, int32 number, const char* key) {
    ModuleResultRecord record;
    ModuleDataBlock data;
    ZeroModuleRecord(&record);
    ZeroModuleRecord(&data);
    SetText(record.text, link);
    data.numbers[1] = number;
    SetText(data.keyText, key);
    if (!Ask(525, &record, &data))
        return;
    const int16 answer = ModuleResultCode(record);
    const char* value = static_cast<const char*>(GetModuleSlot(data.slots, 1));
    std::string line =
        "525 " + std::string(link) +
        (number > 0 ? " of record " + std::to_string(number) : " by key \"" + std::string(key) + "\"");
    if (answer != 0)
        line += ": " + std::to_string(answer);
    else
        line +=
            ": \"" + std::string(value ? value : "", value ? static_cast<size_t>(data.numbers[0]) : 0) + "\"";
    Show(line);
    for (int n : {1, 2})
        if (void* block = GetModuleSlot(data.slots, n))
            TLWDisposePtr(static_cast<Ptr>(block));
}

void AskLinkKnown(const char* link) {
    ModuleResultRecord record;
    ZeroModuleRecord(&record);
    SetText(record.text, link);
    if (Ask(526, &record, nullptr))
        Show("526 " + std::string(link) + ": " + std::to_string(ModuleResultCode(record)));
}

// Selector 1275: the record number counts from 0.
void AskExpansion(const char* text, int32 record) {
    ModuleResultRecord answer;
    ModuleDataBlock data;
    ZeroModuleRecord(&answer);
    ZeroModuleRecord(&data);
    PMString expanded(text, PMString::kNoTranslate);
    UIDRef noItem;
    SetModuleSlot(data.slots, 1, &expanded);
    SetModuleSlot(data.slots, 2, &record);
    SetModuleSlot(data.slots, 3, &noItem);
    if (Ask(1275, &answer, &data))
        Show("1275 at " + std::to_string(record) + ": " + expanded.GetUTF8String());
}

// Selector 1208: a link's value for a record number (1-based, the header line counted) as the named
// rule leaves it; an empty rule name runs none.
void AskRuledValue(const char* link, int32 number, const char* rule) {
    ModuleResultRecord record;
    ModuleDataBlock data;
    ZeroModuleRecord(&record);
    ZeroModuleRecord(&data);
    uint8 linkName[256], ruleName[256];
    SetText(linkName, link);
    SetText(ruleName, rule);
    uint8 resolve = 0;
    Ptr value = nullptr, resolved = nullptr;
    int32 length = 0;
    SetModuleSlot(data.slots, 1, &number);
    SetModuleSlot(data.slots, 2, linkName);
    SetModuleSlot(data.slots, 3, &resolve);
    SetModuleSlot(data.slots, 4, &value);
    SetModuleSlot(data.slots, 5, &length);
    SetModuleSlot(data.slots, 6, &resolved);
    SetModuleSlot(data.slots, 7, ruleName);
    if (!Ask(1208, &record, &data))
        return;
    const int16 answer = ModuleResultCode(record);
    std::string line =
        "1208 " + std::string(link) + " of record " + std::to_string(number) + " by rule \"" + rule + "\": ";
    if (answer != 0)
        line += std::to_string(answer);
    else
        line += "\"" + std::string(value ? value : "", value ? static_cast<size_t>(length) : 0) + "\"";
    Show(line);
    for (Ptr block : {value, resolved})
        if (block)
            TLWDisposePtr(block);
}

// Selectors 580 and 1270: the frame the user selected gets a frame link to "Photo", key "1", as a
// plug-in that places pictures would link what it placed. 1270 is the VDP twin of 1244, which would make
// the Catalog mode the active one and store the link among that mode's.
void LinkSelectionToPhoto() {
    ModuleResultRecord record;
    ModuleDataBlock data;
    ZeroModuleRecord(&record);
    ZeroModuleRecord(&data);
    UIDList selected;
    SetModuleSlot(data.slots, 1, &selected);
    if (!Ask(580, &record, &data))
        return;
    if (selected.Length() == 0) {
        Show("580: nothing selected");
        return;
    }
    ZeroModuleRecord(&record);
    ZeroModuleRecord(&data);
    UIDRef item = selected.GetRef(0);
    uint8 key[256], extraction[256], none[256];
    SetText(key, "1");
    SetText(extraction, "Photo");
    SetText(none, "");
    uint8 named = 0;
    SetModuleSlot(data.slots, 1, &item);
    SetModuleSlot(data.slots, 2, key);
    SetModuleSlot(data.slots, 3, extraction);
    SetModuleSlot(data.slots, 4, none);
    SetModuleSlot(data.slots, 5, none);
    SetModuleSlot(data.slots, 6, &named);
    if (Ask(1270, &record, &data))
        Show("1270 item " + std::to_string(item.GetUID().Get()) + ": " +
             std::to_string(ModuleResultCode(record)));
}

// Selector 612 on the front document (an invalid reference), compact.
void AskDocumentInfo() {
    ModuleResultRecord record;
    ModuleDataBlock data;
    ZeroModuleRecord(&record);
    ZeroModuleRecord(&data);
    UIDRef front;
    PMString json;
    SetModuleSlot(data.slots, 1, &front);
    SetModuleSlot(data.slots, 2, &json);
    if (Ask(612, &record, &data))
        Show("612 " + std::to_string(ModuleResultCode(record)) + ": " + json.GetUTF8String());
}

constexpr ActionID kAskRuledValuesAction(0x101E04);
constexpr ActionID kLinkSelectionAction(0x101E07);
constexpr ActionID kDescribeDocumentAction(0x101E08);

class TestCompanionActions : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext*, ActionID action, GSysPoint, IPMUnknown*) override {
        if (action == kLinkSelectionAction) {
            LinkSelectionToPhoto();
            return;
        }
        if (action == kDescribeDocumentAction) {
            AskDocumentInfo();
            return;
        }
        if (action == kAskRuledValuesAction) {
            // The plain value first, through 525, which links the definition's data file.
            AskLinkValue("Name", 2, "");
            AskRuledValue("Name", 2, "");
            AskRuledValue("Street", 4, "Street");
            AskRuledValue("Zip", 5, "Zip");
            AskRuledValue("Name", 2, "Blank");
            AskRuledValue("Name", 2, "Nope");
            return;
        }
        AskDefinitionName();
        AskLinkValue("City", 5, "");
        AskLinkValue("City", 0, "Jonas Weber");
        AskLinkValue("Country", 5, "");
        AskLinkKnown("City");
        AskExpansion("<$Name> lives in <$City>", 3);
    }
};

// The module the main plug-in answers later: this one expects no later answers.
class TestCompanionModule : public CPMUnknown<ILVTRModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock*) override {}
};
} // namespace

REGISTER_IMPLEMENTATION(TestCompanionActions, 0x101E01);
REGISTER_IMPLEMENTATION(TestCompanionModule, 0x101E02);
