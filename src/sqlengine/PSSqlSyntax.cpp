/*
 * Defines the accessor functions for the constants in KOLVO_PS_SQL_SYNTAX_CONSTANTS.
 */
#include "sqlengine/PSSqlSyntax.h"

#include "sqlengine/SEConstantTable.h"

namespace Kolvo
{
namespace SQLEngine
{
    KOLVO_SE_DEFINE_CONSTANTS(KOLVO_PS_SQL_SYNTAX_CONSTANTS)
}
}
