/*
 * Drives the server under test at frame level over blocking IPv4 sockets. roundTrip() chains
 * connectTo(), sendRequest() and readFrames(), and the Exchange that results holds the raw frames
 * together with flags that tell how the reading ended. Payloads stay unparsed until
 * Exchange::respond() is asked for one. decodeResult() then reads frame 0 as the column
 * description and the later frames as row batches, with cellsOf() turning one column at a time
 * into text.
 */
#include "TestClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ServerTest {

using namespace PelloxDataMessage;

namespace {

// Reads exactly n bytes; returns how many arrived before the end, an error or the time-out.
std::size_t readBytes(int fd, char* out, std::size_t n, std::chrono::milliseconds timeout, bool& timedOut)
{
    std::size_t got = 0;
    // With n of 0 the loop does not run, so out may be nullptr; readFrames() relies on this for an
    // empty payload.
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        // Each pass waits for the full time-out again, so it limits the silence between two
        // arrivals, not the length of the whole read.
        int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
        if (ready == 0) {
            timedOut = true;
            return got;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return got;
        }
        ssize_t r = ::recv(fd, out + got, n - got, 0);
        if (r <= 0) {
            if (r < 0 && errno == EINTR) {
                continue;
            }
            // End of stream and a socket error both give a short count with timedOut left as it
            // was; that is how the caller tells them from a time-out.
            return got;
        }
        got += static_cast<std::size_t>(r);
    }
    return got;
}

std::uint32_t bigEndian(const char* p)
{
    // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over
    // the higher bytes. The bytes 0, 0, 1, 2 give 258.
    auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

} // namespace

// A bad index or a payload that does not parse marks the test as failed but does not stop it; the
// caller still gets a message, perhaps an empty one.
Respond Exchange::respond(std::size_t i) const
{
    Respond r;
    if (i >= frames.size()) {
        ADD_FAILURE() << "no frame " << i << " (" << frames.size() << " frames)";
        return r;
    }
    EXPECT_TRUE(r.ParseFromString(frames[i].payload)) << "frame " << i << " does not parse";
    return r;
}

Request connectRequest(const std::string& sessionId, const std::string& instance, const std::string& user,
                       const std::string& password)
{
    Request r;
    r.set_type(Request_RequestType_CONNECT);
    r.mutable_query()->set_format(Query_QueryFormat_SQL);
    r.mutable_query()->set_outputformat(Query_OutputFormat_FORMATED);
    r.set_sessionid(sessionId);
    Connect* c = r.mutable_connect();
    c->set_instancename(instance);
    c->set_username(user);
    c->set_password(password);
    c->set_driverversion("ODBC version: 3.8.0.0");
    return r;
}

Request queryRequest(const std::string& sql, bool force, const std::string& sessionId, const std::string& hosts)
{
    Request r;
    r.set_type(Request_RequestType_QUERY);
    Query* q = r.mutable_query();
    q->set_format(Query_QueryFormat_SQL);
    q->set_sqlquery(sql);
    q->set_outputformat(Query_OutputFormat_CSV);
    // The mode is set in both cases, so a request built here carries a priority even when it does
    // not force.
    q->mutable_priority()->set_requestmode(force ? Query_QueryPriority_PriorityMode_Force
                                                 : Query_QueryPriority_PriorityMode_NonForce);
    r.set_sessionid(sessionId);
    // Setting the field marks it as present even when the text is empty, so the server's
    // has_hosts() is true for these requests.
    r.set_hosts(hosts);
    return r;
}

int connectTo(const std::string& endpoint)
{
    // The port follows the last colon, and std::stoi throws when no number stands there. The part
    // before must be a numeric IPv4 address, as inet_pton looks up no host names.
    auto colon = endpoint.rfind(':');
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(std::stoi(endpoint.substr(colon + 1))));
    ::inet_pton(AF_INET, endpoint.substr(0, colon).c_str(), &addr.sin_addr);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendRequest(int fd, const Request& request)
{
    std::string payload = request.SerializeAsString();
    char header[12] = {};
    // The header is twelve bytes: the payload length, the flags, and four bytes left at zero, with
    // the numbers in big-endian order. A payload of 300 bytes starts the header with 0, 0, 1, 44.
    // The 2 in byte 7 is the lowest byte of the flags, the bit that ReceivedFrame::last() tests.
    const auto n = static_cast<std::uint32_t>(payload.size());
    header[0] = static_cast<char>(n >> 24);
    header[1] = static_cast<char>(n >> 16);
    header[2] = static_cast<char>(n >> 8);
    header[3] = static_cast<char>(n);
    header[7] = 2;
    // A server that closes at once may reset the connection under the send;
    // callers that expect an answer find out when they read.
    return ::send(fd, header, sizeof header, MSG_NOSIGNAL) == 12 &&
           ::send(fd, payload.data(), payload.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(payload.size());
}

Exchange readFrames(int fd, std::chrono::milliseconds timeout)
{
    Exchange e;
    // The caller hands over an open socket, so connected is true from here on; only the default
    // Exchange of a failed connect in roundTrip() keeps it false.
    e.connected = true;
    for (;;) {
        char header[12];
        std::size_t got = readBytes(fd, header, sizeof header, timeout, e.timedOut);
        // A close between two frames arrives here with got at 0: partialBytes is then 0 and
        // closedEarly true, since no frame flagged last was seen.
        if (got < sizeof header) {
            e.partialBytes = got;
            e.closedEarly = !e.timedOut;
            return e;
        }
        ReceivedFrame f;
        f.length = bigEndian(header);
        f.flags = bigEndian(header + 4);
        f.payload.resize(f.length);
        got = readBytes(fd, f.payload.empty() ? nullptr : &f.payload[0], f.length, timeout, e.timedOut);
        if (got < f.length) {
            // The header counts as part of the incomplete frame: 40 bytes of a 100-byte payload
            // give 12 + 40 = 52.
            e.partialBytes = sizeof header + got;
            e.closedEarly = !e.timedOut;
            return e;
        }
        e.frames.push_back(std::move(f));
        // The frame was moved into the vector, so the flag is read from there and no longer from
        // f.
        if (e.frames.back().last()) {
            e.endedWithLast = true;
            return e;
        }
    }
}

Exchange roundTrip(const std::string& endpoint, const Request& request, std::chrono::milliseconds timeout)
{
    int fd = connectTo(endpoint);
    if (fd < 0) {
        return Exchange();
    }
    sendRequest(fd, request);
    Exchange e = readFrames(fd, timeout);
    ::close(fd);
    return e;
}

std::vector<std::string> cellsOf(const Respond& batch, int column, ColumnType type)
{
    std::vector<std::string> cells;
    const Column& c = batch.rows().column(column);
    for (int r = 0; r < batch.rows().size(); ++r) {
        // Values are looked up by row number, so a batch must hold a slot in its value list for a
        // null row too, or the later rows would shift.
        if (c.isnull(r)) {
            cells.push_back("NULL");
            continue;
        }
        switch (type) {
        case INTEGER:
        case SMALLINT:
            cells.push_back(std::to_string(c.value32(r)));
            break;
        case BIGINT:
        case TIMESTAMP:
            cells.push_back(std::to_string(c.value64(r)));
            break;
        case REAL:
        case DOUBLE: {
            char text[32];
            // %g keeps six significant digits, so 1234567 becomes 1.23457e+06; expected texts in
            // tests must be written that way.
            std::snprintf(text, sizeof text, "%g", type == REAL ? double{c.valuefloat(r)} : c.valuedouble(r));
            cells.push_back(text);
            break;
        }
        default:
            cells.push_back(c.valuestring(r));
            break;
        }
    }
    return cells;
}

DecodedResult decodeResult(const Exchange& e)
{
    DecodedResult result;
    if (e.frames.empty()) {
        ADD_FAILURE() << "no frames";
        return result;
    }
    Respond first = e.respond(0);
    result.columns.assign(first.metadata().columnmetadata().begin(), first.metadata().columnmetadata().end());
    for (std::size_t f = 1; f < e.frames.size(); ++f) {
        Respond batch = e.respond(f);
        EXPECT_EQ(batch.rows().column_size(), static_cast<int>(result.columns.size())) << "frame " << f;
        // Batches arrive by column and the result is kept by row, so the cells are gathered first
        // and then turned: columns {a, b} and {1, 2} become rows {a, 1} and {b, 2}.
        std::vector<std::vector<std::string>> columns;
        for (int c = 0; c < batch.rows().column_size(); ++c) {
            EXPECT_EQ(batch.rows().column(c).number(), c);
            columns.push_back(cellsOf(batch, c, result.columns[static_cast<std::size_t>(c)].type()));
        }
        for (int r = 0; r < batch.rows().size(); ++r) {
            std::vector<std::string> row;
            for (const auto& column : columns) {
                row.push_back(column[static_cast<std::size_t>(r)]);
            }
            result.rows.push_back(row);
        }
    }
    return result;
}

} // namespace ServerTest
