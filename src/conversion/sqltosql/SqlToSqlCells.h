// The SQL-to-SQL table as one declarative list: for a source type S and a
// target type T, the converter class of the cell, the character builder, or
// no cell. The rules follow the pair table row by row; the range rule
// chooses among the integer-to-integer classes. Instances are made only
// where a row filler (SqlToSqlRowFiller.h) asks for a row.
#ifndef KOLVO_CONVERSION_SQLTOSQL_SQLTOSQLCELLS_H
#define KOLVO_CONVERSION_SQLTOSQL_SQLTOSQLCELLS_H

#include "conversion/sqltosql/ApproxNumToBitCvt.h"
#include "conversion/sqltosql/ApproxNumToCharCvt.h"
#include "conversion/sqltosql/ApproxNumToNumCvt.h"
#include "conversion/sqltosql/ApproxNumToSingleFieldIntervalCvt.h"
#include "conversion/sqltosql/ApproxNumToWCharCvt.h"
#include "conversion/sqltosql/BinaryCvt.h"
#include "conversion/sqltosql/BitCvt.h"
#include "conversion/sqltosql/CheckedIntegerCvt.h"
#include "conversion/sqltosql/CharToApproxNumCvt.h"
#include "conversion/sqltosql/CharToBitCvt.h"
#include "conversion/sqltosql/CharToDateCvt.h"
#include "conversion/sqltosql/CharToExactNumCvt.h"
#include "conversion/sqltosql/CharToGuidCvt.h"
#include "conversion/sqltosql/CharToIntervalCvt.h"
#include "conversion/sqltosql/CharToNumCvt.h"
#include "conversion/sqltosql/CharToTimeCvt.h"
#include "conversion/sqltosql/CharToTimestampCvt.h"
#include "conversion/sqltosql/DORVExactNumToCharCvt.h"
#include "conversion/sqltosql/DORVExactNumToDORVExactNumCvt.h"
#include "conversion/sqltosql/DORVExactNumToNumCvt.h"
#include "conversion/sqltosql/DORVExactNumToWCharCvt.h"
#include "conversion/sqltosql/DateCvt.h"
#include "conversion/sqltosql/DoubleToSingleCvt.h"
#include "conversion/sqltosql/FixedToBinaryCvt.h"
#include "conversion/sqltosql/GuidToCharCvt.h"
#include "conversion/sqltosql/IdentFixedLenCvt.h"
#include "conversion/sqltosql/IdentVarLenCvt.h"
#include "conversion/sqltosql/NumToBitCvt.h"
#include "conversion/sqltosql/IntegerTextCvt.h"
#include "conversion/sqltosql/NumToDORVExactNumCvt.h"
#include "conversion/sqltosql/NumToIntervalCvt.h"
#include "conversion/sqltosql/NumToNumCvt.h"
#include "conversion/sqltosql/NumToSecondIntervalCvt.h"
#include "conversion/sqltosql/NumToSingleFieldIntervalCvt.h"
#include "conversion/sqltosql/STSIntervalCvt.h"
#include "conversion/sqltosql/STSIntervalToIntervalCvt.h"
#include "conversion/sqltosql/SqlToSqlTypeGroups.h"
#include "conversion/sqltosql/TimeCvt.h"
#include "conversion/sqltosql/TimestampCvt.h"
#include "conversion/sqltosql/VarLenToBinCvt.h"
#include "conversion/sqltosql/WCharToApproxNumCvt.h"
#include "conversion/sqltosql/WCharToNumCvt.h"
#include "typeddata/TDWDate.h"
#include "typeddata/TDWGuid.h"
#include "typeddata/TDWTime.h"
#include "typeddata/TDWTimestamp.h"

namespace Kolvo
{
namespace Support
{
namespace SqlToSqlCells
{
    using namespace SqlToSqlGroups;

    // What a cell holds.
    struct NoCell
    {
    };
    // Marks a pair of character types. It names no class because the choice depends on the
    // encodings of the two descriptions, which are known only at run time;
    // SqlToSqlIdentCharCvtBuilder makes that choice.
    struct IdentCharCell
    {
    };
    // An empty tag around a converter class. CellOf can return it by value without making a
    // converter or needing to know how one is constructed.
    template <typename C>
    struct Cell
    {
        // NoCell and IdentCharCell have no such member, so code must tell the three kinds apart
        // before it reads Converter.
        typedef C Converter;
    };

    // The integer-to-integer class by the range rule.
    template <typename S, typename D>
    constexpr auto IntegerCellOf()
    {
        // Signedness and size are enough to know which end of D's range a value of S can miss, so
        // the class chosen has to test only that end.
        constexpr bool sSigned = std::is_signed<S>::value;
        constexpr bool dSigned = std::is_signed<D>::value;
        // The order of the tests matters. Equal types are copied; a wider target that holds every
        // source value (short to int, unsigned char to short) takes NumToNumCvt. Signed into
        // unsigned of at least the same size can only fall below 0, hence the Min class. An
        // unsigned source that is left has a target no wider than itself and can only be too
        // large: 3000000000 from unsigned int into int, whose maximum is 2147483647. What remains,
        // such as int to short, can miss either end.
        if constexpr (std::is_same<S, D>::value)
            return Cell<IdentFixedLenCvt<S>>();
        else if constexpr ((sSigned && dSigned && sizeof(D) > sizeof(S)) || (!sSigned && sizeof(D) > sizeof(S)))
            return Cell<NumToNumCvt<S, D>>();
        else if constexpr (sSigned && !dSigned && sizeof(D) >= sizeof(S))
            return Cell<NumToNumMinCvt<S, D>>();
        else if constexpr (!sSigned)
            return Cell<NumToNumMaxCvt<S, D>>();
        else
            return Cell<NumToNumRangeCvt<S, D>>();
    }

    // The interval source's converter into text and numbers (X of the
    // interval table).
    template <TDWType S, typename T>
    using IntervalOut = STSIntervalCvt<Record<S>, T>;

    // The source group picks the outer branch and the target the inner one; the first test that
    // holds wins, so narrower tests stand before wider ones. Each branch returns another type,
    // which works only because if constexpr discards the others before the return type is deduced.
    // The discarded branches are not instantiated either, so Number<T> or Record<T> is formed only
    // where its test has passed.
    template <TDWType S, TDWType T>
    constexpr auto CellOf()
    {
        // Text sources.
        if constexpr (IsText(S))
        {
            // Between two character types only the builder's marker is returned. For integers and
            // approximate numbers, narrow and wide sources have separate classes: the narrow test
            // comes first, so the bare IsInteger and IsApproximate tests after it see wide sources
            // only. The other targets have one template for both widths, told apart by Text<S>.
            if constexpr (IsText(T))
                return IdentCharCell();
            else if constexpr (T == TDW_SQL_BIT)
                return Cell<CharToBitCvt<Text<S>>>();
            else if constexpr (IsBinary(T))
                return Cell<VarLenToBinCvt<Text<S>>>();
            else if constexpr (IsExact(T))
                return Cell<CharToExactNumCvt<Text<S>>>();
            else if constexpr (IsInteger(T) && IsNarrowText(S))
                return Cell<CharToNumCvt<Number<T>>>();
            else if constexpr (IsInteger(T))
                return Cell<WCharToNumCvt<Number<T>>>();
            else if constexpr (IsApproximate(T) && IsNarrowText(S))
                return Cell<CharToApproxNumCvt<Number<T>>>();
            else if constexpr (IsApproximate(T))
                return Cell<WCharToApproxNumCvt<Number<T>>>();
            else if constexpr (T == TDW_SQL_TYPE_DATE)
                return Cell<CharToDateCvt<Text<S>>>();
            else if constexpr (T == TDW_SQL_TYPE_TIME)
                return Cell<CharToTimeCvt<Text<S>>>();
            else if constexpr (T == TDW_SQL_TYPE_TIMESTAMP)
                return Cell<CharToTimestampCvt<Text<S>>>();
            else if constexpr (IsInterval(T))
                return Cell<CharToIntervalCvt<Text<S>, T>>();
            else if constexpr (T == TDW_SQL_GUID)
                return Cell<CharToGuidCvt<Text<S>>>();
            else
                return NoCell();
        }
        // BIT.
        else if constexpr (S == TDW_SQL_BIT)
        {
            // A BIT counts as an unsigned char, both for the plain copy and as the number put into
            // an interval. BitCvt gets unsigned char* for a binary target, which keeps that
            // instance apart from the text and number ones. Intervals of several fields do have a
            // cell: NumToIntervalCvt takes no type argument, so the same class stands for every
            // numeric source.
            if constexpr (IsText(T))
                return Cell<BitCvt<Text<T>>>();
            else if constexpr (T == TDW_SQL_BIT)
                return Cell<IdentFixedLenCvt<unsigned char>>();
            else if constexpr (IsBinary(T))
                return Cell<BitCvt<unsigned char*>>();
            else if constexpr (IsExact(T) || IsInteger(T) || IsApproximate(T))
                return Cell<BitCvt<Number<T>>>();
            else if constexpr (IsSingleFieldInterval(T))
                return Cell<NumToSingleFieldIntervalCvt<unsigned char, T>>();
            else if constexpr (T == TDW_SQL_INTERVAL_SECOND)
                return Cell<NumToSecondIntervalCvt<unsigned char>>();
            else if constexpr (IsMultiFieldInterval(T))
                return Cell<NumToIntervalCvt>();
            else
                return NoCell();
        }
        // Binary sources.
        else if constexpr (IsBinary(S))
        {
            // Binary data goes only to text and to binary. Numbers, dates, times and intervals
            // have cells into binary, but there is none for the way back.
            if constexpr (IsText(T))
                return Cell<BinaryCvt<Text<T>>>();
            else if constexpr (IsBinary(T))
                return Cell<IdentVarLenCvt>();
            else
                return NoCell();
        }
        // Exact and integer sources.
        else if constexpr (IsExact(S) || IsInteger(S))
        {
            // Exact and integer sources share this branch because most of their targets use the
            // same templates over Number<S>; these two constants separate them where they differ.
            constexpr bool exact = IsExact(S);
            constexpr bool isUnsigned = IsUnsignedInteger(S);
            // Further down, the tests that include exact must stay ahead of their plain forms. An
            // exact source is thereby gone before NumToDORVExactNumCvt and IntegerCellOf are
            // reached, and the latter sees two integer types, for which signedness and size do
            // describe the range.
            if constexpr (IsNarrowText(T))
            {
                // Exact is asked first, so the signedness test applies to integers only.
                if constexpr (exact)
                    return Cell<DORVExactNumToCharCvt>();
                else if constexpr (isUnsigned)
                    return Cell<UNumToCharCvt<Number<S>>>();
                else
                    return Cell<NumToCharCvt<Number<S>>>();
            }
            else if constexpr (IsWideText(T))
            {
                // The same three-way split as for narrow text, with classes of their own for wide
                // targets instead of a template argument.
                if constexpr (exact)
                    return Cell<DORVExactNumToWCharCvt>();
                else if constexpr (isUnsigned)
                    return Cell<UNumToWCharCvt<Number<S>>>();
                else
                    return Cell<NumToWCharCvt<Number<S>>>();
            }
            else if constexpr (T == TDW_SQL_BIT)
                return Cell<NumToBitCvt<Number<S>>>();
            else if constexpr (IsBinary(T))
                return Cell<FixedToBinaryCvt<Number<S>>>();
            else if constexpr (IsExact(T) && exact)
                return Cell<DORVExactNumToDORVExactNumCvt>();
            else if constexpr (IsExact(T))
                return Cell<NumToDORVExactNumCvt<Number<S>>>();
            else if constexpr ((IsInteger(T) || IsApproximate(T)) && exact)
                return Cell<DORVExactNumToNumCvt<Number<T>>>();
            else if constexpr (IsInteger(T))
                return IntegerCellOf<Number<S>, Number<T>>();
            else if constexpr (IsApproximate(T))
                return Cell<NumToNumCvt<Number<S>, Number<T>>>();
            else if constexpr (IsSingleFieldInterval(T))
                return Cell<NumToSingleFieldIntervalCvt<Number<S>, T>>();
            else if constexpr (T == TDW_SQL_INTERVAL_SECOND)
                return Cell<NumToSecondIntervalCvt<Number<S>>>();
            else if constexpr (IsMultiFieldInterval(T))
                return Cell<NumToIntervalCvt>();
            else
                return NoCell();
        }
        // Approximate sources.
        else if constexpr (IsApproximate(S))
        {
            // Among the approximate targets the order carries the meaning. Both REAL pairs that
            // start from REAL are taken first, as a copy of float and as a widening to double. A
            // REAL target after them therefore has a double source and takes DoubleToSingleCvt,
            // and a double target after that is a plain copy. Unlike the integer sources, these
            // use one class for single-field and SECOND intervals.
            typedef Number<S> F;
            if constexpr (IsNarrowText(T))
                return Cell<ApproxNumToCharCvt<F>>();
            else if constexpr (IsWideText(T))
                return Cell<ApproxNumToWCharCvt<F>>();
            else if constexpr (T == TDW_SQL_BIT)
                return Cell<ApproxNumToBitCvt<F>>();
            else if constexpr (IsBinary(T))
                return Cell<FixedToBinaryCvt<F>>();
            else if constexpr (IsExact(T))
                return Cell<NumToDORVExactNumCvt<F>>();
            else if constexpr (IsInteger(T))
                return Cell<ApproxNumToNumCvt<F, Number<T>>>();
            else if constexpr (S == TDW_SQL_REAL && T == TDW_SQL_REAL)
                return Cell<IdentFixedLenCvt<float>>();
            else if constexpr (S == TDW_SQL_REAL && IsDouble(T))
                return Cell<NumToNumCvt<float, double>>();
            else if constexpr (T == TDW_SQL_REAL)
                return Cell<DoubleToSingleCvt>();
            else if constexpr (IsDouble(T))
                return Cell<IdentFixedLenCvt<double>>();
            else if constexpr (IsSingleFieldInterval(T) || T == TDW_SQL_INTERVAL_SECOND)
                return Cell<ApproxNumToSingleFieldIntervalCvt<F, T>>();
            else if constexpr (IsMultiFieldInterval(T))
                return Cell<NumToIntervalCvt>();
            else
                return NoCell();
        }
        // Dates and times.
        else if constexpr (S == TDW_SQL_TYPE_DATE)
        {
            // A DATE widens to a TIMESTAMP but has no cell into TIME.
            if constexpr (IsText(T))
                return Cell<DateCvt<Text<T>>>();
            else if constexpr (IsBinary(T))
                return Cell<FixedToBinaryCvt<TDWDate>>();
            else if constexpr (T == TDW_SQL_TYPE_DATE)
                return Cell<IdentFixedLenCvt<TDWDate>>();
            else if constexpr (T == TDW_SQL_TYPE_TIMESTAMP)
                return Cell<DateCvt<TDWTimestamp>>();
            else
                return NoCell();
        }
        else if constexpr (S == TDW_SQL_TYPE_TIME)
        {
            // A TIME into a TIME goes through TimeCvt and is not the plain copy that DATE to DATE
            // is, so a change to IdentFixedLenCvt does not reach it. There is no cell into DATE.
            if constexpr (IsText(T))
                return Cell<TimeCvt<Text<T>>>();
            else if constexpr (IsBinary(T))
                return Cell<FixedToBinaryCvt<TDWTime>>();
            else if constexpr (T == TDW_SQL_TYPE_TIME)
                return Cell<TimeCvt<TDWTime>>();
            else if constexpr (T == TDW_SQL_TYPE_TIMESTAMP)
                return Cell<TimeCvt<TDWTimestamp>>();
            else
                return NoCell();
        }
        else if constexpr (S == TDW_SQL_TYPE_TIMESTAMP)
        {
            // One test covers the date and time targets, TIMESTAMP itself included; Record<T>
            // tells TimestampCvt which record to fill.
            if constexpr (IsText(T))
                return Cell<TimestampCvt<Text<T>>>();
            else if constexpr (IsBinary(T))
                return Cell<FixedToBinaryCvt<TDWTimestamp>>();
            else if constexpr (IsDateTime(T))
                return Cell<TimestampCvt<Record<T>>>();
            else
                return NoCell();
        }
        // Intervals.
        else if constexpr (IsInterval(S))
        {
            // IntervalOut is keyed by the record, so source types that share a record share the
            // converter class. Intervals of several fields also get cells into exact numbers and
            // integers; those instances refuse each value that is not NULL when it is converted.
            // Interval to interval needs both types in the same group: DAY into HOUR has a cell,
            // DAY into YEAR has none.
            if constexpr (IsText(T))
                return Cell<IntervalOut<S, Text<T>>>();
            else if constexpr (IsBinary(T))
                return Cell<FixedToBinaryCvt<Record<S>>>();
            else if constexpr (IsExact(T) || IsInteger(T))
                return Cell<IntervalOut<S, Number<T>>>();
            else if constexpr ((IsDayTimeInterval(S) && IsDayTimeInterval(T)) ||
                               (IsYearMonthInterval(S) && IsYearMonthInterval(T)))
                return Cell<STSIntervalToIntervalCvt<S, T>>();
            else
                return NoCell();
        }
        // GUID.
        else if constexpr (S == TDW_SQL_GUID)
        {
            // Unlike the other fixed-size sources, a GUID has no cell into binary.
            if constexpr (IsText(T))
                return Cell<GuidToCharCvt<Text<T>>>();
            else if constexpr (T == TDW_SQL_GUID)
                return Cell<IdentFixedLenCvt<TDWGuid>>();
            else
                return NoCell();
        }
        else
        {
            // A source type outside every group gives an empty row and not a compile error.
            return NoCell();
        }
    }

    // The call stands inside decltype and never runs; only its type is used. For example,
    // CellType<TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_DATE>::Converter is IdentFixedLenCvt<TDWDate>.
    template <TDWType S, TDWType T>
    using CellType = decltype(CellOf<S, T>());
}
}
}

#endif
