/*
 * Answers from constant tables how a diagnostic is reported: its SQLSTATE for an ODBC 2.x
 * application and the origin of its class and subclass. The constructor expands the short lists
 * below into one map from 3.x to 2.x SQLSTATEs and one flag per diagnostic state. The static
 * methods reach both through GetInstance, which builds them on the first call. Conversion and
 * class origin work on the SQLSTATE text, while subclass origin works on the diagnostic state, so
 * the two origins of one record are decided independently.
 */
#include "odbc/diagnostics/StateUtilities.h"

#include "support/Immortal.h"

#include <string>

namespace Kolvo
{
namespace ODBC
{
    using Support::DiagState;
    using Support::Immortal;
    using Support::SQLState;

    using Support::kolvo_wstring;

    // The text is built on the first call, so it can be used while other static objects are still
    // being set up. Callers get a reference to the same string each time.
    const kolvo_wstring& StateUtilities::ODBC_3_ORIGIN()
    {
        static const Immortal<kolvo_wstring> s_text([] { return new kolvo_wstring(L"ODBC 3.0"); });
        return *s_text;
    }

    const kolvo_wstring& StateUtilities::ISO_9075_ORIGIN()
    {
        static const Immortal<kolvo_wstring> s_text([] { return new kolvo_wstring(L"ISO 9075"); });
        return *s_text;
    }

    namespace
    {
        // These two serve both the lists below and the fallback for an SQLSTATE that no list
        // names.
        const char* const DEFAULT_WARNING_SQLSTATE = "01000";
        const char* const DEFAULT_ERROR_SQLSTATE = "S1000";

        // ODBC 3.x SQLSTATEs reported unchanged to an ODBC 2.x application.
        const char* const s_sameIn2x[] = {
            "01000", "01002", "01004", "01006", "01S00", "01S01", "01S02", "01S03", "01S04", "01S05", "07001",
            "07006", "08001", "08002", "08003", "08004", "08007", "08S01", "21000", "21S01", "21S02", "22001",
            "22003", "22005", "22008", "22012", "22026", "23000", "24000", "25000", "28000", "34000", "37000",
            "3C000", "40001", "42000", "70100", "IM007", "IM008", "IM009", "S1002", "S1094", "S1108", "S1T00",
        };

        // Reported as the general warning "01000".
        const char* const s_generalWarningIn2x[] = {
            "01001", "01003", "01007", "01S06", "01S07", "01S08", "01S09",
        };

        // Reported as the general error "S1000".
        const char* const s_generalErrorIn2x[] = {
            "07002", "07S01", "22002", "22007", "22015", "22018", "22019", "22025", "25S01", "25S02",
            "25S03", "3D000", "3F000", "40003", "44000", "HY000", "HY007", "HY013", "HY014", "HY016",
            "HY017", "HY018", "HY019", "HY020", "HY021", "HY024", "HYT00", "HYT01",
        };

        // Reported as "S1" followed by the last three characters.
        const char* const s_s1In2x[] = {
            "HY001", "HY003", "HY004", "HY008", "HY009", "HY010", "HY011", "HY012", "HY015", "HY090",
            "HY091", "HY092", "HY093", "HY095", "HY096", "HY097", "HY098", "HY099", "HY100", "HY101",
            "HY103", "HY104", "HY105", "HY106", "HY107", "HY109", "HY110", "HY111", "HYC00",
        };

        // Pairs that follow none of the rules above.
        const char* const s_otherIn2x[][2] = {
            { "07005", "24000" }, { "07009", "S1002" }, { "42S01", "S0001" }, { "42S02", "S0002" },
            { "42S11", "S0011" }, { "42S12", "S0012" }, { "42S21", "S0021" }, { "42S22", "S0022" },
        };

        // The diagnostic states that ODBC defines (subclass origin "ODBC 3.0").
        const DiagState s_odbcSpecificStates[] = {
            Support::DIAG_INVALID_CONN_STR_ATTR, Support::DIAG_ERROR_IN_ROW, Support::DIAG_OPT_VALUE_CHANGED,
            Support::DIAG_FETCH_BEFORE_FIRST_ROWSET, Support::DIAG_FRACTIONAL_TRUNC,
            Support::DIAG_INVALID_USE_OF_DEFAULT_PARAM, Support::DIAG_COMM_LINK_FAILURE,
            Support::DIAG_INSERT_VALUE_LIST_MISMATCH, Support::DIAG_DEGREE_MISMATCH,
            Support::DIAG_TRANSACTION_STATE_UNKNOWN, Support::DIAG_TRANSACTION_STILL_ACTIVE,
            Support::DIAG_TRANSACTION_ROLLED_BACK, Support::DIAG_TABLE_OR_VIEW_ALREADY_EXISTS,
            Support::DIAG_TABLE_OR_VIEW_NOT_FOUND, Support::DIAG_INDEX_ALREADY_EXISTS, Support::DIAG_INDEX_NOT_FOUND,
            Support::DIAG_COLUMN_ALREADY_EXISTS, Support::DIAG_COLUMN_NOT_FOUND, Support::DIAG_FUNC_TYPE_OUT_OF_RANGE,
            Support::DIAG_COLUMN_TYPE_OUT_OF_RANGE, Support::DIAG_SCOPE_TYPE_OUT_OF_RANGE,
            Support::DIAG_NULLABLE_TYPE_OUT_OF_RANGE, Support::DIAG_UNIQUENESS_OPT_OUT_OF_RANGE,
            Support::DIAG_ACCURACY_OPT_OUT_OF_RANGE, Support::DIAG_INVALID_PARAM_TYPE,
            Support::DIAG_ROW_VALUE_OUT_OF_RANGE, Support::DIAG_INVALID_CURSOR_POS,
            Support::DIAG_INVALID_DRIVER_COMPLETION, Support::DIAG_INVALID_BOOKMARK_VALUE,
            Support::DIAG_TIMEOUT_EXPIRED, Support::DIAG_CONN_TIMEOUT_EXPIRED, Support::DIAG_DIALOG_PROHIBITED,
            Support::DIAG_DIALOG_FAILED,
        };
        // Ties the list to the count in the header, so adding or removing a state means changing
        // both. It counts entries, so a state listed twice would still pass.
        static_assert(sizeof(s_odbcSpecificStates) / sizeof(s_odbcSpecificStates[0]) ==
                StateUtilities::ODBC_SPECIFIC_STATE_COUNT,
            "ODBC-specific states");

        SQLState Make(const char* in_text)
        {
            return SQLState::FromString(in_text);
        }

        // Guards the index into m_odbcSpecific, which has DIAG_STATE_COUNT elements.
        bool IsInRange(DiagState in_state)
        {
            return 0 <= in_state && in_state < Support::DIAG_STATE_COUNT;
        }
    }

    // The empty initializer sets every flag to false, so only the listed states need to be marked.
    // Nothing in here may call GetInstance or a method that uses it, because the instance is still
    // being built at this point.
    StateUtilities::StateUtilities() : m_odbcSpecific()
    {
        // Emplace keeps an existing entry, so a state named in two lists would follow the earlier
        // one and the map would be smaller than the sum of the lists: 44 + 7 + 28 + 29 + 8 = 116.
        for (const char* state : s_sameIn2x)
        {
            m_odbc2xStates.emplace(Make(state), Make(state));
        }
        for (const char* state : s_generalWarningIn2x)
        {
            m_odbc2xStates.emplace(Make(state), Make(DEFAULT_WARNING_SQLSTATE));
        }
        for (const char* state : s_generalErrorIn2x)
        {
            m_odbc2xStates.emplace(Make(state), Make(DEFAULT_ERROR_SQLSTATE));
        }
        for (const char* state : s_s1In2x)
        {
            // Skipping two characters drops the "HY": "HY001" becomes "S1001" and "HYC00" becomes
            // "S1C00".
            m_odbc2xStates.emplace(Make(state), Make((std::string("S1") + (state + 2)).c_str()));
        }
        for (const auto& pair : s_otherIn2x)
        {
            m_odbc2xStates.emplace(Make(pair[0]), Make(pair[1]));
        }
        for (DiagState state : s_odbcSpecificStates)
        {
            m_odbcSpecific[state] = true;
        }
    }

    // The language runs the initializer of a local static once, even when several threads make the
    // first call together; later calls only read the finished tables.
    const StateUtilities& StateUtilities::GetInstance()
    {
        static const Immortal<StateUtilities> s_instance([] { return new StateUtilities(); });
        return *s_instance;
    }

    // The state is not range-checked here, unlike in IsStateODBCSpecific, so the caller must pass
    // a valid one.
    SQLState StateUtilities::GetODBC3xState(DiagState in_state)
    {
        return SQLState(in_state);
    }

    SQLState StateUtilities::ConvertODBC3xTo2xState(const SQLState& in_state)
    {
        return GetInstance().GetODBC2xStateFrom3xState(in_state);
    }

    SQLState StateUtilities::GetODBC2xStateFrom3xState(const SQLState& in_state) const
    {
        // The map compares all eight bytes of an SQLSTATE, so a key is found only if the bytes
        // after its five characters match too.
        std::map<SQLState, SQLState, SQLStateLess>::const_iterator found = m_odbc2xStates.find(in_state);
        if (found != m_odbc2xStates.end())
        {
            return found->second;
        }
        // The fallback looks at the class alone: an unlisted "01S10" would give "01000" and an
        // unlisted "HY117" gives "S1000".
        const char* text = in_state.c_str();
        const bool isWarning = (text[0] == '0') && (text[1] == '1');
        return Make(isWarning ? DEFAULT_WARNING_SQLSTATE : DEFAULT_ERROR_SQLSTATE);
    }

    // Only the first two characters count, so a custom SQLSTATE is judged by its text like any
    // other.
    const kolvo_wstring& StateUtilities::GetClassOrigin(const SQLState& in_state)
    {
        const char* text = in_state.c_str();
        return ((text[0] == 'I') && (text[1] == 'M')) ? ODBC_3_ORIGIN() : ISO_9075_ORIGIN();
    }

    const kolvo_wstring& StateUtilities::GetSubclassOrigin(DiagState in_state)
    {
        return IsStateODBCSpecific(in_state) ? ODBC_3_ORIGIN() : ISO_9075_ORIGIN();
    }

    // The range test must come first, as it keeps a state outside the table from being used as an
    // index; such a state counts as not ODBC-specific. The ranking of diagnostic records relies on
    // this answer as well as the subclass origin.
    bool StateUtilities::IsStateODBCSpecific(DiagState in_state)
    {
        return IsInRange(in_state) && GetInstance().m_odbcSpecific[in_state];
    }
}
}
