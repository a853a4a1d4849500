// The field rows of quick setup between detection, the dialog and the block.
#include "ui/dialogs/sources/LVTRQuickSetup.h"

#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>
#include <string>

namespace {
constexpr char kNewLinkKey[] = "0x1B9E00kLVTRQuickSetupVariableLinksListNewKey";
// The longest name stored without a warning; 32 characters already count as cut.
constexpr int16 kFieldNameMax = 31;
} // namespace

// Pads numbers to the width of the row count, so with 12 rows the first becomes "01-City". Unnamed
// rows stay empty but use up their number: A, empty, C become 1-A, empty, 3-C.
void NumberFieldNames(QuickSetupFields* fields) {
    const size_t n = fields->rows.size();
    const size_t width = n <= 9 ? 1 : n <= 99 ? 2 : n <= 999 ? 3 : 4;
    for (size_t i = 0; i < n; ++i) {
        StringPtr name = fields->rows[i].name;
        if (name[0] == 0)
            continue;
        std::string number = std::to_string(i + 1);
        number.insert(0, width - number.size(), '0');
        number += "-";
        number.append(reinterpret_cast<const char*>(name + 1), name[0]);
        // A Pascal string's length byte holds at most 255; the cut takes the end of the name and
        // keeps the number.
        if (number.size() > 255)
            number.resize(255);
        name[0] = static_cast<uchar>(number.size());
        std::memcpy(name + 1, number.data(), number.size());
    }
}

// Gives the matching link names joined by ", ", or an empty text when nothing matches or there is
// no definition.
PMString ListLinksUsingField(const RecordDefinition* definition, ConstStringPtr fieldName) {
    std::string names;
    const int32 count = definition ? CountExtractionRecords(definition) : 0;
    for (int32 i = 0; i < count; ++i) {
        const ExtractionRecord* record = definition->extractionRecords[i];
        if (TLWComparePStrings(record->field, fieldName) != 0)
            continue;
        if (!names.empty())
            names += ", ";
        names.append(reinterpret_cast<const char*>(record->name + 1), record->name[0]);
    }
    return PMString(names.c_str(), PMString::kNoTranslate);
}

void FillQuickSetupLinks(const RecordDefinition* definition, QuickSetupFields* fields) {
    for (QuickSetupRow& row : fields->rows) {
        row.links = ListLinksUsingField(definition, row.name);
        // Decided before the "new" text goes into links, since an empty list is what marks a link
        // to be created.
        row.create = row.links.empty() ? 1 : 0;
        if (row.create) {
            row.links = PMString(kNewLinkKey);
            row.links.Translate();
        }
    }
}

void StoreQuickSetupRows(QuickSetupFields* fields, uint8 remap, QuickSetupBlock* block) {
    // Clears the whole table, so entries beyond the current rows do not survive from an earlier
    // pass.
    TLWZeroBytes(block->fields, sizeof block->fields);
    const size_t count =
        fields->rows.size() < kQuickSetupMaxFields ? fields->rows.size() : kQuickSetupMaxFields;
    for (size_t i = 0; i < count; ++i) {
        const QuickSetupRow& row = fields->rows[i];
        QuickSetupFieldEntry& entry = block->fields[i];
        // A warning that is already set takes precedence over a cut name.
        if (row.name[0] > kFieldNameMax && fields->warning == kQuickSetupNoWarning)
            fields->warning = kQuickSetupNameCut;
        TLWCopyPStringMax(entry.name, row.name, sizeof entry.name);
        entry.linkType = row.picture;
        // Outside a remap every stored field gets a new link, whatever row.create holds.
        entry.createLink = remap ? row.create : 1;
    }
}
