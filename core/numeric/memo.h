// A memo of a pure function of one double, for the hot paths that call the
// equations with the same arguments row after row. The equations themselves
// hold no state; a memo wraps them from outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quenwell::numeric {

/// The last values of a pure function of one double, each found by its
/// argument's exact bits. A value found here has the bits a fresh call
/// gives, so a memo changes the cost of a call, never its result. A Memo is
/// state: keep one per thread (thread_local) around a pure function, never
/// inside one.
template <typename Value, std::size_t Sets = 1024>
class Memo {
public:
    template <typename Compute>
    const Value& Get(double x, Compute compute)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        // Two ways a set: a table's few hundred temperatures rarely meet a
        // third in one set, where a single way lost one look-up in four.
        Slot* set = sets_[(bits * 0x9E3779B97F4A7C15ull) >> kShift];
        if (set[0].used && set[0].bits == bits)
            return set[0].value;
        if (!(set[1].used && set[1].bits == bits)) {
            set[1].value = compute(x);
            set[1].bits = bits;
            set[1].used = true;
        }
        std::swap(set[0], set[1]);  // the last found first
        return set[0].value;
    }

private:
    static_assert((Sets & (Sets - 1)) == 0, "a power of two");
    static constexpr int kShift = 64 - __builtin_ctzll(Sets);
    struct Slot {
        std::uint64_t bits;
        bool used;
        Value value;
    };
    Slot sets_[Sets][2] = {};
};

}  // namespace quenwell::numeric
