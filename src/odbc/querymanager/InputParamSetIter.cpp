/*
 * Feeds the data store input values one parameter set at a time, converting them only when their
 * set is reached. Next advances the status iterator and the parameter set together, then PullInput
 * points each APD record at the row and takes one of three ways: a pushed value is only marked,
 * character data is re-encoded by StreamInput, and the rest goes through a C-to-SQL converter. The
 * iterator's position picks the row in the application's arrays, while the parameter set's index
 * looks up the pushed flags.
 */
#include "odbc/querymanager/InputParamSetIter.h"

#include "conversion/ICToSqlConverter.h"
#include "conversion/SqlConverterFactory.h"
#include "conversion/TypeConversionInfo.h"
#include "support/PlatformConverters.h"
#include "dsi/interfaces/IConnection.h"
#include "odbc/connection/Connection.h"
#include "odbc/dataprocessing/LengthPointer.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/querymanager/ParamValueConverter.h"
#include "support/EncodingInfo.h"
#include "support/IWStreamConverter.h"
#include "support/IWStreamConverterFactory.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>

KOLVO_TRACE_FILE("odbc/querymanager/InputParamSetIter");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    // The status set is kept by reference and has to outlive this object; the pushed values are
    // copied into a flat table of flags and not needed afterwards.
    InputParamSetIter::InputParamSetIter(DiagManager* in_diagnostics,
        ILogger* /* in_logger */,
        AppDescriptor* in_apd,
        ImplParamDescriptor* in_ipd,
        unsigned short in_paramCount,
        const ParameterSetStatusSet& in_statusSet,
        const PushedValues& in_pushedValues) :
        m_apd(in_apd),
        m_parameterSet(in_ipd, in_paramCount),
        m_diagnostics(in_diagnostics),
        m_statusSet(in_statusSet),
        m_pushed(static_cast<size_t>(in_statusSet.GetStatusSetCount()) * in_paramCount, 0),
        m_iterator(in_statusSet),
        m_converters(in_paramCount),
        m_streamConverters(in_paramCount),
        m_paramCount(in_paramCount)
    {
        for (const std::pair<uint64_t, unsigned short>& value : in_pushedValues)
        {
            // Pairs out of range are dropped, which keeps the index inside m_pushed; a set number
            // of 0 would wrap around in the unsigned subtraction.
            if (value.first >= 1 && value.first <= in_statusSet.GetStatusSetCount() && value.second >= 1 && value.second <= in_paramCount)
            {
                // One row of flags per set: with 3 parameters, set 2 and parameter 3 give (2 - 1)
                // * 3 + (3 - 1) = 5.
                m_pushed[static_cast<size_t>(value.first - 1) * in_paramCount + (value.second - 1)] = 1;
            }
        }
    }

    InputParamSetIter::~InputParamSetIter()
    {
    }

    bool InputParamSetIter::Next()
    {
        if (!m_iterator.Next())
        {
            return false;
        }
        m_parameterSet.Next();
        PullInput(m_iterator.GetPosition() + 1);
        return true;
    }

    void InputParamSetIter::PullInput(uint64_t in_row)
    {
        const uint64_t setNumber = m_parameterSet.GetParameterSetIndex();
        DSI::IConnection& connection = *m_apd->GetParentConnection()->GetDSIConnection();
        for (ExecuteParamSource* source : m_parameterSet.GetSources())
        {
            const unsigned short parameter = source->GetParameterNumber();
            source->ResetInput();
            AppDescriptorRecord* record = m_apd->GetExistingRecord(parameter);
            if (record == nullptr)
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DescRecNotFound")));
            }
            // Row 1 is offset 0. The record has to point at this row before its data, length and
            // indicator are read below.
            ParameterSet::PointRecordAtSet(*m_apd, *record, in_row - 1);
            // The test for 1 guards the subtraction when no set has been reached yet. A pushed
            // value skips the bound buffer altogether, since for data sent at execution ODBC lets
            // the application bind a token of its own instead of an address.
            if (setNumber >= 1 && m_pushed[static_cast<size_t>(setNumber - 1) * m_paramCount + (parameter - 1)] != 0)
            {
                source->SetPushed(true);
                continue;
            }

            SqlCData& data = *record->GetCData();
            short cType = data.GetMetadata()->GetCType();
            const SqlTypeMetadata& sqlType = *source->GetMetadata();
            // The default type is resolved from the parameter's SQL type first, so that the
            // character test below sees a concrete C type.
            if (cType == SQL_C_DEFAULT)
            {
                cType = TypeConversionInfo::GetSqlTypeForTDWType(TypeConversionInfo::s_instance.GetCDefaultType(sqlType.GetTDWType()));
            }
            const SQLLEN* octetLength = LengthPointer::Offset(record->GetOctetLengthPtr(), record->m_lengthOffset);
            const SQLLEN* indicator = LengthPointer::Offset(record->GetIndicatorPtr(), record->m_lengthOffset);
            const bool isCharacterParameter = sqlType.IsCharacterType() || sqlType.IsWideCharacterType();
            // NULL and SQL_DEFAULT_PARAM carry no text to re-encode and go on to the converter
            // below. NULL is looked for in the indicator and the default in the octet length,
            // which may be separate buffers; a missing one rules nothing out.
            if ((cType == SQL_C_CHAR || cType == SQL_C_WCHAR) && isCharacterParameter &&
                (indicator == nullptr || LengthPointer::Read(indicator) != SQL_NULL_DATA) &&
                (octetLength == nullptr || LengthPointer::Read(octetLength) != SQL_DEFAULT_PARAM))
            {
                StreamInput(*source, *record, cType, in_row);
                continue;
            }

            // A character parameter can come to own both kinds of converter, as text in one set
            // and NULL in the next take different paths.
            AutoPtr<ICToSqlConverter>& converter = m_converters[parameter - 1];
            if (converter.IsNull())
            {
                converter = connection.GetSqlConverterFactory()->CreateNewCToSqlConverter(data, *source->GetSqlData(), m_diagnostics);
            }
            ParamValueConverter::ConvertInputParamValue(
                octetLength, indicator, data, static_cast<int64_t>(in_row), parameter, *source, m_diagnostics, *converter);
        }
    }

    // Sizes the SQL value for the longest possible result, converts the text in one call, then
    // cuts the length to what was written.
    void InputParamSetIter::StreamInput(ExecuteParamSource& io_source, AppDescriptorRecord& in_record, short in_cType, uint64_t in_row)
    {
        const unsigned short parameter = io_source.GetParameterNumber();
        // PullInput lets only SQL_C_CHAR and SQL_C_WCHAR through, so the second choice is wide
        // data.
        const EncodingType sourceEncoding =
            (in_cType == SQL_C_CHAR) ? kolvo_wstring::s_appCharEncoding.load() : kolvo_wstring::s_driverManagerEncoding.load();
        const EncodingType targetEncoding = io_source.GetEncoding();
        SqlCData& data = *in_record.GetCData();
        const unsigned char* value = data.GetTarget();
        const SQLLEN* octetLength = LengthPointer::Offset(in_record.GetOctetLengthPtr(), in_record.m_lengthOffset);
        const SQLLEN* indicator = LengthPointer::Offset(in_record.GetIndicatorPtr(), in_record.m_lengthOffset);

        // The length is checked before anything is sized by it.
        const int64_t sourceLength = ParamValueConverter::GetLengthOfSourceData(value, octetLength, static_cast<int64_t>(in_row), parameter);

        int64_t units = io_source.GetLength();
        // A length set on the source counts as code units; zero means that they are worked out
        // from this value. The indicator gives the bytes unless it is absent or SQL_NTS, and then
        // the checked source length does, measured up to the terminator if it is SQL_NTS too.
        if (units == 0)
        {
            int64_t bytes = 0;
            if (indicator != nullptr && LengthPointer::Read(indicator) != SQL_NTS)
            {
                bytes = LengthPointer::Read(indicator);
            }
            else
            {
                bytes = (sourceLength == SQL_NTS) ? ParamValueConverter::GetTerminatedLength(value, in_cType) : sourceLength;
            }
            // Other negative lengths become 0. Ten bytes with 2-byte units are 5 units.
            units = std::max<int64_t>(bytes, 0) / EncodingInfo::GetNumBytesInCodeUnit(sourceEncoding);
        }
        // Each source unit is allowed a whole code point in the target: 5 units, at up to 4 target
        // units of 1 byte each, reserve 20 bytes.
        const int64_t capacity = units * EncodingInfo::GetMaxCodeUnitsInCodePoint(targetEncoding) *
            EncodingInfo::GetNumBytesInCodeUnit(targetEncoding);
        SqlData& sqlValue = *io_source.GetSqlData();
        // Comes before GetBuffer below, because sizing the value may move its buffer.
        sqlValue.SetLength(ParamValueConverter::ClampLength(capacity));

        AutoPtr<IWStreamConverter>& converter = m_streamConverters[parameter - 1];
        if (converter.IsNull())
        {
            converter = GetPlatformWStreamConverterFactory().MakeNewWStreamConverter(sourceEncoding, targetEncoding, false);
        }
        else
        {
            // The converter is kept from an earlier set, and its state must not run into this
            // value.
            converter->ReInitialize();
        }
        converter->SetSource(value, sourceLength);
        converter->SetTarget(static_cast<unsigned char*>(sqlValue.GetBuffer()), sqlValue.GetLength());
        const int32_t written = converter->Convert(true);
        // Tested before the cast below, which would turn a negative count into a huge length.
        if (written < 0)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"InvalidConvResult")));
        }
        sqlValue.SetLength(static_cast<unsigned int>(written));
        // Input that did not fit is an error and not a warning, so that cut text is not passed on
        // as the parameter's value.
        if (converter->HasTargetDataLeft())
        {
            KOLVO_THROW(ErrorException(DIAG_STR_RIGHT_TRUNC_ERR, ODBC_ERROR, kolvo_wstring(L"StrRightTruncErr"),
                static_cast<long long>(in_row), parameter));
        }
    }
}
}
