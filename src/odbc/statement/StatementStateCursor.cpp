/*
 * Implements what the open-cursor states share: fetching, reading columns and the ways a cursor
 * ends. Fetches run through NoteInterruption, which sets a mark when a cancel or timeout cuts them
 * short; successive states of one cursor share that mark. Calls that would execute or prepare anew
 * check it in AfterInterruptedFetch: without it they are refused because the cursor is open, with
 * it the cursor is closed and the call runs on the state beneath. CloseCursorState picks that
 * state, StatementState3 after SQLPrepare and StatementState1 otherwise.
 */
#include "odbc/statement/StatementStateCursor.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IStatement.h"
#include "odbc/attributes/Attributes.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/querymanager/QueryManager.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementState1.h"
#include "odbc/statement/StatementState3.h"
#include "odbc/statement/StatementState4.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "platform/StepUtilities.h"
#include "support/AttributeData.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCDataPool.h"
#include "typeddata/SqlCTypeMetadata.h"

#include <sqlext.h>

#include <optional>

KOLVO_TRACE_FILE("odbc/statement/StatementStateCursor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "StatementStateCursor";

        // The ARD's own lock for a statement call, unless the ARD is owned by
        // the statement's API lock, which the call holds and which every
        // descriptor call on it takes first.
        void LockARD(std::optional<CriticalSectionGuard>& io_guard, AppDescriptor* in_ard, Statement* in_statement)
        {
            if (in_ard->GetOwnerLock() != in_statement->GetCriticalSection())
            {
                // The optional belongs to the caller, so the lock is held until the caller's scope
                // ends and not just until this function returns.
                io_guard.emplace(in_ard->GetCriticalSection());
            }
        }
    }

    // Starts a new cursor with the mark at 0, meaning that no execution may close it yet.
    StatementStateCursor::StatementStateCursor(Statement* in_statement) :
        StatementStateCursor(in_statement, std::make_shared<std::atomic<uint64_t>>(0))
    {
    }

    // Copies the shared pointer and not the number, so a mark set through either state object is
    // seen by both.
    StatementStateCursor::StatementStateCursor(Statement* in_statement, const StatementStateCursor& in_sameCursor) :
        StatementStateCursor(in_statement, in_sameCursor.m_executionClosesCursor)
    {
    }

    // Both public constructors end here. The holder taken from the connection's pool serves
    // SQLGetData calls that name no concrete C type; the destructor gives it back.
    StatementStateCursor::StatementStateCursor(Statement* in_statement, std::shared_ptr<std::atomic<uint64_t>> in_executionClosesCursor) :
        StatementState(in_statement),
        m_cData(in_statement->GetParentConnection()->GetDSIConnection()->GetSqlCDataPool()->Get(SQL_C_DEFAULT)),
        m_executionClosesCursor(std::move(in_executionClosesCursor))
    {
    }

    // Reaches the pool through the statement and its connection, so both must outlive the state.
    StatementStateCursor::~StatementStateCursor()
    {
        SqlCDataPool* pool = m_statement->GetParentConnection()->GetDSIConnection()->GetSqlCDataPool();
        pool->Release(std::move(m_cData));
        for (TypedHolder& typed : m_typedData)
        {
            pool->Release(std::move(typed.m_holder));
        }
    }

    // Keeps one holder for each C type: the first SQLGetData with SQL_C_LONG takes one from the
    // pool, and later calls with that type find it again. The holder stays owned by m_typedData,
    // so callers must not release it.
    SqlCData* StatementStateCursor::HolderOfType(SQLSMALLINT in_cType)
    {
        for (const TypedHolder& typed : m_typedData)
        {
            if (typed.m_cType == in_cType)
            {
                return typed.m_holder.Get();
            }
        }
        // Room is made before a holder is taken from the pool. If the allocation fails, no holder
        // is out of the pool yet that could be lost.
        m_typedData.reserve(m_typedData.size() + 1);
        m_typedData.push_back(
            TypedHolder{ in_cType, m_statement->GetParentConnection()->GetDSIConnection()->GetSqlCDataPool()->Get(in_cType) });
        return m_typedData.back().m_holder.Get();
    }

    bool StatementStateCursor::HasCursor()
    {
        return true;
    }

    // Merges the marks of several callers into one number. From 0, a mark by call 5 gives 5 and a
    // second one by 5 leaves it at 5, but one by call 7 turns it into MARKED_BY_MORE, which stands
    // for no single caller.
    void StatementStateCursor::MarkForNextExecution(uint64_t in_by) noexcept
    {
        uint64_t marked = m_executionClosesCursor->load();
        // A failed exchange loads the current number into marked, so the new value is worked out
        // again from what another thread has just stored. The weak form may also fail without
        // cause, which the loop absorbs.
        while (!m_executionClosesCursor->compare_exchange_weak(marked, ((marked == 0) || (marked == in_by)) ? in_by : MARKED_BY_MORE))
        {
        }
    }

    // A call does not count its own mark: with the mark at 5, call 5 gets false and call 7 gets
    // true. At 0 the answer is false for everyone.
    bool StatementStateCursor::ExecutionClosesCursor(uint64_t in_call) const
    {
        const uint64_t marked = m_executionClosesCursor->load();
        return (marked != 0) && (marked != in_call);
    }

    void StatementStateCursor::EndCancelledFetch() noexcept
    {
        // Wherever the cancel met the fetch, even at its entry.
        MarkForNextExecution();
        // The manager may be absent, which is no error here, so it is tested and not demanded
        // through GetRequiredQueryManager.
        if (QueryManager* manager = m_statement->GetQueryManager())
        {
            manager->EndCancelledFetch();
        }
    }

    // Finds the state for a call with new text that ended before its work began. An empty result
    // means that the state stays, which is the case unless something other than this call has
    // marked the cursor.
    AutoPtr<StatementState> StatementStateCursor::AfterTextCallEndedEarly(uint64_t in_call)
    {
        if (!ExecutionClosesCursor(in_call))
        {
            return AutoPtr<StatementState>();
        }
        AutoPtr<StatementState> closed = CloseCursorState();
        AutoPtr<StatementState> next = closed->AfterTextCallEndedEarly(in_call);
        // The closed state may want to step back further, and then its answer wins; otherwise the
        // closed state itself is the next one.
        return next.IsNull() ? std::move(closed) : std::move(next);
    }

    // Closes the cursor and returns the state beneath it without putting it in place. The caller
    // must pass the result on, because the cursor is gone by then.
    AutoPtr<StatementState> StatementStateCursor::CloseCursorState()
    {
        GetRequiredQueryManager()->CloseCursor();
        // A prepared statement keeps its query manager for the next SQLExecute; after a direct
        // execution the manager is released.
        if (m_statement->GetPreparedBySQLPrepare())
        {
            m_statement->GetAttributes()->RevertToSavedSettings();
            return AutoPtr<StatementState>(new StatementState3(m_statement));
        }
        m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
        m_statement->GetAttributes()->RevertToSavedSettings();
        return AutoPtr<StatementState>(new StatementState1(m_statement));
    }

    // Runs a fetch and watches for a cancel, a statement timeout or a connection timeout. Each of
    // these marks the cursor, so that a later execution may close it; other errors leave the mark
    // alone. The exception goes on to the caller either way.
    template <typename Fetch>
    SQLRETURN StatementStateCursor::NoteInterruption(Fetch in_fetch)
    {
        try
        {
            return in_fetch();
        }
        catch (const ErrorException& e)
        {
            // An exception with a custom state is treated as a general error, which matches none
            // of the three states tested next.
            const DiagState state = e.HasCustomState() ? DIAG_GENERAL_ERROR : e.GetStateKey();
            if ((state == DIAG_OPERATION_CANCELED) || (state == DIAG_TIMEOUT_EXPIRED) || (state == DIAG_CONN_TIMEOUT_EXPIRED))
            {
                MarkForNextExecution();
            }
            throw;
        }
    }

    // Runs a call that needs the cursor out of the way, on the state that remains after closing
    // it. Once the cursor is closed, errors are posted and returned as SQL_ERROR with a next state
    // instead of being thrown, since an exception could not carry the new state. in_replacesText
    // is true for the callers that bring new work and false for SQLExecute.
    template <typename Call>
    StateResult StatementStateCursor::AfterInterruptedFetch(const char* in_function, bool in_replacesText, Call in_call)
    {
        // The number of this very call: a cancel aimed at it alone must not let it close the
        // cursor.
        const uint64_t call = m_statement->GetCallInside();
        if (!ExecutionClosesCursor(call))
        {
            RefuseCursorState();
        }
        // From here on each way out has to hand over a next state.
        AutoPtr<StatementState> closed = CloseCursorState();
        StepUtilities::SendStepMessage("BeginWork_AfterInterruptedFetch");
        try
        {
            m_statement->BeginWork();
        }
        catch (...)
        {
            // Ended by its cancel before its work: as its failure on the
            // closed cursor would have left the statement.
            m_statement->PostCurrentException(CLASS_NAME, in_function);
            // SQLExecute brings no new text, so it falls back to the closed state as it is; the
            // others let that state decide whether to step back further.
            AutoPtr<StatementState> failed = in_replacesText ? closed->AfterTextCallEndedEarly(call) : AutoPtr<StatementState>();
            return Next(failed.IsNull() ? std::move(closed) : std::move(failed), SQL_ERROR);
        }
        try
        {
            StateResult outcome = in_call(*closed);
            // Null means that the call kept the state it ran on. That state is the local one here,
            // so it must be handed out, or the statement would remain on the state of a closed
            // cursor.
            if (outcome.m_next.IsNull())
            {
                outcome.m_next = std::move(closed);
            }
            return outcome;
        }
        catch (...)
        {
            // The cursor is closed whatever the call did.
            m_statement->PostCurrentException(CLASS_NAME, in_function);
            return Next(std::move(closed), SQL_ERROR);
        }
    }

    // SQLFetch comes here too, as SQL_FETCH_NEXT with offset 0. The rowset size is read from the
    // ARD, the status array and the processed-rows pointer from the IRD.
    SQLRETURN StatementStateCursor::DoFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset)
    {
        return NoteInterruption([&]() {
            QueryManager* manager = GetRequiredQueryManager();
            AppDescriptor* ard = m_statement->GetARD();
            const DescriptorHeader& irdHeader = m_statement->GetIRD()->GetHeader();
            std::optional<CriticalSectionGuard> guard;
            // Taken before the ARD's header is read and held until FetchRowset returns, so the
            // descriptor cannot change in between.
            LockARD(guard, ard, m_statement);
            return manager->FetchRowset(
                in_fetchOrientation, in_fetchOffset, ard->GetHeader().m_arraySize, irdHeader.m_arrayStatusPtr, irdHeader.m_rowsProcessedPtr);
        });
    }

    // Takes the rowset size from the statement attribute, and the status array and row count from
    // the caller's arguments, where DoFetchScroll uses the descriptor headers.
    SQLRETURN StatementStateCursor::DoExtendedFetch(
        SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus)
    {
        return NoteInterruption([&]() {
            QueryManager* manager = GetRequiredQueryManager();
            const uint64_t rowsetSize = m_statement->GetAttributes()->GetNumber(SQL_ROWSET_SIZE);
            AppDescriptor* ard = m_statement->GetARD();
            std::optional<CriticalSectionGuard> guard;
            LockARD(guard, ard, m_statement);
            // Gives FetchRowset a valid target even if the caller passed null. The caller's count
            // is written only when the fetch did not throw.
            SQLULEN fetched = 0;
            const SQLRETURN result =
                manager->FetchRowset(static_cast<SQLSMALLINT>(in_fetchOrientation), in_fetchOffset, rowsetSize, out_rowStatus, &fetched);
            if (out_rowCount != nullptr)
            {
                *out_rowCount = fetched;
            }
            return result;
        });
    }

    // Distinguishes three cases. With a call in progress the cursor is marked and the base deals
    // with the cancel. On an idle statement an ODBC 2 application gets its cursor closed, while
    // any other keeps it open but marked. An empty result means that the state stays.
    AutoPtr<StatementState> StatementStateCursor::SQLCancel(CancelReach in_reach, uint64_t in_call)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLCancel");
        if (in_reach != CancelReach::NO_CALL)
        {
            // The manager may take it for a close whatever the call makes of
            // it, wherever the cancel met the call. The call itself, an
            // execution refused on the open cursor, leaves the cursor to the
            // next one.
            MarkForNextExecution(in_call);
            return StatementState::SQLCancel(in_reach, in_call);
        }
        EnvironmentAttributes* environment = m_statement->GetParentConnection()->GetParentEnvironment()->GetAttributes();
        // ODBC 2 defines a cancel on an idle statement as a close, and the warning tells the
        // application that its cursor is gone.
        if (AttributeUtilities::ToUInt64(environment->GetAttribute(SQL_ATTR_ODBC_VERSION)) == SQL_OV_ODBC2)
        {
            m_statement->GetDiagManager().PostWarning(DIAG_CANCEL_TREATED_AS_CLOSE, ODBC_ERROR, kolvo_wstring(L"CancelTreatedAsCloseWarn"), -1, -1);
            return CloseCursorState();
        }
        MarkForNextExecution();
        return AutoPtr<StatementState>();
    }

    AutoPtr<StatementState> StatementStateCursor::SQLCloseCursor()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLCloseCursor");
        return CloseCursorState();
    }

    void StatementStateCursor::SQLColAttributeW(
        SQLUSMALLINT in_columnNumber,
        SQLUSMALLINT in_fieldIdentifier,
        SQLPOINTER out_characterAttribute,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_stringLength,
        SQLLEN* out_numericAttribute)
    {
        DoColAttributeAllFields(in_columnNumber, in_fieldIdentifier, out_characterAttribute, in_bufferLength, out_stringLength, out_numericAttribute);
    }

    // The completion type decides, through GetCursorBehavior, whether the cursor is deleted,
    // closed or left open.
    StateResult StatementStateCursor::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "EndTransaction");
        const uint16_t behavior = GetCursorBehavior(in_completionType);
        if (behavior == SQL_CB_DELETE)
        {
            GetRequiredQueryManager()->CloseCursor();
            // Chosen even after SQLPrepare: deleting takes the prepared statement along, so the
            // application has to prepare again.
            return Next(new StatementState1(m_statement), SQL_SUCCESS);
        }
        if (behavior == SQL_CB_CLOSE)
        {
            GetRequiredQueryManager()->CloseCursor();
            // The flag outranks the prepared check: true gives StatementState4 for prepared and
            // direct statements alike, and only false goes on to choose between StatementState3
            // and StatementState1.
            if (in_flag)
            {
                return Next(new StatementState4(m_statement), SQL_SUCCESS);
            }
            if (m_statement->GetPreparedBySQLPrepare())
            {
                return Next(new StatementState3(m_statement), SQL_SUCCESS);
            }
            return Next(new StatementState1(m_statement), SQL_SUCCESS);
        }
        return Keep(SQL_SUCCESS);
    }

    StateResult StatementStateCursor::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLExecDirectW");
        // Capturing by reference is fine because the lambda runs before AfterInterruptedFetch
        // returns.
        return AfterInterruptedFetch("SQLExecDirectW", true, [&](StatementState& in_closed) { return in_closed.SQLExecDirectW(in_text, in_length); });
    }

    StateResult StatementStateCursor::SQLExecute()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLExecute");
        // Tested before the mark, so a directly executed statement gets a sequence error and keeps
        // its cursor even when the mark is set.
        if (m_statement->GetPreparedBySQLPrepare())
        {
            return AfterInterruptedFetch("SQLExecute", false, [](StatementState& in_closed) { return in_closed.SQLExecute(); });
        }
        RefuseSequence();
    }

    AutoPtr<StatementState> StatementStateCursor::SQLFreeStmt(SQLUSMALLINT in_option)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFreeStmt");
        // Only closing changes the state; the other options go to the base with the cursor still
        // open.
        if (in_option == SQL_CLOSE)
        {
            return CloseCursorState();
        }
        return StatementState::SQLFreeStmt(in_option);
    }

    // Sets up a holder that describes the caller's buffer and has the query manager fill it from
    // the column. SQL_ARD_TYPE and SQL_C_DEFAULT share one holder that can take details from the
    // ARD record, while a concrete type gets the holder kept for it.
    StateResult StatementStateCursor::SQLGetData(
        SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetData");
        QueryManager* manager = GetRequiredQueryManager();
        SqlCData* holder = nullptr;
        if (in_targetType == SQL_ARD_TYPE || in_targetType == SQL_C_DEFAULT)
        {
            holder = m_cData.Get();
            AppDescriptor* ard = m_statement->GetARD();
            std::optional<CriticalSectionGuard> guard;
            // This guard ends with the block, once the record's values are copied, so it is no
            // longer held during GetData.
            LockARD(guard, ard, m_statement);
            // Asking first lets a column without a record yield null instead of a default record.
            const AppDescriptorRecord* record = ard->DynamicHasRecord(in_columnNumber) ? ard->GetRecordOrDefault(in_columnNumber) : nullptr;
            if (in_targetType == SQL_ARD_TYPE)
            {
                // SQL_ARD_TYPE takes its C type from the record, so it cannot do without one. For
                // SQL_C_DEFAULT a missing record just means that no length, precision or scale is
                // copied.
                if (record == nullptr)
                {
                    Refuse(DIAG_INVALID_DSCPTR_INDEX, L"InvalidDescIndex");
                }
                holder->SetSqlCType(record->GetCData()->GetMetadata()->GetCType());
            }
            else
            {
                holder->SetSqlCType(SQL_C_DEFAULT);
            }
            if (record != nullptr)
            {
                const SqlCTypeMetadata* bound = record->GetCData()->GetMetadata();
                SqlCTypeMetadata* meta = holder->GetMetadata();
                meta->SetLengthOrIntervalPrecision(bound->GetLengthOrIntervalPrecision());
                meta->SetPrecision(bound->GetPrecision());
                meta->SetScale(bound->GetScale());
            }
        }
        else
        {
            holder = HolderOfType(in_targetType);
            // The holder may come from an earlier call, so its type, data pointer and octet length
            // are set anew each time.
            holder->SetSqlCType(in_targetType);
            // For character types the length follows the buffer: a buffer length of 100 sets both
            // the length here and the octet length below to 100.
            if (in_targetType == SQL_C_CHAR || in_targetType == SQL_C_WCHAR)
            {
                holder->GetMetadata()->SetLengthOrIntervalPrecision(static_cast<unsigned long long>(in_bufferLength));
            }
        }
        // The holder points at the caller's own buffer, which therefore has to stay valid until
        // GetData returns.
        holder->SetData(static_cast<unsigned char*>(out_value));
        holder->GetMetadata()->SetOctetLength(in_bufferLength);
        manager->GetData(in_columnNumber, holder, out_indicator);
        return Keep(SQL_SUCCESS);
    }

    void StatementStateCursor::SQLGetStmtAttrW(
        SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetStmtAttrW");
        if (in_attribute != SQL_ATTR_ROW_NUMBER)
        {
            StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
            return;
        }
        // Wrapped as attribute data so that ExtractAttrData can write it out; the AutoPtr frees
        // the wrapper afterwards.
        AutoPtr<AttributeData> row(AttributeData::MakeNewUIntNativeAttributeData(GetRequiredQueryManager()->GetCursorRow()));
        Attributes::ExtractAttrData(&m_statement->GetDiagManager(), *row, in_bufferLength, out_value, out_stringLength);
    }

    StateResult StatementStateCursor::SQLMoreResults()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLMoreResults");
        return DoMoreResults(true);
    }

    StateResult StatementStateCursor::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLPrepareW");
        return AfterInterruptedFetch("SQLPrepareW", true, [&](StatementState& in_closed) { return in_closed.SQLPrepareW(in_text, in_length); });
    }

    void StatementStateCursor::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetCursorNameW");
        RefuseCursorState();
    }

    // Each path ends in an error; the checks only choose which one the application sees.
    StateResult StatementStateCursor::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetPos");
        if (m_statement->GetAttributes()->GetNumber(SQL_ATTR_CURSOR_TYPE) != SQL_CURSOR_FORWARD_ONLY)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidCursorType")));
        }
        QueryManager* manager = m_statement->GetQueryManager();
        // Both refusals use the same diagnostic state. The message blames the operation when the
        // cursor is on a valid row, and the position when it is not.
        if (manager != nullptr && manager->IsCursorOnValidRow())
        {
            Refuse(DIAG_INVALID_CURSOR_POS, L"InvalidForwardSetPosOper");
        }
        Refuse(DIAG_INVALID_CURSOR_POS, L"InvalidCursorPos");
    }

    void StatementStateCursor::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetStmtAttrW");
        // Attributes that shape the cursor are fixed while it is open; the rest go to the base.
        if (IsCursorAttribute(in_attribute))
        {
            RefuseCursorState();
        }
        StatementState::SQLSetStmtAttrW(in_attribute, in_value, in_length);
    }

    StateResult StatementStateCursor::ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Variant>& io_arguments)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "ExecuteCatalogFunction");
        // The arguments are captured by reference, so the closed state works on the caller's own
        // vector.
        return AfterInterruptedFetch(
            "ExecuteCatalogFunction", true, [&](StatementState& in_closed) { return in_closed.ExecuteCatalogFunction(in_functionId, io_arguments); });
    }
}
}
