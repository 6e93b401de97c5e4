/*
 * Turns text into 32-bit integers, splits millisecond counts into clock parts and prepares error
 * texts for display. StrToInt hands its text to parseInteger, which skips leading spaces and lets
 * the prefix choose between the hexadecimal and the decimal reader. The readers report bad input
 * as an empty optional, and StrToInt alone turns that into an EConvertError quoting the text. No
 * state is kept between calls.
 */
#include "rtl/sysutils.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

namespace rtl {

EConvertError::EConvertError(std::string message)
    : m_message(std::move(message)) {}

const char* EConvertError::what() const noexcept {
    return m_message.c_str();
}

const std::string& EConvertError::Message() const noexcept {
    return m_message;
}

namespace {

constexpr std::int64_t kMinInt32 = -2147483648LL;
constexpr std::int64_t kMaxInt32 = 2147483647LL;

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigitValue(char c) {
    if (isDecimalDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Decimal digits with an optional sign; stops accumulating once the value is out of range, so
// a text of any length takes one pass and never overflows.
std::optional<std::int32_t> parseDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // The negative side reaches one further: "-2147483648" passes, while "2147483648" exceeds the
    // limit at its last digit.
    const std::int64_t limit = negative ? -kMinInt32 : kMaxInt32;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (!isDecimalDigit(c)) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// Hexadecimal digits after a prefix: at most eight significant ones, read as a 32-bit pattern.
std::optional<std::int32_t> parseHexadecimal(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t pattern = 0;
    int significant = 0;
    for (const char c : digits) {
        const int value = hexDigitValue(c);
        if (value < 0) {
            return std::nullopt;
        }
        // Leading zeros don't count towards the eight digits, so "$00FFFFFFFF" is accepted and its
        // pattern gives -1.
        if (significant > 0 || value != 0) {
            ++significant;
        }
        if (significant > 8) {
            return std::nullopt;
        }
        pattern = pattern << 4 | static_cast<std::uint32_t>(value);
    }
    return static_cast<std::int32_t>(pattern);
}

std::optional<std::string_view> afterHexPrefix(std::string_view text) {
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            return text.substr(prefix.size());
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> parseInteger(std::string_view text) {
    const auto firstNonSpace = text.find_first_not_of(' ');
    if (firstNonSpace == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(firstNonSpace);
    // A prefix settles the base: "0x" alone or "$-5" is rejected, never retried as decimal.
    if (const auto hexDigits = afterHexPrefix(text)) {
        return parseHexadecimal(*hexDigits);
    }
    return parseDecimal(text);
}

} // namespace

std::int32_t StrToInt(const std::string& text) {
    if (const auto value = parseInteger(text)) {
        return *value;
    }
    throw EConvertError("'" + text + "' is not a valid integer value");
}

std::int64_t Time() {
    using namespace std::chrono;
    // Steady clock readings don't follow wall-clock changes, so only differences between two of
    // them mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TTimeParts DecodeTime(std::int64_t milliseconds) {
    // Negative input counts as zero. Hours are not wrapped at 24: 90,061,001 gives 25 hours, 1
    // minute, 1 second and 1 millisecond.
    const std::int64_t n = milliseconds < 0 ? 0 : milliseconds;
    return TTimeParts{n / 3'600'000, static_cast<std::uint16_t>(n / 60'000 % 60),
                      static_cast<std::uint16_t>(n % 60'000 / 1'000),
                      static_cast<std::uint16_t>(n % 1'000)};
}

std::string ExceptionMessage(const std::exception_ptr& error) {
    // Rethrowing is how the stored exception's type is recovered, so the pointer must hold one.
    try {
        std::rethrow_exception(error);
    } catch (const EConvertError& convertError) {
        // Message() keeps the whole string, whereas text copied from what() ends at the first null
        // byte.
        return convertError.Message();
    } catch (const std::exception& standardError) {
        return standardError.what();
    } catch (...) {
        return "Unknown error";
    }
}

std::string ErrorBoxText(const std::string& message) {
    // Compares character codes: letters, digits and "?" gain a period, while ".", "!" and ")"
    // don't. The cast makes bytes from 128 up, as in UTF-8 text, gain one too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

} // namespace rtl
