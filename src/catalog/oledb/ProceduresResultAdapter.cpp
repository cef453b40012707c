/*
 * Shifts the procedure type by one through the base class; no column is replaced, as the value
 * stays a short.
 */
#include "catalog/oledb/ProceduresResultAdapter.h"

#include <sql.h>
#include <sqlext.h>

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        const ConvertingSchemaResultAdapter::ConvertedColumn CONVERSIONS[] = {
            { 3, ConvertingSchemaResultAdapter::PROCEDURE_TYPE, 0 },
        };
    }

    ProceduresResultAdapter::ProceduresResultAdapter() :
        ConvertingSchemaResultAdapter(nullptr, 0, CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0]))
    {
    }
}
}
