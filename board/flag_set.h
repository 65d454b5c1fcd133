#pragma once
// A set of the flags of an enum whose enumerators are single bits, in the bits of its underlying type: a
// flag is a set of one, sets join with |, and nothing but the enum's own flags goes in.
#include <initializer_list>
#include <type_traits>

namespace kumiban {

template <class Flag>
class FlagSet {
public:
    using Bits = std::underlying_type_t<Flag>;

    constexpr FlagSet() = default;
    constexpr FlagSet(Flag flag) : bits_(static_cast<Bits>(flag)) {}
    constexpr FlagSet(std::initializer_list<Flag> flags) {
        for (Flag flag : flags) bits_ = static_cast<Bits>(bits_ | static_cast<Bits>(flag));
    }

    constexpr bool Has(Flag flag) const { return (bits_ & static_cast<Bits>(flag)) != 0; }
    constexpr bool Any(FlagSet other) const { return (bits_ & other.bits_) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr explicit operator bool() const { return bits_ != 0; }
    constexpr Bits bits() const { return bits_; }

    constexpr FlagSet operator|(FlagSet other) const { return Of(static_cast<Bits>(bits_ | other.bits_)); }
    constexpr FlagSet operator&(FlagSet other) const { return Of(static_cast<Bits>(bits_ & other.bits_)); }
    constexpr FlagSet Without(FlagSet other) const { return Of(static_cast<Bits>(bits_ & ~other.bits_)); }
    constexpr FlagSet& operator|=(FlagSet other) { return *this = *this | other; }
    constexpr bool operator==(const FlagSet&) const = default;

private:
    static constexpr FlagSet Of(Bits bits) {
        FlagSet set;
        set.bits_ = bits;
        return set;
    }
    Bits bits_ = 0;
};

}  // namespace kumiban
