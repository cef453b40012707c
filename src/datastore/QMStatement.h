// The data store's statement: the base's properties and limits, with the
// data store's log lines, and the cancel flag of its calls. SQLCancel raises
// the flag (OnCancel, from another thread) while the statement waits for the
// server's first answer, at prepare or in a catalog call, where no executor
// exists yet to be cancelled; the waits watch it.
#ifndef KOLVO_QUILLMARSH_QMSTATEMENT_H
#define KOLVO_QUILLMARSH_QMSTATEMENT_H

#include "dsi/DSIStatement.h"
#include "support/Deadline.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace PelloxData
{
    class PelloxProtobufResultSet;
    class QXLocalFailure;
}

namespace Kolvo
{
namespace Quillmarsh
{
    class QMConnection;

    class QMStatement : public DSI::DSIStatement
    {
    public:
        // in_connection is the QMConnection that makes the statement.
        explicit QMStatement(DSI::IConnection* in_connection);
        ~QMStatement() override;

        // A new QMDataEngine, owned by the caller.
        DSI::IDataEngine* CreateDataEngine() override;
        // Raises the cancel flag; callable from any thread.
        void OnCancel() override;
        // Lowers it: an earlier cancel no longer applies.
        void ClearCancel() override;

        // The flag, shared with the executors and sources of the statement.
        const std::shared_ptr<std::atomic<bool>>& GetCancelFlag() const { return m_cancel; }
        // When a wait for the server ends: within a call that started its
        // deadline, at that deadline (the query timeout counted from the
        // call's start); otherwise SQL_ATTR_QUERY_TIMEOUT, or when that is 0
        // the connection's SQL_ATTR_CONNECTION_TIMEOUT, counted from now.
        struct WaitLimit
        {
            Support::Deadline Until;
            bool OfConnection = false;
        };
        WaitLimit GetWaitLimit();

        // Sends a statement text through the connection, the waits for the
        // connection's host pool, the connect to a host and the server's first
        // frame ended by the cancel flag (null: none) or at the limit. True when a host took the text. A cancel raises HY008
        // and the limit HYT00 (HYT01); a failure of this process (no socket
        // could be made, say) "GenErr1" (HY000) with its reason; a first
        // frame that cannot be read raises "QMFirstAnswerUnreadable" (40003)
        // with the reason. A cancel
        // or a query timeout there before anything was handed to a host
        // names no wait (see dsi/exceptions/CallEnds.h).
        static bool SendQuery(
            QMConnection& in_connection,
            const std::string& in_sql,
            PelloxData::PelloxProtobufResultSet& io_stream,
            const std::atomic<bool>* in_cancel,
            const WaitLimit& in_limit);
        [[noreturn]] static void ThrowCanceled();
        // HYT00 for the query timeout, HYT01 for the connection's.
        [[noreturn]] static void ThrowTimedOut(const WaitLimit& in_limit);
        // A failure of this process, not of any host (the system had no
        // descriptor for a socket, say): "GenErr1" (HY000), whose text names
        // what failed and the system's reason.
        [[noreturn]] static void ThrowLocalFailure(const PelloxData::QXLocalFailure& in_failure);

    private:
        // The client library's failure being handled, as the data store's
        // diagnostic: this process's own as ThrowLocalFailure, any other as
        // "QMFirstAnswerUnreadable"; a memory failure, or one that is no
        // std::exception, passes as it is.
        [[noreturn]] static void ThrowClientFailure();

        std::shared_ptr<std::atomic<bool>> m_cancel;
    };
}
}

#endif
