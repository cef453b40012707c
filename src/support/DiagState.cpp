/*
 * Maps a diagnostic state to its SQLSTATE text by indexing a table expanded from
 * KOLVO_DIAG_STATES, and answers null for a number below 0 or from DIAG_STATE_COUNT up.
 */
#include "support/DiagState.h"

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
}
}
