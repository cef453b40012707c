// frame_parse_bench HOST:PORT ROWS
//
// The limit of the protocol: the frames of the synthetic statement for ROWS
// rows are read from the server and parsed by protobuf into one reused
// message, and nothing more. Prints one measurement line (BenchMeasurement.h).
// A separate program from fetch_bench, since the driver that fetch_bench loads
// registers the same protocol descriptors.

#include "BenchMeasurement.h"
#include "Endpoint.h"
#include "QueryFrame.h"

#include "protocol/PelloxMessages.pb.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using PelloxBench::connectTo;

void sendQuery(int fd, const std::string& sql)
{
    const std::string frame = PelloxBench::queryFrame(sql, "bench");
    if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) {
        throw std::runtime_error("cannot send the statement");
    }
}

// Reads and parses frames until the one flagged last.
void readAll(int fd, PelloxBench::Measurement& m)
{
    PelloxDataMessage::Respond message;
    std::vector<unsigned char> buffer(1 << 20);
    int columns = 0;
    PelloxBench::readFrames(fd, buffer, [&](const unsigned char* payload, std::uint32_t length) {
        if (!message.ParseFromArray(payload, static_cast<int>(length))) {
            throw std::runtime_error("a frame does not parse");
        }
        if (message.has_metadata()) {
            columns = message.metadata().columnmetadata_size();
        }
        if (message.type() == PelloxDataMessage::Respond::STATUS &&
            message.status() == PelloxDataMessage::Respond::FAILURE) {
            throw std::runtime_error("the server failed the statement: " + message.error().errormessage());
        }
        if (message.has_rows() && message.rows().size() > 0) {
            m.rows += message.rows().size();
            for (const std::int32_t v : message.rows().column(0).value32()) {
                m.checksum += v;
            }
        }
    });
    m.cells = m.rows * columns;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: frame_parse_bench HOST:PORT ROWS\n";
        return 2;
    }
    try {
        PelloxBench::Measurement m;
        const int fd = connectTo(argv[1]);
        m.startKiB = PelloxBench::statusKiB("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        sendQuery(fd, PelloxBench::statementFor(std::stoll(argv[2])));
        readAll(fd, m);
        m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ::close(fd);
        m.peakKiB = PelloxBench::statusKiB("VmHWM");
        std::cout << m.line() << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "frame_parse_bench: " << e.what() << "\n";
        return 1;
    }
}
