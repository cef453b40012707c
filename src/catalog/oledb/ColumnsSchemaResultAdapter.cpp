/*
 * Describes, as two tables for the base class, how the columns rowset differs from the catalog
 * result. Replaced columns without a conversion, such as ORDINAL_POSITION, change only their
 * declared type.
 */
#include "catalog/oledb/ColumnsSchemaResultAdapter.h"

#include <sql.h>
#include <sqlext.h>

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        const ReplacementColumn REPLACEMENTS[] = {
            { 6, L"ORDINAL_POSITION", SQL_INTEGER, true, 1 },
            { 10, L"IS_NULLABLE", SQL_BIT, false, 0 },
            { 11, L"DATA_TYPE", SQL_SMALLINT, true, 0 },
            { 14, L"CHARACTER_OCTET_LENGTH", SQL_INTEGER, true, 1 },
            { 15, L"NUMERIC_PRECISION", SQL_SMALLINT, true, 1 },
        };

        // The third number is the companion column, here 28, which tells whether the type is
        // unsigned; YES_TEST ignores it. Entries are found by column number, so their order does
        // not matter.
        const ConvertingSchemaResultAdapter::ConvertedColumn CONVERSIONS[] = {
            { 11, ConvertingSchemaResultAdapter::DBTYPE_CODE, 28 },
            { 10, ConvertingSchemaResultAdapter::YES_TEST, 0 },
        };
    }

    ColumnsSchemaResultAdapter::ColumnsSchemaResultAdapter() :
        ConvertingSchemaResultAdapter(
            REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]), CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0]))
    {
    }
}
}
