/*
 * Expands the error list into the table and builds each SupportError by copying the state and key
 * from the row its type indexes.
 */
#include "support/SupportError.h"

namespace Kolvo
{
namespace Support
{
#define KOLVO_SUPPORT_ERROR_ROW(name, state, key) {name, state, key},
    const SupportError::Row SupportError::s_errorTable[SUPPORT_ERROR_TYPE_COUNT] = {
        KOLVO_SUPPORT_ERRORS(KOLVO_SUPPORT_ERROR_ROW)
    };
#undef KOLVO_SUPPORT_ERROR_ROW

    // Adding or removing a type in the list means changing this number too.
    static_assert(SUPPORT_ERROR_TYPE_COUNT == 72, "72 support error types");

    SupportError::SupportError(SupportErrorType in_type) : SupportError(in_type, -1, -1)
    {
    }

    SupportError::SupportError(SupportErrorType in_type, long long in_rowNum, int in_colNum) :
        m_diagState(s_errorTable[in_type].m_diagState),
        m_rowNum(in_rowNum),
        m_colNum(in_colNum)
    {
        // Keys are ASCII: read them the same whatever the application encoding.
        m_msgKey.SetFromUTF8(s_errorTable[in_type].m_msgKey, -3);
    }

    // in_type must name a real row; SUPPORT_ERROR_TYPE_COUNT is already one past the end.
    void SupportError::Init(SupportErrorType in_type)
    {
        m_diagState = s_errorTable[in_type].m_diagState;
        m_msgKey.SetFromUTF8(s_errorTable[in_type].m_msgKey, -3);
    }
}
}
