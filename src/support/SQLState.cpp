/*
 * Fills and compares the five-character code; each way of building one zeroes all eight bytes
 * first, which leaves c_str() terminated and lets IsSet and operator== look at the whole buffer.
 */
#include "support/SQLState.h"

#include "support/NarrowStringUtilities.h"

#include <cstring>

namespace Kolvo
{
namespace Support
{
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
            // Copies no terminator: the zeros from Clear() behind the five characters serve as
            // one.
            memcpy(m_chars, code, 5);
        }
    }

    SQLState SQLState::FromString(std::string in_text)
    {
        LTrim(in_text);
        RTrim(in_text);
        SQLState result;
        memcpy(result.m_chars, "00000", 5);
        // "HY" gives "HY000", and "42S02x" is cut to "42S02".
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
