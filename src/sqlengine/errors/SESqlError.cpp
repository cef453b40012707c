/*
 * Builds the error table by expanding one list macro, and fills an SESqlError with the state and
 * key of its type's row. Both constructors end in Init.
 */
#include "sqlengine/errors/SESqlError.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("sqlengine/errors/SESqlError");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
#define KOLVO_SE_SQL_ERROR_ROW(name, state, key) {name, state, key},
    const SESqlError::Row SESqlError::s_errorTable[SE_SQL_ERROR_TYPE_COUNT] = {
        KOLVO_SE_SQL_ERRORS(KOLVO_SE_SQL_ERROR_ROW)
    };
#undef KOLVO_SE_SQL_ERROR_ROW

    // Adding or removing a list entry means changing this number too.
    static_assert(SE_SQL_ERROR_TYPE_COUNT == 138, "138 SQL engine error types");

    SESqlError::SESqlError(SESqlErrorType in_type) : SESqlError(in_type, -1, -1)
    {
    }

    SESqlError::SESqlError(SESqlErrorType in_type, int64_t in_rowNum, int32_t in_colNum) :
        m_diagState(DIAG_INVALID),
        m_rowNum(in_rowNum),
        m_colNum(in_colNum)
    {
        Init(in_type);
    }

    void SESqlError::Init(SESqlErrorType in_type)
    {
        // The type is used directly as the row index, so rows must follow the enumeration's order.
        m_diagState = s_errorTable[in_type].m_diagState;
        // Keys are ASCII: read them the same whatever the application encoding.
        m_msgKey.SetFromUTF8(s_errorTable[in_type].m_msgKey, -3);
    }
}
}
