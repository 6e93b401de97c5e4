#pragma once

#include <cstdint>
#include <exception>
#include <string>
// Last: Qt's moc, which reads this header in the widget tests, cannot parse <concepts> as the
// first header of a file.
#include <concepts>

// Run-time routines the window relies on: text to integer and back, the clock and the split
// of a time span, and the text rules of the error box. Standard C++ only.
namespace rtl {

/// Raised by StrToInt for a text that is not an integer; what() is the message.
class EConvertError : public std::exception {
public:
    explicit EConvertError(std::string message);
    const char* what() const noexcept override;
    /// The whole message, byte for byte, even where the text it quotes holds a NUL byte.
    const std::string& Message() const noexcept;

private:
    std::string m_message;
};

/// Converts an amount text to a signed 32-bit integer: leading spaces (code 32 only), then an
/// optional sign and decimal digits, or with no sign one of the prefixes "$", "x", "X", "0x",
/// "0X" and at most eight significant hexadecimal digits read as a signed 32-bit pattern.
/// Nothing may follow the last digit. Any other text throws EConvertError with the message
/// "'<text>' is not a valid integer value", the text byte for byte as given.
std::int32_t StrToInt(const std::string& text);

/// A signed integer type of at least the width of int, the 128-bit one included (the standard
/// library's traits leave that one out in standard mode).
template <class T>
concept SignedInteger = requires(T dividend, T divisor) {
    { dividend % divisor } -> std::same_as<T>;
    requires(T(-1) < T(0));
};

/// Decimal text: digits without leading zeros, a leading "-" when negative, no separators.
template <SignedInteger Integer> std::string IntToStr(Integer value) {
    // Work with the negated magnitude so that the most negative value needs no special case.
    const bool negative = value < 0;
    if (!negative) {
        value = -value;
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' - static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    if (negative) {
        digits.insert(digits.begin(), '-');
    }
    return digits;
}

/// A reading of a monotonic clock in whole milliseconds. Only the difference of two readings
/// means anything: it is the true span, unaffected by midnight or changes of the wall clock.
std::int64_t Time();

/// A span of time split into its parts; hours are not wrapped at 24.
struct TTimeParts {
    std::int64_t Hour;
    std::uint16_t Min;
    std::uint16_t Sec;
    std::uint16_t MSec;
};

/// Splits a span of milliseconds (a negative span counts as 0).
TTimeParts DecodeTime(std::int64_t milliseconds);

/// The message of the exception that `error` holds: Message() of an EConvertError, NUL bytes
/// and all, what() of any other standard exception, and "Unknown error" for anything else.
std::string ExceptionMessage(const std::exception_ptr& error);

/// The text an error box shows for a message: a full stop is appended when the message's
/// last character sorts after ".".
std::string ErrorBoxText(const std::string& message);

} // namespace rtl
