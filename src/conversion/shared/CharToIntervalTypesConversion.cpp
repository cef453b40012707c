/*
 * Reads interval texts such as "1 12:30:15.25" or "2-6" and turns them into the fields of one SQL
 * interval type. A first scan strips blanks and the sign and splits the text into numbers without
 * regard to the target type; a second step fits those numbers to the type's leading and last
 * fields. ParseSqlIntervalText joins the two, then checks the leading precision, then the validity
 * of the fields, and cuts surplus fraction digits last. Failures are posted to the listener, and
 * the conversion templates write their target only when it returns true.
 */
#include "conversion/shared/CharToIntervalTypesConversion.h"

#include "conversion/shared/IntervalFieldMove.h"
#include "support/NumberConverter.h"
#include "support/PowersOfTen.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/IConversionListener.h"

#include <algorithm>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The order matters: the values index both SEPARATORS and the array of targets in
        // CharToDaySecondInterval, and adding one moves to the next smaller field.
        enum Field
        {
            DAY,
            HOUR,
            MINUTE,
            SECOND,
            FRACTION
        };

        // A plain range test works for negative char values too, which std::isdigit does not
        // accept, and does not depend on the locale.
        bool IsDigit(char in_char)
        {
            return in_char >= '0' && in_char <= '9';
        }

        // The character that must follow each field when more text follows.
        const char SEPARATORS[] = {' ', ':', ':', '.', '\0'};

        // A negative interval of too great a magnitude lies below the range, hence too small; a
        // positive one lies above it.
        TypeConversionOverflowSpecifier SideOf(bool in_isNegative)
        {
            return in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE;
        }

        // The side of a value that the type cannot hold.
        TypeConversionOverflowSpecifier UnheldSide(CharToIntervalTypesConversion::IntervalTextRules in_rules,
                                                   bool in_isNegative)
        {
            return (CharToIntervalTypesConversion::C_TO_SQL_RULES == in_rules) ? SideOf(in_isNegative)
                                                                               : CONV_OVERFLOW_UNSPECIFIED;
        }

        // The result of a scan that failed.
        const ConversionResult& ResultOf(CharToIntervalTypesConversion::ParseStatus in_status)
        {
            // Meant for failed scans only: PARSE_OK would fall into the default and come back as
            // an invalid character value, just as a syntax error does.
            switch (in_status)
            {
                case CharToIntervalTypesConversion::PARSE_FRACTION_TOO_LONG:
                    return ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_UNSPECIFIED);
                case CharToIntervalTypesConversion::PARSE_LEADING_TOO_LONG_NEGATIVE:
                    return ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_SMALL);
                case CharToIntervalTypesConversion::PARSE_LEADING_TOO_LONG_POSITIVE:
                    return ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE);
                default:
                    return ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST();
            }
        }

        // Reads the digits at io_position into out_value, at most
        // in_maxDigits of them; false when one more digit follows.
        bool ReadDigits(const char* in_text, unsigned long in_length, unsigned long& io_position,
                        unsigned int in_maxDigits, unsigned int& out_value, unsigned int& out_digits)
        {
            out_value = 0;
            out_digits = 0;
            for (; io_position < in_length && IsDigit(in_text[io_position]); ++io_position)
            {
                // Tested before the digit is added, so the value never grows past in_maxDigits
                // digits. With the limit of 9 used here it is at most 999999999, which fits in 32
                // bits. On failure io_position stays on the surplus digit.
                if (out_digits == in_maxDigits)
                {
                    return false;
                }
                out_value = out_value * 10 + static_cast<unsigned int>(in_text[io_position] - '0');
                ++out_digits;
            }
            return true;
        }

        // A field: the leading one of up to nine digits (a tenth is too
        // long, by the sign), any later one of up to two (a third is a
        // syntax error); at least one digit.
        CharToIntervalTypesConversion::ParseStatus ParseIntervalField(const char* in_text, unsigned long in_length,
                                                                      unsigned long& io_position, bool in_isLeading,
                                                                      bool in_isNegative, unsigned int& out_value)
        {
            unsigned int digits = 0;
            // Only the number of digits is limited. A later field may still be as large as 99
            // here; whether it is valid for its unit is left to the caller.
            if (!ReadDigits(in_text, in_length, io_position, in_isLeading ? 9 : 2, out_value, digits))
            {
                if (!in_isLeading)
                {
                    return CharToIntervalTypesConversion::PARSE_SYNTAX_ERROR;
                }
                return in_isNegative ? CharToIntervalTypesConversion::PARSE_LEADING_TOO_LONG_NEGATIVE
                                     : CharToIntervalTypesConversion::PARSE_LEADING_TOO_LONG_POSITIVE;
            }
            // ReadDigits also succeeds when it finds no digit at all, so an empty field has to be
            // caught separately.
            return (0 == digits) ? CharToIntervalTypesConversion::PARSE_SYNTAX_ERROR : CharToIntervalTypesConversion::PARSE_OK;
        }

        // The fraction after the point: one to nine digits, scaled up to
        // in_precision digits (0 to 9) when it has fewer.
        CharToIntervalTypesConversion::ParseStatus ParseFractionalSeconds(const char* in_text, unsigned long in_length,
                                                                          unsigned long& io_position, short in_precision,
                                                                          unsigned int& out_value)
        {
            unsigned int digits = 0;
            if (!ReadDigits(in_text, in_length, io_position, 9, out_value, digits))
            {
                return CharToIntervalTypesConversion::PARSE_FRACTION_TOO_LONG;
            }
            if (0 == digits)
            {
                return CharToIntervalTypesConversion::PARSE_SYNTAX_ERROR;
            }
            const unsigned int precision = static_cast<unsigned int>(std::clamp<short>(in_precision, 0, 9));
            // With a precision of 6, ".5" becomes 500000. A longer fraction is left as written,
            // and ParseSqlIntervalText divides it down later. At most nine digits result, so the
            // product fits in 32 bits.
            if (digits < precision)
            {
                out_value *= static_cast<unsigned int>(kolvo_pow10(precision - digits));
            }
            return CharToIntervalTypesConversion::PARSE_OK;
        }

        // Fraction digits written after the point of a read text.
        unsigned int FractionDigits(const char* in_text, uint64_t in_length)
        {
            // Scans the original text, because the number read no longer tells how many digits
            // were written. It is called only after a successful parse, when the text is not null
            // and any point in it starts the fraction.
            const char* end = in_text + in_length;
            const char* point = std::find(in_text, end, '.');
            unsigned int digits = 0;
            for (const char* c = (point == end) ? end : point + 1; c < end && IsDigit(*c); ++c)
            {
                ++digits;
            }
            return digits;
        }
    }

    // Splits a day-to-second text into its numbers. The caller must pass a zeroed structure:
    // numFields is only counted up, and fields that the text does not mention are left untouched.
    CharToIntervalTypesConversion::ParseStatus CharToIntervalTypesConversion::CharToDaySecondInterval(
        const char* in_text, uint64_t in_length, DaySecondValueStruct& io_value, short in_secondsPrecision)
    {
        const char* text = in_text;
        // A null text is treated as an empty one, whatever length was given.
        unsigned long length = (nullptr == in_text) ? 0 : static_cast<unsigned long>(in_length);
        // LTrimAndGetSign answers true when the text is not negative, so its result is inverted
        // here.
        io_value.isNegative = LTrimAndGetSign(text, length) ? 0 : 1;
        while (length > 0 && ' ' == text[length - 1])
        {
            --length;
        }
        if (0 == length)
        {
            return PARSE_SYNTAX_ERROR;
        }

        // The first separator decides which field the text starts with. This look-ahead only
        // chooses the field; the digits are read again from the start by the loop below.
        unsigned long at = 0;
        while (at < length && IsDigit(text[at]))
        {
            ++at;
        }
        Field field;
        if (at == length || ' ' == text[at])
        {
            field = DAY;
        }
        else if ('.' == text[at])
        {
            field = SECOND;
        }
        else if (':' == text[at])
        {
            // One colon fits two readings, so the character after the second number settles it:
            // "12:30.5" starts with minutes, while "12:30" and "12:30:15" start with hours.
            // FoldDaySecondInterval may later reinterpret "12:30".
            unsigned long next = at + 1;
            while (next < length && IsDigit(text[next]))
            {
                ++next;
            }
            field = (next < length && '.' == text[next]) ? MINUTE : HOUR;
        }
        else
        {
            return PARSE_SYNTAX_ERROR;
        }

        // In the order of Field, which serves as the index.
        unsigned int* const targets[] = {
            &io_value.day, &io_value.hour, &io_value.minute, &io_value.second, &io_value.fraction};
        unsigned long position = 0;
        // Reads one field and one separator a round. With a seconds precision of 6, "1
        // 12:30:15.25" stores day 1, hour 12, minute 30, second 15 and fraction 250000, and leaves
        // numFields at 5. Only the first field may have nine digits.
        for (bool first = true;; first = false)
        {
            const ParseStatus status = (FRACTION == field)
                ? ParseFractionalSeconds(text, length, position, in_secondsPrecision, *targets[field])
                : ParseIntervalField(text, length, position, first, 0 != io_value.isNegative, *targets[field]);
            if (PARSE_OK != status)
            {
                return status;
            }
            ++io_value.numFields;
            if (position == length)
            {
                return PARSE_OK;
            }
            // Nothing may follow the fraction. Testing for it here also keeps the step to the next
            // field from leaving the enumeration.
            if (FRACTION == field || SEPARATORS[field] != text[position])
            {
                return PARSE_SYNTAX_ERROR;
            }
            // Passing a separator makes another field compulsory: "12:" finds no digit in the next
            // round and is a syntax error.
            ++position;
            field = static_cast<Field>(field + 1);
        }
    }

    // Reads "years-months" or a single number. A single number is always put in year, whatever it
    // stands for; the caller decides its unit from isSingleNumber and the target type. The
    // structure must come in zeroed, since that flag is only ever set, never cleared.
    CharToIntervalTypesConversion::ParseStatus CharToIntervalTypesConversion::CharToYearMonthInterval(
        const char* in_text, uint64_t in_length, YearMonthValueStruct& io_value)
    {
        const char* text = in_text;
        unsigned long length = (nullptr == in_text) ? 0 : static_cast<unsigned long>(in_length);
        io_value.isNegative = LTrimAndGetSign(text, length) ? 0 : 1;
        while (length > 0 && ' ' == text[length - 1])
        {
            --length;
        }
        unsigned long position = 0;
        // An empty text needs no test of its own, because a field without digits is a syntax
        // error.
        ParseStatus status = ParseIntervalField(text, length, position, true, 0 != io_value.isNegative, io_value.year);
        if (PARSE_OK != status)
        {
            return status;
        }
        if (position == length)
        {
            io_value.isSingleNumber = 1;
            return PARSE_OK;
        }
        // The position is known to be before the end here, so reading the character stays within
        // the text.
        if ('-' != text[position++])
        {
            return PARSE_SYNTAX_ERROR;
        }
        status = ParseIntervalField(text, length, position, false, 0 != io_value.isNegative, io_value.month);
        if (PARSE_OK != status)
        {
            return status;
        }
        // Rejects text left over after the month, and months above 11: "2-11" is accepted, "2-12"
        // is not.
        return (position != length || io_value.month > 11) ? PARSE_SYNTAX_ERROR : PARSE_OK;
    }

    bool CharToIntervalTypesConversion::ParseSqlInterval(const char* in_text, uint64_t in_length, TDWType in_sqlType,
                                                         short in_secondsPrecision, uint64_t in_leadingPrecision,
                                                         IntervalFields& out_fields, IConversionListener& in_listener)
    {
        // Fixes the rule set to C_TO_SQL_RULES, which determines the side reported for a value the
        // type cannot hold and the outcome of surplus fraction digits.
        return ParseSqlIntervalText(in_text, in_length, in_sqlType, in_secondsPrecision, in_leadingPrecision,
                                    C_TO_SQL_RULES, out_fields, in_listener);
    }

    // Parses the text and fits it to the SQL type. Most failures post one result and return false;
    // out_fields may already have been changed by then, so callers must use it only after true.
    bool CharToIntervalTypesConversion::ParseSqlIntervalText(const char* in_text, uint64_t in_length,
                                                             TDWType in_sqlType, short in_secondsPrecision,
                                                             uint64_t in_leadingPrecision, IntervalTextRules in_rules,
                                                             IntervalFields& out_fields,
                                                             IConversionListener& in_listener)
    {
        const IntervalShape shape = IntervalShapeOf(in_sqlType);
        bool isNegative = false;
        // The levels run from the largest unit down, so this selects the types that lead with year
        // or month.
        if (LEVEL_MONTH >= shape.m_leading)
        {
            YearMonthValueStruct value = {};
            const ParseStatus status = CharToYearMonthInterval(in_text, in_length, value);
            if (PARSE_OK != status)
            {
                in_listener.Post(ResultOf(status));
                return false;
            }
            isNegative = 0 != value.isNegative;
            out_fields = IntervalFields();
            out_fields.m_isNegative = isNegative;
            if (LEVEL_YEAR == shape.m_last && !value.isSingleNumber)
            {
                // A month part, even 0, cannot be held by INTERVAL YEAR.
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(UnheldSide(in_rules, isNegative)));
                return false;
            }
            if (LEVEL_MONTH == shape.m_leading)
            {
                // For a type of months alone, "2-6" becomes 12 * 2 + 6 = 30, and a single number
                // already counts months. The ULL factor matters: nine digits of years times 12
                // exceed 32 bits.
                out_fields.m_values[LEVEL_MONTH] =
                    value.isSingleNumber ? value.year : 12ULL * value.year + value.month;
            }
            else
            {
                // A single number counts as years here; month is then still 0 from the zeroed
                // structure.
                out_fields.m_values[LEVEL_YEAR] = value.year;
                out_fields.m_values[LEVEL_MONTH] = value.month;
            }
        }
        else
        {
            // Zeroed because the scan counts numFields up and leaves absent fields alone.
            DaySecondValueStruct value = {};
            // For a type without a fraction the scan gets precision 0, so the fraction digits are
            // read but not scaled up.
            const short precision = shape.HasFraction() ? in_secondsPrecision : 0;
            const ParseStatus status = CharToDaySecondInterval(in_text, in_length, value, precision);
            if (PARSE_OK != status)
            {
                in_listener.Post(ResultOf(status));
                return false;
            }
            isNegative = 0 != value.isNegative;
            if (!FoldDaySecondInterval(value, shape, out_fields))
            {
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(UnheldSide(in_rules, isNegative)));
                return false;
            }
        }
        // Counted after the fields were fitted to the type, not on the written text: "2-6" read as
        // months is 30, so a leading precision of 1 refuses it and 2 accepts it.
        if (NumberConverter::GetNumberOfDigits<unsigned long long>(out_fields.GetLeading(shape)) > in_leadingPrecision)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(SideOf(isNegative)));
            return false;
        }
        // Comes after the precision check, so a text that fails both is reported as a field
        // overflow.
        if (!out_fields.IsValid(shape))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
            return false;
        }
        if (shape.HasFraction())
        {
            // Digits beyond the seconds precision are cut, zeros included.
            const unsigned int precision = static_cast<unsigned int>(std::clamp<short>(in_secondsPrecision, 0, 9));
            // The count is needed because ".5" and ".05" can both be held as 5. At a precision of
            // 1 the second has one digit too many and is divided by 10, giving 0.
            const unsigned int written = FractionDigits(in_text, in_length);
            if (written > precision)
            {
                // Must be taken before the division, which can itself produce 0: ".001" at a
                // precision of 2 holds 1 and is cut to 0, yet a nonzero digit was lost.
                const bool allZero = 0 == out_fields.m_fraction;
                // With nine digits written and a precision of 6, 123456789 is divided by 1000 and
                // leaves 123456.
                out_fields.m_fraction /= kolvo_pow10(written - precision);
                if (C_TO_SQL_RULES == in_rules)
                {
                    in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(SideOf(isNegative)));
                }
                else if (!allZero)
                {
                    in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
                        isNegative ? CONV_FRACTION_ROUNDED_UP : CONV_FRACTION_ROUNDED_DOWN));
                }
            }
        }
        // Also reached after an outcome was posted for surplus fraction digits, so the caller
        // still stores the cut value.
        return true;
    }

    // Gives callers that run the scans themselves the same result for a failed status as
    // ParseSqlIntervalText posts.
    const ConversionResult& CharToIntervalTypesConversion::GetParseResult(ParseStatus in_status)
    {
        return ResultOf(in_status);
    }

    // Assigns the scanned numbers to units according to the target type, then lets
    // MoveIntervalFields bring them into its fields. False means that the type cannot hold the
    // value, which ParseSqlIntervalText reports as a field overflow.
    bool CharToIntervalTypesConversion::FoldDaySecondInterval(
        const DaySecondValueStruct& in_value, const IntervalShape& in_shape, IntervalFields& out_fields)
    {
        // One number counts in the leading unit; two fields without day,
        // second and fraction ("12:30") count minutes and seconds when the
        // type starts below the hour.
        IntervalFields read = IntervalFields();
        read.m_isNegative = 0 != in_value.isNegative;
        // A lone number always arrives in day, since the scan starts with another field only when
        // a separator follows, and that demands a second number. For a type leading with minutes,
        // "5" therefore means 5 minutes.
        if (1 == in_value.numFields)
        {
            // The number goes straight to the leading field, so no conversion from days takes
            // place.
            read.m_values[in_shape.m_leading] = in_value.day;
        }
        else if (2 == in_value.numFields && 0 == in_value.day && 0 == in_value.second && 0 == in_value.fraction &&
                 (LEVEL_MINUTE == in_shape.m_leading || LEVEL_SECOND == in_shape.m_leading) &&
                 LEVEL_SECOND == in_shape.m_last)
        {
            // The scan put "12:30" in hour and minute; both move down one unit, giving 12 minutes
            // and 30 seconds. The zero tests above keep texts such as "30.5", which also has two
            // fields, out of this branch.
            read.m_values[LEVEL_MINUTE] = in_value.hour;
            read.m_values[LEVEL_SECOND] = in_value.minute;
        }
        else
        {
            read.m_values[LEVEL_DAY] = in_value.day;
            read.m_values[LEVEL_HOUR] = in_value.hour;
            read.m_values[LEVEL_MINUTE] = in_value.minute;
            read.m_values[LEVEL_SECOND] = in_value.second;
            read.m_fraction = in_value.fraction;
        }
        return MoveIntervalFields(read, in_shape, out_fields);
    }

    template <TDWType S, typename T>
    void CharToIntervalTypesConversion::ConvertToSqlInterval(const char* in_text, uint64_t in_length, T& out_target,
                                                             int64_t& io_targetLength, uint64_t in_leadingPrecision,
                                                             IConversionListener& in_listener)
    {
        // With a seconds precision of 0, each written fraction digit is surplus for a type that
        // has a fraction.
        ConvertToSqlIntervalSeconds<S, T>(in_text, in_length, out_target, io_targetLength, 0, in_leadingPrecision,
                                          in_listener);
    }

    template <TDWType S, typename T>
    void CharToIntervalTypesConversion::ConvertToSqlIntervalSeconds(const char* in_text, uint64_t in_length,
                                                                    T& out_target, int64_t& io_targetLength,
                                                                    short in_secondsPrecision,
                                                                    uint64_t in_leadingPrecision,
                                                                    IConversionListener& in_listener)
    {
        // Set before parsing, so the length is reported even when the text is refused. The target
        // itself then keeps its old content.
        io_targetLength = sizeof(T);
        IntervalFields fields;
        if (ParseSqlInterval(in_text, in_length, S, in_secondsPrecision, in_leadingPrecision, fields, in_listener))
        {
            // Clears the whole target first, so that members which StoreInto does not write for
            // this type do not keep old values.
            out_target = T();
            fields.StoreInto(out_target);
            out_target.IsNegative = fields.m_isNegative;
        }
    }

// Instantiates both conversion templates for one interval type and its mapped data type. The
// bodies are in this source file, so a type missing from the list below leads to unresolved
// symbols where another translation unit uses it.
#define KOLVO_TEXT_TO_INTERVAL(type) \
    template void CharToIntervalTypesConversion::ConvertToSqlInterval<type, TDWTypeMapping<type>::DataType>( \
        const char*, uint64_t, TDWTypeMapping<type>::DataType&, int64_t&, uint64_t, IConversionListener&); \
    template void CharToIntervalTypesConversion::ConvertToSqlIntervalSeconds<type, TDWTypeMapping<type>::DataType>( \
        const char*, uint64_t, TDWTypeMapping<type>::DataType&, int64_t&, short, uint64_t, IConversionListener&);
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_DAY)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_DAY_TO_HOUR)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_DAY_TO_MINUTE)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_DAY_TO_SECOND)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_HOUR)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_HOUR_TO_MINUTE)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_HOUR_TO_SECOND)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_MINUTE)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_MINUTE_TO_SECOND)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_MONTH)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_SECOND)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_YEAR)
    KOLVO_TEXT_TO_INTERVAL(TDW_SQL_INTERVAL_YEAR_TO_MONTH)
#undef KOLVO_TEXT_TO_INTERVAL
}
}
