#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// The conversion's table: the texts that StrToInt accepts, each with its value, and the texts
// that it rejects, each row named by its input (letters, digits and underscores only). The
// tests of rtl/ check every row, and the fuzz target's seed corpus is made of them
// (fuzz/strtoint_seeds.cpp).
namespace conversiontable {

struct Accepted {
    std::string name;
    std::string input;
    std::int32_t expected;
};

struct Rejected {
    std::string name;
    std::string input;
};

// Failure messages name a row (of any table with names) instead of dumping its bytes.
template <typename TableRow>
requires requires(const TableRow& row) {
    row.name;
}
void PrintTo(const TableRow& row, std::ostream* out) {
    *out << row.name;
}

inline std::string repeated(char c, std::size_t count) {
    return std::string(count, c);
}

constexpr std::size_t kMillion = 1'000'000;

inline std::vector<Accepted> accepted() {
    return {
        Accepted{"Decimal_100", "100", 100},
        Accepted{"Plus_100", "+100", 100},
        Accepted{"LeadingZeroIsNotOctal_0100", "0100", 100},
        Accepted{"PrefixLowerX_x64", "x64", 100},
        Accepted{"PrefixUpperX_X64", "X64", 100},
        Accepted{"Prefix0x_0x64", "0x64", 100},
        Accepted{"Prefix0X_0X64", "0X64", 100},
        Accepted{"PrefixDollar_64", "$64", 100},
        Accepted{"Spaces_100", "   100", 100},
        Accepted{"Spaces_Plus_100", "  +100", 100},
        Accepted{"Spaces_0100", " 0100", 100},
        Accepted{"Spaces_x64", "  x64", 100},
        Accepted{"Spaces_X64", " X64", 100},
        Accepted{"Spaces_0x64", "  0x64", 100},
        Accepted{"Spaces_0X64", " 0X64", 100},
        Accepted{"Spaces_Dollar64", "  $64", 100},
        Accepted{"ThousandSpaces_7", repeated(' ', 1000) + "7", 7},
        Accepted{"Zero_0", "0", 0},
        Accepted{"MinusZero", "-0", 0},
        Accepted{"PlusZero", "+0", 0},
        Accepted{"Minus_5", "-5", -5},
        Accepted{"Max_2147483647", "2147483647", std::numeric_limits<std::int32_t>::max()},
        Accepted{"Plus_Max", "+2147483647", std::numeric_limits<std::int32_t>::max()},
        Accepted{"Min_Minus2147483648", "-2147483648", std::numeric_limits<std::int32_t>::min()},
        Accepted{"ZerosBeforeMax", "0002147483647", std::numeric_limits<std::int32_t>::max()},
        Accepted{"ZerosBeforeMin", "-0002147483648", std::numeric_limits<std::int32_t>::min()},
        Accepted{"MillionZeros_Then1", repeated('0', kMillion) + "1", 1},
        Accepted{"HexAllF_IsMinus1", "$FFFFFFFF", -1},
        Accepted{"Hex80000000_IsMin", "$80000000", std::numeric_limits<std::int32_t>::min()},
        Accepted{"Hex7fffffff_IsMax", "0x7fffffff", std::numeric_limits<std::int32_t>::max()},
        Accepted{"HexMixedCase_aBcD", "$aBcD", 0xABCD},
        Accepted{"HexLeadingZeros_000000010", "$000000010", 16},
        Accepted{"HexZerosBeforeEightF", "0x00000000FFFFFFFF", -1},
        Accepted{"HexZero", "$0", 0},
        Accepted{"HexManyZeros", "X00000000000", 0},
        Accepted{"HexMillionZeros_Then1",
                 std::string("$").append(repeated('0', kMillion)).append("1"), 1}};
}

inline std::vector<Rejected> rejected() {
    using namespace std::string_literals;
    return {Rejected{"Empty", ""},
            Rejected{"OneSpace", " "},
            Rejected{"SpacesOnly", "    "},
            Rejected{"PlusAlone", "+"},
            Rejected{"MinusAlone", "-"},
            Rejected{"SpacesThenMinus", "  -"},
            Rejected{"DollarAlone", "$"},
            Rejected{"LowerXAlone", "x"},
            Rejected{"UpperXAlone", "X"},
            Rejected{"Prefix0xAlone", "0x"},
            Rejected{"Prefix0XAlone", "0X"},
            Rejected{"SpacesThen0x", "  0x"},
            Rejected{"MinusDollar_10", "-$10"},
            Rejected{"Minus0x10", "-0x10"},
            Rejected{"PlusX10", "+x10"},
            Rejected{"PlusDollar_10", "+$10"},
            Rejected{"MinusSpace5", "- 5"},
            Rejected{"PlusSpace5", "+ 5"},
            Rejected{"DoubleSign", "--5"},
            Rejected{"PlusMinus", "+-5"},
            Rejected{"SignAfterDigits", "5-"},
            Rejected{"TrailingSpace", "100 "},
            Rejected{"TabBefore", "\t100"},
            Rejected{"NewlineBefore", "\n100"},
            Rejected{"NewlineAfter", "100\n"},
            Rejected{"NoBreakSpaceBefore", "\xC2\xA0"
                                           "100"},
            Rejected{"FullwidthDigits", "\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90"},
            Rejected{"DecimalPoint_1_0", "1.0"},
            Rejected{"GroupSeparator_1_000", "1,000"},
            Rejected{"Exponent_1e3", "1e3"},
            Rejected{"DigitsThenLetters", "12abc"},
            Rejected{"ZeroBefore0x", "00x10"},
            Rejected{"SpaceAfterPrefix", "$ 10"},
            Rejected{"HexDigitG", "$G"},
            Rejected{"HexDigitAfterF", "0x1g"},
            Rejected{"HexTrailingSpace", "x12 "},
            Rejected{"HexWithoutPrefix", "FF"},
            Rejected{"MaxPlus1_2147483648", "2147483648"},
            Rejected{"PlusMaxPlus1", "+2147483648"},
            Rejected{"MinMinus1_Minus2147483649", "-2147483649"},
            Rejected{"WrapsTo100In32Bits_4294967396", "4294967396"},
            Rejected{"WrapsTo100In64Bits", "18446744073709551716"},
            Rejected{"MillionDigits", std::string("1").append(repeated('0', kMillion))},
            Rejected{"NineHexDigits_1FFFFFFFF", "$1FFFFFFFF"},
            Rejected{"NineHexDigitsWrapTo100", "0x100000064"},
            Rejected{"MillionHexDigits", std::string("$1").append(repeated('0', kMillion))},
            Rejected{"MillionLetters", repeated('a', kMillion)},
            Rejected{"NulAfterDigit", "1\0"s},
            Rejected{"NulBetweenDigits", "1\0002"s},
            Rejected{"NulAlone", "\0"s}};
}

} // namespace conversiontable
