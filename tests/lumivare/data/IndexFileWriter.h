// Index files written byte by byte for tests, independently of the index build: a delimited data file
// made from records of fields, and its index laid out as the format has it (header, sections A to D),
// each part open to damage before it is written.
//
//     IndexFileWriter writer;
//     writer.records = {{"abc", "one"}, {"Key2", "two"}};
//     writer.Build(folder + "/data.txt");   // the data file is written, the index laid out
//     writer.c[0] = 0x7F;                   // damage a section...
//     writer.FixSectionFields();            // ...and, when wanted, make the header agree again
//     writer.WriteIndex(folder + "/index.idx");
#pragma once

#include "TempFolder.h"
#include "data/definitions/RecordDefinition.h"
#include "portability/TLWFileLayer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace index_file_writer {
// Header offsets, written out here rather than taken from the reader's record.
constexpr size_t kHeaderSize = 76096;
constexpr size_t kDataPathOffset = 256;
constexpr size_t kDataPathSize = 1024;
constexpr size_t kDateOffset = 1280;
constexpr size_t kDataTypeOffset = 1284;
constexpr size_t kSectionFieldsOffset = 1288; // A offset, A length, B offset, ... D length
constexpr size_t kDefinitionOffset = 1320;
} // namespace index_file_writer

inline void PutLE32(std::string& bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

inline int32_t GetLE32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return static_cast<int32_t>(value);
}

inline void AppendLE32(std::string& bytes, int32_t value) {
    bytes.append(4, '\0');
    PutLE32(bytes, bytes.size() - 4, value);
}

struct IndexFileWriter {
    // ---- set before Build ----
    std::vector<std::vector<std::string>> records; // fields of each record, in file order
    size_t keyField = 0;                           // 0-based; a record without it has the empty key
    bool caseSensitive = false;                    // key order; also stored as useKeyfieldCase
    bool withSectionD = true;
    std::string fieldDelimiter = ",";
    std::string recordDelimiter = "\r\n"; // after every record, the last one included
    size_t maxKeyLength = 64;             // keys are cut here (more only to write a damaged index)
    int16 dataType = 0;
    // Packed into the header (databasePath cleared) when given; useKeyfieldCase is then overwritten
    // with `caseSensitive`.
    const RecordDefinition* definition = nullptr;

    // ---- laid out by Build, open to damage ----
    std::string data;                         // the data file's bytes
    std::string header, a, b, c, d;           // the index file's parts
    std::vector<int32_t> dataOffsets;         // of each record
    std::vector<std::string> keys;            // of each key group, in key order
    std::vector<std::vector<int32_t>> groups; // the record numbers of each key group, in C order
    std::vector<int32_t> cOffsets;            // of each record's entry in C

    // Writes the data file at `dataPath` (stored in the header with its modification date) and lays
    // the index out.
    void Build(const std::string& dataPath) {
        LayOutData();
        WriteWholeFile(dataPath, data);
        LayOutSections();
        LayOutHeader(dataPath);
    }

    // The header's section offsets and lengths, from the parts as they stand (D absent when empty).
    void FixSectionFields() {
        using namespace index_file_writer;
        const int32_t offsetA = static_cast<int32_t>(kHeaderSize);
        const int32_t offsetB = offsetA + static_cast<int32_t>(a.size());
        const int32_t offsetC = offsetB + static_cast<int32_t>(b.size());
        const int32_t offsetD = d.empty() ? 0 : offsetC + static_cast<int32_t>(c.size());
        const int32_t fields[] = {
            offsetA, static_cast<int32_t>(a.size()), offsetB, static_cast<int32_t>(b.size()),
            offsetC, static_cast<int32_t>(c.size()), offsetD, static_cast<int32_t>(d.size())};
        for (size_t i = 0; i < 8; ++i)
            PutLE32(header, kSectionFieldsOffset + 4 * i, fields[i]);
    }

    std::string IndexBytes() const { return header + a + b + c + d; }
    void WriteIndex(const std::string& indexPath) const { WriteWholeFile(indexPath, IndexBytes()); }

    // Where things lie in the parts, for damage.
    size_t GroupBOffset(size_t group) const { return static_cast<size_t>(GetLE32(a, 8 * group)); }
    size_t EntryCOffset(int32_t record) const { return static_cast<size_t>(cOffsets[record]); }

private:
    std::string KeyOf(const std::vector<std::string>& fields) const {
        const std::string key = keyField < fields.size() ? fields[keyField] : std::string();
        return key.substr(0, std::min(key.size(), maxKeyLength));
    }

    bool KeyLess(const std::string& x, const std::string& y) const {
        auto fold = [this](unsigned char byte) {
            return !caseSensitive && byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 32)
                                                                : byte;
        };
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [&](char p, char q) { return fold(p) < fold(q); });
    }

    void LayOutData() {
        data.clear();
        dataOffsets.clear();
        for (const auto& fields : records) {
            dataOffsets.push_back(static_cast<int32_t>(data.size()));
            for (size_t i = 0; i < fields.size(); ++i)
                data += (i ? fieldDelimiter : std::string()) + fields[i];
            data += recordDelimiter;
        }
    }

    std::string Entry(int32_t number) const {
        const auto& fields = records[number];
        const size_t count = std::max<size_t>(fields.size(), 1);
        int32_t length = static_cast<int32_t>(recordDelimiter.size());
        bool content = false;
        for (size_t i = 0; i < fields.size(); ++i) {
            length += static_cast<int32_t>(fields[i].size() + (i ? fieldDelimiter.size() : 0));
            content = content || !fields[i].empty() || i > 0;
        }
        std::string entry;
        AppendLE32(entry, static_cast<int32_t>(28 + 4 * count));
        AppendLE32(entry, content ? 1 : 0);
        AppendLE32(entry, dataOffsets[number]);
        AppendLE32(entry, length);
        AppendLE32(entry, number);
        AppendLE32(entry, static_cast<int32_t>(count));
        AppendLE32(entry, count > 1 ? static_cast<int32_t>(fieldDelimiter.size()) : 0);
        for (size_t i = 0; i < count; ++i)
            AppendLE32(entry, i < fields.size() ? static_cast<int32_t>(fields[i].size()) : 0);
        return entry;
    }

    void LayOutSections() {
        std::vector<int32_t> order(records.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int32_t x, int32_t y) {
            return KeyLess(KeyOf(records[x]), KeyOf(records[y]));
        });
        a.clear(), b.clear(), c.clear(), d.clear();
        keys.clear(), groups.clear();
        cOffsets.assign(records.size(), 0);
        std::vector<std::pair<int32_t, int32_t>> numbers(records.size());
        for (size_t i = 0; i < order.size();) {
            const std::string key = KeyOf(records[order[i]]);
            const int32_t groupIndex = static_cast<int32_t>(keys.size());
            const int32_t runStart = static_cast<int32_t>(c.size());
            groups.emplace_back();
            for (; i < order.size() && !KeyLess(key, KeyOf(records[order[i]])); ++i) {
                const int32_t number = order[i];
                cOffsets[number] = static_cast<int32_t>(c.size());
                numbers[number] = {groupIndex, static_cast<int32_t>(c.size()) - runStart};
                groups.back().push_back(number);
                c += Entry(number);
            }
            AppendLE32(a, static_cast<int32_t>(b.size()));
            AppendLE32(a, static_cast<int32_t>(9 + key.size()));
            AppendLE32(b, runStart);
            AppendLE32(b, static_cast<int32_t>(c.size()) - runStart);
            b += static_cast<char>(key.size());
            b += key;
            keys.push_back(key);
        }
        if (withSectionD)
            for (const auto& number : numbers) {
                AppendLE32(d, number.first);
                AppendLE32(d, number.second);
            }
    }

    void LayOutHeader(const std::string& dataPath) {
        using namespace index_file_writer;
        header.assign(kHeaderSize, '\0');
        header.replace(0, 4, "\003r14");
        header.replace(kDataPathOffset, std::min(dataPath.size(), kDataPathSize - 1), dataPath);
        uint32 date = 0;
        TLWGetModificationDate(dataPath.c_str(), &date);
        PutLE32(header, kDateOffset, static_cast<int32_t>(date));
        header[kDataTypeOffset] = static_cast<char>(dataType);
        header[kDataTypeOffset + 1] = static_cast<char>(static_cast<uint16>(dataType) >> 8);
        if (definition) {
            std::vector<uint8> image(kRecordDefinitionImageSize);
            PackRecordDefinitionImage(definition, image.data());
            image[offsetof(DefinitionFixedPart, databasePath)] = 0;
            header.replace(kDefinitionOffset, image.size(), reinterpret_cast<const char*>(image.data()),
                           image.size());
        }
        header[kDefinitionOffset + offsetof(DefinitionFixedPart, useKeyfieldCase)] = caseSensitive ? 1 : 0;
        FixSectionFields();
    }
};
