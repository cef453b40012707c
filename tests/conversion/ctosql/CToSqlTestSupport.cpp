/*
 * Runs one C value through the converter that the factory picks and reports the outcome as plain
 * strings and lengths, so that tests can be written as tables. ConvertBytes drives this: it builds
 * the metadata for both sides, applies the caller's adjustment, runs the conversion and collects
 * what the holder and the result say. Render and DescribeResult turn the stored bytes and the
 * posted condition into text. The Adjust builders return closures that change the metadata, and
 * these have to run before the holder and converter are made from it. The fixture pins two
 * process-wide encodings for its lifetime, which keeps expected bytes predictable.
 */
#include "CToSqlTestSupport.h"

#include "support/EncodingInfo.h"
#include "support/kolvo_wstring.h"
#include "typeddata/TDWTypeMapping.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace KolvoTest
{
    namespace
    {
        // Copies the bytes out instead of casting the pointer, so the buffer needs no particular
        // alignment. The caller must name the type the holder really stores, because sizeof(T)
        // bytes are read without a check against its length.
        template <typename T>
        T Read(SqlData& in_data)
        {
            T value;
            std::memcpy(static_cast<void*>(&value), in_data.GetBuffer(), sizeof(T));
            return value;
        }

        // std::to_chars writes the fewest digits that read back as the same value, in any locale.
        // The type matters: a float 0.1 gives "0.1", but widened to double first it would show the
        // float's rounding error.
        template <typename T>
        std::string Shortest(T in_value)
        {
            char text[64];
            const auto end = std::to_chars(text, text + sizeof(text), in_value);
            // to_chars adds no terminator, so the end pointer sets the string's length.
            return std::string(text, end.ptr);
        }

        // Each code unit as its character when ASCII, else as \u{hex}.
        std::string Units(const unsigned char* in_bytes, size_t in_length, EncodingType in_encoding)
        {
            const int width = EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
            const bool bigEndian = in_encoding == ENC_UTF16_BE || in_encoding == ENC_UTF32_BE;
            std::string text;
            // Stops before an incomplete last unit, which is added as hex after the loop.
            for (size_t i = 0; i + width <= in_length; i += width)
            {
                unsigned long unit = 0;
                for (int b = 0; b < width; ++b)
                {
                    // Visits the bytes from most to least significant. For little-endian E9 00, b
                    // = 0 reads the 00 at i + 1 and b = 1 the E9 at i, giving 0xE9.
                    const unsigned long byte = in_bytes[i + (bigEndian ? b : width - 1 - b)];
                    unit = (unit << 8) | byte;
                }
                // Only printable ASCII, 32 to 126, appears as itself. Units are not joined into
                // code points, so a UTF-16 surrogate pair shows as two escapes and a two-byte
                // UTF-8 character as two as well.
                if (unit >= 32 && unit < 127)
                {
                    text += static_cast<char>(unit);
                }
                else
                {
                    // The longest escape has eight hex digits, 12 characters in all plus the
                    // terminator, so 24 is enough.
                    char escaped[24];
                    std::snprintf(escaped, sizeof(escaped), "\\u{%lX}", unit);
                    text += escaped;
                }
            }
            if (in_length % width != 0)
            {
                // Makes a torn unit visible: the UTF-16LE bytes 61 00 62 render as "a+62".
                text += "+" + Hex(in_bytes + in_length - in_length % width, in_length % width);
            }
            return text;
        }

        // The sign is stored apart from the unsigned fields, so it is written once in front: a
        // negative {1, 2} gives "-1 2", and a negative zero keeps its minus.
        std::string Fields(bool in_isNegative, std::initializer_list<unsigned int> in_fields)
        {
            std::string text = in_isNegative ? "-" : "";
            bool first = true;
            for (unsigned int field : in_fields)
            {
                text += (first ? "" : " ") + std::to_string(field);
                first = false;
            }
            return text;
        }
    }

    // Lets a failed test print the whole outcome in readable form.
    std::ostream& operator<<(std::ostream& io_stream, const CToSqlOutcome& in_outcome)
    {
        return io_stream << "{value \"" << in_outcome.value << "\", length " << in_outcome.length << ", result \""
                         << in_outcome.result << "\"" << (in_outcome.isNull ? ", NULL" : "") << "}";
    }

    // Writes two digits per byte, high half first, so 0x0A gives "0A". The bytes are read as
    // unsigned because a negative char would index before DIGITS.
    std::string Hex(const void* in_bytes, size_t in_length)
    {
        static const char DIGITS[] = "0123456789ABCDEF";
        const unsigned char* bytes = static_cast<const unsigned char*>(in_bytes);
        std::string text;
        for (size_t i = 0; i < in_length; ++i)
        {
            text += DIGITS[bytes[i] >> 4];
            text += DIGITS[bytes[i] & 15];
        }
        return text;
    }

    // Gives the SQLSTATE, with a specifier in parentheses where the state alone does not tell two
    // outcomes apart. A null result means nothing was posted and gives an empty string.
    std::string DescribeResult(const ConversionResult* in_result)
    {
        if (in_result == nullptr)
        {
            return "";
        }
        const std::string overflow = "(" + std::to_string(in_result->GetOverflowSpecifier()) + ")";
        switch (in_result->GetState())
        {
            case CONV_STRING_TRUNCATION:
                return "01004";
            case CONV_STRING_TRUNCATION_ERROR:
                return "22001";
            case CONV_FRACTIONAL_TRUNCATION:
                return "01S07(" + std::to_string(in_result->GetFractionalTruncationSpecifier()) + ")";
            case CONV_NUMERIC_OUT_OF_RANGE:
                return "22003" + overflow;
            case CONV_INTERVAL_FIELD_OVERFLOW:
                // Two different conditions share state 22015, so the message key separates a bad
                // leading precision from a field overflow.
                return in_result->GetMessageKey() == kolvo_wstring("InvalidLeadingPrecision") ? "22015 leading"
                                                                                               : "22015" + overflow;
            case CONV_INVALID_CHAR_VALUE_FOR_CAST:
                return "22018";
            case CONV_DATETIME_FIELD_OVERFLOW:
                return "22008";
            case CONV_CUSTOM_STATE:
                return in_result->GetCustomState().c_str();
            default:
                // A state without its own case still shows its number, so it cannot pass for
                // success.
                return "state " + std::to_string(in_result->GetState());
        }
    }

    // Chooses the layout by the metadata's type, so the text is right only if the holder was
    // created from that same metadata. Character and binary values use the held length; the other
    // types are read at their fixed size.
    std::string Render(SqlData& in_data)
    {
        const SqlTypeMetadata& metadata = *in_data.GetMetadata();
        const unsigned char* bytes = static_cast<const unsigned char*>(in_data.GetBuffer());
        char text[96];
        switch (metadata.GetTDWType())
        {
            case TDW_SQL_CHAR:
            case TDW_SQL_VARCHAR:
            case TDW_SQL_LONGVARCHAR:
            case TDW_SQL_WCHAR:
            case TDW_SQL_WVARCHAR:
            case TDW_SQL_WLONGVARCHAR:
                return Units(bytes, in_data.GetLength(), metadata.GetEncoding());
            case TDW_SQL_BINARY:
            case TDW_SQL_VARBINARY:
            case TDW_SQL_LONGVARBINARY:
                return Hex(bytes, in_data.GetLength());
            case TDW_SQL_BIT:
            case TDW_SQL_UTINYINT:
                // std::to_string promotes the byte to int, so 65 prints as "65" and not as a
                // letter.
                return std::to_string(Read<uint8_t>(in_data));
            case TDW_SQL_STINYINT:
                return std::to_string(Read<int8_t>(in_data));
            case TDW_SQL_SSMALLINT:
                return std::to_string(Read<int16_t>(in_data));
            case TDW_SQL_USMALLINT:
                return std::to_string(Read<uint16_t>(in_data));
            case TDW_SQL_SINTEGER:
                return std::to_string(Read<int32_t>(in_data));
            case TDW_SQL_UINTEGER:
                return std::to_string(Read<uint32_t>(in_data));
            case TDW_SQL_SBIGINT:
                return std::to_string(Read<int64_t>(in_data));
            case TDW_SQL_UBIGINT:
                return std::to_string(Read<uint64_t>(in_data));
            case TDW_SQL_REAL:
                return Shortest(Read<float>(in_data));
            case TDW_SQL_FLOAT:
            case TDW_SQL_DOUBLE:
                return Shortest(Read<double>(in_data));
            case TDW_SQL_NUMERIC:
            case TDW_SQL_DECIMAL:
            {
                const TDWExactNumericType value = Read<TDWExactNumericType>(in_data);
                // An invalid numeric is shown as a word, so it can never match expected digits.
                return value.IsValid() ? value.ToString(true) : "invalid";
            }
            case TDW_SQL_TYPE_DATE:
            {
                const TDWDate date = Read<TDWDate>(in_data);
                // The year is not padded while month and day are, so year 5 prints as "5-01-02".
                std::snprintf(text, sizeof(text), "%d-%02u-%02u", date.year, date.month, date.day);
                return text;
            }
            case TDW_SQL_TYPE_TIME:
            {
                const TDWTime time = Read<TDWTime>(in_data);
                // The fraction is padded to nine digits, so a stored 5000000 reads .005000000.
                std::snprintf(text, sizeof(text), "%02u:%02u:%02u.%09u", time.hour, time.minute, time.second,
                              time.fraction);
                return text;
            }
            case TDW_SQL_TYPE_TIMESTAMP:
            {
                const TDWTimestamp ts = Read<TDWTimestamp>(in_data);
                std::snprintf(text, sizeof(text), "%d-%02u-%02u %02u:%02u:%02u.%09u", ts.year, ts.month, ts.day,
                              ts.hour, ts.minute, ts.second, ts.fraction);
                return text;
            }
            case TDW_SQL_INTERVAL_DAY:
            case TDW_SQL_INTERVAL_HOUR:
            case TDW_SQL_INTERVAL_MINUTE:
            case TDW_SQL_INTERVAL_MONTH:
            case TDW_SQL_INTERVAL_YEAR:
            {
                // Intervals with one whole field share a structure, and the field's name does not
                // appear in the text.
                const TDWSingleFieldInterval v = Read<TDWSingleFieldInterval>(in_data);
                return Fields(v.IsNegative, {v.Value});
            }
            case TDW_SQL_INTERVAL_SECOND:
            {
                const TDWSecondInterval v = Read<TDWSecondInterval>(in_data);
                // The fraction is a raw number after a space, not a decimal part: 5 seconds with a
                // fraction of 500 reads "5 500".
                return Fields(v.IsNegative, {v.Second, v.Fraction});
            }
            case TDW_SQL_INTERVAL_DAY_TO_HOUR:
            {
                const TDWDayHourInterval v = Read<TDWDayHourInterval>(in_data);
                return Fields(v.IsNegative, {v.Day, v.Hour});
            }
            case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
            {
                const TDWDayMinuteInterval v = Read<TDWDayMinuteInterval>(in_data);
                return Fields(v.IsNegative, {v.Day, v.Hour, v.Minute});
            }
            case TDW_SQL_INTERVAL_DAY_TO_SECOND:
            {
                const TDWDaySecondInterval v = Read<TDWDaySecondInterval>(in_data);
                return Fields(v.IsNegative, {v.Day, v.Hour, v.Minute, v.Second, v.Fraction});
            }
            case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
            {
                const TDWHourMinuteInterval v = Read<TDWHourMinuteInterval>(in_data);
                return Fields(v.IsNegative, {v.Hour, v.Minute});
            }
            case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
            {
                const TDWHourSecondInterval v = Read<TDWHourSecondInterval>(in_data);
                return Fields(v.IsNegative, {v.Hour, v.Minute, v.Second, v.Fraction});
            }
            case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
            {
                const TDWMinuteSecondInterval v = Read<TDWMinuteSecondInterval>(in_data);
                return Fields(v.IsNegative, {v.Minute, v.Second, v.Fraction});
            }
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
            {
                const TDWYearMonthInterval v = Read<TDWYearMonthInterval>(in_data);
                return Fields(v.IsNegative, {v.Year, v.Month});
            }
            case TDW_SQL_GUID:
            {
                const TDWGuid guid = Read<TDWGuid>(in_data);
                // The suffix keeps a GUID flagged as invalid from comparing equal to the same
                // digits in a valid one.
                return guid.ToString() + (guid.Valid ? "" : " invalid");
            }
            default:
                return "?";
        }
    }

    // exchange stores the new encoding and returns the old one in a single step, so the previous
    // value is kept for the destructor.
    CToSqlTest::CToSqlTest() :
        m_savedAppEncoding(kolvo_wstring::s_appCharEncoding.exchange(ENC_UTF8)),
        m_savedDriverManagerEncoding(kolvo_wstring::s_driverManagerEncoding.exchange(ENC_UTF16_LE))
    {
    }

    // Runs after failed tests too, so the pinned encodings do not carry over into later ones.
    CToSqlTest::~CToSqlTest()
    {
        kolvo_wstring::s_appCharEncoding = m_savedAppEncoding;
        kolvo_wstring::s_driverManagerEncoding = m_savedDriverManagerEncoding;
    }

    // The returned pointer owns the metadata, so the caller must keep it for as long as anything
    // made from it is in use.
    AutoPtr<SqlTypeMetadata> CToSqlTest::Sql(short in_sqlType, bool in_isUnsigned)
    {
        return m_sqlFactory.CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned, TDW_BUFFER_OWNED);
    }

    // An in_sqlType below -100 asks for the unsigned type whose code is 1000 higher: -996 becomes
    // 4, SQL_INTEGER, with the unsigned flag set. Other codes pass unchanged.
    CToSqlOutcome CToSqlTest::ConvertBytes(short in_cType, const void* in_value, long long in_length,
                                           short in_sqlType, const Adjust& in_adjust, size_t in_extraBytes)
    {
        // Unsigned integer SQL types are asked for with the negated code.
        AutoPtr<SqlTypeMetadata> sql = Sql(static_cast<short>(in_sqlType < -100 ? in_sqlType + 1000 : in_sqlType),
                                           in_sqlType < -100);
        SqlCData c(m_cFactory, in_cType);
        if (in_adjust)
        {
            in_adjust(*c.GetMetadata(), *sql);
        }
        // An application buffer with room before and after the value.
        std::vector<unsigned char> buffer(static_cast<size_t>(in_length < 0 ? 0 : in_length) + 32, 0xEE);
        // A zero or negative length copies nothing, so in_value may be null then. The buffer is 32
        // bytes longer than the value and filled with 0xEE, so a kernel that reads outside the
        // value picks up bytes that show in the result.
        if (in_length > 0)
        {
            std::memcpy(buffer.data() + 16, in_value, static_cast<size_t>(in_length));
        }
        c.SetData(buffer.data());
        // Must match the position the value was copied to, 16 bytes into the buffer.
        c.SetOffset(16);
        // A negative length is passed on unchanged; only the buffer's size treats it as 0.
        c.SetDataLength(in_length);

        AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(sql.Get());
        AutoPtr<ICToSqlConverter> converter = m_converterFactory.CreateNewCToSqlConverter(c, *data, nullptr);
        AutoPtr<ConversionResult> result = converter->Convert(c, *data);

        CToSqlOutcome outcome;
        outcome.isNull = data->IsNull();
        // The count reported by the conversion, which can be larger than the length the holder
        // keeps.
        outcome.length = data->GetConvertedLength();
        outcome.result = DescribeResult(result.Get());
        outcome.value = Render(*data);
        const unsigned char* bytes = static_cast<const unsigned char*>(data->GetBuffer());
        // The extra bytes lie past the holder's length, for example a terminator, so the caller
        // must ask only for what the buffer really contains.
        outcome.bytes.assign(bytes, bytes + data->GetLength() + in_extraBytes);
        return outcome;
    }

    // The closure runs after this function has returned, so it captures the length by value, as
    // the other builders do.
    Adjust SqlLength(unsigned long long in_length)
    {
        return [in_length](SqlCTypeMetadata&, SqlTypeMetadata& s) { s.SetLengthOrIntervalPrecision(in_length); };
    }

    Adjust SqlPrecision(short in_precision, short in_scale)
    {
        return [in_precision, in_scale](SqlCTypeMetadata&, SqlTypeMetadata& s) {
            s.SetPrecision(in_precision);
            s.SetScale(in_scale);
        };
    }

    Adjust SqlEncoding(EncodingType in_encoding)
    {
        return [in_encoding](SqlCTypeMetadata&, SqlTypeMetadata& s) { s.SetEncoding(in_encoding); };
    }

    Adjust LeadingPrecision(unsigned long long in_leading, short in_seconds)
    {
        return [in_leading, in_seconds](SqlCTypeMetadata&, SqlTypeMetadata& s) {
            s.SetLengthOrIntervalPrecision(in_leading);
            // A negative in_seconds leaves the precision set by the metadata factory.
            if (in_seconds >= 0)
            {
                s.SetPrecision(in_seconds);
            }
        };
    }

    Adjust CLeadingPrecision(unsigned long long in_leading, short in_seconds)
    {
        return [in_leading, in_seconds](SqlCTypeMetadata& c, SqlTypeMetadata&) {
            c.SetLengthOrIntervalPrecision(in_leading);
            // Here only NO_PRECISION means unchanged; 0 is a real setting, as in
            // CLeadingPrecision(2, 0) for seconds without a fraction.
            if (in_seconds != NO_PRECISION)
            {
                c.SetPrecision(in_seconds);
            }
        };
    }

    Adjust CPrecision(short in_precision, short in_scale)
    {
        return [in_precision, in_scale](SqlCTypeMetadata& c, SqlTypeMetadata&) {
            c.SetPrecision(in_precision);
            c.SetScale(in_scale);
        };
    }

    // Applies the first adjustment and then the second, so the second wins where both set the same
    // property. Both are called without the test that ConvertBytes makes, so neither may be empty.
    // The result is itself an Adjust, so calls can be nested to combine more.
    Adjust Both(Adjust in_first, Adjust in_second)
    {
        return [in_first, in_second](SqlCTypeMetadata& c, SqlTypeMetadata& s) {
            in_first(c, s);
            in_second(c, s);
        };
    }
}
