#pragma once
#include <QString>
#include <string>
#include <string_view>

// How the readers turn typed cells into the texts the grid holds, the same for every format.
namespace sheet::celltext {

// The shortest decimal that reads back as the same double, never with an exponent;
// whole numbers without ".0"; -0 as 0.
std::string number(double value);

// Day numbers of a workbook: the 1900 system counts from 1899-12-30 (with the phantom
// 1900-02-29 as day 60), the 1904 system from 1904-01-01.
enum class DateSystem { From1900, From1904 };
// yyyy-MM-dd, with " hh:mm:ss" when the value has a time of day; a value below one day in
// a format without a date part gives hh:mm:ss alone.
std::string serialDate(double serial, DateSystem system, bool timeOnly = false);
std::string dateTime(int year, int month, int day, int hour, int minute, double second);

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no sequence cut
// short, no overlong form, no surrogate and nothing beyond U+10FFFF.
bool validUtf8(std::string_view bytes);

// Whether a day number is a date the grid can show: not negative, finite, and no later
// than 9999-12-31 once rounded to the second.
bool serialDateInRange(double serial, DateSystem system);

// What a number format shows a number as.
enum class FormatKind { Number, Date, Time };
FormatKind formatKindOfCode(std::string_view code);
// The built-in formats of the workbook formats by their numbers (14-22, 27-36, 45-47, 50-58).
FormatKind formatKindOfBuiltIn(size_t id);

} // namespace sheet::celltext
