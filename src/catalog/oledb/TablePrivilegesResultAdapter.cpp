/*
 * Sets up the table-privileges rowset with two tables handed to the converting base class: one
 * gives the new column, the other the way its value is made.
 */
#include "catalog/oledb/TablePrivilegesResultAdapter.h"

#include <sql.h>
#include <sqlext.h>

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // Both tables count columns from 0, so 6 is the seventh.
        const ReplacementColumn REPLACEMENTS[] = {
            { 6, L"IS_GRANTABLE", SQL_BIT, false, 0 },
        };

        const ConvertingSchemaResultAdapter::ConvertedColumn CONVERSIONS[] = {
            { 6, ConvertingSchemaResultAdapter::YES_TEST, 0 },
        };
    }

    TablePrivilegesResultAdapter::TablePrivilegesResultAdapter() :
        ConvertingSchemaResultAdapter(
            REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]), CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0]))
    {
    }
}
}
