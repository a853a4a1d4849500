/*
 * Binds each plug-in's module codes to session interface IDs. CallModuleThrough scans the table it
 * is given and asks the session for the ID found, so a code left out returns -1 before any session
 * is looked up.
 */
#include "modules/ModuleCodeTables.h"

namespace {
// The search is linear and stops at the first match: order is free, but a repeated code would hide
// its later entry.
constexpr ModuleCodeEntry kLumivareEntries[] = {
    {kGroupPictureModuleCode, PMIID(0x129A00)},
    {kBrimsetModuleCode, PMIID(0xF4B06)},
    {kHTTPSourceModuleCode, PMIID(0x1DB100)},
    {kScriptingModuleCode, PMIID(0x12D800)},
    // Outside modules that drive the main plug-in and receive its later answers.
    {TLWFourCharCode("AQMf"), PMIID(0x101E06)},
    {TLWFourCharCode("AQMh"), PMIID(0x10FD06)},
    {kODBCSourceModuleCode, PMIID(0x126B00)},
    {kLinearBarcodeModuleCode, PMIID(0x122100)},
    {kCommonServicesModuleCode, PMIID(0xFA406)},
    {kDataFetchModuleCode, PMIID(0x14D100)},
    {kIndexBuilderModuleCode, PMIID(0x13C700)},
    {kGavelinModuleCode, PMIID(0xE6306)},
    {kTwoDBarcodeModuleCode, PMIID(0x169B00)},
    {TLWFourCharCode("ZidC"), PMIID(0xF1D06)},
    {TLWFourCharCode("ZidD"), PMIID(0x183706)},
    {kOptimizerModuleCode, PMIID(0x11B806)},
    {TLWFourCharCode("ZidF"), PMIID(0x178C06)},
    {kFrameTaggerModuleCode, PMIID(0x182900)},
    // Nobody calls it; it stays so that the table answers as it always has.
    {TLWFourCharCode("ZidW"), PMIID(0xE6506)},
};
static_assert(sizeof(kLumivareEntries) / sizeof(kLumivareEntries[0]) == 19,
              "the main plug-in knows 19 codes");

// Codes found in both tables carry the same ID in each, so a change to one belongs in both.
constexpr ModuleCodeEntry kGavelinEntries[] = {
    {kScriptingModuleCode, PMIID(0x12D800)},       {kCommonServicesModuleCode, PMIID(0xFA406)},
    {kGavelinModuleCode, PMIID(0xE6306)},          {kLumivareTessaroModuleCode, PMIID(0x1B9B07)},
    {kLumivareValorinModuleCode, PMIID(0x1B9B08)}, {TLWFourCharCode("ZidW"), PMIID(0xE6506)},
};
static_assert(sizeof(kGavelinEntries) / sizeof(kGavelinEntries[0]) == 6, "the rules plug-in knows 6 codes");
} // namespace

// FindModuleInterface trusts this count as its loop bound; it must change together with the array
// and its assertion.
const ModuleCodeTable kLumivareModuleCodes{kLumivareEntries, 19};
const ModuleCodeTable kGavelinModuleCodes{kGavelinEntries, 6};
