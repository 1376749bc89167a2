// The message index table and the buffer registry against a reference map: each input byte pair
// is an operation (insert or erase) and a key drawn from a few key patterns.
#include <map>
#include "data/buffer_registry.h"
#include "fuzz_input.h"
#include "msg/index_map.h"

using namespace k10;
using k10::data::QelVariant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    msg::IndexMap<int64_t> index;
    data::BufferRegistry registry;
    std::map<int32_t, int64_t> ref;
    auto fault = [](const char* what) {
        std::fprintf(stderr, "fault: %s\n", what);
        std::abort();
    };
    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint8_t op = data[i], k = data[i + 1];
        // Dense, strided (all in one home slot of a small table) and negative keys.
        const int32_t key = op & 0x40 ? static_cast<int32_t>(static_cast<uint32_t>(k) << 24) : op & 0x20 ? -k : k;
        if (op & 0x80) {
            const bool had = ref.erase(key) != 0;
            if (index.erase(key) != had) fault("index: erase disagrees");
            if (key >= 0) registry.Remove(key);
        } else if (!ref.count(key)) {
            ref[key] = key * 3LL;
            index.insert(key, key * 3LL);
            if (key >= 0) registry.Add(key, reinterpret_cast<QelVariant*>(static_cast<uintptr_t>(key) * 8 + 8));
        }
        if (index.size() != ref.size()) fault("index: size disagrees");
    }
    for (int32_t probe = -300; probe < 300; ++probe) {
        auto it = ref.find(probe);
        const int64_t* got = index.find(probe);
        if ((got != nullptr) != (it != ref.end()) || (got && *got != it->second)) fault("index: find disagrees");
        if (probe >= 0) {
            QelVariant* p = registry.Find(probe);
            if ((p != nullptr) != (it != ref.end()) ||
                (p && reinterpret_cast<uintptr_t>(p) != static_cast<uintptr_t>(probe) * 8 + 8))
                fault("registry: find disagrees");
        }
    }
    for (auto& [key, value] : ref) {
        const int64_t* got = index.find(key);
        if (!got || *got != value) fault("index: a key is lost");
        if (key >= 0 && !registry.Find(key)) fault("registry: a key is lost");
    }
    return 0;
}
