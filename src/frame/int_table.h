// Integer key -> value: open addressing with linear probing and backward-shift deletion in one
// contiguous table at most half full, so that a lookup in a large table touches one or two
// cache lines and removals leave nothing behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace k10::frame {

template <class K, class V>
class IntTable {
    static_assert(std::is_integral_v<K>, "the keys are integers");

public:
    size_t size() const { return used_; }
    bool contains(K key) const { return find(key) != nullptr; }

    const V* find(K key) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = home(key);; i = (i + 1) & mask()) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == key) return &s.value;
        }
    }
    V* find(K key) { return const_cast<V*>(static_cast<const IntTable*>(this)->find(key)); }

    // Adds a key that is not present.
    void insert(K key, V value) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        place(key, std::move(value));
        ++used_;
    }

    bool erase(K key) {
        if (slots_.empty()) return false;
        size_t i = home(key);
        for (;; i = (i + 1) & mask()) {
            if (!slots_[i].used) return false;
            if (slots_[i].key == key) break;
        }
        // Moves later entries of the probe run back into the gap.
        for (size_t j = (i + 1) & mask(); slots_[j].used; j = (j + 1) & mask()) {
            size_t k = home(slots_[j].key);
            bool movable = i <= j ? (k <= i || k > j) : (k <= i && k > j);
            if (movable) {
                slots_[i] = std::move(slots_[j]);
                i = j;
            }
        }
        slots_[i] = Slot{};
        --used_;
        return true;
    }

    // Drops every entry and the table's memory.
    void clear() {
        std::vector<Slot>().swap(slots_);
        used_ = 0;
        bits_ = 0;
    }

private:
    struct Slot {
        K key = 0;
        bool used = false;
        V value{};
    };

    size_t mask() const { return slots_.size() - 1; }
    // Fibonacci hashing: neighbouring and strided keys spread over the table.
    size_t home(K key) const {
        const auto bits = static_cast<uint64_t>(static_cast<std::make_unsigned_t<K>>(key));
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }
    void place(K key, V value) {
        size_t i = home(key);
        while (slots_[i].used) i = (i + 1) & mask();
        slots_[i] = Slot{key, true, std::move(value)};
    }
    // Doubles the table; a failed allocation leaves it as it was.
    void grow() {
        std::vector<Slot> fresh(size_t(1) << (slots_.empty() ? 4 : bits_ + 1));
        fresh.swap(slots_);
        bits_ = static_cast<unsigned>(__builtin_ctzll(slots_.size()));
        for (Slot& s : fresh)
            if (s.used) place(s.key, std::move(s.value));
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
    unsigned bits_ = 0;
};

}  // namespace k10::frame
