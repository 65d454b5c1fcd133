#pragma once
// A square of the board as a small value: its board index file * 10 + rank (files and ranks 1..9), or
// no square. Converts to and from the board index and the square number of the move codes,
// (rank - 1) * 9 + file, 1..81. The source searches and ParseMove work on plain board indices.
#include <array>
#include <cstdint>

namespace kumiban {

class Square {
public:
    constexpr Square() = default;  // no square
    static constexpr Square At(int file, int rank) { return Square(file * 10 + rank); }
    // The square of a board index; a cell that is not a square (a file or rank of 0, or out of 11..99)
    // gives no square.
    static constexpr Square FromIndex(int index) {
        return index >= 11 && index <= 99 && index % 10 != 0 ? Square(index) : Square();
    }
    // The square of a square number; numbers outside 1..81 give no square.
    static constexpr Square FromNumber(int number);

    constexpr int Index() const { return index_; }  // 0 for no square
    constexpr int File() const { return index_ / 10; }
    constexpr int Rank() const { return index_ % 10; }
    constexpr int Number() const { return (Rank() - 1) * 9 + File(); }
    constexpr bool OnBoard() const { return index_ != 0; }

    friend constexpr bool operator==(Square, Square) = default;

private:
    constexpr explicit Square(int index) : index_(static_cast<std::uint8_t>(index)) {}
    std::uint8_t index_ = 0;
};

namespace square_detail {
// By square number 0..127, the board index; 0 for the numbers that name no square. A move code's number
// is read through it for every move replayed.
inline constexpr auto kIndexOfNumber = [] {
    std::array<std::uint8_t, 128> index{};
    for (int number = 1; number <= 81; ++number)
        index[number] = static_cast<std::uint8_t>(((number - 1) % 9 + 1) * 10 + (number - 1) / 9 + 1);
    return index;
}();
}  // namespace square_detail

constexpr Square Square::FromNumber(int number) {
    return number >= 0 && number < 128 ? Square(square_detail::kIndexOfNumber[number]) : Square();
}

}  // namespace kumiban
