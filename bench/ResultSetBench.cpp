// How fast the data store's result set streams rows from the in-process test
// server, and how much memory that takes: every row is moved to and every
// cell read into a holder of its column's type, as a fetch does. Memory must
// stay flat whatever the row count, since the reader stays at most one queue
// of messages ahead of the fetches.
//
// Counters: rows_per_second, and the process's peak resident memory during
// the run (peak_MiB; the peak is reset before each run where the kernel
// allows it) and how far it rose above the resident memory at the start
// (peak_over_start_MiB).

#include "BenchMeasurement.h"

#include "client/PelloxProtobufResultSet.h"
#include "client/TimestampFormat.h"
#include "datastore/QMConnection.h"
#include "datastore/QMDriver.h"
#include "datastore/QXResult.h"
#include "dsi/TestSettings.h"
#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "dsi/interfaces/IEnvironment.h"
#include "server/testserver/TestServer.h"
#include "support/Platform.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Kolvo;

const char kColumns[] = "INTEGER, BIGINT, DOUBLE, VARCHAR(16), TIMESTAMP";

void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

Support::kolvo_wstring wide(const char* text)
{
    return Support::kolvo_wstring(text);
}

// A data store connected to a one-host test server, kept for every run.
struct Setup {
    PelloxTest::TestServer server;
    std::unique_ptr<Quillmarsh::QMDriver> driver;
    std::unique_ptr<DSI::IEnvironment> environment;
    std::unique_ptr<Quillmarsh::QMConnection> connection;

    Setup()
    {
        server.addHost("127.0.0.2");
        driver.reset(new Quillmarsh::QMDriver());
        environment.reset(driver->CreateEnvironment());
        connection.reset(dynamic_cast<Quillmarsh::QMConnection*>(environment->CreateConnection()));
        DSI::DSIConnSettingRequestMap settings;
        settings.emplace(wide("UID"), Support::Variant(wide("pellox")));
        settings.emplace(wide("PWD"), Support::Variant(wide("pellox")));
        settings.emplace(wide("DATABASE"), Support::Variant(wide("pellox")));
        settings.emplace(wide("SERVER"), Support::Variant(Support::kolvo_wstring(server.hostList(",").c_str())));
        connection->Connect(settings);
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

void BM_ResultSetStream(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    Setup& s = setup();
    const std::string sql = "SELECT synthetic " + std::to_string(rows);
    s.server.clearScriptedAnswers();
    s.server.addScriptedAnswer(PelloxTest::ScriptedAnswer::synthetic(sql, kColumns, rows));

    resetPeak();
    const long startKiB = PelloxBench::statusKiB("VmRSS");
    std::int64_t fetched = 0;
    for (auto _ : state) {
        std::unique_ptr<PelloxData::PelloxProtobufResultSet> stream(new PelloxData::PelloxProtobufResultSet());
        if (!s.connection->do_query(sql, *stream)) {
            state.SkipWithError("no host took the statement");
            return;
        }
        Quillmarsh::QXResult result(s.connection->GetLog(), std::move(stream), nullptr);
        result.SetTimestampFormat(static_cast<PelloxData::TimestampFormat>(s.connection->GetTimestampFormat()));
        DSI::IColumns& columns = *result.GetSelectColumns();
        std::vector<Support::AutoPtr<Support::SqlData>> cells;
        for (unsigned short c = 0; c < columns.GetColumnCount(); ++c) {
            cells.push_back(
                Support::ProcessSingleton<Support::SqlDataFactory>().CreateNewSqlData(columns.GetColumn(c)->GetMetadata()));
        }
        while (result.Move(DSI::DSI_DIR_NEXT, 0)) {
            for (unsigned short c = 0; c < cells.size(); ++c) {
                cells[c]->SetNull(false);
                result.RetrieveData(c, cells[c].Get(), 0, -1);
                benchmark::DoNotOptimize(cells[c]->GetBuffer());
            }
            ++fetched;
        }
    }
    if (fetched != rows * static_cast<std::int64_t>(state.iterations())) {
        state.SkipWithError("rows missing");
        return;
    }
    const long peakKiB = PelloxBench::statusKiB("VmHWM");
    state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(fetched), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["peak_over_start_MiB"] = static_cast<double>(peakKiB - startKiB) / 1024.0;
}

BENCHMARK(BM_ResultSetStream)->Arg(1000000)->Arg(10000000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    KolvoTest::UseTestSettings();
    Kolvo::Support::Platform::InitializePlatform(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Kolvo::Support::Platform::UninitializePlatform();
    return 0;
}
