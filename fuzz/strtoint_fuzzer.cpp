#include "rtl/sysutils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

// Feeds rtl::StrToInt arbitrary bytes and holds every answer against a second, deliberately
// plain reading of the amount syntax (a regular expression and a range check), so that each
// text the conversion accepts or rejects wrongly, any wrong value and any wrong error message
// stops the run.
namespace {

// Leading spaces, then either a signed decimal number or, unsigned, one of the prefixes "$",
// "0x", "0X", "x", "X" and hexadecimal digits; nothing else before or after. The standard
// library's matcher recurses once per character, so the runs keep texts to a few thousand bytes
// (-max_len); the unit tests take the conversion through texts of a million.
const std::regex& amountSyntax() {
    static const std::regex syntax(R"( *(?:([+-]?)([0-9]+)|(?:\$|0[xX]|[xX])([0-9A-Fa-f]+)))");
    return syntax;
}

std::string withoutLeadingZeros(std::string digits) {
    digits.erase(0, digits.find_first_not_of('0'));
    return digits.empty() ? "0" : digits;
}

std::optional<std::int32_t> decimalValue(bool negative, const std::string& digits) {
    if (digits.size() > 10) {
        return std::nullopt;
    }
    const long long magnitude = std::stoll(digits);
    const long long value = negative ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> hexadecimalValue(const std::string& digits) {
    if (digits.size() > 8) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16)));
}

// The value the text stands for, or nothing when it is not an amount.
std::optional<std::int32_t> expectedValue(const std::string& text) {
    std::smatch parts;
    if (!std::regex_match(text, parts, amountSyntax())) {
        return std::nullopt;
    }
    if (parts[2].matched) {
        return decimalValue(parts[1] == "-", withoutLeadingZeros(parts[2]));
    }
    return hexadecimalValue(withoutLeadingZeros(parts[3]));
}

void require(bool holds, const char* what) {
    if (holds) {
        return;
    }
    std::fprintf(stderr, "strtoint_fuzzer: %s\n", what);
    std::abort();
}

void checkAccepted(const std::optional<std::int32_t>& expected, std::int32_t value) {
    require(expected.has_value(), "accepted a text that is not an amount");
    require(*expected == value, "gave another value than the text stands for");
    require(rtl::StrToInt(rtl::IntToStr(value)) == value,
            "the value written by IntToStr does not convert back to itself");
}

void checkRejected(const std::optional<std::int32_t>& expected, const std::string& text,
                   const rtl::EConvertError& error) {
    require(!expected.has_value(), "rejected a valid amount");
    require(error.Message() == "'" + text + "' is not a valid integer value",
            "the error message does not quote the text exactly");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = expectedValue(text);
    std::int32_t value = 0;
    try {
        value = rtl::StrToInt(text);
    } catch (const rtl::EConvertError& error) {
        checkRejected(expected, text, error);
        return 0;
    }
    checkAccepted(expected, value);
    return 0;
}
