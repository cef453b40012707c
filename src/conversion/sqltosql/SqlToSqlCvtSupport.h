// What the SQL-to-SQL converters share: the first steps of every
// conversion (a NULL source makes the target NULL), access to the value
// records, results by the sign of a value, text written into character
// targets of any encoding and text read from character sources of any
// encoding.
#ifndef KOLVO_CONVERSION_SQLTOSQL_SQLTOSQLCVTSUPPORT_H
#define KOLVO_CONVERSION_SQLTOSQL_SQLTOSQLCVTSUPPORT_H

#include "support/AutoPtr.h"
#include "support/EncodingType.h"
#include "support/NarrowedText.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Kolvo
{
namespace Support
{
namespace SqlToSqlDetail
{
    // A NULL source makes the target NULL (true: nothing more to do);
    // otherwise the target's null flag is cleared.
    inline bool TakeNull(const SqlData& in_source, SqlData& io_target)
    {
        io_target.SetNull(in_source.IsNull());
        return in_source.IsNull();
    }

    // The value record of a fixed-size holder.
    template <typename T>
    T& Record(SqlData& in_data)
    {
        return *static_cast<T*>(in_data.GetBuffer());
    }

    // Sets the converted length to the record's size and returns the record.
    template <typename T>
    T& TargetRecord(SqlData& io_target)
    {
        io_target.SetConvertedLength(static_cast<long long>(sizeof(T)));
        return Record<T>(io_target);
    }

    // Too small for a negative value, else too large.
    inline TypeConversionOverflowSpecifier SideOf(bool in_isNegative)
    {
        return in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE;
    }

    // Rounded up for a negative value, else rounded down.
    inline TypeConversionFractionalTruncationSpecifier DirectionOf(bool in_isNegative)
    {
        return in_isNegative ? CONV_FRACTION_ROUNDED_UP : CONV_FRACTION_ROUNDED_DOWN;
    }

    inline AutoPtr<ConversionResult> OutOfRange(TypeConversionOverflowSpecifier in_side)
    {
        return ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(in_side);
    }

    inline AutoPtr<ConversionResult> FractionLost(TypeConversionFractionalTruncationSpecifier in_direction)
    {
        return ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(in_direction);
    }

    inline AutoPtr<ConversionResult> IntervalOverflow(TypeConversionOverflowSpecifier in_side)
    {
        return ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(in_side);
    }

    // A heap copy of a shared result, or null.
    inline AutoPtr<ConversionResult> Copy(const ConversionResult* in_result)
    {
        return AutoPtr<ConversionResult>((nullptr == in_result) ? nullptr : new ConversionResult(*in_result));
    }

    inline EncodingType EncodingOf(const SqlData& in_data)
    {
        return in_data.GetMetadata()->GetEncoding();
    }

    // 10 to the power of a precision or a difference of precisions (0 to 9;
    // a negative power counts as 0).
    unsigned long long PowerOfTen(int in_power);

    // The bytes of one code unit of the holder's encoding.
    unsigned int CodeUnitBytes(const SqlData& in_data);

    // Narrow characters into a character holder: as they are (one byte a
    // character, whatever the encoding) or, in_isWide, one code unit of the
    // holder's encoding each. The holder is sized to the text and the
    // converted length set to its bytes; a holder that stays smaller is
    // 22003 (invalid) and receives nothing.
    AutoPtr<ConversionResult> StoreText(SqlData& io_target, const char* in_text, size_t in_count, bool in_isWide);

    // An integer stored into a narrower or differently signed integer
    // target: a value outside the target's range is 22003 by its side and
    // the record is left as it was. The converted length is the target's.
    template <typename S, typename D>
    AutoPtr<ConversionResult> StoreCheckedInteger(S in_value, SqlData& io_target)
    {
        io_target.SetConvertedLength(static_cast<long long>(sizeof(D)));
        if constexpr (std::is_signed<S>::value)
        {
            if (static_cast<long long>(in_value) < static_cast<long long>(std::numeric_limits<D>::min()))
            {
                return OutOfRange(CONV_OVERFLOW_TOO_SMALL);
            }
        }
        if (in_value > 0 &&
            static_cast<unsigned long long>(in_value) > static_cast<unsigned long long>(std::numeric_limits<D>::max()))
        {
            return OutOfRange(CONV_OVERFLOW_TOO_LARGE);
        }
        Record<D>(io_target) = static_cast<D>(in_value);
        return AutoPtr<ConversionResult>();
    }

    // Bodies that no cell of the table makes (the ODBC structures as
    // template arguments): "InvalidOperation" with the function, the file
    // and the line.
    [[noreturn]] void ThrowNotConvertible(const char* in_file, int in_line);

    // The decimal text of an integer ("-" before a negative value, no
    // leading zeros) into a character holder, as StoreText writes it.
    template <typename S>
    AutoPtr<ConversionResult> ConvertHelper(S in_value, SqlData& io_target, bool in_isWide)
    {
        char text[24];
        const std::to_chars_result end = std::to_chars(text, text + sizeof(text), in_value);
        return StoreText(io_target, text, static_cast<size_t>(end.ptr - text), in_isWide);
    }

    // The argument types that name narrow, wide and binary data.
    template <typename C>
    constexpr bool IS_WIDE = std::is_same<C, wchar_t*>::value;

    // A character source as narrow characters: narrow data as it is, wide
    // data one byte a code unit (a unit above 255 is 22018, and in_parse is
    // not called). Returns what in_parse returns.
    template <typename C, typename Parse>
    AutoPtr<ConversionResult> WithSourceText(SqlData& in_source, Parse in_parse)
    {
        if constexpr (IS_WIDE<C>)
        {
            const NarrowedText text(in_source.GetBuffer(), in_source.GetLength(), EncodingOf(in_source));
            if (!text.IsNarrow())
            {
                return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
            }
            return in_parse(text.GetText(), static_cast<uint64_t>(text.GetLength()));
        }
        else
        {
            return in_parse(static_cast<const char*>(in_source.GetBuffer()), static_cast<uint64_t>(in_source.GetLength()));
        }
    }
}
}
}

#endif
