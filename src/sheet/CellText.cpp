/*
 * Turns typed cell values into grid text, classifies number formats as number, date or time, and
 * tests bytes for UTF-8. A serial is rounded to whole seconds, split into days and time of day,
 * and its days shifted to the Unix count before civilFromDays makes a calendar date. Serials that
 * cannot be shown as dates fall back to number(), so they still yield text. The functions share no
 * state and can be called in any order.
 */
#include "sheet/CellText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sheet::celltext {

std::string number(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value > 0 ? "INF" : "-INF");
    if (value == 0)
        return "0";
    // to_chars in fixed notation without a precision gives the shortest text that reads back
    // as the same value, and never an exponent.
    char buf[400];
    // The longest fixed texts of a double, for values near 1e-308, run to some 330 characters, so
    // the buffer holds every finite value.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(long long z, int& y, int& m, int& d)
{
    // The shift makes day 0 the first of March of year 0. Years then begin in March and a leap day
    // falls at the end of its year, out of the way of the month arithmetic.
    z += 719468;
    // An era is 400 years or 146097 days. Subtracting 146096 first makes the division round down
    // for negative days, so doe stays within 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. For day 0 of the Unix count, yoe is 369, doy 306 and mp 10,
    // which gives January 1.
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the year that began the March before, so they add one: 1969
    // becomes 1970 in the example above.
    y = int(yy + (m <= 2));
}

std::string twoDigits(int v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string dateText(int y, int m, int d)
{
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

std::string timeText(long long seconds)
{
    return twoDigits(int(seconds / 3600)) + ":" + twoDigits(int(seconds / 60 % 60)) + ":"
           + twoDigits(int(seconds % 60));
}

} // namespace

bool validUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        // least is the smallest code point that needs this sequence length.
        uint32_t code = 0, least = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1;
            code = c & 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            code = c & 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            code = c & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // Tested before the loop so that p[k] is never read past the end.
        if (end - p <= more)
            return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        // C0 80 decodes to 0, below the least of 0x80, and is refused as overlong; ED A0 80
        // decodes to the surrogate D800.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

bool serialDateInRange(double serial, DateSystem system)
{
    if (!std::isfinite(serial) || serial < 0)
        return false;
    // 9999-12-31 is day 2958465 of the 1900 count and day 2957003 of the 1904 count.
    const double lastDay = system == DateSystem::From1904 ? 2957003.0 : 2958465.0;
    // Bounding the value first keeps the product below within the range of llround.
    if (serial >= lastDay + 1)
        return false;
    // Rounding can still reach the next day: 2958465.999999 is 86399.9 seconds into its day,
    // rounds to 2958466 and is refused.
    return std::llround(serial * 86400.0) / 86400 <= static_cast<long long>(lastDay);
}

std::string serialDate(double serial, DateSystem system, bool timeOnly)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)
        return number(serial);
    // Round to the second first, so 0.99999999 becomes the next day rather than 23:59:60.
    long long totalSeconds = std::llround(serial * 86400.0);
    long long days = totalSeconds / 86400;
    const long long seconds = totalSeconds % 86400;
    if (timeOnly && days == 0)
        return timeText(seconds);
    std::string date;
    if (system == DateSystem::From1904) {
        int y, m, d;
        civilFromDays(days + (-24107), y, m, d); // 1904-01-01 is day -24107 of the Unix count
        date = dateText(y, m, d);
    } else if (days == 60) {
        date = "1900-02-29"; // the day the 1900 system counts though it did not exist
    } else {
        // Serial 1 becomes 2 and gives 1900-01-01, while serial 61 is used as it stands and gives
        // 1900-03-01.
        if (days < 60)
            days += 1; // before the phantom day the count starts one day later
        int y, m, d;
        civilFromDays(days - 25569, y, m, d); // 1899-12-30 is day -25569
        date = dateText(y, m, d);
    }
    if (seconds != 0)
        date += " " + timeText(seconds);
    return date;
}

std::string dateTime(int year, int month, int day, int hour, int minute, double second)
{
    std::string text = dateText(year, month, day);
    // Rounded before the test, so midnight plus 0.4 seconds gives the date alone.
    const long long secs = std::llround(second);
    if (hour != 0 || minute != 0 || secs != 0)
        text += " " + timeText(static_cast<long long>(hour) * 3600 + minute * 60 + secs);
    return text;
}

FormatKind formatKindOfCode(std::string_view code)
{
    bool date = false, time = false, month = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == ';')
            break; // the first section decides
        if (c == '"') {
            // Quoted text is skipped whole, so its letters and semicolons do not count.
            const size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos)
                break;
            i = end;
            continue;
        }
        // These marks take the next character as their operand, so it is no format letter.
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '[') {
            const size_t end = code.find(']', i + 1);
            if (end == std::string_view::npos)
                break;
            const std::string_view inside = code.substr(i + 1, end - i - 1);
            // [h], [mm], [ss]: elapsed time; anything else (colours, locales, conditions) is not.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                time = true;
            i = end;
            continue;
        }
        switch (c) {
        case 'y':
        case 'Y':
        case 'd':
        case 'D': date = true; break;
        case 'h':
        case 'H':
        case 's':
        case 'S': time = true; break;
        case 'm':
        case 'M': month = true; break;
        default: break;
        }
    }
    // An m means month or minute depending on its company, so it is weighed last: "mm:ss" is a
    // Time, "mmm" alone a Date. A code with both parts, such as "yyyy-mm-dd hh:mm", is a Date.
    if (date)
        return FormatKind::Date;
    if (time)
        return FormatKind::Time;
    if (month)
        return FormatKind::Date;
    return FormatKind::Number;
}

FormatKind formatKindOfBuiltIn(size_t id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57
        || id == 58)
        return FormatKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return FormatKind::Time;
    return FormatKind::Number;
}

} // namespace sheet::celltext
