/*
 * Carries output values from the data store back into the application's buffers, one step behind
 * the data store's walk. Next hands out a set to be filled, and the following Next writes that
 * set's values before it moves on, with m_pending recording that a write is due. SetOffsetOnAPD
 * aims the APD records at the set's row and PushOutput then converts each value, through a
 * converter kept per parameter. The data store therefore has to call Next until it returns false,
 * or the last set stays unwritten.
 */
#include "odbc/querymanager/OutputParamSetIter.h"

#include "odbc/connection/Connection.h"
#include "odbc/dataprocessing/LengthPointer.h"
#include "odbc/dataprocessing/OutputDataFixedWidthConverter.h"
#include "odbc/dataprocessing/OutputDataMultipartConverter.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/querymanager/OutputParamSetIter");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    OutputParamSetIter::OutputParamSetIter(DiagManager* in_diagnostics,
        ILogger* /* in_logger */,
        AppDescriptor* in_apd,
        ImplParamDescriptor* in_ipd,
        ParameterSetStatusSet& io_statusSet,
        unsigned short in_paramCount) :
        m_apd(in_apd),
        m_parameterSet(in_ipd, in_paramCount),
        m_diagnostics(in_diagnostics),
        m_statusSet(io_statusSet),
        m_iterator(io_statusSet),
        m_converters(in_paramCount),
        m_isMultipart(in_paramCount, 0),
        m_pending(false)
    {
    }

    OutputParamSetIter::~OutputParamSetIter()
    {
    }

    // With two sets, the first call hands out set 1, the second writes set 1 and hands out set 2,
    // and the third writes set 2 and returns false.
    bool OutputParamSetIter::Next()
    {
        if (m_pending)
        {
            // Cleared before the write, so that after a failure the next call moves on instead of
            // writing the same set again.
            m_pending = false;
            try
            {
                // Neither the iterator nor the parameter set has moved yet, so both still name the
                // set just filled. The records are aimed anew because the input iterator shares
                // the APD and may have pointed them at another row.
                SetOffsetOnAPD(m_iterator.GetPosition() + 1);
                PushOutput();
            }
            catch (ErrorException&)
            {
                // The failure is recorded against its own set before the exception goes on to the
                // data store.
                m_statusSet.SetStatus(m_parameterSet.GetParameterSetIndex(), DSI::DSI_PARAM_ERROR);
                throw;
            }
        }
        if (!m_iterator.Next())
        {
            return false;
        }
        m_parameterSet.Next();
        m_pending = true;
        return true;
    }

    // Goes through all the sources before PushOutput starts, so a missing record throws before any
    // value of the set is written.
    void OutputParamSetIter::SetOffsetOnAPD(uint64_t in_row)
    {
        for (ExecuteParamSource* source : m_parameterSet.GetSources())
        {
            AppDescriptorRecord* record = m_apd->GetExistingRecord(source->GetParameterNumber());
            if (record == nullptr)
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DescRecNotFound")));
            }
            ParameterSet::PointRecordAtSet(*m_apd, *record, in_row - 1);
        }
    }

    void OutputParamSetIter::PushOutput()
    {
        const uint64_t setNumber = m_parameterSet.GetParameterSetIndex();
        DSI::IConnection* connection = m_apd->GetParentConnection()->GetDSIConnection();
        for (ExecuteParamSource* source : m_parameterSet.GetSources())
        {
            const unsigned short parameter = source->GetParameterNumber();
            AppDescriptorRecord* record = m_apd->GetExistingRecord(parameter);
            if (record == nullptr)
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DescRecNotFound")));
            }
            SqlCData* data = record->GetCData();
            SQLLEN* octetLength = LengthPointer::Offset(record->GetOctetLengthPtr(), record->m_lengthOffset);
            SQLLEN* indicator = LengthPointer::Offset(record->GetIndicatorPtr(), record->m_lengthOffset);
            // Without a data buffer the parameter is passed over only if its indicator already
            // reads SQL_NULL_DATA; otherwise the error names the set and the parameter.
            if (data->GetData() == nullptr)
            {
                if (indicator != nullptr && LengthPointer::Read(indicator) == SQL_NULL_DATA)
                {
                    continue;
                }
                KOLVO_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, kolvo_wstring(L"InvalidStrOrBuffLen"),
                    static_cast<long long>(setNumber), parameter));
            }
            // The data store did not ask for this value's output side and there is no indicator to
            // fill, so the application's buffer keeps its input.
            if (source->GetParameterType() == DSI::DSI_PARAM_INPUT_OUTPUT && indicator == nullptr &&
                !source->WasSqlDataForOutputRequested())
            {
                continue;
            }

            AutoPtr<OutputDataConverter>& converter = m_converters[parameter - 1];
            if (converter.IsNull())
            {
                const bool multipart = OutputDataMultipartConverter::RequiresMultipartConverter(
                    connection, source->GetSqlType(), data->GetMetadata()->GetCType());
                if (multipart)
                {
                    converter = OutputDataMultipartConverter::MakeNewOutputParameterMultipartConverter(
                        connection, m_diagnostics, parameter, source->GetSqlData());
                }
                else
                {
                    converter = OutputDataFixedWidthConverter::MakeNewOutputParameterFixedWidthConverter(
                        connection, m_diagnostics, parameter, source->GetSqlData());
                }
                // The converter is stored as its base type, and the casts below rely on this flag;
                // whoever replaces the converter has to set the flag with it.
                m_isMultipart[parameter - 1] = multipart ? 1 : 0;
            }
            else
            {
                // A kept converter is given the source's current SQL value, which may not be the
                // object it was made with.
                converter->ResetSqlData(source->GetSqlData());
            }

            if (m_isMultipart[parameter - 1] != 0)
            {
                OutputDataMultipartConverter& multipart = static_cast<OutputDataMultipartConverter&>(*converter);
                // The converter served an earlier set, perhaps part of the way through a value, so
                // it restarts before the strategy is prepared.
                multipart.Restart();
                OutputDataMultipartStrategy& strategy = multipart.PrepareStrategy(data);
                multipart.SetRowNumber(setNumber);
                // True means that the value was cut. Unlike input, this is only a warning, tied to
                // the set and parameter by the cell.
                if (strategy.Convert(octetLength, indicator))
                {
                    const DiagManager::CellCoordinate cell = { static_cast<int64_t>(setNumber), static_cast<int16_t>(parameter) };
                    m_diagnostics->PostTruncationWarnings(&cell, 1);
                }
            }
            else
            {
                OutputDataFixedWidthConverter& fixedWidth = static_cast<OutputDataFixedWidthConverter&>(*converter);
                // The kept converter needs this set's target before it converts, as the record has
                // been pointed at another row since.
                fixedWidth.UpdateTargetData(data);
                fixedWidth.ConvertFixedWidthType(octetLength, indicator, setNumber);
            }
        }
    }
}
}
