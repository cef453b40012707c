// BIT into every type it reaches (D): the integer and approximate types and
// NUMERIC and DECIMAL take 0 or 1, BINARY the byte itself, text the
// character "0" or "1" (one code unit of the target's encoding for wide
// text).
#ifndef KOLVO_CONVERSION_SQLTOSQL_BITCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_BITCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "typeddata/TDWExactNumericType.h"

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // Reads the source as one byte and lets D choose, at compile time, how that byte reaches the
    // target record, so each instantiation keeps a single branch. The null check comes first and
    // ends the call before the source record is read. Numeric and binary targets fall through to
    // an empty result, while text targets return whatever StoreText reports.
    template <typename D>
    class BitCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const unsigned char bit = SqlToSqlDetail::Record<unsigned char>(in_source);
            if constexpr (std::is_arithmetic<D>::value)
            {
                // The byte's value is cast, not normalised to 0 or 1; for D double a byte of 1 is
                // stored as 1.0.
                SqlToSqlDetail::TargetRecord<D>(io_target) = static_cast<D>(bit);
            }
            else if constexpr (std::is_same<D, TDWExactNumericType>::value)
            {
                SqlToSqlDetail::TargetRecord<TDWExactNumericType>(io_target) = TDWExactNumericType(bit);
            }
            else if constexpr (std::is_same<D, unsigned char*>::value)
            {
                // Both lengths are set before GetBuffer is called, so the address written to is
                // the one that belongs to the one-byte value.
                io_target.SetConvertedLength(1);
                io_target.SetLength(1);
                *static_cast<unsigned char*>(io_target.GetBuffer()) = bit;
            }
            else if constexpr (std::is_same<D, char*>::value || std::is_same<D, wchar_t*>::value)
            {
                // Any non-zero byte reads as '1'. The character has no terminator, so its length
                // of 1 goes along explicitly.
                const char digit = (0 != bit) ? '1' : '0';
                return SqlToSqlDetail::StoreText(io_target, &digit, 1, SqlToSqlDetail::IS_WIDE<D>);
            }
            else
            {
                // An unlisted D still compiles and throws only when a value that is not null is
                // converted.
                SqlToSqlDetail::ThrowNotConvertible("conversion/sqltosql/BitCvt", __LINE__);
            }
            return AutoPtr<ConversionResult>();
        }
    };
}
}

#endif
