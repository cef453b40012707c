// What the ODBC layer asks about an SQLSTATE beyond the fixed table of
// diagnostic states: the ODBC 2.x SQLSTATE reported for an ODBC 3.x one, the
// class and subclass origins of SQLGetDiagField, and whether a diagnostic
// state is defined by ODBC rather than by ISO 9075. Constant data, built on
// first use and only read afterwards, so no lock is needed.
#ifndef KOLVO_ODBC_STATEUTILITIES_H
#define KOLVO_ODBC_STATEUTILITIES_H

#include "support/DiagState.h"
#include "support/SQLState.h"
#include "support/kolvo_wstring.h"

#include <cstddef>
#include <cstring>
#include <map>

namespace Kolvo
{
namespace ODBC
{
    class StateUtilities
    {
    public:
        // The text "ODBC 3.0" and the text "ISO 9075".
        static const Support::kolvo_wstring& ODBC_3_ORIGIN();
        static const Support::kolvo_wstring& ISO_9075_ORIGIN();

        // Counts of the tables, for the test that checks them.
        static constexpr size_t ODBC_2X_ENTRY_COUNT = 116;
        static constexpr size_t ODBC_SPECIFIC_STATE_COUNT = 33;

        // The process's one instance.
        static const StateUtilities& GetInstance();

        // The ODBC 3.x SQLSTATE of a state in 0 to 106.
        static Support::SQLState GetODBC3xState(Support::DiagState in_state);

        // The ODBC 2.x SQLSTATE reported for an ODBC 3.x SQLSTATE: its entry
        // in the table, else "01000" for class 01 and "S1000" for any other.
        static Support::SQLState ConvertODBC3xTo2xState(const Support::SQLState& in_state);
        Support::SQLState GetODBC2xStateFrom3xState(const Support::SQLState& in_state) const;

        // "ODBC 3.0" for class IM, else "ISO 9075".
        static const Support::kolvo_wstring& GetClassOrigin(const Support::SQLState& in_state);
        // "ODBC 3.0" for an ODBC-specific state, else (and outside 0 to 106)
        // "ISO 9075".
        static const Support::kolvo_wstring& GetSubclassOrigin(Support::DiagState in_state);
        static bool IsStateODBCSpecific(Support::DiagState in_state);

        size_t GetODBC2xEntryCount() const { return m_odbc2xStates.size(); }

    private:
        StateUtilities();

        StateUtilities(const StateUtilities&) = delete;
        StateUtilities& operator=(const StateUtilities&) = delete;

        // Orders SQLSTATEs on all eight bytes.
        struct SQLStateLess
        {
            bool operator()(const Support::SQLState& in_left, const Support::SQLState& in_right) const
            {
                return memcmp(in_left.c_str(), in_right.c_str(), 8) < 0;
            }
        };

        std::map<Support::SQLState, Support::SQLState, SQLStateLess> m_odbc2xStates;
        bool m_odbcSpecific[Support::DIAG_STATE_COUNT];
    };
}
}

#endif
