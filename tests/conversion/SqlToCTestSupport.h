// Runs one value through the converter that the converter factory builds
// for an SQL type and a C type, into a buffer of a given capacity, as the
// cursor does, and describes what came out: the bytes written, the
// converted length and the result returned.
//
// Written bytes are told from untouched ones by converting twice into
// buffers filled with two different bytes: a byte is written when both runs
// agree on it. They read as printable characters, other bytes as \xhh and
// untouched ones (before the last written) as \--.
#ifndef KOLVO_TESTS_CONVERSION_SQLTOCTESTSUPPORT_H
#define KOLVO_TESTS_CONVERSION_SQLTOCTESTSUPPORT_H

#include "ConversionTestSupport.h"

#include "conversion/SqlConverterFactory.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadataFactory.h"
#include "typeddata/TDWTimestamp.h"

#include <sqlext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace KolvoTest
{
    using namespace Kolvo::Support;

    inline std::string Render(const unsigned char* in_bytes, size_t in_length)
    {
        static const char HEX[] = "0123456789abcdef";
        std::string text;
        for (size_t i = 0; i < in_length; ++i)
        {
            const unsigned char c = in_bytes[i];
            if (c >= 0x20 && c < 0x7f && c != '\\')
            {
                text += static_cast<char>(c);
            }
            else
            {
                text += std::string("\\x") + HEX[c >> 4] + HEX[c & 15];
            }
        }
        return text;
    }

    // The rendering of a value's bytes.
    template <typename T>
    std::string Bytes(const T& in_value)
    {
        return Render(reinterpret_cast<const unsigned char*>(&in_value), sizeof(in_value));
    }

    // Narrow text and its NUL.
    inline std::string Text(const std::string& in_text)
    {
        return Render(reinterpret_cast<const unsigned char*>(in_text.c_str()), in_text.size() + 1);
    }

    // Text widened to code units of the given size (little-endian) and a
    // zero unit.
    inline std::string Wide(const std::string& in_text, int in_unit = 2)
    {
        std::string bytes;
        for (char c : in_text + std::string(1, '\0'))
        {
            bytes += c;
            bytes += std::string(static_cast<size_t>(in_unit - 1), '\0');
        }
        return Render(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

    inline std::string NumericBytes(unsigned char in_precision, signed char in_scale, bool in_positive, unsigned long long in_value)
    {
        SQL_NUMERIC_STRUCT numeric = {};
        numeric.precision = in_precision;
        numeric.scale = in_scale;
        numeric.sign = in_positive ? 1 : 0;
        std::memcpy(numeric.val, &in_value, sizeof(in_value));
        return Bytes(numeric);
    }

    // Where the members of SQL_INTERVAL_STRUCT lie.
    constexpr size_t YEAR_FIELD = offsetof(SQL_INTERVAL_STRUCT, intval.year_month.year);
    constexpr size_t MONTH_FIELD = offsetof(SQL_INTERVAL_STRUCT, intval.year_month.month);
    constexpr size_t DAY_FIELD = offsetof(SQL_INTERVAL_STRUCT, intval.day_second.day);
    constexpr size_t HOUR_FIELD = offsetof(SQL_INTERVAL_STRUCT, intval.day_second.hour);
    constexpr size_t MINUTE_FIELD = offsetof(SQL_INTERVAL_STRUCT, intval.day_second.minute);
    constexpr size_t SECOND_FIELD = offsetof(SQL_INTERVAL_STRUCT, intval.day_second.second);
    constexpr size_t FRACTION_FIELD = offsetof(SQL_INTERVAL_STRUCT, intval.day_second.fraction);

    // The rendering of an interval structure of which only the type, the
    // sign and the given 32-bit fields were written.
    inline std::string IntervalBytes(
        SQLINTERVAL in_type, bool in_isNegative, const std::vector<std::pair<size_t, unsigned int>>& in_fields = {})
    {
        unsigned char bytes[sizeof(SQL_INTERVAL_STRUCT)];
        bool written[sizeof(SQL_INTERVAL_STRUCT)] = {};
        auto put = [&](size_t in_offset, const void* in_value, size_t in_size) {
            std::memcpy(bytes + in_offset, in_value, in_size);
            std::fill(written + in_offset, written + in_offset + in_size, true);
        };
        put(offsetof(SQL_INTERVAL_STRUCT, interval_type), &in_type, sizeof(in_type));
        const SQLSMALLINT sign = in_isNegative ? 1 : 0;
        put(offsetof(SQL_INTERVAL_STRUCT, interval_sign), &sign, sizeof(sign));
        for (const auto& field : in_fields)
        {
            put(field.first, &field.second, sizeof(field.second));
        }
        size_t end = sizeof(bytes);
        while (!written[end - 1])
        {
            --end;
        }
        std::string text;
        for (size_t i = 0; i < end; ++i)
        {
            text += written[i] ? Render(bytes + i, 1) : "\\--";
        }
        return text;
    }

    // A value of an SQL type as its holder keeps it; the precision and the
    // length or interval leading precision of its description when given
    // (not negative).
    struct Source
    {
        short sqlType;
        bool isUnsigned;
        std::string bytes;
        short precision = -1;
        long long leadingPrecision = -1;
    };

    template <typename T>
    std::string Raw(const T& in_value)
    {
        return std::string(reinterpret_cast<const char*>(&in_value), sizeof(in_value));
    }

    inline Source TinyInt(signed char in_value) { return {SQL_TINYINT, false, Raw(in_value)}; }
    inline Source UTinyInt(unsigned char in_value) { return {SQL_TINYINT, true, Raw(in_value)}; }
    inline Source SmallInt(short in_value) { return {SQL_SMALLINT, false, Raw(in_value)}; }
    inline Source USmallInt(unsigned short in_value) { return {SQL_SMALLINT, true, Raw(in_value)}; }
    inline Source Int(int in_value) { return {SQL_INTEGER, false, Raw(in_value)}; }
    inline Source UInt(unsigned int in_value) { return {SQL_INTEGER, true, Raw(in_value)}; }
    inline Source BigInt(long long in_value) { return {SQL_BIGINT, false, Raw(in_value)}; }
    inline Source UBigInt(unsigned long long in_value) { return {SQL_BIGINT, true, Raw(in_value)}; }
    inline Source Real(float in_value) { return {SQL_REAL, false, Raw(in_value)}; }
    inline Source Float(double in_value) { return {SQL_FLOAT, false, Raw(in_value)}; }
    inline Source Double(double in_value) { return {SQL_DOUBLE, false, Raw(in_value)}; }
    inline Source Bit(unsigned char in_value) { return {SQL_BIT, false, Raw(in_value)}; }
    inline Source Varchar(const std::string& in_text) { return {SQL_VARCHAR, false, in_text}; }
    inline Source Timestamp(
        short in_year,
        unsigned short in_month,
        unsigned short in_day,
        unsigned short in_hour,
        unsigned short in_minute,
        unsigned short in_second,
        unsigned int in_fraction)
    {
        TDWTimestamp value;
        value.year = in_year;
        value.month = in_month;
        value.day = in_day;
        value.hour = in_hour;
        value.minute = in_minute;
        value.second = in_second;
        value.fraction = in_fraction;
        return {SQL_TYPE_TIMESTAMP, false, Raw(value)};
    }

    // UTF-16LE text of a wide SQL type; a character above U+00FF given as
    // its two bytes is possible through Raw.
    inline Source WideSource(short in_sqlType, const std::string& in_text)
    {
        std::string bytes;
        for (char c : in_text)
        {
            bytes += c;
            bytes += '\0';
        }
        return {in_sqlType, false, bytes};
    }

    struct Converted
    {
        std::string written;
        long long length;
        std::string posts;
    };

    class SqlToCRunner
    {
    public:
        // Narrow data in UTF-8 on both sides, wide data in UTF-16LE, as under
        // unixODBC.
        SqlToCRunner(EncodingType in_driverManagerEncoding = ENC_UTF16_LE) :
            m_appEncoding(kolvo_wstring::s_appCharEncoding.load()),
            m_driverManagerEncoding(kolvo_wstring::s_driverManagerEncoding.load()),
            m_charEncoding(kolvo_wstring::s_databaseCharEncoding.load()),
            m_wcharEncoding(kolvo_wstring::s_databaseWCharEncoding.load())
        {
            kolvo_wstring::s_appCharEncoding = ENC_UTF8;
            kolvo_wstring::s_driverManagerEncoding = in_driverManagerEncoding;
            kolvo_wstring::s_databaseCharEncoding = ENC_UTF8;
            kolvo_wstring::s_databaseWCharEncoding = ENC_UTF16_LE;
            m_sqlFactory.SetSqlCharEncoding(ENC_UTF8);
            m_sqlFactory.SetSqlWCharEncoding(ENC_UTF16_LE);
            m_cFactory.SetCCharEncoding(ENC_UTF8);
        }

        ~SqlToCRunner()
        {
            kolvo_wstring::s_appCharEncoding = m_appEncoding;
            kolvo_wstring::s_driverManagerEncoding = m_driverManagerEncoding;
            kolvo_wstring::s_databaseCharEncoding = m_charEncoding;
            kolvo_wstring::s_databaseWCharEncoding = m_wcharEncoding;
        }

        SqlToCRunner(const SqlToCRunner&) = delete;
        SqlToCRunner& operator=(const SqlToCRunner&) = delete;

        typedef std::function<void(SqlCTypeMetadata&)> Adjust;

        // The capacity is the buffer length the application gives (the
        // description's octet length); fixed-size C types ignore it.
        Converted Run(const Source& in_source, short in_cType, long long in_capacity, bool in_withTarget = true,
            const Adjust& in_adjust = Adjust())
        {
            AutoPtr<SqlTypeMetadata> sqlMetadata =
                m_sqlFactory.CreateNewSqlTypeMetadata(in_source.sqlType, in_source.isUnsigned, TDW_BUFFER_OWNED);
            if (in_source.precision >= 0)
            {
                sqlMetadata->SetPrecision(in_source.precision);
            }
            if (in_source.leadingPrecision >= 0)
            {
                sqlMetadata->SetLengthOrIntervalPrecision(static_cast<unsigned long long>(in_source.leadingPrecision));
            }
            AutoPtr<SqlData> data = m_dataFactory.CreateNewSqlData(sqlMetadata.Get());
            // A fixed-size holder keeps its length, which must be the value's.
            data->SetLength(static_cast<unsigned int>(in_source.bytes.size()));
            EXPECT_EQ(in_source.bytes.size(), data->GetLength());
            if (!in_source.bytes.empty())
            {
                std::memcpy(data->GetBuffer(), in_source.bytes.data(), in_source.bytes.size());
            }

            SqlCData target(m_cFactory, in_cType);
            target.GetMetadata()->SetOctetLength(in_capacity);
            if (in_adjust)
            {
                in_adjust(*target.GetMetadata());
            }
            AutoPtr<ISqlToCConverter> converter = m_factory.CreateNewSqlToCConverter(*data, target, nullptr);

            unsigned char first[BUFFER];
            unsigned char second[BUFFER];
            std::memset(first, 0xEE, BUFFER);
            std::memset(second, 0x11, BUFFER);
            Converted converted = Once(*converter, *data, target, in_withTarget ? first : nullptr);
            const Converted again = Once(*converter, *data, target, in_withTarget ? second : nullptr);
            EXPECT_EQ(converted.length, again.length);
            EXPECT_EQ(converted.posts, again.posts);
            size_t end = BUFFER;
            while (end > 0 && first[end - 1] != second[end - 1])
            {
                --end;
            }
            for (size_t i = 0; i < end; ++i)
            {
                converted.written += (first[i] == second[i]) ? Render(first + i, 1) : "\\--";
            }
            return converted;
        }

        SqlConverterFactory& GetFactory() { return m_factory; }
        SqlTypeMetadataFactory& GetSqlFactory() { return m_sqlFactory; }
        SqlCTypeMetadataFactory& GetCFactory() { return m_cFactory; }
        SqlDataFactory& GetDataFactory() { return m_dataFactory; }

        static constexpr size_t BUFFER = 128;

    private:
        static Converted Once(ISqlToCConverter& in_converter, SqlData& in_data, SqlCData& io_target, unsigned char* in_buffer)
        {
            io_target.SetData(in_buffer);
            io_target.SetConvertedLength(-7);
            AutoPtr<ConversionResult> result = in_converter.Convert(in_data, io_target);
            EXPECT_FALSE(io_target.IsNull());
            return {"", io_target.GetConvertedLength(), result.IsNull() ? "" : Outcome(*result)};
        }

        EncodingType m_appEncoding;
        EncodingType m_driverManagerEncoding;
        EncodingType m_charEncoding;
        EncodingType m_wcharEncoding;
        SqlTypeMetadataFactory m_sqlFactory;
        SqlCTypeMetadataFactory m_cFactory;
        SqlDataFactory m_dataFactory;
        SqlConverterFactory m_factory;
    };

    // One case of a kernel table: the value, the C type and the buffer's
    // capacity; what is written, the length and the result; and the length
    // and result without a buffer.
    struct KernelCase
    {
        Source source;
        short cType;
        long long capacity;
        std::string written;
        long long length;
        std::string posts;
        long long nullLength;
        std::string nullPosts;
    };

    // Length and result without a buffer: as with one.
    constexpr long long SAME = -99;
    inline const char* const SAME_POSTS = "=";

    inline void CheckKernelCases(SqlToCRunner& io_runner, const std::vector<KernelCase>& in_cases)
    {
        for (size_t i = 0; i < in_cases.size(); ++i)
        {
            const KernelCase& c = in_cases[i];
            SCOPED_TRACE("case " + std::to_string(i) + ": C type " + std::to_string(c.cType) + ", capacity " +
                         std::to_string(c.capacity));
            const Converted converted = io_runner.Run(c.source, c.cType, c.capacity);
            EXPECT_EQ(c.written, converted.written);
            EXPECT_EQ(c.length, converted.length);
            EXPECT_EQ(c.posts, converted.posts);
            const Converted measured = io_runner.Run(c.source, c.cType, c.capacity, false);
            EXPECT_EQ("", measured.written);
            EXPECT_EQ((SAME == c.nullLength) ? c.length : c.nullLength, measured.length);
            EXPECT_EQ((SAME_POSTS == c.nullPosts) ? c.posts : c.nullPosts, measured.posts);
        }
    }
}

#endif
