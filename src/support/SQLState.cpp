#include "support/SQLState.h"

#include "support/NarrowStringUtilities.h"

#include <cstring>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const char* const SQL_STATES[] = {
#define KOLVO_DIAG_SQLSTATE(name, sqlState) sqlState,
            KOLVO_DIAG_STATES(KOLVO_DIAG_SQLSTATE)
#undef KOLVO_DIAG_SQLSTATE
        };
        static_assert(sizeof(SQL_STATES) / sizeof(SQL_STATES[0]) == 107, "107 diagnostic states");
    }

    const char* GetDiagStateSqlState(int in_state)
    {
        if (in_state < 0 || in_state >= DIAG_STATE_COUNT)
        {
            return nullptr;
        }
        return SQL_STATES[in_state];
    }

    SQLState::SQLState()
    {
        Clear();
    }

    SQLState::SQLState(DiagState in_state)
    {
        Clear();
        const char* code = GetDiagStateSqlState(in_state);
        if (code != nullptr)
        {
            memcpy(m_chars, code, 5);
        }
    }

    SQLState SQLState::FromString(std::string in_text)
    {
        LTrim(in_text);
        RTrim(in_text);
        SQLState result;
        memcpy(result.m_chars, "00000", 5);
        memcpy(result.m_chars, in_text.data(), in_text.size() < 5 ? in_text.size() : 5);
        return result;
    }

    void SQLState::Clear()
    {
        memset(m_chars, 0, sizeof(m_chars));
    }

    bool SQLState::IsSet() const
    {
        for (char c : m_chars)
        {
            if (c != 0)
            {
                return true;
            }
        }
        return false;
    }

    bool SQLState::operator==(const SQLState& in_other) const
    {
        return memcmp(m_chars, in_other.m_chars, sizeof(m_chars)) == 0;
    }
}
}
