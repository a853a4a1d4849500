// RapidJSON's own allocator answers a failed allocation with a null pointer, which its writers, readers
// and documents then write through. Every RapidJSON type of the project allocates through this one,
// which ends such an allocation with std::bad_alloc, as operator new does: the caller's own edge reports
// it and nothing is written through a null pointer.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstdlib>
#include <new>

class JsonAllocator {
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size) {
        if (size == 0)
            return nullptr;
        if (void* block = std::malloc(size))
            return block;
        throw std::bad_alloc();
    }
    // A block that cannot grow stays as it was, still owned by the caller.
    void* Realloc(void* original, size_t, size_t newSize) {
        if (newSize == 0) {
            std::free(original);
            return nullptr;
        }
        if (void* block = std::realloc(original, newSize))
            return block;
        throw std::bad_alloc();
    }
    static void Free(void* block) { std::free(block); }
};

using JsonStringBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonAllocator>;
template <typename OutputStream>
using JsonWriterTo = rapidjson::Writer<OutputStream, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator>;
using JsonWriter = JsonWriterTo<JsonStringBuffer>;
using JsonPrettyWriter =
    rapidjson::PrettyWriter<JsonStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator>;
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>,
                                                rapidjson::MemoryPoolAllocator<JsonAllocator>, JsonAllocator>;
using JsonValue = JsonDocument::ValueType;
using JsonReader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator>;
