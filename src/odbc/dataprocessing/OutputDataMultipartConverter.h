// The output converter that serves character, wide character and binary
// buffers in pieces through a strategy chosen by source type and C type:
// a byte copy when the encodings match, a re-encoding stream, or the
// converter path for binary data and binary buffers.
#ifndef KOLVO_ODBC_OUTPUTDATAMULTIPARTCONVERTER_H
#define KOLVO_ODBC_OUTPUTDATAMULTIPARTCONVERTER_H

#include "odbc/dataprocessing/OutputDataConverter.h"
#include "odbc/dataprocessing/OutputDataMultipartStrategy.h"

namespace Kolvo
{
namespace Support
{
    class SqlCData;
}

namespace DSI
{
    class IResult;
}

namespace ODBC
{
    class OutputDataMultipartConverter : public OutputDataConverter
    {
    public:
        // Over a result column (1-based). With in_fullLength a value cut
        // short reports its full length, else SQL_NO_TOTAL.
        static Support::AutoPtr<OutputDataMultipartConverter> MakeNewResultSetMultipartConverter(
            DSI::IConnection* in_connection,
            DiagManager* in_diagnostics,
            unsigned short in_column,
            DSI::IResult* in_result,
            bool in_fullLength);
        // Over the value of an output parameter, with full lengths.
        static Support::AutoPtr<OutputDataMultipartConverter> MakeNewOutputParameterMultipartConverter(
            DSI::IConnection* in_connection, DiagManager* in_diagnostics, unsigned short in_parameter, Support::SqlData* in_value);

        // Whether the SQL type and the C type are both character or binary
        // types, by the connection's type utilities.
        static bool RequiresMultipartConverter(DSI::IConnection* in_connection, short in_sqlType, short in_cType);

        ~OutputDataMultipartConverter() override;

        // SQL_C_DEFAULT as the default C type of the source's SQL type; any
        // other code as it is.
        short ResolveCType(short in_cType) const;

        // Replaces the strategy by one for the C type (SQL_C_DEFAULT
        // resolved first).
        void InitializeStrategy(short in_cType);
        // Deletes the strategy.
        void Clear();
        OutputDataMultipartStrategy* GetStrategy() const { return m_strategy.Get(); }

        // The strategy for the target's C type, kept when it serves that
        // type already, with the target set.
        OutputDataMultipartStrategy& PrepareStrategy(Support::SqlCData* in_target);
        // A new value from its first byte (a new row, another column).
        void Restart();

        bool IsFullLength() const { return m_fullLength; }

    private:
        OutputDataMultipartConverter(
            DSI::IConnection* in_connection,
            Support::AutoPtr<OutputDataSourceAdaptor> in_adaptor,
            DiagManager* in_diagnostics,
            unsigned short in_column,
            bool in_fullLength);

        Support::AutoPtr<OutputDataMultipartStrategy> m_strategy;
        bool m_fullLength;
    };
}
}

#endif
