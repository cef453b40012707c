// The routines over the application's interval values (SQL_INTERVAL_STRUCT)
// that the C interval kernels share. The C type decides which members count
// (the structure's interval_type is never read); interval_sign 1 (SQL_TRUE)
// is negative, any other value positive; the members are magnitudes.
#ifndef KOLVO_CONVERSION_CTOSQL_CINTERVALTYPESCONVERSION_H
#define KOLVO_CONVERSION_CTOSQL_CINTERVALTYPESCONVERSION_H

#include "conversion/ctosql/CToSqlKernelSupport.h"
#include "conversion/shared/IntervalFields.h"
#include "conversion/shared/IntervalTextLayout.h"
#include "support/AutoArrayPtr.h"
#include "typeddata/TDWTypeMapping.h"

#include <sql.h>
#include <sqltypes.h>

#include <cstring>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class TDWExactNumericType;

    // The bytes of the text of a C interval with its NUL (the room the
    // converter gives a character target).
    template <TDWType C>
    long long ComputeCIntervalToSqlCharSize(unsigned long long in_leadingPrecision, short in_secondsPrecision)
    {
        return IntervalTextLayout::GetTextSize(IntervalShapeOf(C).m_textKind, in_leadingPrecision, in_secondsPrecision);
    }

    // interval_sign SQL_TRUE is negative, every other value positive.
    inline bool IsNegativeInterval(const SQL_INTERVAL_STRUCT& in_interval)
    {
        return in_interval.interval_sign == SQL_TRUE;
    }

    class CIntervalTypesConversion
    {
    public:
        CIntervalTypesConversion() = delete;

        // The text, in io_array (made of exactly the text size) from out_text
        // to its NUL; the precisions are the C description's. Posts nothing.
        template <TDWType C>
        static void ConvertCIntervalToAnsiCharArray(const SQL_INTERVAL_STRUCT& in_interval,
                                                    unsigned long long in_leadingPrecision, short in_secondsPrecision,
                                                    AutoArrayPtr<char>& io_array, char*& out_text);

        // The text into a character target, without terminator. Precisions
        // that no text can be made with are refused (HY104); an invalid value
        // is 22015 (invalid), a leading field wider than the leading
        // precision "InvalidLeadingPrecision"; then nothing is written.
        template <TDWType C>
        static void ConvertCIntervalToSqlChar(const SQL_INTERVAL_STRUCT& in_interval,
                                              unsigned long long in_leadingPrecision, short in_secondsPrecision,
                                              char* out_target, int64_t& io_targetLength,
                                              IConversionListener& in_listener);

        template <TDWType C>
        static void ConvertCIntervalToSqlWChar(const SQL_INTERVAL_STRUCT& in_interval,
                                               unsigned long long in_leadingPrecision, short in_secondsPrecision,
                                               void* out_target, EncodingType in_encoding, int64_t& io_targetLength,
                                               IConversionListener& in_listener);

        // second + fraction / 10^in_secondsPrecision exactly, at the SQL
        // scale: cut digits are 01S07, whole seconds wider than precision
        // minus scale 22003.
        static void ConvertCIntervalSecondToSqlExactNumeric(const SQL_INTERVAL_STRUCT& in_interval,
                                                            short in_secondsPrecision, TDWExactNumericType& out_target,
                                                            short in_sqlPrecision, short in_sqlScale,
                                                            int64_t& io_targetLength,
                                                            IConversionListener& in_listener);

        // One whole conversion into an SQL interval value: the fields moved
        // by the ladders, the fraction rescaled from the C to the SQL seconds
        // precision; a non-zero part that the target cannot hold is 22015
        // (invalid), a leading field wider than the leading precision 22015
        // by sign.
        template <TDWType C, TDWType S>
        static void ConvertCIntervalToSqlInterval(const SQL_INTERVAL_STRUCT& in_interval, short in_sourcePrecision,
                                                  typename TDWTypeMapping<S>::DataType& out_target,
                                                  short in_targetPrecision, unsigned long long in_leadingPrecision,
                                                  int64_t& io_targetLength, IConversionListener& in_listener);

        // Writes the target's fields from the source's; true when a non-zero
        // part was dropped. Fields that receive nothing, and the sign flag,
        // keep their values.
        template <TDWType C, TDWType S>
        static bool CopyFieldsCIntervalToSqlInterval(const SQL_INTERVAL_STRUCT& in_interval, short in_sourcePrecision,
                                                     typename TDWTypeMapping<S>::DataType& out_target,
                                                     short in_targetPrecision, unsigned long long& out_leading);

        // The leading field of a C (SQL_INTERVAL_STRUCT) or SQL interval value.
        template <TDWType T>
        static unsigned long long GetLeadingFieldValue(const typename TDWTypeMapping<T>::DataType& in_value);

    private:
        // The text of the fields (checked by the caller).
        static char* WriteText(const IntervalFields& in_fields, const IntervalShape& in_shape,
                               unsigned long long in_leadingPrecision, short in_secondsPrecision,
                               AutoArrayPtr<char>& io_array);

        // The checks before a text is made; false after posting.
        static bool CheckForText(const IntervalFields& in_fields, const IntervalShape& in_shape,
                                 unsigned long long in_leadingPrecision, short in_secondsPrecision,
                                 IConversionListener& in_listener);

        // The checked text into a target: single bytes, or with an encoding
        // one code unit of it a character; no terminator.
        static void WriteTextInto(const IntervalFields& in_fields, const IntervalShape& in_shape,
                                  unsigned long long in_leadingPrecision, short in_secondsPrecision, void* out_target,
                                  const EncodingType* in_encoding, int64_t& io_targetLength,
                                  IConversionListener& in_listener);

        // The ladder moves of CopyFields on plain values: out_values by level
        // (the target's fraction included); true when a non-zero part drops.
        static bool MoveFields(const IntervalFields& in_source, const IntervalShape& in_sourceShape, short in_sourcePrecision,
                               const IntervalShape& in_targetShape, short in_targetPrecision, IntervalFields& out_target);

    };

    // Definitions of the templates.

    template <TDWType C>
    void CIntervalTypesConversion::ConvertCIntervalToAnsiCharArray(const SQL_INTERVAL_STRUCT& in_interval,
                                                                   unsigned long long in_leadingPrecision,
                                                                   short in_secondsPrecision,
                                                                   AutoArrayPtr<char>& io_array, char*& out_text)
    {
        constexpr IntervalShape shape = IntervalShapeOf(C);
        out_text = WriteText(IntervalFields::Read(in_interval, shape), shape, in_leadingPrecision, in_secondsPrecision, io_array);
    }

    template <TDWType C>
    void CIntervalTypesConversion::ConvertCIntervalToSqlChar(const SQL_INTERVAL_STRUCT& in_interval,
                                                             unsigned long long in_leadingPrecision,
                                                             short in_secondsPrecision, char* out_target,
                                                             int64_t& io_targetLength,
                                                             IConversionListener& in_listener)
    {
        constexpr IntervalShape shape = IntervalShapeOf(C);
        WriteTextInto(IntervalFields::Read(in_interval, shape), shape, in_leadingPrecision, in_secondsPrecision, out_target,
                      nullptr, io_targetLength, in_listener);
    }

    template <TDWType C>
    void CIntervalTypesConversion::ConvertCIntervalToSqlWChar(const SQL_INTERVAL_STRUCT& in_interval,
                                                              unsigned long long in_leadingPrecision,
                                                              short in_secondsPrecision, void* out_target,
                                                              EncodingType in_encoding, int64_t& io_targetLength,
                                                              IConversionListener& in_listener)
    {
        constexpr IntervalShape shape = IntervalShapeOf(C);
        WriteTextInto(IntervalFields::Read(in_interval, shape), shape, in_leadingPrecision, in_secondsPrecision, out_target,
                      &in_encoding, io_targetLength, in_listener);
    }

    template <TDWType C, TDWType S>
    bool CIntervalTypesConversion::CopyFieldsCIntervalToSqlInterval(const SQL_INTERVAL_STRUCT& in_interval,
                                                                    short in_sourcePrecision,
                                                                    typename TDWTypeMapping<S>::DataType& out_target,
                                                                    short in_targetPrecision,
                                                                    unsigned long long& out_leading)
    {
        constexpr IntervalShape source = IntervalShapeOf(C);
        constexpr IntervalShape target = IntervalShapeOf(S);
        IntervalFields moved = {};
        const bool dropped =
            MoveFields(IntervalFields::Read(in_interval, source), source, in_sourcePrecision, target, in_targetPrecision, moved);
        moved.StoreInto(out_target);
        out_leading = moved.m_values[target.m_leading];
        return dropped;
    }

    template <TDWType C, TDWType S>
    void CIntervalTypesConversion::ConvertCIntervalToSqlInterval(const SQL_INTERVAL_STRUCT& in_interval,
                                                                 short in_sourcePrecision,
                                                                 typename TDWTypeMapping<S>::DataType& out_target,
                                                                 short in_targetPrecision,
                                                                 unsigned long long in_leadingPrecision,
                                                                 int64_t& io_targetLength,
                                                                 IConversionListener& in_listener)
    {
        io_targetLength = sizeof(out_target);
        if (IntervalShapeOf(C).HasFraction() && IntervalShapeOf(S).HasFraction() &&
            !CToSqlDetail::IsSecondsPrecisionValid(in_sourcePrecision))
        {
            in_listener.Post(CToSqlDetail::MakeInvalidPrecision());
            return;
        }
        out_target = typename TDWTypeMapping<S>::DataType();
        const bool isNegative = IsNegativeInterval(in_interval);
        out_target.IsNegative = isNegative;
        unsigned long long leading = 0;
        if (CopyFieldsCIntervalToSqlInterval<C, S>(in_interval, in_sourcePrecision, out_target, in_targetPrecision, leading))
        {
            CToSqlDetail::PostIntervalOverflow(in_listener, CONV_OVERFLOW_UNSPECIFIED);
        }
        if (CToSqlDetail::DigitCount(leading) > in_leadingPrecision)
        {
            CToSqlDetail::PostIntervalOverflow(in_listener, CToSqlDetail::SideOf(isNegative));
        }
    }

    template <TDWType T>
    unsigned long long CIntervalTypesConversion::GetLeadingFieldValue(const typename TDWTypeMapping<T>::DataType& in_value)
    {
        if constexpr (T < TDW_FIRST_SQL_TYPE)
        {
            constexpr IntervalShape shape = IntervalShapeOf(T);
            return IntervalFields::Read(in_value, shape).GetLeading(shape);
        }
        else
        {
            // Every interval record starts with its leading field.
            unsigned int leading;
            std::memcpy(&leading, static_cast<const void*>(&in_value), sizeof(leading));
            return leading;
        }
    }
}
}

#endif
