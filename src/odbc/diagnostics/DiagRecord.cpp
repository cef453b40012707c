/*
 * Fills the diagnostic records of a handle and defines the order in which they are reported.
 * InitializeRecord fills a record, GetSqlStateRank derives its rank, and RecordCompare orders two
 * records by the rank already stored in them. Filling leaves the old rank in place, so the rank
 * must be updated after a refill and before a sort.
 */
#include "odbc/diagnostics/DiagRecord.h"

#include "odbc/diagnostics/StateUtilities.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        bool IsTransactionState(DiagState in_state)
        {
            switch (in_state)
            {
                case DIAG_CONN_FAILURE_DURING_TRANSACTION:
                case DIAG_INVALID_TRANSACTION_STATE:
                case DIAG_TRANSACTION_STATE_UNKNOWN:
                case DIAG_TRANSACTION_STILL_ACTIVE:
                case DIAG_TRANSACTION_ROLLED_BACK:
                case DIAG_SERIALIZATION_FAILURE:
                case DIAG_ROLLBACK_INTEGRITY_CONSTRAINT_VIOLATION:
                case DIAG_STMT_COMPLETION_UNKNOWN:
                case DIAG_INVALID_TRANSACTION_OPCODE:
                    return true;
                default:
                    return false;
            }
        }
    }

    // Points m_text at the record's own empty text, so GetText is valid before the first fill.
    DiagRecord::DiagRecord() :
        m_ownText(L""),
        m_text(&m_ownText),
        m_rowNumber(-1),
        m_columnNumber(-1),
        m_state(DIAG_GENERAL_WARNING),
        m_rank(0),
        m_nativeErrorCode(0)
    {
    }

    void DiagRecord::InitializeRecord(
        int64_t in_rowNumber,
        int32_t in_columnNumber,
        DiagState in_state,
        const SQLState& in_sqlState,
        int32_t in_nativeErrorCode,
        const kolvo_wstring* in_text,
        bool in_copyText)
    {
        m_rowNumber = in_rowNumber;
        m_columnNumber = in_columnNumber;
        m_state = in_state;
        m_sqlState = in_sqlState;
        m_nativeErrorCode = in_nativeErrorCode;
        // Both branches set m_text, because a reused record may still point to the other kind of
        // text.
        if (in_copyText)
        {
            m_ownText = *in_text;
            m_text = &m_ownText;
        }
        else
        {
            m_text = in_text;
        }
    }

    int32_t DiagRecord::GetSqlStateRank(const DiagRecord& in_record)
    {
        // The class comes from the SQLSTATE text, the other two tests from the diagnostic state.
        // Outside classes 01 and 02, DIAG_TRANSACTION_ROLLED_BACK gives 250 and
        // DIAG_SERIALIZATION_FAILURE 251, as only the first is listed as ODBC-specific.
        const char* sqlState = in_record.m_sqlState.c_str();
        const int32_t isoDefined = StateUtilities::IsStateODBCSpecific(in_record.m_state) ? 0 : 1;
        if (sqlState[0] == '0' && sqlState[1] == '2')
        {
            return 100;
        }
        if (sqlState[0] == '0' && sqlState[1] == '1')
        {
            return isoDefined;
        }
        return (IsTransactionState(in_record.m_state) ? 250 : 200) + isoDefined;
    }

    bool DiagRecord::RecordCompare(const DiagRecord& in_left, const DiagRecord& in_right)
    {
        if (in_left.m_rowNumber != in_right.m_rowNumber)
        {
            return in_left.m_rowNumber < in_right.m_rowNumber;
        }
        // Equal ranks give false both ways, as a sort requires; the column plays no part.
        return in_left.m_rank > in_right.m_rank;
    }
}
}
