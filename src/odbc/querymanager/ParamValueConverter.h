// The ODBC length rules of an input parameter value (SQL_NTS, SQL_NULL_DATA,
// SQL_DEFAULT_PARAM) and the conversion of one value from the application's
// buffer into the parameter's SQL value.
#ifndef KOLVO_ODBC_PARAMVALUECONVERTER_H
#define KOLVO_ODBC_PARAMVALUECONVERTER_H

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class ICToSqlConverter;
    class SqlCData;
}

namespace ODBC
{
    class DataParamSource;
    class DiagManager;

    class ParamValueConverter
    {
    public:
        ParamValueConverter() = delete;

        // The byte length the length pointer gives (it may be unaligned), or
        // SQL_NTS for a terminated value; HY090 "InvalidStrOrBuffLen" for a
        // negative length other than SQL_NTS, a length without data, or no
        // data at all.
        static int64_t GetLengthOfSourceData(const void* in_data, const SQLLEN* in_lengthPtr, int64_t in_row, unsigned short in_parameter);

        // Converts the value at the C data's target into the source's SQL
        // value: NULL by the indicator, the default by the octet length
        // (nothing converted), else the value with its length. Conversion
        // warnings go to the diagnostics, errors are raised.
        static void ConvertInputParamValue(const SQLLEN* in_octetLengthPtr,
            const SQLLEN* in_indicatorPtr,
            Support::SqlCData& io_cData,
            int64_t in_row,
            unsigned short in_parameter,
            DataParamSource& io_source,
            DiagManager* in_diagnostics,
            Support::ICToSqlConverter& in_converter);

        // Byte length up to the first all-zero code unit: in the driver
        // manager's encoding for SQL_C_WCHAR, bytes for SQL_C_CHAR and
        // SQL_C_BINARY; "DataConvError" for any other C type.
        static int64_t GetTerminatedLength(const void* in_data, short in_cType);

        // The room a holder may be given: at most what its 32-bit length
        // holds.
        static unsigned int ClampLength(int64_t in_length);
    };
}
}

#endif
