// How fast the test server streams synthetic rows to a client that only
// reads frames. It must stay far above what a driver can consume, so that a
// driver benchmark against it measures the driver.

#include "QueryFrame.h"

#include "server/testserver/TestServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using PelloxBench::bigEndian;

constexpr std::int64_t kRows = 1000000;

int connectTo(const PelloxTest::TestServer& server)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(server.port(0));
    ::inet_pton(AF_INET, "127.0.0.2", &addr.sin_addr);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        throw std::runtime_error("connect failed");
    }
    return fd;
}

// Reads frames until the one flagged last; returns the frame count.
std::int64_t drainFrames(int fd, std::vector<unsigned char>& buffer, std::int64_t& bytes)
{
    std::size_t have = 0, pos = 0;
    std::int64_t frames = 0;
    for (;;) {
        while (have - pos >= 12) {
            const std::uint32_t length = bigEndian(&buffer[pos]);
            const bool last = (bigEndian(&buffer[pos + 4]) & 2) != 0;
            if (have - pos < 12 + std::size_t{length}) {
                break;
            }
            pos += 12 + length;
            ++frames;
            if (last) {
                bytes += static_cast<std::int64_t>(pos);
                return frames;
            }
        }
        // Keep the unfinished frame at the front and make room for more.
        bytes += static_cast<std::int64_t>(pos);
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(pos), buffer.begin() + static_cast<std::ptrdiff_t>(have),
                  buffer.begin());
        have -= pos;
        pos = 0;
        if (have >= 12 && 12 + std::size_t{bigEndian(&buffer[0])} > buffer.size()) {
            buffer.resize(12 + bigEndian(&buffer[0]));
        }
        ssize_t n = ::recv(fd, buffer.data() + have, buffer.size() - have, 0);
        if (n <= 0) {
            throw std::runtime_error("the stream ended early");
        }
        have += static_cast<std::size_t>(n);
    }
}

// Argument: rows per frame. items_per_second is rows per second.
void BM_SyntheticRowsStreamed(benchmark::State& state)
{
    PelloxTest::TestServer server;
    server.addScriptedAnswer(PelloxTest::ScriptedAnswer::synthetic(
        "SELECT synthetic", "INTEGER, BIGINT, DOUBLE, VARCHAR(16), TIMESTAMP", kRows));
    server.setBatchSize(static_cast<std::size_t>(state.range(0)));
    server.addHost("127.0.0.2");
    const std::string request = PelloxBench::queryFrame("SELECT synthetic", "S1");
    std::vector<unsigned char> buffer(1 << 20);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        int fd = connectTo(server);
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
            state.SkipWithError("send failed");
            ::close(fd);
            break;
        }
        benchmark::DoNotOptimize(drainFrames(fd, buffer, bytes));
        ::close(fd);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(bytes);
}

BENCHMARK(BM_SyntheticRowsStreamed)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
