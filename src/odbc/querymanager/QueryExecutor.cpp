/*
 * Holds the parts of executing a statement that the gathered and streamed executors share: checks,
 * data-at-execution values, the call into the data store and its return code. For values supplied
 * during execution, FindNextNeedDataParam selects one, GetNextNeedDataPtr hands its pointer to the
 * application and PutData pushes its pieces to the data store; moving on flushes what the text
 * converter still holds. The current row, set number and parameter tie these calls together.
 * ExecuteDataStore then runs the statement and GetExecutionResult derives the return code.
 */
#include "odbc/querymanager/QueryExecutor.h"

#include "conversion/ICToSqlConverter.h"
#include "conversion/SqlConverterFactory.h"
#include "conversion/TypeConversionInfo.h"
#include "dsi/DSIDriverSingleton.h"
#include "support/PlatformConverters.h"
#include "dsi/exceptions/BadDefaultParamException.h"
#include "dsi/exceptions/OperationCanceledException.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IQueryExecutor.h"
#include "dsi/interfaces/IResult.h"
#include "dsi/interfaces/IResults.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/DescriptorLocks.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/PushParamSource.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/querymanager/ClassicQueryExecutor.h"
#include "odbc/querymanager/ParamValueConverter.h"
#include "odbc/querymanager/StreamingQueryExecutor.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "odbc/utilities/ExceptionText.h"
#include "support/EncodingInfo.h"
#include "support/IWStreamConverter.h"
#include "support/IWStreamConverterFactory.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCDataPool.h"
#include "typeddata/SqlCDataTypeUtilities.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <climits>
#include <cstring>

KOLVO_TRACE_FILE("odbc/querymanager/QueryExecutor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";

        // A refused default value as a misuse of the default (07S01).
        ErrorException AsDefaultParamError(const DSI::BadDefaultParamException& in_error)
        {
            // Works on a copy, so the message and position of the refused default are kept and
            // just the state changes.
            ErrorException replaced(in_error);
            replaced.SetStateKey(DIAG_INVALID_USE_OF_DEFAULT_PARAM);
            return replaced;
        }
    }

    // Takes over the data store's executor and passes it on to the class that fits its parameter
    // mode. A null executor or an unknown mode is an internal error.
    AutoPtr<QueryExecutor> QueryExecutor::CreateQueryExecutor(AutoPtr<DSI::IQueryExecutor> in_executor, Statement* in_statement)
    {
        if (in_executor.IsNull())
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidExecResults")));
        }
        switch (in_executor->GetPushedParamMode())
        {
            case DSI::DSI_PUSHED_PARAM_GATHERED:
                return AutoPtr<QueryExecutor>(new ClassicQueryExecutor(std::move(in_executor), in_statement));
            case DSI::DSI_PUSHED_PARAM_STREAMED:
                return AutoPtr<QueryExecutor>(new StreamingQueryExecutor(std::move(in_executor), in_statement));
            default:
                break;
        }
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidQueryMgr")));
    }

    QueryExecutor::QueryExecutor(Statement* in_statement) :
        m_statement(in_statement),
        m_needData(false),
        m_nullOrDefault(false),
        m_concatenation(false),
        m_currentRow(0),
        m_currentSetNumber(0),
        m_currentParameter(0),
        m_chunkSize(DSI::DSIDriverSingleton::GetMaxPushParamDataChunkSize()),
        m_bytesLeft(0),
        m_newTarget(false),
        m_codeUnitSize(1),
        m_dataPut(false),
        m_pointerGiven(false),
        m_cancelRequested(false)
    {
        if (in_statement == nullptr)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidExecResults")));
        }
        // The chunk size becomes the size of the staging buffer and the upper limit of a
        // conversion target, so it has to be positive.
        if (m_chunkSize <= 0)
        {
            m_chunkSize = 65532;
        }
    }

    QueryExecutor::~QueryExecutor()
    {
    }

    AppDescriptor* QueryExecutor::GetAPD() const
    {
        return m_statement->GetAPD();
    }

    ImplParamDescriptor* QueryExecutor::GetIPD() const
    {
        return m_statement->GetIPD();
    }

    // Drops the converter without flushing, so text it still holds is discarded. The position goes
    // back to zero, which is where the next search starts. The byte budget and the flags of a
    // single value are left alone because SetNeedDataValueInfo sets them anew.
    void QueryExecutor::ClearNeedDataState()
    {
        m_needData = false;
        m_pushedValues.clear();
        m_streamConverter.Reset();
        m_pointerGiven = false;
        m_currentParameter = 0;
        m_currentRow = 0;
        m_currentSetNumber = 0;
    }

    // Lowers the cancel request as well; otherwise the next execution would end in CheckCanceled
    // because of an old request.
    void QueryExecutor::Reset()
    {
        ClearNeedDataState();
        m_cancelRequested.store(false);
        if (UseClearCancel())
        {
            GetDSIQueryExecutor()->ClearCancel();
        }
    }

    // The parameter count comes from the data store's executor, and both descriptors are checked
    // against that same number.
    void QueryExecutor::CheckExecuteErrors()
    {
        const unsigned short count = GetDSIQueryExecutor()->GetNumParams();
        GetAPD()->CheckSequentialRecords(count);
        GetIPD()->CheckSequentialRecords(count);
    }

    short QueryExecutor::GetParameterType(unsigned short in_parameter) const
    {
        int16_t type = SQL_PARAM_INPUT;
        GetIPD()->GetRecordOrDefault(in_parameter)->GetField(nullptr, SQL_DESC_PARAMETER_TYPE, &type, 0, nullptr, false);
        return type;
    }

    // Finishes the current value, then looks for the next one. Flushing has to come before the
    // position moves, because the last bytes are pushed under the current set number and
    // parameter.
    bool QueryExecutor::FindNextNeedDataParam()
    {
        if (GetDSIQueryExecutor()->GetNumParams() == 0)
        {
            return false;
        }
        if (m_needData)
        {
            // No converter outlives its value.
            if (!m_streamConverter.IsNull())
            {
                if (m_nullOrDefault)
                {
                    // A NULL or default value is complete already; flushing would push an empty
                    // piece after it.
                    m_streamConverter.Reset();
                }
                else
                {
                    FlushWStreamData();
                }
            }
            m_needData = false;
        }
        // The search works on copies, so the current position stays as it was if no further value
        // is found.
        unsigned short parameter = m_currentParameter;
        uint64_t row = m_currentRow;
        uint64_t setNumber = m_currentSetNumber;
        if (!LocateNextNeedDataParam(parameter, row, setNumber))
        {
            return false;
        }
        SetNeedDataValueInfo(row, setNumber, parameter);
        return true;
    }

    // Makes a value the current one and sets up the state its pieces share: whether it may come in
    // pieces, how its text is converted and how many bytes it may still take.
    void QueryExecutor::SetNeedDataValueInfo(uint64_t in_row, uint64_t in_setNumber, unsigned short in_parameter)
    {
        m_currentRow = in_row;
        m_currentSetNumber = in_setNumber;
        m_currentParameter = in_parameter;
        m_needData = true;
        m_nullOrDefault = false;
        m_dataPut = false;

        ImplParamDescriptorRecord* ipdRecord = GetIPD()->GetExistingRecord(in_parameter);
        AppDescriptorRecord* apdRecord = GetAPD()->GetExistingRecord(in_parameter);
        if (ipdRecord == nullptr || apdRecord == nullptr)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DescRecNotFound")));
        }
        const SqlTypeMetadata& sqlType = *ipdRecord->GetMetadata();
        const short cType = apdRecord->GetCData()->GetMetadata()->GetCType();
        DSI::IConnection& connection = *m_statement->GetParentConnection()->GetDSIConnection();
        const bool sqlCharacterOrBinary = connection.GetSqlDataTypeUtilities()->IsCharacterOrBinaryType(sqlType.GetSqlType());
        const bool sqlCharacter = sqlType.IsCharacterType() || sqlType.IsWideCharacterType();
        // A value may come in pieces when both its SQL type and its C type are character or
        // binary, with SQL_C_DEFAULT accepted on the C side.
        m_concatenation =
            sqlCharacterOrBinary && (connection.GetSqlCDataTypeUtilities()->IsCharacterOrBinaryType(cType) || cType == SQL_C_DEFAULT);

        m_streamConverter.Reset();
        m_codeUnitSize = 1;
        // Character data is converted as a stream, so that a character split between two pieces is
        // not lost. Other combinations, such as binary data for a character parameter, go piece by
        // piece through ParamValueConverter.
        if (sqlCharacter && (cType == SQL_C_CHAR || cType == SQL_C_WCHAR || cType == SQL_C_DEFAULT))
        {
            const EncodingType source =
                (cType == SQL_C_WCHAR) ? kolvo_wstring::s_driverManagerEncoding.load() : kolvo_wstring::s_appCharEncoding.load();
            m_streamConverter = GetPlatformWStreamConverterFactory().MakeNewWStreamConverter(source, sqlType.GetEncoding(), false);
            m_codeUnitSize = static_cast<uint8_t>(EncodingInfo::GetNumBytesInCodeUnit(sqlType.GetEncoding()));
        }
        if (sqlCharacterOrBinary)
        {
            const uint64_t length = sqlType.GetLengthOrIntervalPrecision();
            // The byte budget of the value: a declared length of 10 with two-byte code units
            // allows 20 bytes, and a length of 0 sets no limit. Dividing by 4 first keeps the
            // product within 64 bits for code units of up to four bytes.
            m_bytesLeft = (length == 0) ? INT64_MAX : static_cast<int64_t>(std::min<uint64_t>(length, INT64_MAX / 4) * m_codeUnitSize);
        }
        if (!m_streamConverter.IsNull())
        {
            // Allocated once and reused for later values, as the chunk size does not change
            // between them.
            if (m_stagingBuffer.IsNull())
            {
                m_stagingBuffer = AutoArrayPtr<unsigned char>(static_cast<size_t>(m_chunkSize));
            }
            // Has to follow the budget above, which limits the size of the target.
            ResetWStreamTarget();
        }
        // While data is being asked for, the application's processed count shows the row now
        // waiting.
        SQLULEN* processed = GetIPD()->GetHeader().m_rowsProcessedPtr;
        if (processed != nullptr)
        {
            *processed = static_cast<SQLULEN>(in_row);
        }
    }

    // The first call returns the value already selected; later calls finish it and move to the
    // next. The result is told by out_found, since the pointer may be null for a value that was
    // found.
    void* QueryExecutor::GetNextNeedDataPtr(bool& out_found)
    {
        if (m_pointerGiven && !FindNextNeedDataParam())
        {
            out_found = false;
            return nullptr;
        }
        if (!m_needData)
        {
            out_found = false;
            return nullptr;
        }
        out_found = true;
        m_pointerGiven = true;
        AppDescriptorRecord* record = GetAPD()->GetExistingRecord(m_currentParameter);
        return (record == nullptr) ? nullptr : record->GetCData()->GetData();
    }

    void QueryExecutor::CheckCurrentValue() const
    {
        if (!m_needData)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"NoDataAtExecParameter")));
        }
    }

    // PutData relies on this running first: it confirms that there is a current value before the
    // descriptor records are used. The rules for pieces apply from the second piece on, so a first
    // piece may be NULL or the default.
    void QueryExecutor::CheckPutDataErrors(void* in_data, SQLLEN in_length)
    {
        CheckCurrentValue();
        const long long row = static_cast<long long>(m_currentRow);
        if (m_dataPut)
        {
            if (!m_concatenation)
            {
                KOLVO_THROW(ErrorException(
                    DIAG_NON_CHAR_DATA_IN_PIECES, ODBC_ERROR, kolvo_wstring(L"SendNonCharBinaryConcatData"), row, m_currentParameter));
            }
            // Refuses both orders: more data after a NULL or default, and a NULL or default after
            // data.
            if (m_nullOrDefault || in_data == nullptr || in_length == SQL_NULL_DATA || in_length == SQL_DEFAULT_PARAM)
            {
                KOLVO_THROW(ErrorException(DIAG_ATTEMPT_TO_CONCAT_NULL, ODBC_ERROR, kolvo_wstring(L"SendConcatDataForDefaultOrNullParam"),
                    row, m_currentParameter));
            }
        }
        const short cType = GetAPD()->GetExistingRecord(m_currentParameter)->GetCData()->GetMetadata()->GetCType();
        const short sqlType = GetIPD()->GetExistingRecord(m_currentParameter)->GetMetadata()->GetSqlType();
        if (!m_statement->GetParentConnection()->GetDSIConnection()->GetTypeConversionInfo()->CanConvertCToSql(cType, sqlType))
        {
            KOLVO_THROW(ErrorException(
                DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, ODBC_ERROR, kolvo_wstring(L"DataConvNotSupported"), row, m_currentParameter));
        }
    }

    // Sends one piece of the current value. Text for a character parameter runs through the stream
    // converter and the staging buffer; the rest, including NULL and the default, is converted as
    // a whole and pushed from its own source.
    void QueryExecutor::PutData(void* in_data, SQLLEN in_length)
    {
        // Both descriptors stay locked for the whole call, as their records are used until the
        // piece has been pushed.
        DescriptorLocks locks(GetAPD(), GetIPD());
        CheckPutDataErrors(in_data, in_length);
        AppDescriptorRecord& apdRecord = *GetAPD()->GetExistingRecord(m_currentParameter);
        ImplParamDescriptorRecord& ipdRecord = *GetIPD()->GetExistingRecord(m_currentParameter);
        const short sqlType = ipdRecord.GetMetadata()->GetSqlType();
        DSI::IConnection& connection = *m_statement->GetParentConnection()->GetDSIConnection();

        if (in_data != nullptr && in_length != SQL_DEFAULT_PARAM && in_length != SQL_NULL_DATA && !m_streamConverter.IsNull())
        {
            // The row reported for a bad length is the set number.
            const int64_t length = ParamValueConverter::GetLengthOfSourceData(
                in_data, &in_length, static_cast<int64_t>(m_currentSetNumber), m_currentParameter);
            m_streamConverter->SetSource(static_cast<const unsigned char*>(in_data), length);
            // The staged bytes of the last push are done with, so the converter gets the buffer
            // afresh. If nothing was pushed since the target was set, it is kept.
            if (m_newTarget)
            {
                ResetWStreamTarget();
            }
            // Each round fills and pushes one buffer. With a budget of 20 bytes and a chunk size
            // of 8, the targets are 8, 8 and 4 bytes; if text is left after the third, the value
            // is too long.
            for (;;)
            {
                const int32_t written = m_streamConverter->Convert(false);
                // Ends the piece without a push. The target then counts as still open, so
                // FlushWStreamData will run the final conversion.
                if (written == -1)
                {
                    break;
                }
                if (written < 0)
                {
                    KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidConvResult")));
                }
                if (written == 0 && m_streamConverter->HasTargetDataLeft())
                {
                    // Not even one character fits what the parameter has left.
                    ThrowTruncation();
                }
                // Charged before the push, so that bytes over the limit raise the error without
                // reaching the data store.
                AdjustBytesLeft(sqlType, static_cast<uint32_t>(written));
                PushStagedBytes(static_cast<uint32_t>(written));
                if (!m_streamConverter->HasTargetDataLeft())
                {
                    break;
                }
                // More text is waiting but the budget is used up, and the next target would have
                // no room.
                if (m_bytesLeft == 0)
                {
                    ThrowTruncation();
                }
                ResetWStreamTarget();
            }
            m_pushedValues.insert(std::make_pair(m_currentSetNumber, m_currentParameter));
        }
        else
        {
            // A separate C value is used with a copy of the bound lengths and precisions. The
            // conversion may change its C metadata, and the application's descriptor record must
            // not change with it.
            SqlCDataPool& pool = *connection.GetSqlCDataPool();
            const SqlCTypeMetadata& bound = *apdRecord.GetCData()->GetMetadata();
            AutoPtr<SqlCData> data = pool.Get(bound.GetCType());
            SqlCTypeMetadata& piece = *data->GetMetadata();
            piece.SetLengthOrIntervalPrecision(bound.GetLengthOrIntervalPrecision());
            piece.SetPrecision(bound.GetPrecision());
            piece.SetScale(bound.GetScale());
            piece.SetOctetLength(bound.GetOctetLength());
            data->SetData(static_cast<unsigned char*>(in_data));

            AutoPtr<PushParamSource> source(GetIPD()->MakeNewPushParamSource(m_currentParameter));
            AutoPtr<ICToSqlConverter> converter =
                connection.GetSqlConverterFactory()->CreateNewCToSqlConverter(*data, *source->GetSqlData(), &m_statement->GetDiagManager());
            // One length serves as both octet length and indicator, so SQL_NULL_DATA and
            // SQL_DEFAULT_PARAM are each found where the conversion looks for them.
            SQLLEN length = in_length;
            ParamValueConverter::ConvertInputParamValue(&length, &length, *data, static_cast<int64_t>(m_currentRow), m_currentParameter,
                *source, &m_statement->GetDiagManager(), *converter);
            // Goes back to the pool once the conversion is over; until then the converter reads
            // from it.
            pool.Release(std::move(data));
            AdjustBytesLeft(sqlType, source->GetSqlData()->GetLength());
            try
            {
                GetDSIQueryExecutor()->PushParamData(m_currentSetNumber, source.Get());
            }
            catch (const DSI::BadDefaultParamException& e)
            {
                // The data store can refuse the default here already, not just at execution, and
                // both places report the same state.
                throw AsDefaultParamError(e);
            }
            m_pushedValues.insert(std::make_pair(m_currentSetNumber, m_currentParameter));
            if (in_length == SQL_NULL_DATA || in_length == SQL_DEFAULT_PARAM)
            {
                // From now on CheckPutDataErrors refuses further pieces, and FindNextNeedDataParam
                // drops the converter unflushed.
                m_nullOrDefault = true;
            }
        }
        // Set last, so a call that failed does not count as a piece already put.
        m_dataPut = true;
    }

    // Copies the staged bytes into a new source and pushes that. A count of 0 still pushes a
    // value, which is empty and not NULL.
    void QueryExecutor::PushStagedBytes(uint32_t in_count)
    {
        AutoPtr<PushParamSource> source(GetIPD()->MakeNewPushParamSource(m_currentParameter));
        SqlData& value = *source->GetSqlData();
        // The length comes before the copy, so that the buffer has room for the bytes.
        value.SetLength(in_count);
        value.SetNull(false);
        if (in_count > 0)
        {
            memcpy(value.GetBuffer(), m_stagingBuffer.Get(), in_count);
        }
        GetDSIQueryExecutor()->PushParamData(m_currentSetNumber, source.Get());
        // Tells PutData to set a new target, and FlushWStreamData that nothing is waiting to be
        // flushed.
        m_newTarget = true;
    }

    // Ends the text of the current value. If the last conversion was pushed there is nothing to
    // do; otherwise a final conversion brings out what the converter held back, and its bytes are
    // charged and pushed like those of a piece.
    void QueryExecutor::FlushWStreamData()
    {
        try
        {
            if (!m_newTarget)
            {
                const int32_t written = m_streamConverter->Convert(true);
                if (written < 0)
                {
                    KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"FlushFailed")));
                }
                const short sqlType = GetIPD()->GetExistingRecord(m_currentParameter)->GetMetadata()->GetSqlType();
                AdjustBytesLeft(sqlType, static_cast<uint32_t>(written));
                PushStagedBytes(static_cast<uint32_t>(written));
                // Also a value no piece was put for: it went as an empty one.
                m_pushedValues.insert(std::make_pair(m_currentSetNumber, m_currentParameter));
                if (m_streamConverter->HasTargetDataLeft())
                {
                    KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"FlushFailed")));
                }
            }
        }
        catch (...)
        {
            // The converter goes on failure too, so a later search for the next value does not try
            // to flush it again.
            m_streamConverter.Reset();
            throw;
        }
        m_streamConverter.Reset();
    }

    void QueryExecutor::ThrowTruncation() const
    {
        KOLVO_THROW(ErrorException(DIAG_STR_RIGHT_TRUNC_ERR, ODBC_ERROR, kolvo_wstring(L"StrRightTruncErr"),
            static_cast<long long>(m_currentRow), m_currentParameter));
    }

    // Charges bytes to the value's budget. With 20 left, 20 bytes are accepted and bring it to 0,
    // while 21 raise the truncation error. Types other than character and binary have no budget.
    void QueryExecutor::AdjustBytesLeft(short in_sqlType, uint32_t in_bytes)
    {
        if (!m_statement->GetParentConnection()->GetDSIConnection()->GetSqlDataTypeUtilities()->IsCharacterOrBinaryType(in_sqlType))
        {
            return;
        }
        m_bytesLeft -= in_bytes;
        if (m_bytesLeft < 0)
        {
            ThrowTruncation();
        }
    }

    // Limits the target to the staging buffer and to the bytes left, whichever is smaller, so a
    // conversion cannot write past either. With 4 bytes left and a larger chunk size the target is
    // 4 bytes.
    void QueryExecutor::ResetWStreamTarget()
    {
        const int64_t size = std::min<int64_t>(m_chunkSize, std::max<int64_t>(m_bytesLeft, 0));
        m_streamConverter->SetTarget(m_stagingBuffer.Get(), size);
        m_newTarget = false;
    }

    // An input/output parameter has to be convertible in both directions. The error carries row 0,
    // because it concerns the binding and not a particular set.
    void QueryExecutor::CheckForIllegalConversion(unsigned short in_paramCount)
    {
        const TypeConversionInfo* info = m_statement->GetParentConnection()->GetDSIConnection()->GetTypeConversionInfo();
        for (unsigned int p = 1; p <= in_paramCount; ++p)
        {
            const unsigned short parameter = static_cast<unsigned short>(p);
            AppDescriptorRecord* apdRecord = GetAPD()->GetExistingRecord(parameter);
            ImplParamDescriptorRecord* ipdRecord = GetIPD()->GetExistingRecord(parameter);
            if (apdRecord == nullptr || ipdRecord == nullptr)
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DescRecNotFound")));
            }
            const short cType = apdRecord->GetCData()->GetMetadata()->GetCType();
            const short sqlType = ipdRecord->GetMetadata()->GetSqlType();
            const short direction = GetParameterType(parameter);
            const bool input = direction == SQL_PARAM_INPUT || direction == SQL_PARAM_INPUT_OUTPUT;
            const bool output = direction == SQL_PARAM_INPUT_OUTPUT || direction == SQL_PARAM_OUTPUT;
            if ((input && !info->CanConvertCToSql(cType, sqlType)) || (output && !info->CanConvertSqlToC(sqlType, cType)))
            {
                KOLVO_THROW(ErrorException(
                    DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, ODBC_ERROR, kolvo_wstring(L"DataConvNotSupported"), 0, parameter));
            }
        }
    }

    void QueryExecutor::SetProcessedCount(uint64_t in_count)
    {
        SQLULEN* processed = GetIPD()->GetHeader().m_rowsProcessedPtr;
        if (processed != nullptr)
        {
            *processed = static_cast<SQLULEN>(in_count);
        }
    }

    // Has to run before the data store does: OnExecutionFailure counts the entries that are no
    // longer SQL_PARAM_UNUSED. The array is filled by position, ignored sets included.
    void QueryExecutor::PrepareParameterStatus()
    {
        SetProcessedCount(0);
        SQLUSMALLINT* statuses = GetIPD()->GetHeader().m_arrayStatusPtr;
        const uint64_t count = GetAPD()->GetHeader().m_arraySize;
        if (statuses != nullptr && count != 0)
        {
            std::fill(statuses, statuses + count, static_cast<SQLUSMALLINT>(SQL_PARAM_UNUSED));
        }
    }

    // Has to be called from within a catch block, as it logs the exception being handled.
    void QueryExecutor::OnExecutionFailure()
    {
        ErrorException::LogCurrentException(m_statement->GetLog(), LOG_NAMESPACE, "QueryExecutor", "Execute");
        KOLVO_TRACE("Exception: %s", ExceptionText::Current().c_str());
        SQLUSMALLINT* statuses = GetIPD()->GetHeader().m_arrayStatusPtr;
        if (statuses != nullptr && GetIPD()->GetHeader().m_rowsProcessedPtr != nullptr)
        {
            const uint64_t count = GetAPD()->GetHeader().m_arraySize;
            // Sets whose entry was changed count as processed: with 5 entries of which 2 are still
            // unused, the count is 3.
            SetProcessedCount(static_cast<uint64_t>(count - std::count(statuses, statuses + count, SQL_PARAM_UNUSED)));
        }
    }

    void QueryExecutor::ExecuteDataStore(
        DSI::IParameterSetIter* in_inputs, DSI::IParameterSetIter* in_outputs, DSI::IParameterSetStatusSet* io_statuses, bool in_finalizePushedData)
    {
        DSI::IQueryExecutor* executor = GetDSIQueryExecutor();
        try
        {
            // The inner block changes the state of a refused default before the outer one logs it,
            // so the log shows the error the application gets.
            try
            {
                if (in_finalizePushedData)
                {
                    // Pushed values have to be closed off before Execute uses them.
                    executor->FinalizePushedParamData();
                }
                executor->Execute(&m_statement->GetDiagManager(), in_inputs, in_outputs, io_statuses);
            }
            catch (const DSI::BadDefaultParamException& e)
            {
                throw AsDefaultParamError(e);
            }
        }
        catch (...)
        {
            OnExecutionFailure();
            throw;
        }
        // The data store may return normally although a cancel was requested, so the request is
        // looked at once more afterwards.
        CheckCanceled();
    }

    void QueryExecutor::CheckCanceled()
    {
        if (!m_cancelRequested.load())
        {
            return;
        }
        // Thrown and caught on the spot because OnExecutionFailure needs a current exception; a
        // cancel is thereby logged and counted like other failures.
        try
        {
            KOLVO_THROW(DSI::OperationCanceledException(ODBC_ERROR, kolvo_wstring(L"OperationCanceled")));
        }
        catch (...)
        {
            OnExecutionFailure();
            throw;
        }
    }

    // Without a current result the answer is SQL_NO_DATA. A row count of 0 gives SQL_NO_DATA too,
    // except for an ODBC 2 application, which gets SQL_SUCCESS; other results and row counts are a
    // success.
    SQLRETURN QueryExecutor::GetExecutionResult()
    {
        DSI::IResults* results = GetDSIQueryExecutor()->GetResults();
        DSI::IResult* result = (results == nullptr) ? nullptr : results->GetCurrentResult();
        if (result == nullptr)
        {
            return SQL_NO_DATA;
        }
        // Done before the return code is chosen, so the diagnostics describe the statement even
        // when it affected no rows.
        m_statement->GetDiagManager().UpdateDynamicFunctionFields(result->GetExecutedSQLInfo());
        if (result->GetResultType() != DSI::DSI_ROW_COUNT || result->GetRowCount() != 0)
        {
            return SQL_SUCCESS;
        }
        const AttributeValue version =
            m_statement->GetParentConnection()->GetParentEnvironment()->GetAttributes()->GetAttribute(SQL_ATTR_ODBC_VERSION);
        return (static_cast<int32_t>(AttributeUtilities::ToUInt64(version)) == SQL_OV_ODBC2) ? SQL_SUCCESS : SQL_NO_DATA;
    }
}
}
