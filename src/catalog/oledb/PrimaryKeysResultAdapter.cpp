/*
 * Changes only the declared type of column 6; with no conversions, every value is read directly
 * from the catalog result.
 */
#include "catalog/oledb/PrimaryKeysResultAdapter.h"

#include <sql.h>
#include <sqlext.h>

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        const ReplacementColumn REPLACEMENTS[] = {
            { 6, L"ORDINAL", SQL_INTEGER, true, 0 },
        };
    }

    PrimaryKeysResultAdapter::PrimaryKeysResultAdapter() :
        ConvertingSchemaResultAdapter(REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]), nullptr, 0)
    {
    }
}
}
