/*
 * Converts a whole value in one call. UpdateTargetData has to come first, since it sets both the
 * target and the SQL-to-C converter that ConvertFixedWidthType uses without checking; after Clear
 * it has to be called again. The target is held as a plain pointer and must stay alive through the
 * conversions.
 */
#include "odbc/dataprocessing/OutputDataFixedWidthConverter.h"

#include "conversion/ISqlToCConverter.h"
#include "conversion/SqlConverterFactory.h"
#include "dsi/interfaces/IConnection.h"
#include "odbc/dataprocessing/LengthPointer.h"
#include "odbc/dataprocessing/OutputParamAdaptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    OutputDataFixedWidthConverter::OutputDataFixedWidthConverter(
        DSI::IConnection* in_connection, AutoPtr<OutputDataSourceAdaptor> in_adaptor, DiagManager* in_diagnostics, unsigned short in_column) :
        OutputDataConverter(in_connection, std::move(in_adaptor), in_diagnostics, in_column),
        m_target(nullptr),
        m_converterCType(0)
    {
    }

    OutputDataFixedWidthConverter::~OutputDataFixedWidthConverter()
    {
    }

    AutoPtr<OutputDataFixedWidthConverter> OutputDataFixedWidthConverter::MakeNewOutputParameterFixedWidthConverter(
        DSI::IConnection* in_connection, DiagManager* in_diagnostics, unsigned short in_parameter, SqlData* in_value)
    {
        AutoPtr<OutputDataSourceAdaptor> adaptor(new OutputParamAdaptor(in_value, in_parameter));
        // The parameter number takes the place of the column, so diagnostics name the parameter.
        return AutoPtr<OutputDataFixedWidthConverter>(
            new OutputDataFixedWidthConverter(in_connection, std::move(adaptor), in_diagnostics, in_parameter));
    }

    void OutputDataFixedWidthConverter::UpdateTargetData(SqlCData* in_target)
    {
        if (in_target == nullptr)
        {
            return;
        }
        m_target = in_target;
        const short cType = in_target->GetMetadata()->GetCType();
        // A new target of the same C type reuses the converter, which is handed the target anew at
        // each conversion. The type is recorded only after the creation has succeeded.
        if (m_converter.IsNull() || cType != m_converterCType)
        {
            m_converter = m_connection->GetSqlConverterFactory()->CreateNewSqlToCConverter(
                *m_adaptor->GetValue(), *in_target, m_diagnostics);
            m_converterCType = cType;
        }
    }

    bool OutputDataFixedWidthConverter::ConvertFixedWidthType(SQLLEN* out_length, SQLLEN* out_indicator, uint64_t in_rowNumber)
    {
        m_rowNumber = in_rowNumber;
        // Each call reads the value from offset 0, so the flag is set back whatever an earlier
        // read left in it.
        m_adaptor->SetHasMore(true);
        SqlData* value = m_adaptor->GetData(0, -1);
        AutoPtr<ConversionResult> result = m_converter->Convert(*value, *m_target);
        if (!m_target->IsNull())
        {
            // An indicator of its own reads 0 for a value, as in the
            // converters of data in pieces.
            if (out_indicator != out_length)
            {
                LengthPointer::Write(out_indicator, 0);
            }
            LengthPointer::Write(out_length, static_cast<SQLLEN>(m_target->GetConvertedLength()));
        }
        // An error is raised here; a result that returns was a warning.
        const bool warned = !result.IsNull();
        if (warned)
        {
            // This comes after the length is written, so the application has the length even when
            // an error is raised here.
            ConversionUtilities::CheckConversionResultUnsafe(m_diagnostics, result.Get(), static_cast<short>(m_column),
                static_cast<long long>(in_rowNumber));
        }
        if (m_target->IsNull())
        {
            SetTargetNull(out_indicator);
        }
        return warned;
    }

    void OutputDataFixedWidthConverter::Clear()
    {
        // The target pointer stays, but ConvertsTo answers false until UpdateTargetData builds a
        // converter again.
        m_converter.Reset();
        m_converterCType = 0;
    }
}
}
