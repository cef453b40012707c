// A value record as binary data: its bytes in the machine's order, padding
// included, except that a TIME leaves out the two padding bytes before its
// fraction (10 bytes).
#ifndef KOLVO_CONVERSION_SQLTOSQL_FIXEDTOBINARYCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_FIXEDTOBINARYCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "typeddata/TDWTime.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace Kolvo
{
namespace Support
{
    // Copies the bytes of a fixed-size record into a binary target. After the null check, the
    // target is given its length and the bytes are then copied into its buffer. The target's
    // column size is not consulted, so the whole image is stored and no truncation is reported.
    // TDWTime takes a branch of its own that copies in two pieces.
    template <typename T>
    class FixedToBinaryCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            const unsigned char* value = static_cast<const unsigned char*>(in_source.GetBuffer());
            if constexpr (std::is_same<T, TDWTime>::value)
            {
                // Hour, minute and second fill the first 6 bytes; the 4 bytes of the fraction
                // follow directly, which makes 10.
                const size_t fields = offsetof(TDWTime, second) + sizeof(unsigned short);
                const size_t size = fields + sizeof(unsigned int);
                // The length is set before the buffer is fetched, so the pointer used for copying
                // is the one valid after sizing.
                Store(io_target, size);
                unsigned char* image = static_cast<unsigned char*>(io_target.GetBuffer());
                std::memcpy(image, value, fields);
                std::memcpy(image + fields, value + offsetof(TDWTime, fraction), sizeof(unsigned int));
            }
            else
            {
                Store(io_target, sizeof(T));
                std::memcpy(io_target.GetBuffer(), value, sizeof(T));
            }
            return AutoPtr<ConversionResult>();
        }

    private:
        // Both lengths get the same value because the image is always stored whole.
        static void Store(SqlData& io_target, size_t in_size)
        {
            io_target.SetConvertedLength(static_cast<long long>(in_size));
            io_target.SetLength(static_cast<unsigned int>(in_size));
        }
    };
}
}

#endif
