// The posting index map against a reference map under random inserts and erases.
#include <gtest/gtest.h>
#include <map>
#include <random>
#include "msg/index_map.h"

using k10::msg::IndexMap;

TEST(IndexMap, AgreesWithAReferenceMap) {
    struct Pattern {
        const char* name;
        int32_t stride;
    };
    for (Pattern p : {Pattern{"sequential", 1}, Pattern{"strided", 1 << 20}, Pattern{"negative", -7}}) {
        SCOPED_TRACE(p.name);
        IndexMap<int64_t> m;
        std::map<int32_t, int64_t> ref;
        std::mt19937 rng(1);
        int32_t next = 0;
        for (int step = 0; step < 200000; ++step) {
            int op = static_cast<int>(rng() % 3);
            if (op < 2 || ref.empty()) {
                // The product is taken in unsigned arithmetic, so it wraps instead of overflowing
                // a signed int. With stride 1 << 20 the keys repeat after 4096 steps of next: 4096
                // * 2^20 is 2^32, which wraps to 0.
                int32_t key = static_cast<int32_t>(static_cast<uint32_t>(next++) * static_cast<uint32_t>(p.stride));
                // A wrapped key may still be stored, so insert is called with absent keys only;
                // next has already moved on.
                if (ref.count(key)) continue;
                m.insert(key, key * 3LL);
                ref[key] = key * 3LL;
            } else {
                auto it = ref.begin();
                std::advance(it, static_cast<long>(rng() % std::min<size_t>(ref.size(), 64)));
                EXPECT_TRUE(m.erase(it->first));
                ref.erase(it);
            }
            if (step % 997 == 0) {
                ASSERT_EQ(m.size(), ref.size());
                for (auto& [k, v] : ref) {
                    const int64_t* got = m.find(k);
                    ASSERT_NE(got, nullptr) << k;
                    ASSERT_EQ(*got, v);
                }
                // A key that was not inserted: the strided and negative keys are multiples of 2^20
                // and 7, and one more is not. In the sequential run with next at 10, the largest
                // key tried is 9 and the probe is 11.
                EXPECT_FALSE(
                    m.contains(static_cast<int32_t>(static_cast<uint32_t>(next) * static_cast<uint32_t>(p.stride) + 1u)));
            }
        }
        for (auto& [k, v] : ref) EXPECT_TRUE(m.erase(k));
        EXPECT_EQ(m.size(), 0u);
        EXPECT_FALSE(m.erase(0));
    }
}
