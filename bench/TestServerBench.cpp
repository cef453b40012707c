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
    std::int64_t frames = 0;
    bytes += PelloxBench::readFrames(fd, buffer, [&](const unsigned char*, std::uint32_t) { ++frames; });
    return frames;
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
