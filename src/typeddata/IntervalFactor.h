// A factor or divisor of interval arithmetic, whatever its C++ type: an
// integer as sign and magnitude (the most negative value of a width
// included), a floating-point number as a double, or an exact numeric.
#ifndef KOLVO_TYPEDDATA_INTERVALFACTOR_H
#define KOLVO_TYPEDDATA_INTERVALFACTOR_H

#include <type_traits>

namespace Kolvo
{
namespace Support
{
    class TDWExactNumericType;

    struct IntervalFactor
    {
        enum Kind
        {
            INTEGER,
            FLOATING,
            EXACT
        };

        template <typename N>
        static IntervalFactor Of(const N& in_value)
        {
            IntervalFactor factor{};
            if constexpr (std::is_same_v<N, TDWExactNumericType>)
            {
                factor.m_kind = EXACT;
                factor.m_exact = &in_value;
            }
            else if constexpr (std::is_floating_point_v<N>)
            {
                factor.m_kind = FLOATING;
                factor.m_floating = static_cast<double>(in_value);
            }
            else
            {
                static_assert(std::is_integral_v<N> && !std::is_same_v<N, bool>,
                              "an integer, a floating-point number or an exact numeric");
                factor.m_kind = INTEGER;
                const unsigned long long bits = static_cast<unsigned long long>(in_value);
                if constexpr (std::is_signed_v<N>)
                {
                    factor.m_isNegative = in_value < 0;
                }
                factor.m_magnitude = factor.m_isNegative ? 0ULL - bits : bits;
            }
            return factor;
        }

        Kind m_kind;
        bool m_isNegative;
        unsigned long long m_magnitude;
        double m_floating;
        const TDWExactNumericType* m_exact;
    };
}
}

#endif
