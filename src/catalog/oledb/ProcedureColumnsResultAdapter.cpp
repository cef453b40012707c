/*
 * Describes the procedure-columns rowset to the base class: five columns get another declared
 * type, and two of these also have their values converted.
 */
#include "catalog/oledb/ProcedureColumnsResultAdapter.h"

#include <sql.h>
#include <sqlext.h>

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        const ReplacementColumn REPLACEMENTS[] = {
            { 7, L"ORDINAL_POSITION", SQL_INTEGER, true, 1 },
            { 8, L"IS_NULLABLE", SQL_BIT, false, 0 },
            { 9, L"DATA_TYPE", SQL_SMALLINT, true, 0 },
            { 12, L"CHARACTER_OCTET_LENGTH", SQL_INTEGER, true, 0 },
            { 13, L"NUMERIC_PRECISION", SQL_INTEGER, true, 0 },
        };

        // Column 16 is the companion from which the sign of the data type is read. A converted
        // column must also appear among the replacements, because its new value has another type
        // than the raw one.
        const ConvertingSchemaResultAdapter::ConvertedColumn CONVERSIONS[] = {
            { 9, ConvertingSchemaResultAdapter::DBTYPE_CODE, 16 },
            { 8, ConvertingSchemaResultAdapter::YES_TEST, 0 },
        };
    }

    ProcedureColumnsResultAdapter::ProcedureColumnsResultAdapter() :
        ConvertingSchemaResultAdapter(
            REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]), CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0]))
    {
    }
}
}
