/*
 * Supplies the tables that make the base class declare column 9 as a bit and fill it from its
 * "YES" text.
 */
#include "catalog/oledb/ColumnPrivilegesResultAdapter.h"

#include <sql.h>
#include <sqlext.h>

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        const ReplacementColumn REPLACEMENTS[] = {
            { 9, L"IS_GRANTABLE", SQL_BIT, false, 0 },
        };

        // Must name the same column as the replacement above, or the declared type and the
        // delivered value would no longer agree.
        const ConvertingSchemaResultAdapter::ConvertedColumn CONVERSIONS[] = {
            { 9, ConvertingSchemaResultAdapter::YES_TEST, 0 },
        };
    }

    ColumnPrivilegesResultAdapter::ColumnPrivilegesResultAdapter() :
        ConvertingSchemaResultAdapter(
            REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]), CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0]))
    {
    }
}
}
