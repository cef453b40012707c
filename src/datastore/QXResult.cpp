/*
 * Serves the answer to a statement row by row or in blocks. The constructor reads the first
 * response itself, describes the columns from it and starts a reader thread, which pushes the
 * later messages into a bounded queue. MoveToNextRow takes messages from that queue, or from
 * m_ahead if CanBulkFetchNextRows took them earlier, and the Retrieve methods read the row
 * m_rowNumber of m_currentMessage. A cancel, a timeout and a cursor close all end in RequestClose,
 * whose closing of the queue wakes both sides. The destructor closes, waits for the reader and
 * then drops the queue.
 */
#include "datastore/QXResult.h"

#include "client/PelloxProtobufResultSet.h"
#include "client/tools/LockQueue.h"
#include "client/tools/xEvent.h"
#include "client/tools/xThread.h"
#include "client/tools/xxGeneral.h"
#include "datastore/QMCells.h"
#include "datastore/QMGlobals.h"
#include "datastore/QMLog.h"
#include "datastore/QMStatement.h"
#include "datastore/QXColumnSegments.h"
#include "dsi/exceptions/CallEnds.h"
#include "dsi/interfaces/IBulkProcessor.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/columns/DSIResultSetColumn.h"
#include "dsi/results/DSITypeUtilities.h"
#include "platform/StepUtilities.h"
#include "support/AutoPtr.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/NumberToTextHelpers.h"
#include "support/Trace.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadataFactory.h"
#include "typeddata/TDWTimestamp.h"
#include "typeddata/ValueErrors.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

KOLVO_TRACE_FILE("datastore/QXResult");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using PelloxDataMessage::Column;
using PelloxDataMessage::ColumnMetaData;
using PelloxDataMessage::Respond;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        constexpr const char CLASS_NAME[] = "QXResult";
        constexpr const char GENERAL_ERROR_TEXT[] = "General error";

        // What a server column type becomes: its SQL type, the column length
        // (0: the type's own), whether it is described as case-sensitive and
        // not auto-unique, and the array that holds its cells.
        struct ColumnTypeRow
        {
            PelloxDataMessage::ColumnType ServerType;
            short SqlType;
            unsigned int ColumnLength;
            bool CaseSensitive;
            QXResult::CellArray Cells;
        };

        // Searched by server type, so the order has no meaning; a type without a row makes
        // ReadFirstResponse refuse the answer. SMALLINT shares the 32-bit array with INTEGER, and
        // TIMESTAMP the 64-bit one with BIGINT, so these two need a conversion when they are read.
        constexpr ColumnTypeRow COLUMN_TYPES[] = {
            { PelloxDataMessage::BIGINT, SQL_BIGINT, 0, false, QXResult::CELLS_INT64 },
            { PelloxDataMessage::CHAR, SQL_VARCHAR, 4096, true, QXResult::CELLS_STRING },
            { PelloxDataMessage::VARCHAR, SQL_VARCHAR, 4096, true, QXResult::CELLS_STRING },
            { PelloxDataMessage::DOUBLE, SQL_DOUBLE, 0, false, QXResult::CELLS_DOUBLE },
            { PelloxDataMessage::INTEGER, SQL_INTEGER, 0, false, QXResult::CELLS_INT32 },
            { PelloxDataMessage::REAL, SQL_REAL, 0, false, QXResult::CELLS_FLOAT },
            { PelloxDataMessage::SMALLINT, SQL_SMALLINT, 0, false, QXResult::CELLS_INT32 },
            // The ODBC 2 code: the server's timestamps travel as type 11.
            { PelloxDataMessage::TIMESTAMP, SQL_TIMESTAMP, 100, true, QXResult::CELLS_INT64 },
        };

        const ColumnTypeRow* FindColumnType(PelloxDataMessage::ColumnType in_type)
        {
            for (const ColumnTypeRow& row : COLUMN_TYPES)
            {
                if (row.ServerType == in_type)
                {
                    return &row;
                }
            }
            return nullptr;
        }

        // Writes a fixed-size value; false, the answer of every fixed type.
        template <typename T>
        bool Written(SqlData* io_data, const T& in_value)
        {
            QMWriteFixed(io_data, in_value);
            return false;
        }

        // Marked noreturn so that a function with a result may end in this call, as the default
        // case of RetrieveData does.
        [[noreturn]] void ThrowDataStoreError(const wchar_t* in_key)
        {
            KOLVO_THROW(ErrorException(DIAG_STMT_COMPLETION_UNKNOWN, DATASTORE_ERROR, kolvo_wstring(in_key)));
        }

        std::vector<kolvo_wstring> OneParameter(const std::string& in_text)
        {
            return std::vector<kolvo_wstring>(1, QMWideFromUTF8(in_text));
        }

        // The server's message of a failed response, or the general text.
        std::string ErrorText(const Respond& in_message)
        {
            return in_message.has_error() ? in_message.error().errormessage() : std::string(GENERAL_ERROR_TEXT);
        }

        // Counts the one array that the column's type uses; the sizes of the others say nothing
        // about whether a row can be read.
        int CellCount(const Column& in_column, QXResult::CellArray in_array)
        {
            switch (in_array)
            {
                case QXResult::CELLS_INT32:
                    return in_column.value32_size();
                case QXResult::CELLS_INT64:
                    return in_column.value64_size();
                case QXResult::CELLS_FLOAT:
                    return in_column.valuefloat_size();
                case QXResult::CELLS_DOUBLE:
                    return in_column.valuedouble_size();
                default:
                    return in_column.valuestring_size();
            }
        }

        // The Julian day numbers of the first and the last day the calendar
        // accepts; days outside would make it compute with wrapped numbers.
        void CalendarDays(int64_t& out_first, int64_t& out_last)
        {
            // Local statics, so the conversion runs once, even if several threads decode their
            // first timestamp together.
            static const int64_t first = boost::gregorian::date(boost::gregorian::min_date_time).julian_day();
            static const int64_t last = boost::gregorian::date(boost::gregorian::max_date_time).julian_day();
            out_first = first;
            out_last = last;
        }
    }

    // m_nextMessageNeeded starts true so that the first move takes a message instead of stepping
    // on to row 1. The reader later adopts m_readerChannel, the channel of the thread that creates
    // the result.
    QXResult::QXResult(ILogger* in_log, std::unique_ptr<PelloxData::PelloxProtobufResultSet> in_stream, xEvent* in_firstResponse) :
        m_log(in_log),
        m_columns(true),
        m_stream(std::move(in_stream)),
        m_rowNumber(0),
        m_nextMessageNeeded(true),
        m_lastFrameSeen(true),
        m_closeRequested(false),
        m_canceled(false),
        m_cancelEndedWait(false),
        m_timedOut(false),
        m_timeoutEndedWait(false),
        m_connectionTimedOut(false),
        m_statement(nullptr),
        m_receiveFailed(false),
        m_reader(),
        m_readerChannel(StepUtilities::CurrentChannel()),
        m_readerStarted(false),
        m_readerFinished(false),
        m_endOfRowsTaken(false),
        m_rowsDelivered(0),
        m_firstRowTime(0),
        m_readDuration(0),
        m_timestampFormat(PelloxData::TIMESTAMP_FORMAT_NONE),
        m_firstMessageSignalled(false),
        m_firstResponse(in_firstResponse)
    {
        KOLVO_ENTRANCE();
        if (QMLogs(m_log, LOG_TRACE))
        {
            m_log->LogFunctionEntrance(QM_LOG_NAMESPACE, CLASS_NAME, "QXResult");
        }
        // Once QUEUE_CAPACITY messages wait, the reader pauses in push until a fetch takes one, so
        // a slow application does not pile up the whole answer in memory. RequestClose uses the
        // queue without a null test, so it has to exist from here on.
        m_queue.reset(new PelloxData::LockQueue<Message>(QUEUE_CAPACITY));
        if (nullptr != m_readerChannel)
        {
            // Only the reader pushes, on the channel it takes (ReaderMain).
            m_queue->setPushObserver([] { StepUtilities::SendStepMessage("HoldQueueLock_readRowstoQueue"); });
        }
        // Runs before the reader exists, so that the stream and m_lastFrameSeen have one user at a
        // time. An error thrown here also leaves no thread behind, which matters because the
        // destructor does not run for a half-built object.
        ReadFirstResponse();
        // Comes last because the thread uses this object at once: columns, queue and flags must be
        // complete by now.
        m_reader = xThread::Begin(&QXResult::ReaderMain, this, 0, true, "the result's reader");
        m_readerStarted = true;
    }

    QXResult::~QXResult()
    {
        try
        {
            RequestClose();
            // Closing the queue dropped the rows nobody fetched and released
            // the reader, which ends now.
            if (!m_endOfRowsTaken && QMLogs(m_log, LOG_TRACE))
            {
                m_log->LogTrace(QM_LOG_NAMESPACE, CLASS_NAME, "~QXResult", "pop result");
            }
            if (m_readerStarted)
            {
                // The reader works on this object through a plain pointer, so it has to end before
                // any member goes. Without the close above it could stay in push on a full queue,
                // and this wait would not return.
                xThread::WaitForTermination(m_reader);
            }
            m_endOfRowsTaken = true;
            m_queue.reset();
            if (QMLogs(m_log, LOG_TRACE))
            {
                m_log->LogTrace(QM_LOG_NAMESPACE, CLASS_NAME, "~QXResult", "delete m_queue");
            }
            // m_firstRowTime is 0 until a move has taken a message; the duration is then 0 as
            // well.
            m_readDuration = (0 == m_firstRowTime) ? 0 : qx_get_time() - m_firstRowTime;
            if (QMLogs(m_log, LOG_INFO))
            {
                // Microseconds, written alike in every locale.
                char duration[24];
                scaled_to_text(std::lround(m_readDuration * 1e6), 6, duration);
                m_log->LogInfo(
                    QM_LOG_NAMESPACE,
                    CLASS_NAME,
                    "~QXResult",
                    "Read results ended. Read results duration from first row: %s, number of rows: %lld",
                    duration,
                    m_rowsDelivered);
            }
        }
        catch (...)
        {
            // a destructor lets nothing leave
        }
    }

    // Reads the server's refusal or the column descriptions. It fills m_columns and m_cells side
    // by side, so that an index means the same column in both, and throws when the answer cannot
    // be used.
    void QXResult::ReadFirstResponse()
    {
        Message first;
        try
        {
            // Also sets m_lastFrameSeen. If this message is the last one, the reader skips its
            // loop and just pushes the end marker.
            first = m_stream->getNextMsg(m_lastFrameSeen, m_closeRequested);
        }
        catch (...)
        {
            ThrowReceiveFailed("ReadFirstResponse");
        }
        if (!first)
        {
            ThrowReceiveFailed("ReadFirstResponse");
        }

        // Tested before the serial number and the metadata, so that the server's own text reaches
        // the caller and not a complaint about missing columns.
        if ((Respond::STATUS == first->type()) && ((Respond::FAILURE == first->status()) || first->has_error()))
        {
            const std::string text = ErrorText(*first);
            if (QMLogs(m_log, LOG_ERROR))
            {
                m_log->LogError(QM_LOG_NAMESPACE, CLASS_NAME, "ReadFirstResponse", "%s", text.c_str());
                m_log->LogError(QM_LOG_NAMESPACE, CLASS_NAME, "ReadFirstResponse", "Throwing general error code HY000");
            }
            // The server refused the statement; the link is fine and the
            // connection answers the next one, so no 08S01.
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, DATASTORE_ERROR, kolvo_wstring(L"ConnectionFailedOnWrongParam"), OneParameter(text)));
        }
        if (1 != first->serialno())
        {
            ThrowDataStoreError(L"CantParseMetadata");
        }

        SqlTypeMetadataFactory& factory = ProcessSingleton<SqlTypeMetadataFactory>();
        const kolvo_wstring catalog = GET_QM_CATALOG();
        for (const ColumnMetaData& description : first->metadata().columnmetadata())
        {
            const ColumnTypeRow* type = FindColumnType(description.type());
            // One unknown type fails the whole result; leaving the column out would shift the
            // index of those after it against the message.
            if (nullptr == type)
            {
                ThrowDataStoreError(L"CantFindMetadataType");
            }
            AutoPtr<SqlTypeMetadata> metadata = factory.CreateNewSqlTypeMetadata(type->SqlType, false);
            AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata());
            column->Label = QMWideFromUTF8(description.label());
            column->Name = QMWideFromUTF8(description.name());
            column->TableName = QMWideFromUTF8(description.tablename());
            column->SchemaName = QMWideFromUTF8(description.schemaname());
            column->CatalogName = catalog;
            column->Nullable = SQL_NULLABLE;
            column->Searchable = SQL_SEARCHABLE;
            column->Updatable = SQL_ATTR_READWRITE_UNKNOWN;
            column->Unnamed = false;
            // With a length of 0 these three attributes stay as the new metadata object has them,
            // and the CaseSensitive value of the table row is not used.
            if (0 != type->ColumnLength)
            {
                column->ColumnLength = type->ColumnLength;
                column->AutoUnique = false;
                column->CaseSensitive = type->CaseSensitive;
            }
            m_columns.AddColumn(new DSIResultSetColumn(std::move(metadata), std::move(column)));
            // The position is also the index into the columns of each row set, so the order of the
            // metadata has to be kept.
            m_cells.push_back(ColumnCells{ type->SqlType, type->Cells });
        }
    }

    void QXResult::ReaderMain(void* in_result)
    {
        QXResult* result = static_cast<QXResult*>(in_result);
        // Comes before the loop because the queue's push observer sends its step messages from
        // this thread.
        StepUtilities::SetCurrentChannel(result->m_readerChannel);
        result->readRowstoQueue();
    }

    void QXResult::SignalFirstResponse()
    {
        // The exchange lets one signal through, although this is called for each message and again
        // when the reader ends. The event may be null.
        if (!m_firstMessageSignalled.exchange(true) && (nullptr != m_firstResponse))
        {
            m_firstResponse->Signal();
        }
    }

    // Runs on the reader thread and moves messages from the stream to the queue until the last
    // frame, a close, an absent message or a failure. Unless the result was closed, an empty entry
    // follows, because a fetch waiting on the queue would otherwise not learn that nothing more
    // comes. m_readerFinished is set before the final signal, so that whoever it wakes finds the
    // flag set.
    void QXResult::readRowstoQueue()
    {
        bool closed = false;
        try
        {
            while (!m_lastFrameSeen)
            {
                if (m_closeRequested)
                {
                    closed = true;
                    break;
                }
                Message message;
                try
                {
                    message = m_stream->getNextMsg(m_lastFrameSeen, m_closeRequested);
                }
                catch (...)
                {
                    // A close can break off the receive, so the failure counts only when no close
                    // was asked for. The flag goes up before the end marker is pushed;
                    // MoveToNextRow relies on that order.
                    if (!m_closeRequested)
                    {
                        m_receiveFailed = true;
                    }
                    break;
                }
                if (!message)
                {
                    // No stream left: the answer has ended.
                    break;
                }
                // Comes before the push, which can wait on a full queue: the first response is
                // announced without depending on a fetch to make room.
                SignalFirstResponse();
                // Moved in: the fetch that takes it is then its last holder.
                if (!m_queue->push(std::move(message)))
                {
                    closed = true;
                    break;
                }
            }
            if (closed || m_closeRequested)
            {
                if (QMLogs(m_log, LOG_INFO))
                {
                    m_log->LogInfo(QM_LOG_NAMESPACE, CLASS_NAME, "readRowstoQueue", "readRowstoQueue is terminated due to close cursor");
                }
            }
            else
            {
                // The empty entry marks the end of the rows.
                m_queue->push(Message());
            }
            m_readerFinished = true;
            SignalFirstResponse();
            if (QMLogs(m_log, LOG_INFO))
            {
                m_log->LogInfo(QM_LOG_NAMESPACE, CLASS_NAME, "readRowstoQueue", "readRowstoQueue has ended");
            }
        }
        catch (...)
        {
            // Nothing may leave a thread; the fetches see a failed read.
            m_receiveFailed = true;
            // Wakes a fetch that is already waiting. It finds the flag set above and throws, where
            // it would otherwise wait for a reader that has ended.
            m_queue->push(Message());
            m_readerFinished = true;
            SignalFirstResponse();
        }
    }

    // May be called repeatedly: a cursor close, a cancel, a timeout and the destructor all come
    // here. The exchange limits the log line to the first call, while the queue is closed each
    // time. The flag is set before the close, so that a reader whose push is refused already finds
    // it.
    void QXResult::RequestClose()
    {
        if (!m_closeRequested.exchange(true))
        {
            if (QMLogs(m_log, LOG_TRACE))
            {
                m_log->LogTrace(QM_LOG_NAMESPACE, CLASS_NAME, "RequestClose", "isCloseCursor is false");
            }
        }
        // Wakes a fetch waiting for a message and a reader waiting for room.
        m_queue->close();
    }

    void QXResult::Cancel()
    {
        // The flag before the close: a fetch that sees the close sees why.
        m_canceled = true;
        RequestClose();
    }

    void QXResult::CheckInterrupted() const
    {
        if (m_canceled || m_timedOut)
        {
            ThrowInterrupted();
        }
    }

    // Picks the error, with a cancel ahead of a timeout if both are recorded. The two EndedWait
    // flags tell whether a fetch was waiting for the server at the time, since an interruption
    // outside a wait has its own error. Call it only with m_canceled or m_timedOut set; with
    // neither it would still throw a timeout.
    void QXResult::ThrowInterrupted() const
    {
        if (m_canceled)
        {
            // A fetch that the cancel found with its rows at hand, and every
            // fetch after it, waited for no server.
            if (!m_cancelEndedWait)
            {
                ThrowCanceledOutsideWait();
            }
            QMStatement::ThrowCanceled();
        }
        // The query timeout said the same way; a connection timeout is
        // always its wait's.
        if (!m_connectionTimedOut && !m_timeoutEndedWait)
        {
            ThrowTimedOutOutsideWait();
        }
        QMStatement::WaitLimit limit;
        limit.OfConnection = m_connectionTimedOut;
        QMStatement::ThrowTimedOut(limit);
    }

    // Returns true with an empty out_message for the end marker, so callers have to test the
    // message too. False means that the queue was closed or the wait was given up.
    bool QXResult::TakeMessage(Message& out_message)
    {
        // Past every check for an interruption: from here only the queue's
        // close (a cancel, a timeout or a close) ends the wait.
        StepUtilities::SendStepMessage("WaitForMessage_TakeMessage");
        bool waitBegun = false;
        if (WaitForMessage(out_message, waitBegun))
        {
            return true;
        }
        // A cancel or a deadline found before the fetch had to wait ended
        // no wait.
        if (waitBegun)
        {
            // Once true, both flags stay true, so a later call that did not wait cannot erase what
            // an earlier one recorded.
            m_cancelEndedWait = m_cancelEndedWait || m_canceled;
            m_timeoutEndedWait = m_timeoutEndedWait || m_timedOut;
        }
        return false;
    }

    bool QXResult::WaitForMessage(Message& out_message, bool& out_waitBegun)
    {
        using Outcome = PelloxData::LockQueue<Message>::PopOutcome;
        Outcome outcome = Outcome::TimedOut;
        // The message at hand first: only a queue found empty begins the wait
        // for the server.
        const auto take = [&](int32_t in_sliceMs) {
            // The result true means that waiting is over, because a message was taken or the queue
            // is closed; false asks for another slice. If a message arrives after two and a half
            // slices, the first call finds the queue empty and waits one slice, the second waits
            // another, and the third takes the message.
            if (!out_waitBegun)
            {
                outcome = m_queue->tryPop(out_message);
                if (Outcome::Empty != outcome)
                {
                    return true;
                }
                out_waitBegun = true;
                StepUtilities::SendStepMessage("WaitBegun_WaitForMessage");
            }
            outcome = m_queue->popFor(out_message, std::chrono::milliseconds(in_sliceMs));
            return Outcome::TimedOut != outcome;
        };
        // Without a statement there is neither a cancel flag nor a deadline to watch, so one
        // unlimited wait does; closing the queue still ends it.
        if (nullptr == m_statement)
        {
            // A slice of 0 has no limit.
            take(0);
            return Outcome::Taken == outcome;
        }
        const std::shared_ptr<std::atomic<bool>>& cancel = m_statement->GetCancelFlag();
        const QMStatement::WaitLimit limit = m_statement->GetWaitLimit();
        // In slices, so that the cancel flag is seen however the wait began.
        const WaitEnd end = WaitInSlices(limit.Until, cancel.get(), WAIT_SLICE_MS, take);
        if (WaitEnd::STOPPED == end)
        {
            // The flag that stopped the wait is the statement's. Cancel records it in this result,
            // so that the fetch reports it, and stops the reader.
            Cancel();
            return false;
        }
        if (WaitEnd::TIMED_OUT == end)
        {
            // The kind of timeout is stored before m_timedOut, because CheckInterrupted looks at
            // m_timedOut and ThrowInterrupted then reads the kind. The close follows both, so that
            // whoever it wakes finds the reason.
            m_connectionTimedOut = limit.OfConnection;
            m_timedOut = true;
            RequestClose();
            return false;
        }
        return Outcome::Taken == outcome;
    }

    size_t QXResult::GetQueuedMessages() const
    {
        return m_queue->size();
    }

    void QXResult::DoCloseCursor()
    {
        RequestClose();
    }

    void QXResult::ThrowReceiveFailed(const char* in_function)
    {
        if (QMLogs(m_log, LOG_ERROR))
        {
            m_log->LogError(QM_LOG_NAMESPACE, CLASS_NAME, in_function, "Recievefailed");
        }
        QMThrowReceiveFailed();
    }

    // Tells whether each cell that the row count promises is there, which lets later code index
    // the arrays without checks. For 3 rows a column needs 3 NULL flags and 3 cells in its own
    // array, so a NULL must have a placeholder cell too. A row count of 0 passes whatever the
    // columns hold; a negative one fails.
    bool QXResult::IsConsistentRowSet(const Respond& in_message) const
    {
        const PelloxDataMessage::RowSet& rows = in_message.rows();
        const int size = rows.size();
        if (size <= 0)
        {
            return (0 == size);
        }
        bool consistent = (static_cast<size_t>(rows.column_size()) == m_cells.size());
        for (size_t c = 0; consistent && (c < m_cells.size()); ++c)
        {
            const Column& column = rows.column(static_cast<int>(c));
            consistent = (column.isnull_size() == size) && (CellCount(column, m_cells[c].Array) == size);
        }
        return consistent;
    }

    void QXResult::CheckRowSet(const Respond& in_message)
    {
        if (!IsConsistentRowSet(in_message))
        {
            // Keeps later moves from going on past the damaged message: they throw as well.
            m_receiveFailed = true;
            ThrowReceiveFailed("MoveToNextRow");
        }
    }

    // Steps to the next row and takes a new message once the current one is used up.
    // m_nextMessageNeeded goes up when the last row is delivered, but the message stays until the
    // next move, because its cells are read after this returns. With messages of 2 and 1 rows, the
    // moves land on rows 0 and 1, then on row 0 of the second message; the fourth takes the end
    // marker and returns false.
    bool QXResult::MoveToNextRow()
    {
        KOLVO_ENTRANCE();
        // Comes first, so a failed receive is reported even while earlier rows still wait in the
        // queue.
        if (m_receiveFailed)
        {
            ThrowReceiveFailed("MoveToNextRow");
        }
        CheckInterrupted();
        StepUtilities::SendStepMessage("InterruptionChecked_MoveToNextRow");
        if (m_closeRequested)
        {
            // A cancel or the timeout closes the result too, and may have
            // come since the check above: theirs is the error. Only a close
            // of its own ends the rows here.
            CheckInterrupted();
            if (QMLogs(m_log, LOG_INFO))
            {
                m_log->LogInfo(QM_LOG_NAMESPACE, CLASS_NAME, "MoveToNextRow", "Terminated - reason: Is Close Cursor is on");
            }
            return false;
        }
        if (m_endOfRowsTaken)
        {
            return false;
        }
        if (m_nextMessageNeeded)
        {
            m_nextMessageNeeded = false;
            m_rowNumber = 0;
            Message next;
            bool taken = true;
            // Messages in m_ahead left the queue earlier and so have to go first, or the rows
            // would come out of order.
            if (m_ahead.empty())
            {
                // The decoded values belong to the message before; with the flag left set, Decode
                // would skip the new one.
                m_currentTimestamps.Decoded = false;
                taken = TakeMessage(next);
            }
            else
            {
                next = std::move(m_ahead.front().Taken);
                std::swap(m_currentTimestamps, m_ahead.front().Timestamps);
                // The buffers serve the next message taken ahead.
                m_spareTimestamps = std::move(m_ahead.front().Timestamps);
                m_ahead.pop_front();
            }
            if (!taken)
            {
                // Closed while waiting: a cancel, the timeout or a close.
                m_currentMessage.reset();
                CheckInterrupted();
                if (QMLogs(m_log, LOG_INFO))
                {
                    m_log->LogInfo(QM_LOG_NAMESPACE, CLASS_NAME, "MoveToNextRow", "Terminated - reason: Is Close Cursor is on");
                }
                return false;
            }
            m_currentMessage = std::move(next);
            // Has to come before the test for the empty entry. The reader pushes that entry after
            // a failure too, and in the other order a broken answer would look complete.
            if (m_receiveFailed)
            {
                ThrowReceiveFailed("MoveToNextRow");
            }
            if (!m_currentMessage)
            {
                m_endOfRowsTaken = true;
                return false;
            }
            CheckRowSet(*m_currentMessage);
            if (0 == m_rowsDelivered)
            {
                if (QMLogs(m_log, LOG_INFO))
                {
                    m_log->LogInfo(QM_LOG_NAMESPACE, CLASS_NAME, "MoveToNextRow", "First result arrived");
                }
                m_firstRowTime = qx_get_time();
            }
        }
        else
        {
            ++m_rowNumber;
        }

        const Respond& message = *m_currentMessage;
        // m_nextMessageNeeded is still false here, so further moves come back to this message and
        // throw again.
        if ((Respond::STATUS == message.type()) && (Respond::FAILURE == message.status()))
        {
            // The server gave up on the statement: neither a missing driver
            // function (IM001) nor a lost link.
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, DATASTORE_ERROR, kolvo_wstring(L"ResultsFailedOnError"), OneParameter(ErrorText(message))));
        }
        const int size = message.rows().size();
        if ((0 == size) || (m_rowNumber >= size))
        {
            // Stays at its end: later moves land here again.
            m_rowNumber = size;
            return false;
        }
        if (m_rowNumber == size - 1)
        {
            m_nextMessageNeeded = true;
        }
        ++m_rowsDelivered;
        return true;
    }

    // Notes which of the columns need a conversion that can fail. A column's position in
    // m_bulkTimestamps decides where Decode puts its values, so a changed list makes the decoded
    // values useless. The set is ordered, so the same columns give equal lists, and a repeated
    // call keeps what was decoded. An index outside the result is refused before anything changes.
    bool QXResult::IsBulkFetchSupported(std::set<unsigned int>& in_columns)
    {
        std::vector<unsigned short> timestamps;
        std::vector<unsigned short> smallints;
        for (unsigned int column : in_columns)
        {
            if (column >= m_cells.size())
            {
                return false;
            }
            if (SQL_TIMESTAMP == m_cells[column].SqlType)
            {
                timestamps.push_back(static_cast<unsigned short>(column));
            }
            else if (SQL_SMALLINT == m_cells[column].SqlType)
            {
                smallints.push_back(static_cast<unsigned short>(column));
            }
        }
        if ((timestamps != m_bulkTimestamps) || (smallints != m_bulkSmallints))
        {
            // What was decoded was for other columns.
            m_bulkTimestamps = std::move(timestamps);
            m_bulkSmallints = std::move(smallints);
            m_currentTimestamps.Decoded = false;
            for (TakenMessage& ahead : m_ahead)
            {
                ahead.Timestamps.Decoded = false;
            }
        }
        return true;
    }

    // Converts the listed timestamp columns of a whole message once, and flags each row with a
    // cell that does not convert instead of throwing. The message must have passed
    // IsConsistentRowSet, because cells are indexed without a check.
    void QXResult::Decode(const Respond& in_message, DecodedTimestamps& io_timestamps) const
    {
        if (io_timestamps.Decoded)
        {
            return;
        }
        const PelloxDataMessage::RowSet& rows = in_message.rows();
        const size_t size = static_cast<size_t>(rows.size());
        io_timestamps.Cells.resize(size * m_bulkTimestamps.size());
        io_timestamps.Undecodable.assign(size, 0);
        for (size_t k = 0; k < m_bulkTimestamps.size(); ++k)
        {
            const Column& cells = rows.column(static_cast<int>(m_bulkTimestamps[k]));
            // Values lie column after column. In a message of 4 rows, row 2 of the second listed
            // column (k = 1) is at 1 * 4 + 2 = 6.
            TDWTimestamp* out = io_timestamps.Cells.data() + k * size;
            for (size_t row = 0; row < size; ++row)
            {
                const int at = static_cast<int>(row);
                if (cells.isnull(at))
                {
                    // The slot keeps whatever it held; the segment's length marks the row as NULL.
                    continue;
                }
                bool decoded = false;
                try
                {
                    decoded = DecodeTimestamp(cells.value64(at), m_timestampFormat, out[row], m_days);
                }
                catch (...)
                {
                    // The row's own fetch raises it again.
                }
                if (!decoded)
                {
                    io_timestamps.Undecodable[row] = 1;
                }
            }
        }
        // SMALLINT cells are only tested here; QXColumnSegments narrows them when it builds the
        // segment. The number under a NULL does not count.
        for (unsigned short column : m_bulkSmallints)
        {
            const Column& cells = rows.column(static_cast<int>(column));
            for (size_t row = 0; row < size; ++row)
            {
                const int at = static_cast<int>(row);
                if (!QMFitsSmallint(cells.value32(at)) && !cells.isnull(at))
                {
                    io_timestamps.Undecodable[row] = 1;
                }
            }
        }
        io_timestamps.Decoded = true;
    }

    // The flags are per row and cover all listed columns, so one bad cell spoils the block for
    // each of them.
    bool QXResult::AllDecode(const DecodedTimestamps& in_timestamps, int in_first, int in_count)
    {
        const unsigned char* undecodable = in_timestamps.Undecodable.data() + in_first;
        return std::find(undecodable, undecodable + in_count, 1) == undecodable + in_count;
    }

    // Tells whether the next in_rowCount rows convert without an error, and does not move the
    // cursor. Messages it needs are taken from the queue into m_ahead, so it may wait for the
    // server. Say 10 rows are wanted and row 1 of a message of 5 is current: rows 2 to 4 leave 7,
    // a following message of 5 leaves 2, and the first 2 rows of a third end the check.
    bool QXResult::CanBulkFetchNextRows(unsigned long long in_rowCount)
    {
        if ((m_bulkTimestamps.empty() && m_bulkSmallints.empty()) || m_receiveFailed || m_closeRequested || m_endOfRowsTaken)
        {
            return true;
        }
        // Wherever the rows end early (the last message, a failure, a
        // cancel), the block fetch ends there as a move would.
        unsigned long long left = in_rowCount;
        if (m_currentMessage && !m_nextMessageNeeded)
        {
            const int size = m_currentMessage->rows().size();
            const int first = m_rowNumber + 1;
            if ((Respond::STATUS == m_currentMessage->type()) && (Respond::FAILURE == m_currentMessage->status()))
            {
                return true;
            }
            if (first < size)
            {
                const int count = static_cast<int>(std::min<unsigned long long>(left, static_cast<unsigned long long>(size - first)));
                Decode(*m_currentMessage, m_currentTimestamps);
                if (!AllDecode(m_currentTimestamps, first, count))
                {
                    return false;
                }
                left -= static_cast<unsigned long long>(count);
            }
            else
            {
                // The current message is at its end without asking for another, as one without
                // rows is. The next move returns false there, so no row needs a test.
                return true;
            }
        }
        for (size_t next = 0; left > 0; ++next)
        {
            // Messages kept by an earlier call are looked at first; a new one is taken only when
            // the index runs past them.
            if (next == m_ahead.size())
            {
                TakenMessage ahead;
                if (!TakeMessage(ahead.Taken))
                {
                    return true;
                }
                // Reuses the buffers of a message already served. Their flag has to be cleared,
                // since they may still hold its values.
                ahead.Timestamps = std::move(m_spareTimestamps);
                ahead.Timestamps.Decoded = false;
                m_ahead.push_back(std::move(ahead));
            }
            TakenMessage& ahead = m_ahead[next];
            // An end marker stays in m_ahead too, for the move that will take it and end the rows.
            if (!ahead.Taken || m_receiveFailed)
            {
                return true;
            }
            const Respond& message = *ahead.Taken;
            const int size = message.rows().size();
            if (((Respond::STATUS == message.type()) && (Respond::FAILURE == message.status())) || (size <= 0) ||
                !IsConsistentRowSet(message))
            {
                return true;
            }
            // Rows past the block are decoded with the rest of the message, but they do not affect
            // this answer.
            const int count = static_cast<int>(std::min<unsigned long long>(left, static_cast<unsigned long long>(size)));
            Decode(message, ahead.Timestamps);
            if (!AllDecode(ahead.Timestamps, 0, count))
            {
                return false;
            }
            left -= static_cast<unsigned long long>(count);
        }
        return true;
    }

    // Hands the processors one block from a single message and returns its size, which can be less
    // than asked: with 100 rows wanted and 60 left in the message it is 60. The next call goes on
    // with the next message.
    unsigned long long QXResult::DoBulkFetch(unsigned long long in_rowCount, const std::vector<IBulkProcessor*>& in_processors)
    {
        // The first row is taken as a move takes it, with every check of a
        // new message; the rest of the block follows it in that message.
        if ((0 == in_rowCount) || !MoveToNextRow())
        {
            return 0;
        }
        const PelloxDataMessage::RowSet& rows = m_currentMessage->rows();
        const int first = m_rowNumber;
        const int count = static_cast<int>(std::min<unsigned long long>(in_rowCount, static_cast<unsigned long long>(rows.size() - first)));
        // Leaves the cursor as if each row had been moved to. From row 2, a block of 3 in a
        // message of 5 ends at row 4, the last, so the next message is asked for. MoveToNextRow
        // has counted the first row, hence count - 1 below.
        m_rowNumber = first + count - 1;
        m_rowsDelivered += count - 1;
        m_nextMessageNeeded = (m_rowNumber == rows.size() - 1);
        if (!m_segments)
        {
            m_segments.reset(new QXColumnSegments(m_cells.size()));
        }
        for (IBulkProcessor* processor : in_processors)
        {
            const unsigned short column = processor->GetColumnIndex();
            const Column& cells = rows.column(static_cast<int>(column));
            if (SQL_TIMESTAMP != m_cells[column].SqlType)
            {
                processor->Process(m_segments->Build(column, cells, m_cells[column].SqlType, first, count));
                continue;
            }
            const size_t k = static_cast<size_t>(
                std::find(m_bulkTimestamps.begin(), m_bulkTimestamps.end(), column) - m_bulkTimestamps.begin());
            // Decode has no values for a timestamp column that IsBulkFetchSupported was not given,
            // and k would point past the end of Cells.
            if (k == m_bulkTimestamps.size())
            {
                QMThrowReceiveFailed();
            }
            // Returns at once if the message was decoded before, by CanBulkFetchNextRows or for
            // another timestamp column of this block.
            Decode(*m_currentMessage, m_currentTimestamps);
            // A flag does not say which column failed, so this column's cells are decoded again to
            // raise the error. A row flagged for another column passes through the loop.
            if (!AllDecode(m_currentTimestamps, first, count))
            {
                // Only when the rows were not asked about first; the cell's
                // own error, for the whole block.
                for (int row = first; row < first + count; ++row)
                {
                    TDWTimestamp value;
                    if (!cells.isnull(row) && !DecodeTimestamp(cells.value64(row), m_timestampFormat, value, m_days))
                    {
                        ThrowDataStoreError(L"SQLtypeIsntSupport");
                    }
                }
            }
            // The stride is the message's row count and not the block's, as Decode laid the values
            // out.
            const TDWTimestamp* decoded = m_currentTimestamps.Cells.data() + k * static_cast<size_t>(rows.size());
            processor->Process(m_segments->Timestamps(column, cells, decoded + first, first, count));
        }
        return static_cast<unsigned long long>(count);
    }

    // Stands before the single-cell reads and returns the current row once message, row and column
    // are known to exist. After the last message is used up m_rowNumber can equal its size, which
    // fails here. in_arrays lists the cell arrays the caller can read, since another array of the
    // column may be empty; null skips that test for RetrieveData, which chooses by SQL type.
    int QXResult::CurrentCell(unsigned short in_column, const CellArray* in_arrays, size_t in_arrayCount)
    {
        if (!m_currentMessage || (m_rowNumber < 0) || (m_rowNumber >= m_currentMessage->rows().size()) ||
            (in_column >= m_cells.size()))
        {
            QMThrowReceiveFailed();
        }
        if (nullptr != in_arrays)
        {
            bool expected = false;
            for (size_t i = 0; i < in_arrayCount; ++i)
            {
                expected = expected || (in_arrays[i] == m_cells[in_column].Array);
            }
            if (!expected)
            {
                QMThrowReceiveFailed();
            }
        }
        return m_rowNumber;
    }

    bool QXResult::IsNullCell(unsigned short in_column, int in_row) const
    {
        return m_currentMessage->rows().column(in_column).isnull(in_row);
    }

    // A NULL sets just the marker in io_data. Offset and maximum size matter for texts alone,
    // where the result comes from OutputVarCharStringData; the fixed types write the whole value
    // and return false.
    bool QXResult::RetrieveData(unsigned short in_column, SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        const int row = CurrentCell(in_column, nullptr, 0);
        if (IsNullCell(in_column, row))
        {
            io_data->SetNull(true);
            return false;
        }
        const Column& cells = m_currentMessage->rows().column(in_column);
        switch (m_cells[in_column].SqlType)
        {
            case SQL_CHAR:
            case SQL_VARCHAR:
                QMCheckCharacterHolder(io_data);
                return DSITypeUtilities::OutputVarCharStringData(cells.valuestring(row), io_data, in_offset, in_maxSize);
            case SQL_INTEGER:
                return Written(io_data, static_cast<int32_t>(cells.value32(row)));
            case SQL_SMALLINT:
                return Written(io_data, QMSmallint(cells.value32(row)));
            case SQL_REAL:
                return Written(io_data, cells.valuefloat(row));
            case SQL_DOUBLE:
                return Written(io_data, cells.valuedouble(row));
            case SQL_BIGINT:
                return Written(io_data, static_cast<int64_t>(cells.value64(row)));
            case SQL_TIMESTAMP:
            {
                TDWTimestamp value;
                if (!DecodeTimestamp(cells.value64(row), m_timestampFormat, value, m_days))
                {
                    // No encoding known: refused rather than a stale value.
                    ThrowDataStoreError(L"SQLtypeIsntSupport");
                }
                return Written(io_data, value);
            }
            default:
                ThrowDataStoreError(L"SQLtypeIsntSupport");
        }
    }

    bool QXResult::RetrieveDataWCHAR(unsigned short in_column, SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        static const CellArray text[] = { CELLS_STRING };
        const int row = CurrentCell(in_column, text, 1);
        if (IsNullCell(in_column, row))
        {
            io_data->SetNull(true);
            return false;
        }
        QMCheckCharacterHolder(io_data);
        // The whole text is widened before the offset and the size apply; cutting the UTF-8 bytes
        // first could split a character.
        const kolvo_wstring value = QMWideFromUTF8(m_currentMessage->rows().column(in_column).valuestring(row));
        return DSITypeUtilities::OutputWVarCharStringData(value, io_data, in_offset, in_maxSize);
    }

    bool QXResult::RetrieveDataSMALLINT(unsigned short in_column, SqlData* io_data, long long /* in_offset */, long long /* in_maxSize */)
    {
        // Columns of INTEGER and SMALLINT both pass, as both keep their cells in this array.
        static const CellArray integer[] = { CELLS_INT32 };
        const int row = CurrentCell(in_column, integer, 1);
        if (IsNullCell(in_column, row))
        {
            io_data->SetNull(true);
            return false;
        }
        return Written(io_data, static_cast<int16_t>(m_currentMessage->rows().column(in_column).value32(row)));
    }

    int32_t QXResult::RetrieveDataAsInteger(unsigned short in_column)
    {
        static const CellArray integer[] = { CELLS_INT32 };
        const int row = CurrentCell(in_column, integer, 1);
        return m_currentMessage->rows().column(in_column).value32(row);
    }

    bool QXResult::DecodeTimestamp(int64_t in_value, PelloxData::TimestampFormat in_format, TDWTimestamp& out_value)
    {
        // A cache for this one value; the result's own calls pass m_days and so keep the day from
        // cell to cell.
        DayCache days;
        return DecodeTimestamp(in_value, in_format, out_value, days);
    }

    // Returns false, with out_value untouched, for a format that is neither of the two below,
    // which includes TIMESTAMP_FORMAT_NONE. A value out of range throws instead.
    bool QXResult::DecodeTimestamp(int64_t in_value, PelloxData::TimestampFormat in_format, TDWTimestamp& out_value, DayCache& io_days)
    {
        if (PelloxData::TIMESTAMP_FORMAT_SECONDS == in_format)
        {
            // The upper 32 bits are seconds since 1970 in UTC, the lower 32 microseconds. The
            // unsigned copy keeps the shift from spreading the sign, so the seconds run from 0 to
            // 4294967295. The value (1LL << 32) + 500000 gives 1970-01-01 00:00:01 with a fraction
            // of 500000000.
            const uint64_t bits = static_cast<uint64_t>(in_value);
            const time_t seconds = static_cast<time_t>(bits >> 32);
            const uint32_t micros = static_cast<uint32_t>(bits & 0xFFFFFFFFu);
            struct tm parts;
            std::memset(&parts, 0, sizeof(parts));
            gmtime_r(&seconds, &parts);
            // The field has room for more than a second; 1000000 is refused and not carried into
            // the seconds.
            if (micros >= 1000000u)
            {
                KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_DATETIME_VALUE);
            }
            out_value = TDWTimestamp(
                static_cast<short>(parts.tm_year + 1900),
                static_cast<unsigned short>(parts.tm_mon + 1),
                static_cast<unsigned short>(parts.tm_mday),
                static_cast<unsigned short>(parts.tm_hour),
                static_cast<unsigned short>(parts.tm_min),
                static_cast<unsigned short>(parts.tm_sec),
                micros * 1000u);
            return true;
        }
        if (PelloxData::TIMESTAMP_FORMAT_JULIAN == in_format)
        {
            constexpr int64_t MICROS_PER_DAY = 86400000000LL;
            // The value counts microseconds from Julian day 0. For 2451545 * 86400000000 +
            // 3723000004 the day is 2451545, which is 2000-01-01, and the rest is 01:02:03 with 4
            // microseconds, stored as a fraction of 4000.
            const int64_t day = in_value / MICROS_PER_DAY;
            const int64_t time = in_value % MICROS_PER_DAY;
            int64_t firstDay = 0;
            int64_t lastDay = 0;
            CalendarDays(firstDay, lastDay);
            // bad_year derives from std::out_of_range, so the range check below ends in the same
            // TimestampOutOfRange error as the calendar's own exceptions of that kind. Negative
            // values stop at that check too, as their day is 0 or less, so a negative remainder
            // reaches no field.
            try
            {
                // The infinities and not-a-date-time lie far outside as well.
                if ((day < firstDay) || (day > lastDay))
                {
                    throw boost::gregorian::bad_year();
                }
                // Only a change of day costs a calendar conversion; a run of cells from one day
                // reuses the three fields.
                if (day != io_days.m_day)
                {
                    const boost::gregorian::date::ymd_type date =
                        boost::gregorian::gregorian_calendar::from_day_number(static_cast<boost::gregorian::date::date_int_type>(day));
                    io_days.m_year = static_cast<short>(date.year);
                    io_days.m_month = static_cast<unsigned short>(date.month);
                    io_days.m_dayOfMonth = static_cast<unsigned short>(date.day);
                    // Set after the conversion, so that one that throws leaves the cache with its
                    // old day and matching fields.
                    io_days.m_day = day;
                }
                out_value = TDWTimestamp(
                    io_days.m_year,
                    io_days.m_month,
                    io_days.m_dayOfMonth,
                    static_cast<unsigned short>(time / 3600000000LL),
                    static_cast<unsigned short>((time / 60000000LL) % 60),
                    static_cast<unsigned short>((time / 1000000LL) % 60),
                    static_cast<unsigned int>(time % 1000000LL) * 1000u);
            }
            catch (const std::out_of_range& e)
            {
                KOLVO_THROW(ErrorException(
                    DIAG_GENERAL_ERROR, DATASTORE_ERROR, kolvo_wstring(L"TimestampOutOfRange"), OneParameter(e.what())));
            }
            return true;
        }
        return false;
    }
}
}
