/*
 * Turns one input parameter value from the application's buffer into the parameter's SQL value.
 * ConvertInputParamValue first settles whether the value is NULL or the default, then works out
 * its byte length, sizes the SQL value and runs the converter. GetLengthOfSourceData may answer
 * SQL_NTS, which GetTerminatedLength then replaces with a counted length. Nothing is kept between
 * calls: results are left in the source and the C data passed in.
 */
#include "odbc/querymanager/ParamValueConverter.h"

#include "conversion/ICToSqlConverter.h"
#include "conversion/TypeConversionInfo.h"
#include "support/PlatformConverters.h"
#include "odbc/dataprocessing/LengthPointer.h"
#include "odbc/descriptor/DataParamSource.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/EncodingInfo.h"
#include "support/IWStringConverter.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <climits>
#include <cstring>

KOLVO_TRACE_FILE("odbc/querymanager/ParamValueConverter");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        [[noreturn]] void ThrowInvalidLength(int64_t in_row, unsigned short in_parameter)
        {
            KOLVO_THROW(ErrorException(
                DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, kolvo_wstring(L"InvalidStrOrBuffLen"), in_row, in_parameter));
        }

        bool IsCharacterOrBinary(const TypeMetadata& in_type)
        {
            return in_type.IsCharacterType() || in_type.IsWideCharacterType() || in_type.IsBinaryType();
        }
    }

    // A missing length pointer means a terminated value, just as SQL_NTS does. A length of 0 is
    // accepted without data, while 5 with a null data pointer is refused. Other negative codes,
    // SQL_NULL_DATA among them, are refused too, so a caller has to deal with those first.
    int64_t ParamValueConverter::GetLengthOfSourceData(
        const void* in_data, const SQLLEN* in_lengthPtr, int64_t in_row, unsigned short in_parameter)
    {
        if (in_lengthPtr != nullptr)
        {
            const SQLLEN length = LengthPointer::Read(in_lengthPtr);
            if (length != SQL_NTS)
            {
                if (length >= 0 && (in_data != nullptr || length == 0))
                {
                    return length;
                }
                ThrowInvalidLength(in_row, in_parameter);
            }
        }
        if (in_data == nullptr)
        {
            ThrowInvalidLength(in_row, in_parameter);
        }
        return SQL_NTS;
    }

    // Needs the resolved C type, since SQL_C_DEFAULT ends in the error below. Binary data is
    // measured like narrow text and so stops at its first zero byte.
    int64_t ParamValueConverter::GetTerminatedLength(const void* in_data, short in_cType)
    {
        switch (in_cType)
        {
            case SQL_C_WCHAR:
                return GetPlatformWStringConverter().GetNulTerminatedStringLength(
                    in_data, kolvo_wstring::s_driverManagerEncoding.load());
            case SQL_C_CHAR:
            case SQL_C_BINARY:
                return static_cast<int64_t>(strlen(static_cast<const char*>(in_data)));
            default:
                break;
        }
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DataConvError")));
    }

    // Negative lengths become 0 and lengths above UINT_MAX become UINT_MAX; a bare cast would turn
    // 4294967296 into 0.
    unsigned int ParamValueConverter::ClampLength(int64_t in_length)
    {
        return static_cast<unsigned int>(std::min<int64_t>(std::max<int64_t>(in_length, 0), UINT_MAX));
    }

    void ParamValueConverter::ConvertInputParamValue(const SQLLEN* in_octetLengthPtr,
        const SQLLEN* in_indicatorPtr,
        SqlCData& io_cData,
        int64_t in_row,
        unsigned short in_parameter,
        DataParamSource& io_source,
        DiagManager* in_diagnostics,
        ICToSqlConverter& in_converter)
    {
        const void* data = io_cData.GetTarget();
        bool isNull = false;
        if (in_indicatorPtr != nullptr)
        {
            const SQLLEN indicator = LengthPointer::Read(in_indicatorPtr);
            // A null data pointer counts as NULL here, except with SQL_DEFAULT_PARAM, which has to
            // reach the default test below. Without an indicator pointer, null data is an error
            // further down unless the octet length asks for the default.
            isNull = (indicator == SQL_NULL_DATA) || (io_cData.GetData() == nullptr && indicator != SQL_DEFAULT_PARAM);
        }
        if (!isNull && in_octetLengthPtr != nullptr && LengthPointer::Read(in_octetLengthPtr) == SQL_DEFAULT_PARAM)
        {
            // The mark on the source is the whole result; the SQL value and the converter are not
            // touched.
            io_source.SetInputDefault(true);
            return;
        }

        SqlData& value = *io_source.GetSqlData();
        const SqlTypeMetadata& sqlType = *value.GetMetadata();
        SqlCTypeMetadata& cType = *io_cData.GetMetadata();
        int64_t length = 0;
        if (isNull)
        {
            io_cData.SetNull(true);
        }
        else
        {
            if (io_cData.GetData() == nullptr)
            {
                ThrowInvalidLength(in_row, in_parameter);
            }
            io_cData.SetNull(false);
            // Starts as the bound C type and is replaced by a concrete one if that is
            // SQL_C_DEFAULT, so that a terminated value is measured in the right units.
            short code = cType.GetCType();
            if (IsCharacterOrBinary(cType))
            {
                length = GetLengthOfSourceData(data, in_octetLengthPtr, in_row, in_parameter);
            }
            else if (code == SQL_C_DEFAULT)
            {
                code = TypeConversionInfo::GetSqlTypeForTDWType(TypeConversionInfo::s_instance.GetCDefaultType(sqlType.GetTDWType()));
                if (code == SQL_C_WCHAR)
                {
                    cType.SetEncoding(kolvo_wstring::s_driverManagerEncoding.load());
                }
                else if (code == SQL_C_CHAR)
                {
                    cType.SetEncoding(kolvo_wstring::s_appCharEncoding.load());
                }
                // With the default C type the length pointer matters just for text and binary
                // data; other values take the size of the SQL value.
                length = (IsCharacterOrBinary(sqlType) || code == SQL_C_CHAR || code == SQL_C_WCHAR)
                    ? GetLengthOfSourceData(data, in_octetLengthPtr, in_row, in_parameter)
                    : static_cast<int64_t>(value.GetLength());
                if (sqlType.IsIntervalType())
                {
                    // The interval's precisions are taken from the parameter unless the
                    // application has set its own.
                    if (cType.IsLengthOrIntervalPrecisionDefault())
                    {
                        cType.SetLengthOrIntervalPrecision(sqlType.GetLengthOrIntervalPrecision());
                    }
                    if (cType.IsPrecisionDefault())
                    {
                        cType.SetPrecision(sqlType.GetPrecision());
                        cType.SetScale(sqlType.GetScale());
                    }
                }
            }
            else
            {
                // Fixed-size C types ignore the length pointer and use the capacity of the bound
                // target.
                length = io_cData.GetTargetCapacity();
            }
            if (length == SQL_NTS)
            {
                length = GetTerminatedLength(data, code);
            }
            io_cData.SetDataLength(length);
        }

        // Room for the converted value, from the parameter's declared length. If that is 0, text
        // and binary values get the source's byte length and other types get 0. Wide text is then
        // scaled to bytes: a declared length of 10 in UTF-16 gives 20.
        int64_t capacity = static_cast<int64_t>(sqlType.GetLengthOrIntervalPrecision());
        if (capacity == 0)
        {
            capacity = IsCharacterOrBinary(sqlType) ? length : 0;
        }
        if (sqlType.IsWideCharacterType())
        {
            capacity *= EncodingInfo::GetNumBytesInCodeUnit(sqlType.GetEncoding());
        }
        // Has to come before Convert, which fills this value.
        value.SetLength(ClampLength(capacity));

        AutoPtr<ConversionResult> result = in_converter.Convert(io_cData, value);
        if (!result.IsNull())
        {
            ConversionUtilities::CheckConversionResultUnsafe(in_diagnostics, result.Get(), static_cast<short>(in_parameter), in_row);
        }
    }
}
}
