// The data store's result set: the answer of one server query.
//
// The constructor reads the first response on the caller's thread and turns
// it into the column descriptions; one reader thread then reads every
// further response frame into a bounded queue of 100 messages, which the
// application's fetches drain. Each message carries a whole row set as
// column arrays, so a cell is an index into an array. The reader signals the
// executor's first-response event once data has arrived or the answer has
// ended, so that Execute need not wait longer.
//
// Threads: the application thread that owns the statement does everything
// except the reading; the reader thread shares only the queue, the event and
// atomic flags with it. RequestClose may come from any thread (a cancel).
#ifndef KOLVO_QUILLMARSH_QXRESULT_H
#define KOLVO_QUILLMARSH_QXRESULT_H

#include "client/TimestampFormat.h"
#include "dsi/columns/DSIResultSetColumns.h"
#include "dsi/results/DSISimpleResultSet.h"
#include "support/ILogger.h"
#include "typeddata/TDWTimestamp.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class xEvent;

namespace PelloxDataMessage
{
    class Respond;
}

namespace PelloxData
{
    class PelloxProtobufResultSet;
    template <typename T>
    class LockQueue;
}

namespace Kolvo
{
namespace Quillmarsh
{
    class QXColumnSegments;
    class QMStatement;

    class QXResult : public DSI::DSISimpleResultSet
    {
    public:
        typedef std::shared_ptr<const PelloxDataMessage::Respond> Message;

        // Where the cells of a column live in a row set.
        enum CellArray : unsigned char
        {
            CELLS_INT32,
            CELLS_INT64,
            CELLS_FLOAT,
            CELLS_DOUBLE,
            CELLS_STRING
        };

        // Messages the reader may hold ahead of the fetches.
        static constexpr std::size_t QUEUE_CAPACITY = 100;
        // A fetch waiting for rows looks at the cancel flag this often.
        static constexpr int WAIT_SLICE_MS = 100;

        // Takes the response stream, reads its first response and builds the
        // columns, then starts the reader. The event (may be null) must
        // outlive the result. A failed first response raises and leaves no
        // thread behind.
        QXResult(
            Support::ILogger* in_log,
            std::unique_ptr<PelloxData::PelloxProtobufResultSet> in_stream,
            xEvent* in_firstResponse);
        // Stops the reader and waits until it has finished.
        ~QXResult() override;

        QXResult(const QXResult&) = delete;
        QXResult& operator=(const QXResult&) = delete;

        // How TIMESTAMP cells are encoded; none until set.
        void SetTimestampFormat(PelloxData::TimestampFormat in_format) { m_timestampFormat = in_format; }
        PelloxData::TimestampFormat GetTimestampFormat() const { return m_timestampFormat; }

        // The current row's cell of the 0-based column, typed by the column.
        bool RetrieveData(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        bool HasRowCount() override { return false; }
        long long GetRowCount() override { return -1; }
        DSI::IColumns* GetSelectColumns() override { return &m_columns; }
        // Bulk fetch serves the result's own columns.
        bool IsBulkFetchSupported(std::set<unsigned int>& in_columns) override;
        // False when a bound cell of the next rows cannot be read (a
        // TIMESTAMP that does not decode, a SMALLINT outside the type's
        // range): that error belongs to its row alone, which only a fetch
        // row by row can tell. Takes the messages those rows lie in from the
        // queue.
        bool CanBulkFetchNextRows(unsigned long long in_rowCount) override;

        // Readers by the column's position in the server's answer, for the
        // catalog sources. Each checks that the column's type holds its cells
        // in the array it reads.
        // A CHAR or VARCHAR cell as wide text, or NULL.
        bool RetrieveDataWCHAR(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize);
        // The low 16 bits of an INTEGER or SMALLINT cell, or NULL; false.
        bool RetrieveDataSMALLINT(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize);
        // An INTEGER or SMALLINT cell's 32 bits, whatever its NULL flag.
        int32_t RetrieveDataAsInteger(unsigned short in_column);

        // Asks the reader to stop and ends the rows: a fetch waiting for a
        // message returns at once, and every later move answers false.
        // Callable from any thread; CloseCursor ends here too.
        void RequestClose();
        // Ends the rows as a cancel: the fetch waiting for a message and
        // every later move raise HY008, so that a cut-short result never
        // reads as complete. Its record names the wait for the server when
        // the cancel ended a fetch's wait for a message, one begun once the
        // fetch found none queued; else no wait (see
        // dsi/exceptions/CallEnds.h). Callable from any thread.
        void Cancel();

        // The statement whose cancel flag (HY008) and wait limit (HYT00, or
        // HYT01 for the connection timeout; per wait) also end a fetch's wait
        // for rows the server has not sent yet; the result is then closed. It must outlive the
        // result. Without one, only a close ends the wait.
        void SetStatement(QMStatement* in_statement) { m_statement = in_statement; }

        // The last day a Julian timestamp fell on, and its date: rows in a
        // row mostly share their day, so the calendar is asked once per day.
        struct DayCache
        {
            int64_t m_day = -1;
            short m_year = 1400;
            unsigned short m_month = 1;
            unsigned short m_dayOfMonth = 1;
        };

        // Decodes a TIMESTAMP cell; false, with nothing written, when the
        // format is none. A date outside the calendar's years raises a
        // general error with the calendar's text.
        static bool DecodeTimestamp(int64_t in_value, PelloxData::TimestampFormat in_format, Support::TDWTimestamp& out_value);
        static bool DecodeTimestamp(
            int64_t in_value, PelloxData::TimestampFormat in_format, Support::TDWTimestamp& out_value, DayCache& io_days);

        // Rows the fetches have been given so far.
        long long GetRowsDelivered() const { return m_rowsDelivered; }
        // Messages read ahead and not yet taken (at most QUEUE_CAPACITY).
        size_t GetQueuedMessages() const;

    protected:
        void DoCloseCursor() override;
        bool MoveToNextRow() override;
        // The rows of the current message from the next row on, at most
        // in_rowCount, handed to the processors as column segments; 0 at
        // the end, as a move would find it.
        unsigned long long DoBulkFetch(unsigned long long in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors) override;

    private:
        struct ColumnCells
        {
            short SqlType;
            CellArray Array;
        };

        // A message's bound TIMESTAMP cells, decoded for the block fetch:
        // Cells[k * rows + row] for the k-th of m_bulkTimestamps, and per
        // row whether one of them does not decode or one of its bound
        // SMALLINT cells is outside the type's range.
        struct DecodedTimestamps
        {
            bool Decoded = false;
            std::vector<Support::TDWTimestamp> Cells;
            std::vector<unsigned char> Undecodable;
        };

        // A message taken from the queue ahead of the rows.
        struct TakenMessage
        {
            Message Taken;
            DecodedTimestamps Timestamps;
        };

        // Raises HY008 or HYT00 when a cancel or the timeout ended the rows.
        void CheckInterrupted() const;
        // Out of the row's path, which only tests the two flags.
        [[noreturn]] __attribute__((cold, noinline)) void ThrowInterrupted() const;
        // The next message of the queue, waiting as SetStatement says; false
        // when the result was closed. Marks a cancel or a timeout that ended
        // the wait.
        bool TakeMessage(Message& out_message);
        // out_waitBegun: the queue was found empty, so the fetch waited for
        // the server.
        bool WaitForMessage(Message& out_message, bool& out_waitBegun);
        static void ReaderMain(void* in_result);
        void ReadFirstResponse();
        void readRowstoQueue();
        void SignalFirstResponse();
        // Throws "Recievefailed" unless every column of a row set holds
        // exactly size cells in its null flags and in its type's array.
        void CheckRowSet(const PelloxDataMessage::Respond& in_message);
        bool IsConsistentRowSet(const PelloxDataMessage::Respond& in_message) const;
        // Decodes the message's bound TIMESTAMP cells and checks its bound
        // SMALLINT cells, once.
        void Decode(const PelloxDataMessage::Respond& in_message, DecodedTimestamps& io_timestamps) const;
        // Whether rows in_first to in_first + in_count - 1 all decode.
        static bool AllDecode(const DecodedTimestamps& in_timestamps, int in_first, int in_count);
        // The current row's cell position, after checking that there is a
        // current row, that the column exists and that its cells are where
        // in_array says (no check when in_array is null).
        int CurrentCell(unsigned short in_column, const CellArray* in_arrays, size_t in_arrayCount);
        bool IsNullCell(unsigned short in_column, int in_row) const;
        [[noreturn]] void ThrowReceiveFailed(const char* in_function);

        Support::ILogger* m_log;
        DSI::DSIResultSetColumns m_columns;
        std::vector<ColumnCells> m_cells;
        std::unique_ptr<PelloxData::PelloxProtobufResultSet> m_stream;
        std::unique_ptr<PelloxData::LockQueue<Message>> m_queue;
        Message m_currentMessage;
        std::unique_ptr<QXColumnSegments> m_segments;
        // Messages the block fetch looked at ahead; the moves take them
        // before the queue's.
        std::deque<TakenMessage> m_ahead;
        DecodedTimestamps m_currentTimestamps;
        DecodedTimestamps m_spareTimestamps;
        // The bound TIMESTAMP and SMALLINT columns of the block fetch.
        std::vector<unsigned short> m_bulkTimestamps;
        std::vector<unsigned short> m_bulkSmallints;
        int32_t m_rowNumber;

        bool m_nextMessageNeeded;
        // Written by the reader alone once it runs.
        bool m_lastFrameSeen;
        std::atomic<bool> m_closeRequested;
        std::atomic<bool> m_canceled;
        // Whether the cancel ended a fetch's wait for a message that had
        // begun; of the fetching thread.
        bool m_cancelEndedWait;
        std::atomic<bool> m_timedOut;
        // Whether the timeout ended a wait that had begun; of the fetching
        // thread.
        bool m_timeoutEndedWait;
        // Whose timeout it was: the connection's (HYT01) or the query's.
        bool m_connectionTimedOut;
        QMStatement* m_statement;
        std::atomic<bool> m_receiveFailed;

        pthread_t m_reader;
        // The step channel of the thread that made the result, for the reader.
        void* m_readerChannel;
        bool m_readerStarted;
        std::atomic<bool> m_readerFinished;
        bool m_endOfRowsTaken;

        long long m_rowsDelivered;
        double m_firstRowTime;
        double m_readDuration;

        PelloxData::TimestampFormat m_timestampFormat;
        // Of the fetching thread, which alone decodes timestamps (in const
        // reads too).
        mutable DayCache m_days;
        std::atomic<bool> m_firstMessageSignalled;
        xEvent* m_firstResponse;
    };
}
}

#endif
