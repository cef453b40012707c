/*
 * Serves one accepted connection: run() reads a single request, works out the answer as a Plan,
 * records the request and sends the planned frames. The plan functions write nothing to the
 * socket; they fill the Plan and the RequestRecord, and send() alone writes. A Plan holds either
 * finished frames or a source of rows, a table or a synthetic result, whose frames are encoded one
 * by one during sending. Faults set for the host or by a scripted answer can change the plan,
 * replace it, or disturb the sending.
 */
#include "ConnectionHandler.h"

#include "CatalogCommand.h"
#include "Frames.h"
#include "TestServer.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace PelloxTest {

using namespace PelloxDataMessage;

namespace {

// Bytes that are no protobuf encoding: a varint key that never ends.
const char kGarbage[] = "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff";

// Empty when the request carries no priority; any mode other than NonForce reads as Force.
// planQuery() compares with the text "NonForce", so the two must stay the same.
const char* modeName(const Request& request)
{
    if (!request.has_query() || !request.query().has_priority()) {
        return "";
    }
    return request.query().priority().requestmode() == Query_QueryPriority_PriorityMode_NonForce ? "NonForce"
                                                                                                : "Force";
}

} // namespace

ConnectionHandler::ConnectionHandler(TestServer& server, std::size_t hostIndex, std::string endpoint, int fd)
    : m_server(server), m_hostIndex(hostIndex), m_endpoint(std::move(endpoint)), m_fd(fd), m_config(server.config())
{
}

void ConnectionHandler::run()
{
    if (m_server.hostFaults(m_hostIndex).readNothing && !waitWhileReadingNothing()) {
        return;
    }
    // Read again after the wait, since the host's faults may have been changed while the
    // connection was held.
    const Faults hostFaults = m_server.hostFaults(m_hostIndex);
    // The kind of request is not known before it is read, so only a fault that covers all kinds
    // can close here. Narrower scopes are handled after planning.
    if (hostFaults.closeAfterAccept && hostFaults.scope == kScopeAll) {
        return;
    }
    RequestRecord record;
    record.hostIndex = m_hostIndex;
    record.host = m_endpoint;

    Frame frame;
    ReadStatus status = readFrame(m_fd, frame, m_config.maxRequestBytes, m_config.idleTimeoutMs);
    // Taken after the read, so the time is that of the request's arrival and not of the connect.
    record.time = std::chrono::system_clock::now();
    if (status == ReadStatus::Closed || status == ReadStatus::Broken || status == ReadStatus::Idle) {
        return; // nothing to answer to
    }
    Plan plan;
    // Stays at the defaults for a frame that is too large or does not parse, so the host's answer
    // faults do not touch those failure answers.
    Faults faults;
    Request request;
    if (status == ReadStatus::TooLarge) {
        record.kind = "INVALID";
        planFailure("Request frame too large", 0, plan, record);
    } else if (!request.ParseFromString(frame.payload)) {
        record.kind = "INVALID";
        planFailure("Invalid request", 0, plan, record);
    } else {
        record.kind = Request_RequestType_Name(request.type());
        record.sessionId = request.sessionid();
        record.hasHosts = request.has_hosts();
        record.hosts = request.hosts();
        // Protobuf returns a default message for a part that is not set, so a CONNECT without a
        // query, or a QUERY without log-in data, just leaves empty texts in the record.
        record.sql = request.query().sqlquery();
        record.requestMode = modeName(request);
        record.instanceName = request.connect().instancename();
        record.userName = request.connect().username();
        record.password = request.connect().password();
        record.driverVersion = request.connect().driverversion();

        const bool isConnect = request.type() == Request_RequestType_CONNECT;
        // The scope is a set of bits. Requests that are not CONNECT, PING included, are tested
        // against the query bit; when the bit is not set the host's faults are dropped for this
        // request.
        const Faults scoped = (hostFaults.scope & (isConnect ? kScopeConnect : kScopeQuery)) != 0 ? hostFaults
                                                                                                   : Faults();
        faults = scoped;
        if (isConnect) {
            planConnect(request, faults, plan, record);
        } else if (request.type() == Request_RequestType_QUERY || request.type() == Request_RequestType_PING) {
            planQuery(request, scoped, faults, plan, record);
        } else {
            planFailure("Unsupported request type " + record.kind, 0, plan, record);
        }
    }

    // Checked only after planning, because the faults of a scripted answer are merged in by
    // planQuery(). A CONNECT has by then already been through the session table.
    if (faults.closeAfterAccept) {
        // Scoped to some request kinds: the request is read, then the
        // connection closed unanswered.
        record.answer = "closed";
        m_server.recorder().add(record);
        return;
    }
    // The first fault that applies wins: no answer, then garbage, then an empty payload. Each
    // throws the finished plan away, but an errorText set during planning stays in the record.
    if (faults.neverAnswer) {
        record.answer = "none";
        plan = Plan();
    } else if (faults.garbage) {
        record.answer = "garbage";
        plan = Plan();
        // The length leaves out the zero that ends the string literal.
        plan.frames.emplace_back(kGarbage, sizeof kGarbage - 1);
    } else if (faults.emptyPayload) {
        record.answer = "empty-payload";
        plan = Plan();
        plan.frames.emplace_back();
    }
    // Recorded before the first byte is sent, so a test that has its answer can already find the
    // request in the recorder.
    m_server.recorder().add(record);

    if (faults.neverAnswer) {
        waitForClose();
        return;
    }
    send(plan, faults);
}

void ConnectionHandler::planFailure(const std::string& text, int code, Plan& plan, RequestRecord& record,
                                    const char* answer)
{
    record.answer = answer;
    record.errorText = text;
    plan.frames.push_back(failurePayload(text, code));
}

// The checks run from the general to the particular and the first that fails gives the answer. The
// session table is asked last, so a refused log-in does not reach it.
void ConnectionHandler::planConnect(const Request& request, const Faults& faults, Plan& plan, RequestRecord& record)
{
    if (faults.refuseLogin) {
        planFailure(*faults.refuseLogin, 0, plan, record, "refused");
        return;
    }
    if (!request.has_connect()) {
        planFailure("Connect request without log-in data", 0, plan, record, "refused");
        return;
    }
    const Connect& c = request.connect();
    if (c.instancename() != m_config.instanceName) {
        planFailure("Unknown instance '" + c.instancename() + "'", 0, plan, record, "refused");
        return;
    }
    if (c.username() != m_config.userName || c.password() != m_config.password) {
        planFailure("Login failed for user '" + c.username() + "'", 0, plan, record, "refused");
        return;
    }
    SessionTable::Result session = m_server.sessions().connect(request.sessionid(), m_config.acceptUnknownSessions);
    if (session.outcome == SessionTable::Outcome::Refused) {
        planFailure("Unknown session id '" + request.sessionid() + "'", 0, plan, record, "refused");
        return;
    }
    record.answer = "connected";
    // The client is told the id that the table gives back, which is the one to use from then on.
    record.answerSessionId = session.sessionId;
    plan.frames.push_back(connectedPayload(session.sessionId, m_config.serverVersion));
}

void ConnectionHandler::planQuery(const Request& request, const Faults& hostFaults, Faults& faults, Plan& plan,
                                  RequestRecord& record)
{
    const std::string& sql = request.query().sqlquery();
    std::optional<ScriptedAnswer> scripted = m_server.findScriptedAnswer(sql);
    if (scripted) {
        // Without a scripted answer the faults stay as run() set them, the host's alone.
        faults = mergeFaults(hostFaults, scripted->faults());
    }
    const bool nonForce = record.requestMode == "NonForce";
    // Busy is decided before the kind of request is looked at, so a PING can be answered busy too.
    // With BusyMode::NonForce a request without a priority is not held back, since its mode is
    // empty.
    if (faults.busy == BusyMode::Always || (faults.busy == BusyMode::NonForce && nonForce)) {
        record.answer = "busy";
        plan.frames.push_back(busyPayload());
        return;
    }
    if (request.type() == Request_RequestType_PING) {
        record.answer = "no-result";
        plan.frames.push_back(successPayload());
        return;
    }
    if (!request.has_query()) {
        planFailure("Query request without a statement", 0, plan, record);
        return;
    }
    if (scripted) {
        switch (scripted->kind()) {
        case ScriptedAnswer::Kind::Rows:
            planTable(scripted->sharedTable(), faults, plan, record);
            return;
        case ScriptedAnswer::Kind::NoResult:
            record.answer = "no-result";
            plan.frames.push_back(successPayload());
            return;
        case ScriptedAnswer::Kind::Error:
            planFailure(scripted->errorText(), scripted->errorCode(), plan, record);
            return;
        case ScriptedAnswer::Kind::Synthetic:
            // Must be set before the call: planTable() takes a null table to mean that
            // plan.synthetic holds the result.
            plan.synthetic = scripted->syntheticResult();
            planTable(nullptr, faults, plan, record);
            return;
        case ScriptedAnswer::Kind::Database:
            // Goes on to the database as if nothing were scripted, but with the scripted faults
            // merged in.
            break;
        }
    }
    std::optional<CatalogCommand> catalog = CatalogCommand::parse(sql);
    SqliteDatabase::Answer answer = catalog ? m_server.database().catalog(*catalog, m_config.instanceName)
                                            : m_server.database().query(sql);
    if (!answer.ok) {
        planFailure(answer.error, answer.code, plan, record);
    } else if (!answer.table.hasResultSet()) {
        // No result set is not the same as no rows: an empty table still goes through planTable()
        // and is answered with its column description.
        record.answer = "no-result";
        plan.frames.push_back(successPayload());
    } else {
        planTable(std::make_shared<const ResultTable>(std::move(answer.table)), faults, plan, record);
    }
}

void ConnectionHandler::planTable(std::shared_ptr<const ResultTable> table, const Faults& faults, Plan& plan,
                                  RequestRecord& record)
{
    EncodingOptions& e = plan.encoding;
    e.timestampLevel = m_server.timestampLevel();
    e.unpacked = faults.unpacked;
    e.missingNumber = faults.missingNumber;
    e.badType = faults.badType;
    e.omitSerialNo = faults.omitSerialNo;
    e.firstSerialNo = faults.serialNo.value_or(1);
    // frameCount() divides by the batch size, so a configured 0 is raised to 1.
    plan.batchSize = m_config.batchSize == 0 ? 1 : m_config.batchSize;
    if (table) {
        std::string reason;
        // The whole table is checked before anything is sent, so the client gets one failure frame
        // and not a result that breaks off. plan.table must still be unset here, as frameCount()
        // would otherwise count rows and not the failure frame.
        if (!timestampsEncodable(*table, e.timestampLevel, reason)) {
            planFailure(reason, 0, plan, record);
            return;
        }
        plan.table = std::move(table);
    } else {
        // Encodes the batches with the options in e, so those must all be set by now.
        plan.batches = plan.synthetic->batches(plan.batchSize, e);
    }
    record.answer = "result";
}

std::size_t ConnectionHandler::frameCount(const Plan& plan) const
{
    if (plan.table) {
        // One frame for the columns, then the row batches rounded up: 10 rows in batches of 4 give
        // 1 + 13 / 4 = 4 frames. An empty table gives 1.
        return 1 + (plan.table->rowCount() + plan.batchSize - 1) / plan.batchSize;
    }
    if (plan.synthetic) {
        return 1 + static_cast<std::size_t>(plan.batches->fullCount) + (plan.batches->last.empty() ? 0 : 1);
    }
    return plan.frames.size();
}

// The payload is own followed by shared. shared only points into the plan's encoded batches, so
// the plan must outlive its use; it is reset on each call so that no bytes of an earlier frame are
// left over.
void ConnectionHandler::framePayload(const Plan& plan, std::size_t i, std::string& own, std::string_view& shared) const
{
    shared = {};
    if (!plan.streamsRows()) {
        own = plan.frames[i];
        return;
    }
    if (i == 0) {
        own = firstResponsePayload(plan.table ? *plan.table : plan.synthetic->description(), plan.encoding);
        return;
    }
    // Frame 0 has number 1 unless a fault sets another, so the first batch, frame 1, has number 2.
    // A changed first number does not shift the later ones.
    const int serialNo = static_cast<int>(i) + 1;
    if (plan.table) {
        // With 10 rows in batches of 4, frame 3 starts at row 2 * 4 = 8 and holds min(4, 10 - 8) =
        // 2 rows.
        const std::size_t first = (i - 1) * plan.batchSize;
        const std::size_t count = std::min(plan.batchSize, plan.table->rowCount() - first);
        own = batchPayload(*plan.table, first, count, serialNo, plan.encoding);
        return;
    }
    // The full batches differ only in their serial number. Protobuf fields can be joined end to
    // end, so a small prefix with the number goes before the same encoded rows and nothing is
    // encoded again.
    own = serialNoPrefix(serialNo);
    shared = static_cast<std::int64_t>(i) <= plan.batches->fullCount ? plan.batches->full : plan.batches->last;
}

void ConnectionHandler::send(const Plan& plan, const Faults& faults)
{
    const std::size_t available = frameCount(plan);
    std::size_t regular = available;
    bool errorFrame = false;
    if (plan.streamsRows() && faults.errorAfterBatches >= 0) {
        // The column frame is not counted as a batch: a value of 2 keeps 3 regular frames and puts
        // the error frame at index 3. When the result has fewer batches, the error follows the
        // last of them.
        regular = std::min(available, 1 + static_cast<std::size_t>(faults.errorAfterBatches));
        errorFrame = true;
    }
    const std::size_t total = regular + (errorFrame ? 1 : 0);
    const StopSignal& stop = m_server.stopSignal();
    std::string own;
    std::string_view shared;
    for (std::size_t i = 0; i < total; ++i) {
        // The wait comes before the frame with this index is made, so 0 stalls right after the
        // column frame. An answer with no frame at that index is sent whole.
        if (plan.streamsRows() && faults.stallAfterBatches >= 0 &&
            i == 1 + static_cast<std::size_t>(faults.stallAfterBatches)) {
            waitForClose();
            return;
        }
        const int wait = i == 0 ? faults.delayFirstMs : faults.silenceMs;
        if (wait > 0 && !stop.sleepMs(wait)) {
            return;
        }
        if (i < regular) {
            framePayload(plan, i, own, shared);
        } else {
            own = failurePayload(faults.errorText);
            shared = {};
        }
        if (faults.oversizeBytes > 0 && static_cast<std::size_t>(faults.oversizeFrame) == i) {
            // Padding needs the payload in one piece, so shared is joined to own and then cleared,
            // or its bytes would be sent twice.
            own = padPayload(own + std::string(shared), faults.oversizeBytes);
            shared = {};
        }
        const bool last = i + 1 == total;
        if (faults.cutAtFrame >= 0 && static_cast<std::size_t>(faults.cutAtFrame) == i) {
            // The header announces the full length although only part follows: for a payload of
            // 100 bytes it says 100, and 50 are sent.
            auto header = encodeFrameHeader(static_cast<std::uint32_t>(own.size() + shared.size()), last);
            std::string payload = own + std::string(shared);
            std::string_view head(reinterpret_cast<const char*>(header.data()), header.size());
            // Half of a payload of 0 or 1 bytes is nothing, which would leave a whole header, so
            // the cut is then made in the header.
            if (faults.cut == CutPoint::Header || payload.size() < 2) {
                sendPieces(m_fd, head.substr(0, header.size() / 2));
            } else {
                sendPieces(m_fd, head, std::string_view(payload).substr(0, payload.size() / 2));
            }
            return;
        }
        if (!sendFrame(m_fd, own, last, shared)) {
            return; // the client went away: EPIPE, ECONNRESET or shutdown
        }
    }
}

// True when the fault was lifted and the connection can be served; false when it should end
// because of the stop signal, the client's close or a failing poll.
bool ConnectionHandler::waitWhileReadingNothing()
{
    const StopSignal& stop = m_server.stopSignal();
    while (m_server.hostFaults(m_hostIndex).readNothing) {
        // The client's bytes stay unread, so its sends fill the buffers and
        // then wait; its close is seen.
        pollfd p[2] = {{m_fd, POLLRDHUP, 0}, {stop.fd(), POLLIN, 0}};
        // Lifting the fault wakes no descriptor, so the poll ends after 50 ms at the latest and
        // the loop looks again. After EINTR revents are still the zeros set above, so the check
        // below sees only the stop signal.
        if (::poll(p, 2, 50) < 0 && errno != EINTR) {
            return false;
        }
        if (stop.raised() || (p[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
            return false;
        }
    }
    return true;
}

// Keeps the connection open without answering. Whatever the client still sends is read and
// dropped, so that its close, seen as recv() giving 0, can be reached behind those bytes.
void ConnectionHandler::waitForClose()
{
    char buffer[4096];
    for (;;) {
        if (!m_server.stopSignal().waitReadable(m_fd, -1)) {
            return;
        }
        ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
    }
}

} // namespace PelloxTest
