// Runs one C value through the converter that the real converter factory
// builds for its pair, and renders the SQL value, its lengths and the
// outcome as text for table-driven expectations.
#ifndef KOLVO_TESTS_CONVERSION_CTOSQL_CTOSQLTESTSUPPORT_H
#define KOLVO_TESTS_CONVERSION_CTOSQL_CTOSQLTESTSUPPORT_H

#include "conversion/SqlConverterFactory.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCTypeMetadataFactory.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"
#include "typeddata/TDWTypeMapping.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace KolvoTest
{
    using namespace Kolvo::Support;

    // The outcome of one conversion. value renders the SQL value (text as
    // its characters, numbers in decimal, records field by field, binary
    // data in hexadecimal); result is "" or the SQLSTATE with the side or
    // direction in parentheses: "22003(0)", "01S07(1)", "01004".
    struct CToSqlOutcome
    {
        std::string value;
        long long length = 0;
        std::string result;
        bool isNull = false;
        // The holder's bytes: its length, or more when asked.
        std::vector<unsigned char> bytes;
    };

    std::ostream& operator<<(std::ostream& io_stream, const CToSqlOutcome& in_outcome);

    // "22003(0)" and so on for a result; "" for none.
    std::string DescribeResult(const ConversionResult* in_result);

    // The SQL value of a holder as text.
    std::string Render(SqlData& in_data);

    // Two hexadecimal digits a byte, upper case, no separator.
    std::string Hex(const void* in_bytes, size_t in_length);

    typedef std::function<void(SqlCTypeMetadata&, SqlTypeMetadata&)> Adjust;

    // The code of an unsigned integer SQL type for the tables below.
    constexpr short Unsigned(short in_sqlType)
    {
        return static_cast<short>(in_sqlType - 1000);
    }

    // The process encodings of a unixODBC host: applications' text in
    // UTF-8, SQLWCHAR text in UTF-16LE.
    class CToSqlTest : public testing::Test
    {
    public:
        CToSqlTest();
        ~CToSqlTest() override;

        AutoPtr<SqlTypeMetadata> Sql(short in_sqlType, bool in_isUnsigned = false);

        // Converts in_length bytes at in_value (an application buffer of C
        // type in_cType, bound at the given offset) into a new holder of the
        // SQL type. The set-up runs on both descriptions before the converter
        // is built. in_extraBytes of the holder beyond its length are
        // returned too (a terminator, say).
        CToSqlOutcome ConvertBytes(short in_cType, const void* in_value, long long in_length, short in_sqlType,
                                   const Adjust& in_adjust = Adjust(), size_t in_extraBytes = 0);

        template <typename T>
        CToSqlOutcome Convert(short in_cType, const T& in_value, short in_sqlType, const Adjust& in_adjust = Adjust(),
                              size_t in_extraBytes = 0)
        {
            return ConvertBytes(in_cType, &in_value, sizeof(T), in_sqlType, in_adjust, in_extraBytes);
        }

        CToSqlOutcome ConvertText(short in_cType, const std::string& in_text, short in_sqlType,
                                  const Adjust& in_adjust = Adjust(), size_t in_extraBytes = 0)
        {
            return ConvertBytes(in_cType, in_text.data(), static_cast<long long>(in_text.size()), in_sqlType,
                                in_adjust, in_extraBytes);
        }

        EncodingType m_savedAppEncoding;
        EncodingType m_savedDriverManagerEncoding;
        SqlTypeMetadataFactory m_sqlFactory;
        SqlCTypeMetadataFactory m_cFactory;
        SqlDataFactory m_dataFactory;
        SqlConverterFactory m_converterFactory;
    };

    // Set-ups used by many tables.
    Adjust SqlLength(unsigned long long in_length);
    Adjust SqlPrecision(short in_precision, short in_scale = 0);
    Adjust SqlEncoding(EncodingType in_encoding);
    Adjust LeadingPrecision(unsigned long long in_leading, short in_seconds = -1);
    constexpr short NO_PRECISION = -32768;
    Adjust CLeadingPrecision(unsigned long long in_leading, short in_seconds = NO_PRECISION);
    Adjust CPrecision(short in_precision, short in_scale = 0);
    Adjust Both(Adjust in_first, Adjust in_second);
}

#endif
