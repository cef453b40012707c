// The output converter that moves a whole value at once through the SQL-to-C
// converter of the pair of source type and target C type. The SQL-to-C
// converter is kept for later values and rebuilt only when the target's C
// type changes: it takes the target's room at every call.
#ifndef KOLVO_ODBC_OUTPUTDATAFIXEDWIDTHCONVERTER_H
#define KOLVO_ODBC_OUTPUTDATAFIXEDWIDTHCONVERTER_H

#include "odbc/dataprocessing/OutputDataConverter.h"

namespace Kolvo
{
namespace Support
{
    class ISqlToCConverter;
    class SqlCData;
}

namespace ODBC
{
    class OutputDataFixedWidthConverter : public OutputDataConverter
    {
    public:
        // Over the value of an output parameter.
        static Support::AutoPtr<OutputDataFixedWidthConverter> MakeNewOutputParameterFixedWidthConverter(
            DSI::IConnection* in_connection, DiagManager* in_diagnostics, unsigned short in_parameter, Support::SqlData* in_value);

        ~OutputDataFixedWidthConverter() override;

        // The target of the next conversions; null changes nothing.
        void UpdateTargetData(Support::SqlCData* in_target);
        // Converts the whole value into the target: the converted length to
        // the length pointer, warnings to the diagnostics, errors raised,
        // SQL_NULL_DATA to the indicator for NULL (22002 without one), 0 to
        // an indicator apart from the length for a value. A NULL leaves the
        // length pointer alone. True when a warning was posted, which the
        // row's status must tell.
        bool ConvertFixedWidthType(SQLLEN* out_length, SQLLEN* out_indicator, uint64_t in_rowNumber);
        // Forgets the SQL-to-C converter.
        void Clear();
        // A converter to the C type is kept.
        bool ConvertsTo(short in_cType) const { return !m_converter.IsNull() && m_converterCType == in_cType; }

    protected:
        OutputDataFixedWidthConverter(
            DSI::IConnection* in_connection,
            Support::AutoPtr<OutputDataSourceAdaptor> in_adaptor,
            DiagManager* in_diagnostics,
            unsigned short in_column);

    private:
        Support::AutoPtr<Support::ISqlToCConverter> m_converter;
        Support::SqlCData* m_target;
        short m_converterCType;
    };
}
}

#endif
