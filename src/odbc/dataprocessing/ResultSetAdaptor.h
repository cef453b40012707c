// The source of a result column's value: the current row's cell, read
// through the result from a byte offset into a holder made for the
// column's type.
#ifndef KOLVO_ODBC_RESULTSETADAPTOR_H
#define KOLVO_ODBC_RESULTSETADAPTOR_H

#include "odbc/dataprocessing/OutputDataSourceAdaptor.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace DSI
{
    class IConnection;
    class IResult;
}

namespace ODBC
{
    class ResultSetAdaptor : public OutputDataSourceAdaptor
    {
    public:
        // The holder comes from the connection's data factory for the type
        // of the result's column (1-based).
        ResultSetAdaptor(DSI::IConnection& in_connection, DSI::IResult* in_result, unsigned short in_column);
        ~ResultSetAdaptor() override;

        Support::SqlData* GetData(int64_t in_offset, int64_t in_maxSize) override;
        // "InvalidSrcData": a column's holder is never replaced.
        void ResetSqlData(Support::SqlData* in_data) override;

    private:
        Support::AutoPtr<Support::SqlData> m_ownedValue;
        DSI::IResult* m_result;
    };
}
}

#endif
