/*
 * Writes binary data as upper-case hexadecimal text, narrow or widened, into a caller's buffer.
 * The full length is reported first, whatever the buffer holds. The text is then cut to whole
 * pairs, built piece by piece on the stack and closed with a terminator.
 */
#include "conversion/sqltoc/BinaryToCFunctor.h"

#include <algorithm>

namespace Kolvo
{
namespace Support
{
    void WriteHexText(
        const unsigned char* in_bytes,
        int64_t in_count,
        void* out_target,
        int64_t in_capacity,
        EncodingType in_encoding,
        bool in_isWide,
        int64_t& io_targetLength,
        IConversionListener& in_listener)
    {
        static const char DIGITS[] = "0123456789ABCDEF";
        const int64_t count = std::max<int64_t>(in_count, 0);
        const int64_t unit = in_isWide ? CodeUnitBytes(in_encoding) : 1;
        io_targetLength = 2 * count * unit;
        if (nullptr == out_target)
        {
            return;
        }
        const int64_t units = std::max<int64_t>(in_capacity, 0) / unit;
        if (units < 1)
        {
            if (count > 0)
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            }
            return;
        }
        // One unit is kept for the terminator, and an odd unit left over stays unused: 5 bytes
        // into 10 narrow units give min(5, 9 / 2) = 4 pairs, so 8 digits and the terminator are
        // written while the length says 10.
        const int64_t pairs = std::min(count, (units - 1) / 2);
        // Pieces of a stack buffer, each widened in place after the last.
        char text[256];
        unsigned char* target = static_cast<unsigned char*>(out_target);
        for (int64_t done = 0; done < pairs;)
        {
            // At most 128 source bytes a round, whose 256 digits fill the buffer exactly.
            const int64_t piece = std::min<int64_t>(pairs - done, sizeof(text) / 2);
            for (int64_t i = 0; i < piece; ++i)
            {
                text[2 * i] = DIGITS[in_bytes[done + i] >> 4];
                text[2 * i + 1] = DIGITS[in_bytes[done + i] & 15];
            }
            if (in_isWide)
            {
                WidenText(text, 2 * piece, target, 2 * piece * unit, in_encoding, false);
            }
            else
            {
                std::memcpy(target, text, static_cast<size_t>(2 * piece));
            }
            target += 2 * piece * unit;
            done += piece;
        }
        if (in_isWide)
        {
            WidenText(text, 0, target, unit, in_encoding, true);
        }
        else
        {
            *target = '\0';
        }
        if (pairs < count)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
    }
}
}
