/*
 * Turns SQL TIMESTAMP values into text and back, compares them and moves them by days. Parsing
 * splits the text at fixed positions into a date part, read here, and a time part, which the
 * shared time parser writes straight into the members. Set tests only the form, so ranges are
 * checked separately by IsValid, which asks TDWDate and TDWTime. Both text outputs go through one
 * writer, and day arithmetic borrows TDWDate and puts the new date back beside the old time.
 */
#include "typeddata/TDWTimestamp.h"

#include "support/PowersOfTen.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/DatetimeText.h"
#include "typeddata/TDWDate.h"
#include "typeddata/TDWTime.h"
#include "typeddata/TextForms.h"
#include "typeddata/ValueErrors.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <tuple>

KOLVO_TRACE_FILE("typeddata/TDWTimestamp");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Date text, a blank, time text.
        size_t WriteTimestampText(const TDWTimestamp& in_value, short in_precision, bool in_keepZero, char* out_text)
        {
            // The returned length doubles as the index of the next free character, so the blank
            // and the time follow the date directly. No NUL is written here.
            size_t length = WriteDateText(in_value.year, in_value.month, in_value.day, out_text);
            out_text[length++] = ' ';
            length += WriteTimeText(
                in_value.hour,
                in_value.minute,
                in_value.second,
                in_value.fraction,
                in_precision,
                in_keepZero,
                out_text + length);
            return length;
        }

        // The 1 is the blank between date and time.
        constexpr size_t MAX_TIMESTAMP_TEXT = MAX_DATE_TEXT + 1 + MAX_TIME_TEXT;

        // The fields in the order that compares.
        auto Key(const TDWTimestamp& in_value)
        {
            // std::tie holds references into in_value, so a key must not outlive its timestamp.
            // The tuple compares left to right: year decides first, fraction last.
            return std::tie(in_value.year,
                            in_value.month,
                            in_value.day,
                            in_value.hour,
                            in_value.minute,
                            in_value.second,
                            in_value.fraction);
        }

        // Arithmetic on an invalid date part throws from this TDWDate constructor, before anything
        // is computed.
        TDWDate DatePart(const TDWTimestamp& in_value)
        {
            return TDWDate(in_value.year, in_value.month, in_value.day);
        }

        // Starts from a full copy, so the four time fields come through unchanged.
        TDWTimestamp WithDate(const TDWTimestamp& in_value, const TDWDate& in_date)
        {
            TDWTimestamp result(in_value);
            result.year = in_date.year;
            result.month = in_date.month;
            result.day = in_date.day;
            return result;
        }
    }

    TDWTimestamp::TDWTimestamp() : year(1900), month(1), day(1), hour(0), minute(0), second(0), fraction(0)
    {
    }

    TDWTimestamp::TDWTimestamp(
        short in_year,
        unsigned short in_month,
        unsigned short in_day,
        unsigned short in_hour,
        unsigned short in_minute,
        unsigned short in_second,
        unsigned int in_fraction) :
        year(in_year),
        month(in_month),
        day(in_day),
        hour(in_hour),
        minute(in_minute),
        second(in_second),
        fraction(in_fraction)
    {
        if (!IsValid())
        {
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_DATETIME_VALUE);
        }
    }

    // Delegating to the default constructor first matters: Set leaves the time fields alone for a
    // bare date, so '2024-03-05' becomes midnight of that day and not a value with unset fields.
    TDWTimestamp::TDWTimestamp(const char* in_text, size_t in_length, bool in_throwOnError) : TDWTimestamp()
    {
        Set(in_text, in_length, in_throwOnError);
        // Set accepts '2024-13-01' because its form is right; this test refuses month 13. Without
        // in_throwOnError such a value stays in the object and the caller has to ask IsValid.
        if (in_throwOnError && !IsValid())
        {
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_TIMESTAMP_VALUE, TextParameter(in_text, in_length));
        }
    }

    // Defines the three other constructors and the three other Set forms, which end in the
    // length-taking pair written out here.
    KOLVO_TEXT_FORMS(TDWTimestamp)

    void TDWTimestamp::Set(const char* in_text, size_t in_length, bool in_throwOnError)
    {
        // The failing key and the piece of text it names.
        SupportErrorType error = ZV_ERR_INVALID_TIMESTAMP_FORMAT;
        // Starts as the whole text and is narrowed once the fault is known to lie behind the date.
        const char* piece = in_text;
        size_t pieceLength = in_length;

        // At least 7 characters make the read at sign + 4 stay inside the text. A null or shorter
        // text drops through to the failure code with the format error.
        if (nullptr != in_text && in_length > 6)
        {
            // A leading minus shifts every later position by one.
            const size_t sign = ('-' == in_text[0]) ? 1 : 0;
            const char* time = in_text;
            size_t timeLength = in_length;
            bool hasTime = true;
            // The character after a four-digit year tells the two forms apart: '2024-01-02' has a
            // dash there, '12:34:56' has the digit 4.
            if ('-' != in_text[sign + 4])
            {
                // Today's date goes in before the time is parsed; if the time then fails without
                // throwing, the marker overwrites it.
                SetToToday();
            }
            else if (in_length < sign + 10 || '-' != in_text[sign + 7])
            {
                hasTime = false;
            }
            else
            {
                unsigned int fields[3];
                if (!ReadDigitField(in_text + sign, 4, fields[0]) || !ReadDigitField(in_text + sign + 5, 2, fields[1])
                    || !ReadDigitField(in_text + sign + 8, 2, fields[2]))
                {
                    // With the dashes in place but a date field that cannot be read, the error
                    // becomes one of value, still naming the whole text.
                    error = ZV_ERR_INVALID_TIMESTAMP_VALUE;
                    hasTime = false;
                }
                else
                {
                    // Four digits give at most 9999, so the negated year fits a short too.
                    year = static_cast<short>(sign ? -static_cast<int>(fields[0]) : static_cast<int>(fields[0]));
                    month = static_cast<unsigned short>(fields[1]);
                    day = static_cast<unsigned short>(fields[2]);
                    if (in_length == sign + 10)
                    {
                        return;
                    }
                    if (' ' != in_text[sign + 10])
                    {
                        // Only a blank may follow the day. '2024-01-02T10:00:00' fails with the
                        // format error and names 'T10:00:00'.
                        piece = in_text + sign + 10;
                        pieceLength = in_length - sign - 10;
                        hasTime = false;
                    }
                    else
                    {
                        time = in_text + sign + 11;
                        timeLength = in_length - sign - 11;
                    }
                }
            }

            if (hasTime)
            {
                // A date with a trailing blank and nothing after it sets midnight, unlike a date
                // without the blank, which keeps the time fields.
                if (0 == timeLength)
                {
                    hour = 0;
                    minute = 0;
                    second = 0;
                    fraction = 0;
                    return;
                }
                const DatetimeTextOutcome outcome = ParseTimeText(time, timeLength, hour, minute, second, fraction);
                if (DatetimeTextOutcome::OK == outcome)
                {
                    return;
                }
                // The parser's outcome is translated to the timestamp's own error keys, and the
                // message names just the time text.
                error = (DatetimeTextOutcome::BAD_FORMAT == outcome) ? ZV_ERR_INVALID_TIMESTAMP_FORMAT
                                                                     : ZV_ERR_INVALID_TIMESTAMP_VALUE;
                piece = time;
                pieceLength = timeLength;
            }
        }

        if (in_throwOnError)
        {
            KOLVO_THROW_VALUE_ERROR(error, TextParameter(piece, pieceLength));
        }
        SetToUnparsable();
    }

    void TDWTimestamp::UncheckedSet(const char* in_text, size_t in_length)
    {
        const size_t sign = (nullptr != in_text && in_length > 0 && '-' == in_text[0]) ? 1 : 0;
        // 19 is the length of 'YYYY-MM-DD hh:mm:ss'; every fixed read below relies on it.
        if (nullptr == in_text || in_length < sign + 19)
        {
            SetToUnparsable();
            return;
        }
        const char* text = in_text + sign;
        // Reads digits by position only; separators are skipped without being looked at.
        auto field = [text](size_t in_at, size_t in_count) {
            unsigned int value = 0;
            for (size_t i = 0; i < in_count; ++i)
            {
                value = value * 10 + static_cast<unsigned int>(text[in_at + i] - '0');
            }
            return value;
        };
        const int yearValue = static_cast<int>(field(0, 4));
        year = static_cast<short>(sign ? -yearValue : yearValue);
        month = static_cast<unsigned short>(field(5, 2));
        day = static_cast<unsigned short>(field(8, 2));
        hour = static_cast<unsigned short>(field(11, 2));
        minute = static_cast<unsigned short>(field(14, 2));
        second = static_cast<unsigned short>(field(17, 2));
        fraction = 0;
        const size_t rest = in_length - sign - 19;
        // The rest is the point and its digits, so a lone point leaves the fraction at 0.
        if (rest >= 2)
        {
            // Digits past the ninth are dropped. For '.25' the rest is 3, digits is 2 and the
            // scale is 10^7, giving 250000000 nanoseconds.
            const size_t digits = std::min<size_t>(rest - 1, 9);
            const unsigned long long scale = kolvo_pow10(static_cast<unsigned int>(9 - digits));
            fraction = field(20, digits) * static_cast<unsigned int>(scale);
        }
    }

    void TDWTimestamp::SetToUnparsable()
    {
        // The year is signed: all bits set would be -1, which the text '-0001' also yields, so the
        // marker uses the largest short.
        year = 32767;
        month = 0xFFFF;
        day = 0xFFFF;
        hour = 0xFFFF;
        minute = 0xFFFF;
        second = 0xFFFF;
        fraction = 0xFFFFFFFFU;
    }

    void TDWTimestamp::SetToToday()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // localtime_r fills the local struct instead of a buffer shared between threads. If it
        // fails, the date fields keep their values.
        if (nullptr != localtime_r(&now, &local))
        {
            // tm_year counts from 1900 and tm_mon from 0.
            year = static_cast<short>(local.tm_year + 1900);
            month = static_cast<unsigned short>(local.tm_mon + 1);
            day = static_cast<unsigned short>(local.tm_mday);
        }
    }

    bool TDWTimestamp::IsValid() const
    {
        return Validate(*this);
    }

    bool TDWTimestamp::Validate(const TDWTimestamp& in_value)
    {
        return TDWDate::Validate(in_value.year, in_value.month, in_value.day)
               && TDWTime::Validate(in_value.hour, in_value.minute, in_value.second, in_value.fraction);
    }

    std::string TDWTimestamp::ToString(short in_precision, bool in_keepZeroFraction) const
    {
        char text[MAX_TIMESTAMP_TEXT];
        // The text has no NUL, so the string is built from the returned length; the writer has run
        // before the constructor reads the buffer.
        return std::string(text, WriteTimestampText(*this, in_precision, in_keepZeroFraction, text));
    }

    size_t TDWTimestamp::ToCharArray(char* out_buffer, short in_precision, bool in_keepZeroFraction) const
    {
        // Write in full first: a field out of range takes more than its width.
        char text[MAX_TIMESTAMP_TEXT];
        // One less than the documented buffer size, which leaves the NUL its place. Precision 3
        // allows 25 characters in 26 bytes, while a valid negative-year value needs 24, so only
        // out-of-range fields are cut.
        const size_t room = static_cast<size_t>(std::clamp<short>(in_precision, 0, 9)) + 22;
        const size_t length = std::min(WriteTimestampText(*this, in_precision, in_keepZeroFraction, text), room);
        std::memcpy(out_buffer, text, length);
        out_buffer[length] = '\0';
        return length;
    }

    char* TDWTimestamp::ToCharArray(short in_precision, bool in_keepZeroFraction) const
    {
        // Must agree with the room taken by the other overload plus its NUL: 23 for a precision of
        // 0 or less, 32 from 9 upwards.
        const size_t size = (in_precision > 9) ? 32 : static_cast<size_t>(std::max<short>(in_precision, 0)) + 23;
        char* buffer = new char[size];
        ToCharArray(buffer, in_precision, in_keepZeroFraction);
        return buffer;
    }

    bool TDWTimestamp::operator==(const TDWTimestamp& in_other) const
    {
        return Key(*this) == Key(in_other);
    }

    bool TDWTimestamp::operator!=(const TDWTimestamp& in_other) const
    {
        return !(*this == in_other);
    }

    bool TDWTimestamp::operator<(const TDWTimestamp& in_other) const
    {
        // This and equality are the two real comparisons; the other four are derived from them, so
        // a change to Key reaches all six.
        return Key(*this) < Key(in_other);
    }

    bool TDWTimestamp::operator<=(const TDWTimestamp& in_other) const
    {
        return !(in_other < *this);
    }

    bool TDWTimestamp::operator>(const TDWTimestamp& in_other) const
    {
        return in_other < *this;
    }

    bool TDWTimestamp::operator>=(const TDWTimestamp& in_other) const
    {
        return !(*this < in_other);
    }

    TDWTimestamp TDWTimestamp::operator+(long long in_days) const
    {
        // 2024-01-31 10:00:00 plus 1 gives 2024-02-01 10:00:00.
        return WithDate(*this, DatePart(*this) + in_days);
    }

    TDWTimestamp TDWTimestamp::operator-(long long in_days) const
    {
        return WithDate(*this, DatePart(*this) - in_days);
    }

    double TDWTimestamp::operator-(const TDWTimestamp& in_other) const
    {
        // From 23:59 on one day to 00:01 on the next counts as 1.
        return DatePart(*this) - DatePart(in_other);
    }

    TDWTimestamp& TDWTimestamp::operator-()
    {
        // Negated before the check, so the error text shows the refused value; the object keeps
        // the negated year when this throws.
        year = static_cast<short>(-year);
        if (!IsValid())
        {
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_TIMESTAMP_VALUE, kolvo_wstring(ToString(9, false)));
        }
        return *this;
    }
}
}
