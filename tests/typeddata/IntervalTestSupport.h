// The nine interval classes seen alike by the tests: their fields and units
// (written here independently of the classes' own tables), a value's signed
// count in the smallest unit, and the text forms.
#ifndef KOLVO_TESTS_TYPEDDATA_INTERVALTESTSUPPORT_H
#define KOLVO_TESTS_TYPEDDATA_INTERVALTESTSUPPORT_H

#include "typeddata/TDWDayHourInterval.h"
#include "typeddata/TDWDayMinuteInterval.h"
#include "typeddata/TDWDaySecondInterval.h"
#include "typeddata/TDWHourMinuteInterval.h"
#include "typeddata/TDWHourSecondInterval.h"
#include "typeddata/TDWMinuteSecondInterval.h"
#include "typeddata/TDWSecondInterval.h"
#include "typeddata/TDWSingleFieldInterval.h"
#include "typeddata/TDWYearMonthInterval.h"

#include <string>
#include <vector>

namespace KolvoValueTest
{
    using namespace Kolvo::Support;

    // Per class: its members in order (the Fraction last) and the units of
    // the integer fields in the smallest one.
    template <typename X>
    struct IntervalSpec;

// Each use writes a full specialization of IntervalSpec. The members are a variadic argument
// because their list contains commas, and the closing semicolon is part of the macro, so its uses
// carry none. The primary template is only declared, so a class without a line below fails to
// compile as soon as its spec is needed.
#define KOLVO_TEST_INTERVAL_SPEC(X, withFraction, ...) \
    template <> \
    struct IntervalSpec<X> \
    { \
        static constexpr bool HAS_FRACTION = withFraction; \
        static std::vector<unsigned int X::*> Members() \
        { \
            return { __VA_ARGS__ }; \
        } \
    };

    // The order of the members is a contract with the rest of this header. UnitsOf has to list its
    // units in the same order, and CountOf takes the last member as the fraction when the flag is
    // true.
    KOLVO_TEST_INTERVAL_SPEC(TDWYearMonthInterval, false, &TDWYearMonthInterval::Year, &TDWYearMonthInterval::Month)
    KOLVO_TEST_INTERVAL_SPEC(TDWSingleFieldInterval, false, &TDWSingleFieldInterval::Value)
    KOLVO_TEST_INTERVAL_SPEC(TDWDayHourInterval, false, &TDWDayHourInterval::Day, &TDWDayHourInterval::Hour)
    KOLVO_TEST_INTERVAL_SPEC(TDWDayMinuteInterval,
                             false,
                             &TDWDayMinuteInterval::Day,
                             &TDWDayMinuteInterval::Hour,
                             &TDWDayMinuteInterval::Minute)
    KOLVO_TEST_INTERVAL_SPEC(TDWHourMinuteInterval, false, &TDWHourMinuteInterval::Hour, &TDWHourMinuteInterval::Minute)
    KOLVO_TEST_INTERVAL_SPEC(TDWDaySecondInterval,
                             true,
                             &TDWDaySecondInterval::Day,
                             &TDWDaySecondInterval::Hour,
                             &TDWDaySecondInterval::Minute,
                             &TDWDaySecondInterval::Second,
                             &TDWDaySecondInterval::Fraction)
    KOLVO_TEST_INTERVAL_SPEC(TDWHourSecondInterval,
                             true,
                             &TDWHourSecondInterval::Hour,
                             &TDWHourSecondInterval::Minute,
                             &TDWHourSecondInterval::Second,
                             &TDWHourSecondInterval::Fraction)
    KOLVO_TEST_INTERVAL_SPEC(TDWMinuteSecondInterval,
                             true,
                             &TDWMinuteSecondInterval::Minute,
                             &TDWMinuteSecondInterval::Second,
                             &TDWMinuteSecondInterval::Fraction)
    KOLVO_TEST_INTERVAL_SPEC(TDWSecondInterval, true, &TDWSecondInterval::Second, &TDWSecondInterval::Fraction)
#undef KOLVO_TEST_INTERVAL_SPEC

    // Units of the integer fields in the smallest one, leading first.
    template <typename X>
    std::vector<long long> UnitsOf()
    {
        // The fraction has no entry here, since its unit depends on the precision; CountOf adds it
        // separately. The list is therefore one shorter than Members() for the classes with
        // seconds.
        if constexpr (std::is_same_v<X, TDWYearMonthInterval>)
        {
            return { 12, 1 };
        }
        else if constexpr (std::is_same_v<X, TDWDayHourInterval>)
        {
            return { 24, 1 };
        }
        else if constexpr (std::is_same_v<X, TDWDayMinuteInterval>)
        {
            return { 24 * 60, 60, 1 };
        }
        else if constexpr (std::is_same_v<X, TDWHourMinuteInterval> || std::is_same_v<X, TDWMinuteSecondInterval>)
        {
            return { 60, 1 };
        }
        else if constexpr (std::is_same_v<X, TDWDaySecondInterval>)
        {
            return { 24 * 3600, 3600, 60, 1 };
        }
        else if constexpr (std::is_same_v<X, TDWHourSecondInterval>)
        {
            return { 3600, 60, 1 };
        }
        else
        {
            // Reached by the single field and the second interval, whose only integer field is its
            // own smallest unit. A further class with several fields needs its own branch, or it
            // would silently end up here.
            return { 1 };
        }
    }

    // The raw fields in member order, without the sign; a caller that needs it reads IsNegative.
    template <typename X>
    std::vector<unsigned int> FieldsOf(const X& in_value)
    {
        std::vector<unsigned int> fields;
        for (unsigned int X::*member : IntervalSpec<X>::Members())
        {
            fields.push_back(in_value.*member);
        }
        return fields;
    }

    // Writes the members directly, past the checks and sign handling of the constructors, so it
    // can build an invalid value or a negative zero. The vector needs an entry for each member,
    // the fraction included, because its size is not tested.
    template <typename X>
    X WithFields(const std::vector<unsigned int>& in_fields, bool in_isNegative)
    {
        X value;
        const std::vector<unsigned int X::*> members = IntervalSpec<X>::Members();
        for (size_t i = 0; i < members.size(); ++i)
        {
            value.*members[i] = in_fields[i];
        }
        value.IsNegative = in_isNegative;
        return value;
    }

    // Any power of 0 or less gives 1. A long long holds results up to 10^18, far above the nine
    // digits the interval tests use for fractions.
    inline long long PowerOfTen(int in_power)
    {
        long long power = 1;
        for (int i = 0; i < in_power; ++i)
        {
            power *= 10;
        }
        return power;
    }

    // The value in units of the smallest field, or of 10^-p seconds; signed.
    template <typename X>
    __int128 CountOf(const X& in_value, int in_precision = 0)
    {
        const std::vector<unsigned int> fields = FieldsOf(in_value);
        const std::vector<long long> units = UnitsOf<X>();
        __int128 count = 0;
        for (size_t i = 0; i < units.size(); ++i)
        {
            // The sum is kept in 128 bits because it is scaled next: 999999999 days in seconds fit
            // in 64 bits, but not once multiplied by 10^9.
            count += static_cast<__int128>(fields[i]) * units[i];
        }
        if constexpr (IntervalSpec<X>::HAS_FRACTION)
        {
            // The fraction has to be in units of 10^-p already: 1 second with a fraction of 5 at
            // precision 1 counts 1 * 10 + 5 = 15. A fraction of more than p digits would spill
            // into the seconds.
            count = count * PowerOfTen(in_precision) + fields.back();
        }
        // A negative zero counts 0 like a positive one, so tests of a zero's sign have to compare
        // text or fields.
        return in_value.IsNegative ? -count : count;
    }

    // Names a class at run time, so one table can hold rows for different classes. Dispatch turns
    // the name back into a type, and a new entry needs a case there: without one it would run as
    // the second interval.
    enum class Kind
    {
        YM,
        SINGLE,
        DH,
        DM,
        HM,
        DS,
        HS,
        MS,
        S
    };

    // Runs F<X>::Run with the arguments for the class of the kind.
    template <template <typename> class F, typename... A>
    auto Dispatch(Kind in_kind, A&&... in_args)
    {
        // The arguments are passed on as lvalues, which lets Run take a random generator by
        // mutable reference. As the return type is deduced, Run has to return the same type for
        // each class. The default shares the last case so that each path returns.
        switch (in_kind)
        {
        case Kind::YM:
            return F<TDWYearMonthInterval>::Run(in_args...);
        case Kind::SINGLE:
            return F<TDWSingleFieldInterval>::Run(in_args...);
        case Kind::DH:
            return F<TDWDayHourInterval>::Run(in_args...);
        case Kind::DM:
            return F<TDWDayMinuteInterval>::Run(in_args...);
        case Kind::HM:
            return F<TDWHourMinuteInterval>::Run(in_args...);
        case Kind::DS:
            return F<TDWDaySecondInterval>::Run(in_args...);
        case Kind::HS:
            return F<TDWHourSecondInterval>::Run(in_args...);
        case Kind::MS:
            return F<TDWMinuteSecondInterval>::Run(in_args...);
        case Kind::S:
        default:
            return F<TDWSecondInterval>::Run(in_args...);
        }
    }
}

#endif
