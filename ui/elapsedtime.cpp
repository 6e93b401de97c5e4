/*
 * Splits a millisecond span into clock parts with the rtl helpers and joins them, unpadded, with
 * colons.
 */
#include "ui/elapsedtime.h"

#include "rtl/sysutils.h"

std::string ElapsedTimeText(std::int64_t milliseconds) {
    const rtl::TTimeParts parts = rtl::DecodeTime(milliseconds);
    return rtl::IntToStr(parts.Hour) + ":" + rtl::IntToStr(std::int32_t{parts.Min}) + ":" +
           rtl::IntToStr(std::int32_t{parts.Sec}) + ":" + rtl::IntToStr(std::int32_t{parts.MSec});
}
