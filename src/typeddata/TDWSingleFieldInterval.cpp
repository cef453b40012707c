/*
 * Holds the one-number interval and its arithmetic with a factor or divisor. Shape describes the
 * type to the algorithms in Interval, as for the other intervals, but MultiplyBy and DivideBy are
 * written out here. Both switch on the kind of the operand: floating results go through FromDouble
 * and exact ones through FromExact, which turn a signed result into a magnitude and a flag.
 * Integer products are computed in place, and integer division is left to Interval::DivideTotal.
 */
#include "typeddata/TDWSingleFieldInterval.h"

#include "support/Trace.h"
#include "typeddata/IntervalAlgorithms.h"

KOLVO_TRACE_FILE("typeddata/TDWSingleFieldInterval");

namespace Kolvo
{
namespace Support
{
    namespace Interval
    {
        template <>
        struct Shape<TDWSingleFieldInterval>
        {
            static constexpr size_t FIELDS = 1;
            static constexpr bool HAS_FRACTION = false;
            static constexpr unsigned int TDWSingleFieldInterval::*MEMBERS[] = { &TDWSingleFieldInterval::Value };
            // The value is its own unit, since the type does not know whether it counts years or
            // minutes.
            static constexpr unsigned long long UNITS[] = { 1 };
            static constexpr char SEPARATORS[] = "";
            static constexpr SupportErrorType VALUE_ERROR = ZV_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE;
            static constexpr const char* FILE = kolvo_trace_src;
            static constexpr bool SINGLE_FIELD = true;
            static constexpr bool CHECK_BEFORE_EXACT_PRODUCT = false;
        };
    }

    namespace
    {
        using Single = TDWSingleFieldInterval;

        constexpr double MAX_LEADING_DOUBLE = 999999999.0;

        // The magnitude of a floating-point product or quotient; its sign
        // flips the flag (a zero product keeps it).
        Single FromDouble(double in_result, bool in_isNegative, double in_limit, const char* in_operator)
        {
            // Written as a negated <= so that NaN, for which the comparison is false, is refused
            // too. It must precede the cast below, which is undefined for a double outside the
            // range of unsigned int. The limit is a parameter because products and quotients use
            // different ones.
            if (!(std::fabs(in_result) <= in_limit))
            {
                Interval::ThrowArithmetic<Single>(in_operator, in_operator);
            }
            Single result;
            // The cast drops the decimals: 7 / -2.0 gives -3.5, stored as Value 3 with the flag
            // flipped.
            result.Value = static_cast<unsigned int>(std::fabs(in_result));
            result.IsNegative = (in_isNegative != (in_result < 0));
            return result;
        }

        // An exact product or quotient: its magnitude (left in io_result) as
        // a 32-bit value, its sign flipping the flag.
        Single FromExact(TDWExactNumericType& io_result, bool in_isNegative)
        {
            Single result;
            result.IsNegative = in_isNegative;
            if (!io_result.IsPositive())
            {
                // The negation below is used for its effect on io_result itself; MultiplyBy relies
                // on finding the magnitude there afterwards.
                result.IsNegative = !result.IsNegative;
                -io_result;
            }
            result.Value = io_result.GetUInt32();
            return result;
        }
    }

    TDWSingleFieldInterval::TDWSingleFieldInterval(unsigned int in_value, bool in_isNegative) :
        Value(in_value), IsNegative(in_isNegative)
    {
        Interval::CheckFields(*this);
    }

    bool TDWSingleFieldInterval::Validate(unsigned int in_value)
    {
        return Interval::Validate<TDWSingleFieldInterval>({ in_value });
    }

    KOLVO_INTERVAL_WITHOUT_SECONDS_DEFINITIONS(TDWSingleFieldInterval)

    TDWSingleFieldInterval TDWSingleFieldInterval::MultiplyBy(const IntervalFactor& in_factor) const
    {
        switch (in_factor.m_kind)
        {
        case IntervalFactor::INTEGER:
        {
            // Widened before multiplying, so that a large product cannot wrap to a small one and
            // pass the limit. In 32 bits, 400,000,000 * 11 would become 105,032,704, which is
            // below 999,999,999.
            const unsigned __int128 product = static_cast<unsigned __int128>(Value) * in_factor.m_magnitude;
            if (!IsValid() || product > Interval::MAX_LEADING)
            {
                Interval::ThrowArithmetic<Single>("*", "Multiply");
            }
            Single result;
            result.Value = static_cast<unsigned int>(product);
            // Negative exactly when one of the two signs is negative.
            result.IsNegative = (IsNegative != in_factor.m_isNegative);
            return result;
        }
        case IntervalFactor::FLOATING:
            if (!IsValid())
            {
                Interval::ThrowArithmetic<Single>("*", "Multiply");
            }
            return FromDouble(Value * in_factor.m_floating, IsNegative, MAX_LEADING_DOUBLE, "*");
        case IntervalFactor::EXACT:
        {
            TDWExactNumericType product = *in_factor.m_exact * TDWExactNumericType(Value);
            const Single result = FromExact(product, IsNegative);
            // FromExact has made product a magnitude, so one upper bound serves both signs: 5
            // times -3 arrives here as 15.
            if (product > TDWExactNumericType(Interval::MAX_LEADING) || !IsValid())
            {
                Interval::ThrowArithmetic<Single>("*", "Multiply");
            }
            return result;
        }
        }
        // Each case above ends in a return, so only a kind outside the three gets here.
        KOLVO_ABORT("unknown interval factor");
    }

    TDWSingleFieldInterval TDWSingleFieldInterval::DivideBy(const IntervalFactor& in_divisor) const
    {
        switch (in_divisor.m_kind)
        {
        case IntervalFactor::INTEGER:
            return Interval::DivideTotal(*this, in_divisor);
        case IntervalFactor::FLOATING:
            // An infinite divisor passes this test and gives a quotient of 0.
            if (0.0 == in_divisor.m_floating || std::isnan(in_divisor.m_floating))
            {
                Interval::ThrowArithmetic<Single>("/", "Divide");
            }
            return FromDouble(Value / in_divisor.m_floating, IsNegative, static_cast<double>(Interval::MAX_FIELD), "/");
        case IntervalFactor::EXACT:
        {
            TDWExactNumericType quotient = TDWExactNumericType(Value) / *in_divisor.m_exact;
            return FromExact(quotient, IsNegative);
        }
        }
        KOLVO_ABORT("unknown interval factor");
    }
}
}
