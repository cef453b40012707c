// Five SQLSTATE characters in eight bytes; all zero means "not set".
#ifndef KOLVO_SUPPORT_SQLSTATE_H
#define KOLVO_SUPPORT_SQLSTATE_H

#include "support/DiagState.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    class SQLState
    {
    public:
        // Not set.
        SQLState();

        // The SQLSTATE of a state in 0 to 106; any other state gives "not set".
        explicit SQLState(DiagState in_state);

        // Blanks trimmed at both ends, then at most five characters over
        // "00000": "01" gives "01000", "" gives "00000" (which is set).
        static SQLState FromString(std::string in_text);

        void Clear();
        bool IsSet() const;
        const char* c_str() const { return m_chars; }

        bool operator==(const SQLState& in_other) const;
        bool operator!=(const SQLState& in_other) const { return !(*this == in_other); }

    private:
        char m_chars[8];
    };
}
}

#endif
