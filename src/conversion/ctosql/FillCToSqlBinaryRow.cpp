// The row of C BINARY, and what its kernels share.
#include "conversion/ctosql/CBinaryToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"
#include "typeddata/LargeInteger.h"

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    // Accepts only the canonical form of a number, so that equal magnitudes have equal words. The
    // caller must supply at least 66 readable bytes; they may be unaligned, as Load copies them
    // out.
    bool IsExactNumericImage(const unsigned char* in_image)
    {
        // The image's parts: exponent at 0, words at 4, the count at 60,
        // the sign at 64, the invalid flag at 65.
        const unsigned short count = Load<unsigned short>(in_image + 60);
        if (count > LargeInteger::MAX_WORDS)
        {
            return false;
        }
        for (unsigned short i = 0; i < LargeInteger::MAX_WORDS; ++i)
        {
            const unsigned int word = Load<unsigned int>(in_image + 4 + 4 * i);
            // Words past the count must be zero and the highest counted word must not be. Words 5,
            // 0 pass with count 1 but fail with count 2 at i = 1; zero is count 0 with all words
            // zero.
            if ((i >= count && word != 0) || (i + 1 == count && word == 0))
            {
                return false;
            }
        }
        const signed char sign = static_cast<signed char>(in_image[64]);
        return (sign == 1 || sign == -1) && in_image[65] == 0;
    }

    // Works in bytes and adds no terminator: 10 bytes into a room of 8 copy 8, post the warning
    // and return 8. The cut ignores character boundaries.
    void CopyBytesIntoText(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                           IConversionListener& in_listener)
    {
        const long long length = in_sourceLength < 0 ? 0 : in_sourceLength;
        long long count = length;
        if (length > io_targetLength)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            count = io_targetLength < 0 ? 0 : io_targetLength;
        }
        if (count > 0)
        {
            std::memcpy(out_target, in_source, static_cast<size_t>(count));
        }
        io_targetLength = count;
    }
}

    void FillCToSqlBinaryRow(CToSqlConverterTable& io_table)
    {
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE, TDW_SQL_C_BINARY>(io_table);
    }
}
}
