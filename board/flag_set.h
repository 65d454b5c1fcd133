#pragma once
// A set of the enumerators of an enum whose values number flags from 0: one bit each. A flag is a set of
// one, sets join with |, and nothing but the enum's own flags goes in.
#include <cstdint>
#include <initializer_list>

namespace kumiban {

template <class Flag, class Bits = std::uint32_t>
class FlagSet {
public:
    constexpr FlagSet() = default;
    constexpr FlagSet(Flag flag) : bits_(Bit(flag)) {}
    constexpr FlagSet(std::initializer_list<Flag> flags) {
        for (Flag flag : flags) bits_ |= Bit(flag);
    }

    constexpr bool Has(Flag flag) const { return bits_ & Bit(flag); }
    // Whether the sets share a flag.
    constexpr bool Any(FlagSet other) const { return bits_ & other.bits_; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr explicit operator bool() const { return bits_ != 0; }
    constexpr Bits bits() const { return bits_; }
    constexpr FlagSet Without(FlagSet other) const { return FlagSet(static_cast<Bits>(bits_ & ~other.bits_), 0); }

    constexpr FlagSet& operator|=(FlagSet other) { return bits_ |= other.bits_, *this; }
    constexpr FlagSet& operator&=(FlagSet other) { return bits_ &= other.bits_, *this; }
    friend constexpr FlagSet operator|(FlagSet a, FlagSet b) { return a |= b; }
    friend constexpr FlagSet operator&(FlagSet a, FlagSet b) { return a &= b; }
    friend constexpr bool operator==(FlagSet, FlagSet) = default;

private:
    constexpr FlagSet(Bits bits, int) : bits_(bits) {}
    static constexpr Bits Bit(Flag flag) { return static_cast<Bits>(Bits{1} << static_cast<unsigned>(flag)); }
    Bits bits_ = 0;
};

}  // namespace kumiban
