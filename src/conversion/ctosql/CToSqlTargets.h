// What the kernels of every source family share about their SQL targets:
// the size of a fixed-size target's value record (which is also its
// pre-size), the empty settings, and exact comparisons of an integer with
// the range of an integer target.
#ifndef KOLVO_CONVERSION_CTOSQL_CTOSQLTARGETS_H
#define KOLVO_CONVERSION_CTOSQL_CTOSQLTARGETS_H

#include "conversion/ctosql/CToSqlKernelSupport.h"
#include "typeddata/TDWTypeMapping.h"

#include <limits>
#include <type_traits>

namespace Kolvo
{
namespace Support
{
    class SqlCTypeMetadata;
    class SqlTypeMetadata;

namespace CToSqlDetail
{
    // A kernel without settings.
    struct NoSettings
    {
        NoSettings(const SqlCTypeMetadata&, const SqlTypeMetadata&) {}
    };

    // The one setting of a kernel into a wide character type: the SQL
    // type's encoding.
    class SqlEncodingSetting
    {
    public:
        SqlEncodingSetting(const SqlCTypeMetadata&, const SqlTypeMetadata& in_sqlMetadata);

        EncodingType GetSqlEncoding() const { return m_sqlEncoding; }

        // Bytes of a code unit of the SQL encoding.
        unsigned int GetUnitBytes() const { return CodeUnitBytes(m_sqlEncoding); }

    protected:
        EncodingType m_sqlEncoding;
    };

    // A fixed-size SQL target: the room is its record.
    template <TDWType S>
    struct FixedTarget
    {
        typedef typename TDWTypeMapping<S>::DataType Record;
        static constexpr long long SIZE = sizeof(Record);

        unsigned long long GetMaxSqlLength(int64_t /* in_sourceLength */) const { return SIZE; }
    };

    // -1 below the range of T, 1 above it, 0 within it; exact for every
    // pair of integer types.
    template <typename T, typename V>
    int CompareWithRange(V in_value)
    {
        static_assert(std::is_integral<T>::value && std::is_integral<V>::value, "integers");
        if constexpr (std::is_signed<V>::value)
        {
            if (in_value < 0)
            {
                if constexpr (std::is_signed<T>::value)
                {
                    return static_cast<long long>(in_value) < static_cast<long long>(std::numeric_limits<T>::min()) ? -1 : 0;
                }
                else
                {
                    return -1;
                }
            }
        }
        return static_cast<unsigned long long>(in_value) > static_cast<unsigned long long>(std::numeric_limits<T>::max()) ? 1 : 0;
    }

    // Whether an integer of any signedness is below zero.
    template <typename V>
    constexpr bool IsBelowZero(V in_value)
    {
        if constexpr (std::is_signed<V>::value)
        {
            return in_value < 0;
        }
        else
        {
            (void)in_value;
            return false;
        }
    }

    // The magnitude of a signed or unsigned integer, without overflow.
    template <typename V>
    unsigned long long MagnitudeOf(V in_value)
    {
        if constexpr (std::is_signed<V>::value)
        {
            return in_value < 0 ? 0ULL - static_cast<unsigned long long>(in_value) : static_cast<unsigned long long>(in_value);
        }
        else
        {
            return static_cast<unsigned long long>(in_value);
        }
    }

    // The largest leading field of an interval value record.
    constexpr unsigned long long MAX_LEADING_FIELD = 999999999ULL;
}
}
}

#endif
