// Interval text into interval fields, shared by the conversions of
// character data into C and SQL interval types.
#ifndef KOLVO_CONVERSION_SHARED_CHARTOINTERVALTYPESCONVERSION_H
#define KOLVO_CONVERSION_SHARED_CHARTOINTERVALTYPESCONVERSION_H

#include "conversion/shared/DaySecondValueStruct.h"
#include "conversion/shared/YearMonthValueStruct.h"
#include "typeddata/TDWType.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IConversionListener;

    class CharToIntervalTypesConversion
    {
    public:
        CharToIntervalTypesConversion() = delete;

        enum ParseStatus
        {
            PARSE_OK = 0,
            PARSE_SYNTAX_ERROR = 1,
            // More than nine fraction digits.
            PARSE_FRACTION_TOO_LONG = 2,
            // More than nine digits in the first field.
            PARSE_LEADING_TOO_LONG_NEGATIVE = 3,
            PARSE_LEADING_TOO_LONG_POSITIVE = 4
        };

        // Reads "[sign]d", "d h", "d h:m", "d h:m:s", "d h:m:s.f", "h:m",
        // "h:m:s", "h:m:s.f", "m:s.f" and "s.f" (blanks around and one sign
        // allowed): the character after the first digits picks the first
        // field, then the fields follow in order day, hour, minute, second,
        // fraction up to the end of the text. The first field takes up to
        // nine digits, hour, minute and second up to two, the fraction up to
        // nine, scaled up to in_secondsPrecision digits (0 to 9) when it has
        // fewer. io_value must come zeroed; it receives the fields, their
        // count and the sign.
        static ParseStatus CharToDaySecondInterval(
            const char* in_text, uint64_t in_length, DaySecondValueStruct& io_value, short in_secondsPrecision);

        // Reads "[sign]y" or "[sign]y-m" (blanks around and one sign allowed,
        // none around the "-"): the year takes up to nine digits, the month
        // one or two and must be below 12. io_value must come zeroed.
        static ParseStatus CharToYearMonthInterval(const char* in_text, uint64_t in_length, YearMonthValueStruct& io_value);

        // The results of text that does not make a value of the type: as
        // between application text and SQL values (a unit that does not
        // fold, a month given to YEAR and cut fraction digits are 22015 by
        // sign), or as between SQL values (the first two are 22015
        // (invalid); fraction digits beyond the seconds precision are cut
        // with 01S07 by sign unless all of them are zero).
        enum IntervalTextRules
        {
            C_TO_SQL_RULES,
            SQL_TO_SQL_RULES
        };

        // The fields of the text as a value of the SQL interval type: a
        // single number counts in the type's leading unit, lower fields
        // carry into the leading one. Unreadable text, a month above 11 and
        // an invalid value are 22018; ten leading digits, or more than the
        // leading precision, 22015 by sign; more than nine fraction digits
        // 22015 (invalid). False, after posting, when nothing may be stored.
        static bool ParseSqlIntervalText(const char* in_text, uint64_t in_length, TDWType in_sqlType,
                                         short in_secondsPrecision, uint64_t in_leadingPrecision,
                                         IntervalTextRules in_rules, struct IntervalFields& out_fields,
                                         IConversionListener& in_listener);

        // Text into the value record T of the SQL interval type S (13
        // instances). A single number counts in the type's leading unit;
        // lower fields carry into the leading one; units finer than the type
        // holds must fold away exactly, else 22015. Unreadable text, a month
        // above 11 and an invalid value are 22018; ten leading digits, or
        // more than the leading precision, 22015 by sign; more than nine
        // fraction digits 22015 (invalid). Nothing is written on a failure.
        template <TDWType S, typename T>
        static void ConvertToSqlInterval(const char* in_text, uint64_t in_length, T& out_target,
                                         int64_t& io_targetLength, uint64_t in_leadingPrecision,
                                         IConversionListener& in_listener);

        // The same for the types with seconds; fraction digits beyond the
        // seconds precision are cut, with 22015 by sign.
        template <TDWType S, typename T>
        static void ConvertToSqlIntervalSeconds(const char* in_text, uint64_t in_length, T& out_target,
                                                int64_t& io_targetLength, short in_secondsPrecision,
                                                uint64_t in_leadingPrecision, IConversionListener& in_listener);

        // What a failed scan posts: 22018 for text that does not read,
        // 22015 (invalid) for more than nine fraction digits, 22015 by the
        // sign for more than nine leading digits.
        static const class ConversionResult& GetParseResult(ParseStatus in_status);

        // The fields that CharToDaySecondInterval read, folded into the
        // levels of the interval type of in_shape: one number counts in its
        // leading unit, "m:s" text in minutes and seconds where the type
        // starts below the hour, other fields carry into the coarser levels.
        // False when a part finer than the type's last level (a fraction
        // without seconds) is not zero; it is then dropped.
        static bool FoldDaySecondInterval(
            const DaySecondValueStruct& in_value, const struct IntervalShape& in_shape, struct IntervalFields& out_fields);

    private:
        // The fields of the text for the SQL interval type; false, after
        // posting, when nothing may be stored.
        static bool ParseSqlInterval(const char* in_text, uint64_t in_length, TDWType in_sqlType,
                                     short in_secondsPrecision, uint64_t in_leadingPrecision,
                                     struct IntervalFields& out_fields, IConversionListener& in_listener);
    };
}
}

#endif
