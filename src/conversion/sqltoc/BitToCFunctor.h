// The kernels of the BIT source, whose value is one byte, 0 or 1.
#ifndef KOLVO_CONVERSION_SQLTOC_BITTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_BITTOCFUNCTOR_H

#include "conversion/sqltoc/SqlToCFunctor.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"

namespace Kolvo
{
namespace Support
{
    // Left undefined here: the target kind K, worked out from C by default, picks one of the
    // specialisations below, and a kind without one does not compile when used.
    template <TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct BitToCFunctor;

    // Folds every nonzero byte to 1, so a stored 0x80 reads as 1. The kernels below rely on this
    // when they add the result to '0' or store it unchecked.
    inline unsigned char ReadBit(const void* in_source)
    {
        return (0 != ReadSource<unsigned char>(in_source)) ? 1 : 0;
    }

    // "0" or "1" and a NUL; the length is 1.
    template <TDWType C>
    struct BitToCFunctor<C, SqlToCTarget::CHAR> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            // One character without a NUL of its own, which is why its length of 1 is passed along
            // with its address.
            const char text = static_cast<char>('0' + ReadBit(in_source));
            WriteWholeText(&text, 1, out_target, this->m_targetLength, io_targetLength, in_listener);
        }
    };

    template <TDWType C>
    struct BitToCFunctor<C, SqlToCTarget::WCHAR> : SqlToCSettings<DriverManagerEncodingSetting, TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            // The digit is still narrow here; the target encoding goes with it so that the helper
            // can write it in wide units.
            const char text = static_cast<char>('0' + ReadBit(in_source));
            WriteWholeWideText(
                &text, 1, out_target, this->m_targetLength, this->m_targetEncoding, io_targetLength, in_listener);
        }
    };

    // The byte; the length is 1 also when there is no room for it.
    template <TDWType C>
    struct BitToCFunctor<C, SqlToCTarget::BINARY> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = 1;
            // Tested after the length is set, so a caller without room still learns that one byte
            // is needed. No shorter form of a single byte exists, so this is refused and not
            // reported as a cut.
            if (this->m_targetLength <= 0)
            {
                PostInvalidOutOfRange(in_listener);
                return;
            }
            StoreValue(out_target, ReadBit(in_source));
        }
    };

    // The target has a fixed size, so no buffer length is consulted and nothing is ever posted.
    template <TDWType C>
    struct BitToCFunctor<C, SqlToCTarget::BIT> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener&) const
        {
            io_targetLength = 1;
            StoreValue(out_target, ReadBit(in_source));
        }
    };

    // Precision 1, scale 0, positive.
    template <TDWType C>
    struct BitToCFunctor<C, SqlToCTarget::NUMERIC> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener&) const
        {
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            // Zeroes all of val, so setting its first, least significant byte alone gives the
            // whole number 0 or 1.
            SQL_NUMERIC_STRUCT numeric = {};
            numeric.precision = 1;
            numeric.scale = 0;
            numeric.sign = 1;
            numeric.val[0] = ReadBit(in_source);
            StoreValue(out_target, numeric);
        }
    };

    // Needs no range check, since 0 and 1 fit every integer type, signed or unsigned.
    template <TDWType C>
    struct BitToCFunctor<C, SqlToCTarget::INTEGER> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener&) const
        {
            io_targetLength = sizeof(CValue<C>);
            StoreValue(out_target, static_cast<CValue<C>>(ReadBit(in_source)));
        }
    };

    // The cast to CValue<C> in the base yields 0.0 or 1.0, and the length follows the floating
    // type's size. INTEGER has to be named: the default K would lead back to this same
    // specialisation.
    template <TDWType C>
    struct BitToCFunctor<C, SqlToCTarget::FLOATING> : BitToCFunctor<C, SqlToCTarget::INTEGER>
    {
    };

    // The bit in the type's one field; a leading precision of 0 has no room
    // for its digit (22015, too large).
    template <TDWType C>
    struct BitToCFunctor<C, SqlToCTarget::SINGLE_FIELD_INTERVAL> : SqlToCSettings<LeadingPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
            const unsigned int bit = ReadBit(in_source);
            // A 0 bit takes up a digit as well, so with precision 0 both values are refused, and
            // any precision from 1 up takes both.
            const bool fits = this->m_leadingPrecision > 0;
            // Called in both cases, with a null value pointer in place of the bit when it does not
            // fit; the overflow is posted only afterwards.
            WriteSingleFieldInterval(out_target, C, false, fits ? &bit : nullptr);
            if (!fits)
            {
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
            }
        }
    };

    // A single bit does not say which of several fields it would belong to, so the base class
    // supplies the whole behaviour.
    template <TDWType C>
    struct BitToCFunctor<C, SqlToCTarget::MULTI_FIELD_INTERVAL> : IntervalFieldsRefused
    {
    };

    // Only C is given, so the default K selects the kernel for each C type.
    KOLVO_SQL_TO_C_ROW(TDW_SQL_BIT, BitToCFunctor<C>)
}
}

#endif
