// The base of the converters that move one SQL value into one application
// buffer: a result column into a bound buffer or an SQLGetData buffer, or an
// output parameter's value into its bound buffer. It owns the source
// adaptor and knows the cell it serves (row and column or parameter number)
// for its diagnostics.
#ifndef KOLVO_ODBC_OUTPUTDATACONVERTER_H
#define KOLVO_ODBC_OUTPUTDATACONVERTER_H

#include "odbc/dataprocessing/OutputDataSourceAdaptor.h"
#include "support/AutoPtr.h"

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class IConnection;
}

namespace ODBC
{
    class DiagManager;

    class OutputDataConverter
    {
    public:
        virtual ~OutputDataConverter();

        OutputDataConverter(const OutputDataConverter&) = delete;
        OutputDataConverter& operator=(const OutputDataConverter&) = delete;

        // SQL_NULL_DATA into the indicator; without one, 22002
        // "NullIndPtrNotSupplied" for the converter's cell.
        void SetTargetNull(SQLLEN* out_indicator) const;

        DiagManager* GetDiagManager() const { return m_diagnostics; }
        unsigned short GetColumn() const { return m_column; }
        DSI::IConnection& GetConnection() const { return *m_connection; }
        OutputDataSourceAdaptor& GetAdaptor() const { return *m_adaptor; }
        uint64_t GetRowNumber() const { return m_rowNumber; }
        // The row the next conversion reports its diagnostics for.
        void SetRowNumber(uint64_t in_rowNumber) { m_rowNumber = in_rowNumber; }

        // The value of the next output parameter set.
        void ResetSqlData(Support::SqlData* in_data);

    protected:
        OutputDataConverter(
            DSI::IConnection* in_connection,
            Support::AutoPtr<OutputDataSourceAdaptor> in_adaptor,
            DiagManager* in_diagnostics,
            unsigned short in_column);

        DSI::IConnection* m_connection;
        Support::AutoPtr<OutputDataSourceAdaptor> m_adaptor;
        DiagManager* m_diagnostics;
        uint64_t m_rowNumber;
        unsigned short m_column;
    };
}
}

#endif
