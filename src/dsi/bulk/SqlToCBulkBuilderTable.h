// The table of a bulk converter factory: one builder function per pair of
// SQL type (row) and C type (column), null where the pair has no bulk
// converter. Rows 39 to 80 and columns 0 to 37 are the ones filled.
#ifndef KOLVO_DSI_BULK_SQLTOCBULKBUILDERTABLE_H
#define KOLVO_DSI_BULK_SQLTOCBULKBUILDERTABLE_H

#include "conversion/bulk/ISqlToCBulkConverter.h"
#include "support/AutoPtr.h"
#include "typeddata/TDWType.h"

namespace Kolvo
{
namespace Support
{
    class SqlCTypeMetadata;
    class SqlTypeMetadata;
}

namespace DSI
{
    class IConnection;

namespace Impl
{
    // Makes a new converter of its pair with the settings of the two
    // descriptions; the caller owns it. The connection is the factory's.
    typedef Support::AutoPtr<Support::ISqlToCBulkConverter> (*SqlToCBulkBuilder)(
        IConnection& in_connection,
        const Support::SqlTypeMetadata& in_sqlMetadata,
        const Support::SqlCTypeMetadata& in_cMetadata);

    constexpr int SQL_TO_C_BULK_TABLE_SIZE = Support::TDW_TYPE_COUNT;

    typedef SqlToCBulkBuilder SqlToCBulkBuilderTable[SQL_TO_C_BULK_TABLE_SIZE][SQL_TO_C_BULK_TABLE_SIZE];
}
}
}

#endif
