#include "rtl/sysutils.h"
#include "rtl/tests/conversiontable.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>

using namespace std::string_literals;

namespace {

// A row of a table: the test's name (letters, digits and underscores only) and its input.
template <typename Input, typename Expected> struct Row {
    std::string name;
    Input input;
    Expected expected;
};

template <typename TableRow> std::string rowName(const testing::TestParamInfo<TableRow>& info) {
    return info.param.name;
}

// Failure messages name the row of any table here instead of dumping its bytes: GoogleTest
// finds the function by argument-dependent lookup, which clang-tidy does not follow.
using conversiontable::PrintTo; // NOLINT(misc-unused-using-decls)

// --- StrToInt: texts it converts, with the value each gives -------------------------------

class StrToIntAccepts : public testing::TestWithParam<conversiontable::Accepted> {};

TEST_P(StrToIntAccepts, givesTheValue) {
    EXPECT_EQ(rtl::StrToInt(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Syntax, StrToIntAccepts, testing::ValuesIn(conversiontable::accepted()),
                         rowName<conversiontable::Accepted>);

// --- StrToInt: texts it rejects, each with the error message quoting it -------------------

class StrToIntRejects : public testing::TestWithParam<conversiontable::Rejected> {};

TEST_P(StrToIntRejects, throwsEConvertErrorQuotingTheText) {
    const std::string& text = GetParam().input;
    try {
        const std::int32_t value = rtl::StrToInt(text);
        ADD_FAILURE() << "accepted, giving " << value;
    } catch (const rtl::EConvertError& error) {
        EXPECT_EQ(error.Message(), "'" + text + "' is not a valid integer value");
        const std::string& message = error.Message();
        EXPECT_EQ(error.what(), message.substr(0, message.find('\0')));
    }
}

INSTANTIATE_TEST_SUITE_P(Syntax, StrToIntRejects, testing::ValuesIn(conversiontable::rejected()),
                         rowName<conversiontable::Rejected>);

// --- IntToStr: every width of integer that holds the value -------------------------------

__extension__ typedef __int128 TInt128;
using DecimalRow = Row<TInt128, std::string>;

// Built by hand: in strict ISO mode std::numeric_limits knows nothing of 128-bit integers.
constexpr TInt128 kInt128Max = (TInt128{1} << 126) - 1 + (TInt128{1} << 126);
constexpr TInt128 kInt128Min = -kInt128Max - 1;

template <typename Narrow> bool fits(TInt128 value) {
    return value >= std::numeric_limits<Narrow>::min() &&
           value <= std::numeric_limits<Narrow>::max();
}

// IntToStr takes the signed types whose arithmetic stays in them; an unsigned value would come
// out as the digits of its negation, and a narrower one is widened by the caller.
static_assert(rtl::SignedInteger<std::int32_t> && rtl::SignedInteger<std::int64_t> &&
              rtl::SignedInteger<TInt128>);
static_assert(!rtl::SignedInteger<std::uint32_t> && !rtl::SignedInteger<std::uint64_t> &&
              !rtl::SignedInteger<std::int16_t> && !rtl::SignedInteger<double>);

class IntToStrWrites : public testing::TestWithParam<DecimalRow> {};

TEST_P(IntToStrWrites, theDecimalDigits) {
    const TInt128 value = GetParam().input;
    const std::string& text = GetParam().expected;
    EXPECT_EQ(rtl::IntToStr(value), text);
    if (fits<std::int64_t>(value)) {
        EXPECT_EQ(rtl::IntToStr(static_cast<std::int64_t>(value)), text);
    }
    if (fits<std::int32_t>(value)) {
        EXPECT_EQ(rtl::IntToStr(static_cast<std::int32_t>(value)), text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, IntToStrWrites,
    testing::Values(
        DecimalRow{"Zero", 0, "0"}, DecimalRow{"One", 1, "1"}, DecimalRow{"MinusOne", -1, "-1"},
        DecimalRow{"ZerosInside_1000000", 1'000'000, "1000000"}, DecimalRow{"MinusTen", -10, "-10"},
        DecimalRow{"Int32Max", std::numeric_limits<std::int32_t>::max(), "2147483647"},
        DecimalRow{"Int32Min", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        DecimalRow{"Int64Max", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        DecimalRow{"Int64Min", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        DecimalRow{"Int128Max", kInt128Max, "170141183460469231731687303715884105727"},
        DecimalRow{"Int128Min", kInt128Min, "-170141183460469231731687303715884105728"}),
    rowName<DecimalRow>);

// --- DecodeTime ---------------------------------------------------------------------------

struct SpanRow {
    std::string name;
    std::int64_t milliseconds;
    rtl::TTimeParts parts;
};

class DecodeTime : public testing::TestWithParam<SpanRow> {};

TEST_P(DecodeTime, splitsTheSpan) {
    const SpanRow& row = GetParam();
    const rtl::TTimeParts parts = rtl::DecodeTime(row.milliseconds);
    EXPECT_EQ(parts.Hour, row.parts.Hour);
    EXPECT_EQ(parts.Min, row.parts.Min);
    EXPECT_EQ(parts.Sec, row.parts.Sec);
    EXPECT_EQ(parts.MSec, row.parts.MSec);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, DecodeTime,
    testing::Values(SpanRow{"Nothing_0", 0, {0, 0, 0, 0}}, SpanRow{"Ms_999", 999, {0, 0, 0, 999}},
                    SpanRow{"Ms_1005", 1005, {0, 0, 1, 5}},
                    SpanRow{"Ms_60000", 60'000, {0, 1, 0, 0}},
                    SpanRow{"Ms_62034", 62'034, {0, 1, 2, 34}},
                    SpanRow{"DayLess1Ms", 86'399'999, {23, 59, 59, 999}},
                    SpanRow{"OneDay", 86'400'000, {24, 0, 0, 0}},
                    SpanRow{"Hours_25_1_1_1", 90'061'001, {25, 1, 1, 1}},
                    SpanRow{"HoursPast16Bits", 70'000LL * 3'600'000, {70'000, 0, 0, 0}},
                    SpanRow{"Negative", -5, {0, 0, 0, 0}}),
    rowName<SpanRow>);

// The monotonic clock in whole milliseconds: a reading falls between two of its own readings.
TEST(Time, readsTheMonotonicClockInMilliseconds) {
    const auto monotonic = [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
    const std::int64_t before = monotonic();
    const std::int64_t reading = rtl::Time();
    const std::int64_t after = monotonic();
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);
}

TEST(Time, neverGoesBackwards) {
    std::int64_t previous = rtl::Time();
    for (int reading = 0; reading < 1000; ++reading) {
        const std::int64_t now = rtl::Time();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

// --- ExceptionMessage: what the error box quotes -----------------------------------------

TEST(ExceptionMessage, isTheWholeMessageOfAConversionErrorNulBytesAndAll) {
    const std::string message = "'10\0000' is not a valid integer value"s;
    EXPECT_EQ(rtl::ExceptionMessage(std::make_exception_ptr(rtl::EConvertError(message))), message);
}

TEST(ExceptionMessage, isWhatAnyOtherStandardExceptionSays) {
    EXPECT_EQ(rtl::ExceptionMessage(std::make_exception_ptr(std::runtime_error("no room"))),
              "no room");
}

TEST(ExceptionMessage, isAGenericTextForAnythingElse) {
    EXPECT_EQ(rtl::ExceptionMessage(std::make_exception_ptr(42)), "Unknown error");
}

// --- ErrorBoxText: the full stop --------------------------------------------------------

using BoxRow = Row<std::string, std::string>;

class ErrorBoxText : public testing::TestWithParam<BoxRow> {};

TEST_P(ErrorBoxText, endsWithAFullStopWhenTheLastCharacterSortsAfterIt) {
    EXPECT_EQ(rtl::ErrorBoxText(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FullStop, ErrorBoxText,
    testing::Values(BoxRow{"ConversionError", "'' is not a valid integer value",
                           "'' is not a valid integer value."},
                    BoxRow{"EndsInSlash", "a/", "a/."}, BoxRow{"EndsInDigit", "a0", "a0."},
                    BoxRow{"EndsInUtf8Letter", "\xC4\x8D", "\xC4\x8D."},
                    BoxRow{"EndsInFullStop", "done.", "done."}, BoxRow{"EndsInHyphen", "a-", "a-"},
                    BoxRow{"EndsInSpace", "a ", "a "}, BoxRow{"EndsInExclamation", "a!", "a!"},
                    BoxRow{"Empty", "", ""}),
    rowName<BoxRow>);

} // namespace
