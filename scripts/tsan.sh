#!/usr/bin/env bash
# Builds the driver library, the test server, the unixODBC end-to-end test
# programs and the support and ODBC layers' unit tests with ThreadSanitizer
# (optimised: -O2) in build/tsan. Runs the unit tests of the pool of
# converters that takes no lock, of the handle lookups that take no lock,
# of the statement's call register (which call a cancel reaches), of
# diagnostics cleared while another thread posts, of calls on
# statements while their connection is closed, of statements and
# descriptors freed while calls of other threads are inside them or come in,
# of explicit descriptors freed while fetches and executions of other
# threads run through them, of frees refused for a running call, which
# leave its diagnostics alone, of connected connections freed and
# connections closed or reset while calls of other threads are inside their
# statements or explicit descriptors, of resets that end the asynchronous
# calls left uncollected, of connections and environments freed while calls
# of other threads run on them (held, and a thousand rounds unheld), of
# resets beside statement allocations, of statement attributes set on a
# connection while other threads free, make and fetch on its statements, and
# of cursor names set by two statements at once (not beside a commit: the
# transaction paths, which no data store of the driver reaches, take the
# connection state's and the transaction manager's locks in both orders),
# of cancels of asynchronous calls before they begin, and of the current
# catalog replaced while catalog functions and SQLGetConnectAttr read it;
# then the concurrency cases through unixODBC
# against that server: eight threads each with its own connection, eight
# threads sharing one connection, SQLCancel during fetches, statements freed
# with their cursors open, a connection closed while its statements fetch,
# statements freed while a call of another thread is held inside the
# driver, an explicit descriptor freed under a fetch through it and a
# statement's refused free beside its fetch, statement attributes set on a
# connection beside its statements' calls, the current catalog set beside
# catalog functions that read it, texts cut on a connection, a statement and
# its row descriptor beside another thread's calls on them, a catalog
# function run on the task pool,
# an asynchronous statement cancelled before its task begins, an
# execution cancelled as it hands its result over or at its entry, a
# statement's connect to a host ended by its timeouts and a cancel, the
# host then passed over until its answer is known, a statement's send to a
# host that reads nothing ended so too, and
# connections whose reconnect thread waits for a host that
# never answers when the manager closes them and unloads the driver; the
# asynchronous calls a user of unixODBC's pool leaves uncollected, which the
# pool's reset ends; and a process, with the driver loaded directly, that ends while an asynchronous
# call of its own still waits for the server, or while a call is held by the
# step hook at each step of an asynchronous call's life or inside another
# thread's SQLExecDirect or SQLFetch (not the fork cases: ThreadSanitizer
# does not follow a child forked by a process with threads), connections
# freed while another thread's connect, held by the step hook, waits for a
# host that never answers, a disconnect beside another thread's
# execution, a cancel as another thread's execution ends or hands its
# result over, a cancel after a second call on a statement gave up
# waiting for the connection beside the statement's fetch, cancels that
# meet calls at their entry, an execution answering beside another
# thread's cut, failures raised as calls enter beside other threads'
# cuts, two failing calls on one environment, one held about to post
# its record, a refused disconnect or reset held about to post beside
# another thread's cut, an allocation and a free beside a set held about to
# answer and beside a connect held waiting for its host, a reader beside a
# record held about to replace the connection's records, ANSI calls
# cancelled or timed out while their text is converted, failures on a
# connection beside ANSI reads of its record, and calls that replace a
# statement's text ended (held) at each point before the statement has it,
# synchronous and asynchronous. Any
# report of ThreadSanitizer, in the tests or in the server, fails the run.
# The suppressions (tsan.supp, beside this script) hide the races whose
# stacks pass through the code of Boost.Regex that lays out a backtracking
# state, in blocks of its uninstrumented cache, and those whose stacks pass
# through ICU's UnicodeString destructor, which frees a buffer shared under
# ICU's uninstrumented count. Not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build/tsan}
JOBS=${JOBS:-3}
FLAGS="-fsanitize=thread -fno-omit-frame-pointer"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLVO_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
cmake --build "$BUILD_DIR" -j "$JOBS" --target PelloxODBC64 pellox-testserver e2e_unixodbc_tests e2e_pooling_tests e2e_load_tests support_tests odbc_tests odbc_cinterface_tests

export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=0 second_deadlock_stack=1 history_size=4"
environment="$PWD/$BUILD_DIR/tsan-e2e"
tests/e2e/e2e-env.sh start "$environment" "$PWD/$BUILD_DIR/tests/server/pellox-testserver" \
  "$PWD/tests/server/sample/analytics.sql" "$PWD/$BUILD_DIR/driver/libPelloxODBC64.so" \
  --host 127.0.0.1 --host 127.0.0.9 --host 127.0.0.10 --fault 1:never-answer --script "$PWD/tests/e2e/waits.script" \
  --host 127.0.0.11 --host 127.0.0.12 --host 127.0.0.13 --host 127.0.0.14 --control 127.0.0.1:0 \
  --host 127.0.0.15 --host 127.0.0.16 --fault 7:never-answer --fault 8:never-answer \
  --sql "$PWD/tests/e2e/identifiers.sql"
trap 'tests/e2e/e2e-env.sh stop "$environment"' EXIT

status=0
(cd "$BUILD_DIR/tests/support" && ./support_tests --gtest_filter='UConverterPoolTest.*') \
  2>&1 | tee "$environment/unit.log" || status=$?
(cd "$BUILD_DIR/tests/odbc" && ./odbc_tests --gtest_filter='HandleMaps.*:DiagManagerTest.*:StatementCallRegisterTest.*') \
  2>&1 | tee -a "$environment/unit.log" || status=$?
(cd "$BUILD_DIR/tests/odbc" && ./odbc_cinterface_tests --gtest_filter='DispatcherTest.*Disconnect*:HandleReleaseTest.*:ConnectionLevelSetTest.*:CursorNameTest.OfTwo*:CursorNameTest.AFreed*:CancelTest.*') \
  2>&1 | tee -a "$environment/unit.log" || status=$?
KOLVO_E2E_DIR="$environment" "$BUILD_DIR/tests/e2e/e2e_unixodbc_tests" \
  --gtest_filter='Concurrency.*:Waits.ACancelledFetch*:Waits.ACancelAtAnyRow*:StatementTest.CancelFromAnotherThreadEndsALongFetch:StatementTest.ASecondCancel*:StatementTest.AnExecutionCancelledAtItsEntry*:DriverManagerTest.CatalogFunctionRunsAsynchronously*:Waits.TheManagerUnloadsTheDriver*:Waits.ACancelEndsAnAsynchronousStatement*:Waits.ACancelAsAnExecution*:Waits.TheTimeoutsAndACancelEndAStatementsConnect*:Waits.AHostWhoseConnectsGoUnanswered*:Waits.AStatementsSendEnds*:StatementTest.AnAnsiCallBegins*' \
  2>&1 | tee "$environment/tests.log" || status=$?
KOLVO_E2E_DIR="$environment" "$BUILD_DIR/tests/e2e/e2e_pooling_tests" --gtest_filter='Pooling.AnAsynchronousCallLeftUncollected*' \
  2>&1 | tee -a "$environment/tests.log" || status=$?
# A process that ends while calls run leaves the threads it started
# unjoined, the driver's as the application's: by design, not a leak.
TSAN_OPTIONS="$TSAN_OPTIONS report_thread_leaks=0" \
KOLVO_E2E_DIR="$environment" "$BUILD_DIR/tests/e2e/e2e_load_tests" --gtest_filter='ProcessExit.*:*/ProcessExitWhileHeld.*' \
  2>&1 | tee -a "$environment/tests.log" || status=$?
# In a process of its own: the exit cases want a process that has not
# loaded the driver yet.
KOLVO_E2E_DIR="$environment" "$BUILD_DIR/tests/e2e/e2e_load_tests" --gtest_filter='DirectConnectionFree.*:DirectDisconnect.ADisconnectBeside*:DirectCancel.*:DriverLoad.ACutsWarning*:DriverLoad.AFailureAtACallsEntry*:DriverLoad.TwoFailingCallsOnAnEnvironment*:DriverLoad.ARefusedDisconnectOrReset*:DriverLoad.AnsiReadsOfAConnectionsRecord*:DriverLoad.AnAllocationOrAFree*:DriverLoad.AReaderFindsARecord*:DirectCallEnds.*' \
  2>&1 | tee -a "$environment/tests.log" || status=$?
tests/e2e/e2e-env.sh stop "$environment"
trap - EXIT

reports=$(cat "$environment/unit.log" "$environment/tests.log" "$environment/server.log" | grep -c "WARNING: ThreadSanitizer" || true)
if [ "$reports" -ne 0 ]; then
  echo "tsan: $reports report(s) of ThreadSanitizer (see unit.log, tests.log and server.log in $environment)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "tsan: the tests failed" >&2
  exit "$status"
fi
echo "tsan: no reports"
