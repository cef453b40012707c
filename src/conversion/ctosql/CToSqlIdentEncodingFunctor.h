// Character data whose encoding is already the SQL type's: a bounded copy
// followed by one zero code unit of Unit bytes (1, 2 or 4), which is not part
// of the value. A value that leaves no room for the terminator is cut to the
// largest whole number of units that does, with the truncation warning.
#ifndef KOLVO_CONVERSION_CTOSQL_CTOSQLIDENTENCODINGFUNCTOR_H
#define KOLVO_CONVERSION_CTOSQL_CTOSQLIDENTENCODINGFUNCTOR_H

#include "conversion/ctosql/CToSqlKernelSupport.h"

#include <cstring>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class SqlCTypeMetadata;
    class SqlTypeMetadata;

    // Column size x most code units of a code point x bytes of a code unit
    // of the SQL encoding, in 64 bits.
    long long ComputeMaxSqlCharLength(const SqlTypeMetadata& in_sqlMetadata);

    template <unsigned int Unit>
    class CToSqlIdentEncodingFunctor
    {
    public:
        static_assert(Unit == 1 || Unit == 2 || Unit == 4, "code units of 1, 2 or 4 bytes");

        CToSqlIdentEncodingFunctor(const SqlCTypeMetadata& /* in_cMetadata */, const SqlTypeMetadata& in_sqlMetadata) :
            m_maxSqlLength(ComputeMaxSqlCharLength(in_sqlMetadata))
        {
        }

        explicit CToSqlIdentEncodingFunctor(long long in_maxSqlLength) : m_maxSqlLength(in_maxSqlLength) {}

        long long GetMaxSqlLength() const { return m_maxSqlLength; }

        unsigned long long GetMaxSqlLength(int64_t /* in_sourceLength */) const
        {
            return m_maxSqlLength < 0 ? 0 : static_cast<unsigned long long>(m_maxSqlLength);
        }

        void operator()(const void* in_source, int64_t in_sourceLength, void* out_target, int64_t& io_targetLength,
                        IConversionListener& in_listener) const
        {
            const long long length = in_sourceLength < 0 ? 0 : in_sourceLength;
            if (out_target == nullptr)
            {
                io_targetLength = length;
                return;
            }
            const long long room = io_targetLength;
            if (room < static_cast<long long>(Unit))
            {
                // Not even the terminator fits: nothing is written.
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
                io_targetLength = 0;
                return;
            }
            long long count = length;
            if (length > room - static_cast<long long>(Unit))
            {
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
                count = ((room - Unit) / Unit) * Unit;
            }
            unsigned char* target = static_cast<unsigned char*>(out_target);
            if (count > 0)
            {
                std::memcpy(target, in_source, static_cast<size_t>(count));
            }
            std::memset(target + count, 0, Unit);
            io_targetLength = count;
        }

    private:
        long long m_maxSqlLength;
    };
}
}

#endif
