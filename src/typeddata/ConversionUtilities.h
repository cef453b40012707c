// The process-wide switches of the value conversions and small helpers of
// the conversion code. The switches are written once, by driver start-up
// from the data store's driver properties, and only read afterwards.
#ifndef KOLVO_TYPEDDATA_CONVERSIONUTILITIES_H
#define KOLVO_TYPEDDATA_CONVERSIONUTILITIES_H

#include <atomic>

namespace Kolvo
{
namespace Support
{
    class ConversionResult;
    class IWarningListener;
    class SqlData;
    class kolvo_wstring;

    class ConversionUtilities
    {
    public:
        ConversionUtilities() = delete;

        // All false until start-up sets them.
        // A "0" before the point of a numeric text below 1 in magnitude.
        static std::atomic<bool> s_keepNumstringLeadingZero;
        // A zero of positive scale as the text "0" alone.
        static std::atomic<bool> s_numstringTruncateZero;
        // Zeros before an interval's leading field up to its leading precision.
        static std::atomic<bool> s_padIntervalLeadingField;
        // A zero fraction written out to the precision in timestamp and time text.
        static std::atomic<bool> s_keepZeroTimestampFraction;
        static std::atomic<bool> s_keepZeroTimeFraction;

        // Check with errors raised: errors become exceptions, warnings are
        // posted to the listener (without one, a warning raises
        // "WarningListenerNotValid"). A null result is a clean conversion.
        static bool CheckConversionResultUnsafe(
            IWarningListener* in_listener, const ConversionResult* in_result, short in_columnNum, long long in_rowNum);
    };

    // The text into the holder in the encoding of its type description; a
    // null text makes it NULL. A holder that cannot take the bytes (a
    // fixed-size one, or a type without character encoding) is refused.
    void ConvertWStringToSqlData(const kolvo_wstring& in_text, SqlData& io_data);

    // Writes the decimal digits of an interval's leading field right-aligned
    // before a NUL in the last byte of the buffer, with "-" before them when
    // negative; with s_padIntervalLeadingField, zeros up to the leading
    // precision go between the sign and the digits. Digits are never cut.
    // Returns the first character written. Nothing is written before the
    // buffer: when the zeros and the sign do not fit, as many as fit are.
    char* GetLeadingIntervalField(
        unsigned int in_value,
        bool in_isNegative,
        unsigned long long in_leadingPrecision,
        char* io_buffer,
        unsigned short in_bufferSize);

    // Skips leading blanks and a sign; false only for a "-".
    bool LTrimAndGetSign(const char*& io_text, unsigned long& io_length);
}
}

#endif
