/*
 * Declares an unsigned ORDINAL and has the base class turn the two numeric referential rules into
 * words.
 */
#include "catalog/oledb/ForeignKeysResultAdapter.h"

#include <sql.h>
#include <sqlext.h>

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // The rule columns must be declared as text because RULE_WORD writes wide characters.
        // ORDINAL has no conversion, so its value is the result's own.
        const ReplacementColumn REPLACEMENTS[] = {
            { 12, L"ORDINAL", SQL_INTEGER, true, 0 },
            { 13, L"UPDATE_RULE", SQL_WVARCHAR, false, 1 },
            { 14, L"DELETE_RULE", SQL_WVARCHAR, false, 1 },
        };

        const ConvertingSchemaResultAdapter::ConvertedColumn CONVERSIONS[] = {
            { 13, ConvertingSchemaResultAdapter::RULE_WORD, 0 },
            { 14, ConvertingSchemaResultAdapter::RULE_WORD, 0 },
        };
    }

    ForeignKeysResultAdapter::ForeignKeysResultAdapter() :
        ConvertingSchemaResultAdapter(
            REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]), CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0]))
    {
    }
}
}
