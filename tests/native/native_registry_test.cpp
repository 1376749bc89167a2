// The buffer registry against a reference map under random adds and removes, with tags
// dense, strided and reused.
#include <gtest/gtest.h>
#include <map>
#include <random>
#include "data/buffer_registry.h"

using k10::data::BufferRegistry;
using k10::data::QelVariant;

TEST(NativeRegistry, AgreesWithAReferenceMap) {
    // The strides give keys without gaps, keys whose low 33 bits are zero, and keys whose low 12
    // bits are zero.
    for (int64_t stride : {int64_t{1}, int64_t{1} << 33, int64_t{4096}}) {
        SCOPED_TRACE(stride);
        BufferRegistry r;
        std::map<int64_t, QelVariant*> ref;
        std::mt19937 rng(7);
        int64_t next = 0;
        for (int step = 0; step < 100000; ++step) {
            // About two steps in three add, and an empty map always does, so the registry keeps
            // growing while entries leave.
            if (rng() % 3 != 0 || ref.empty()) {
                const int64_t key = (next++) * stride;
                // The pointers are only compared, never followed; the added 8 keeps key 0 from
                // giving null, which Find returns for an absent key.
                QelVariant* p = reinterpret_cast<QelVariant*>(static_cast<uintptr_t>(key * 8 + 8));
                r.Add(key, p);
                ref[key] = p;
            } else {
                auto it = ref.begin();
                // Removes one of the 32 lowest keys left, so old entries go first.
                std::advance(it, static_cast<long>(rng() % std::min<size_t>(ref.size(), 32)));
                r.Remove(it->first);
                ref.erase(it);
            }
            if (step % 499 == 0) {
                for (auto& [k, v] : ref) ASSERT_EQ(r.Find(k), v) << k;
                // The key of the next add was never added in this round.
                EXPECT_EQ(r.Find(next * stride), nullptr);
                EXPECT_EQ(r.InUse(), !ref.empty());
            }
        }
        for (auto& [k, v] : ref) r.Remove(k);
        EXPECT_FALSE(r.InUse());
        EXPECT_EQ(r.Find(0), nullptr);
    }
}
