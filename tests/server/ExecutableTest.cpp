// pellox-testserver as a process: start-up lines and ports file, the control
// channel, the record file, and clean exits on shutdown and SIGTERM.

#include "server/ServerProcess.h"
#include "server/TestClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <signal.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

using namespace PelloxDataMessage;
using namespace ServerTest;

namespace {

// One control command and its reply line.
std::string command(const std::string& control, const std::string& line)
{
    // Each command uses a connection of its own. Failures come back as text or as an empty string,
    // so the caller's comparison reports them.
    int fd = connectTo(control);
    if (fd < 0) {
        return "connect failed";
    }
    std::string text = line + "\n";
    ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string reply;
    char ch;
    // Reads byte by byte up to the newline, which is dropped. If the server closes first, whatever
    // has arrived is returned.
    while (::recv(fd, &ch, 1, 0) == 1 && ch != '\n') {
        reply.push_back(ch);
    }
    ::close(fd);
    return reply;
}

// Yields a unique path at which no file exists: mkstemp fills in the X's and creates the file,
// which is then removed. Anything found there later was written by the process or test that was
// given the path.
std::string temporaryPath(const char* stem)
{
    std::string path = std::string("/tmp/") + stem + "-XXXXXX";
    int fd = ::mkstemp(path.data());
    ::close(fd);
    std::remove(path.c_str());
    return path;
}

// A file that cannot be opened gives an empty list, so a missing file shows up as a failed
// comparison in the caller.
std::vector<std::string> fileLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Executable, StartsReportsItsPortsAndIsSteeredThroughTheControlChannel)
{
    const std::string ports = temporaryPath("pellox-ports");
    const std::string records = temporaryPath("pellox-records");
    // Port 0 lets the system pick free ports, so the test must take the real addresses from the
    // server's output. Only host 1 starts with a fault; host 0 answers normally.
    ServerProcess server({"--host", "127.0.0.2:0", "--host", "127.0.0.3:0", "--control", "127.0.0.1:0",
                          "--ports-file", ports, "--record", records, "--sql", PELLOX_SAMPLE_SQL, "--fault",
                          "1:busy=nonforce", "--instance", "demo"});
    ASSERT_EQ(server.lines().size(), 5u);
    ASSERT_EQ(server.lines().back(), "ready");
    ASSERT_EQ(server.hosts().size(), 2u);
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // chosen port open.
    EXPECT_EQ(server.hosts()[0].rfind("127.0.0.2:", 0), 0u);
    EXPECT_EQ(server.hosts()[1].rfind("127.0.0.3:", 0), 0u);
    EXPECT_EQ(server.lines()[3], "hosts " + server.hosts()[0] + ";" + server.hosts()[1]);
    EXPECT_EQ(fileLines(ports), server.lines());

    EXPECT_EQ(roundTrip(server.hosts()[0], connectRequest("1", "demo")).respond(0).sessionid(), "S1");
    EXPECT_EQ(roundTrip(server.hosts()[1], queryRequest("SELECT 1", false)).respond(0).status(),
              Respond_Status_SERVER_BUSY);
    // The same busy host answers this query because queryRequest sets force unless told otherwise,
    // and the fault hits only requests without it.
    EXPECT_EQ(decodeResult(roundTrip(server.hosts()[1], queryRequest("SELECT count(*) FROM orders"))).rows[0][0],
              "3000");

    const std::string& control = server.control();
    EXPECT_EQ(command(control, "ping"), "OK pong");
    EXPECT_EQ(command(control, "hosts"), "OK " + server.hosts()[0] + ";" + server.hosts()[1]);
    // Three requests have been sent so far, to two hosts, and the count covers both.
    EXPECT_EQ(command(control, "wait-records 3 20000"), "OK 3");
    EXPECT_EQ(command(control, "fault 0 refuse-login=Closed for the night"), "OK");
    EXPECT_EQ(roundTrip(server.hosts()[0], connectRequest("1", "demo")).respond(0).error().errormessage(),
              "Closed for the night");
    // This also removes the busy fault given on the command line, so the non-force query that
    // follows is answered on host 1.
    EXPECT_EQ(command(control, "clear-faults all"), "OK");
    EXPECT_EQ(roundTrip(server.hosts()[1], queryRequest("SELECT 1", false)).respond(0).type(),
              Respond_RespontType_RESULT_METADATA);

    EXPECT_EQ(command(control, "stop-host 0"), "OK");
    EXPECT_EQ(connectTo(server.hosts()[0]), -1);
    EXPECT_EQ(command(control, "start-host 0"), "OK");
    // Joining S1 after the restart shows that sessions outlive a host's listener.
    EXPECT_EQ(roundTrip(server.hosts()[0], connectRequest("S1", "demo")).respond(0).sessionid(), "S1");
    EXPECT_EQ(command(control, "hold-connects 0"), "OK");
    EXPECT_EQ(command(control, "start-host 0"), "OK");

    EXPECT_EQ(command(control, "sql CREATE TABLE extra(a INTEGER); INSERT INTO extra VALUES (5)"), "OK");
    EXPECT_EQ(command(control, "batch-size 1"), "OK");
    // Two rows at batch size 1 make two row frames, plus the description frame: three.
    EXPECT_EQ(roundTrip(server.hosts()[0], queryRequest("SELECT a FROM extra UNION ALL SELECT 6")).frames.size(), 3u);
    EXPECT_EQ(command(control, "version PelloxServer 3.3.0 - rev 2"), "OK");
    EXPECT_EQ(roundTrip(server.hosts()[0], connectRequest("S1", "demo")).respond(0).serverversion(),
              "PelloxServer 3.3.0 - rev 2");

    const std::string script = temporaryPath("pellox-script");
    std::ofstream(script) << "match: SELECT canned\nerror: canned failure\n";
    // The script holds one match with its answer, and the reply gives that number.
    EXPECT_EQ(command(control, "load-script " + script), "OK 1");
    EXPECT_EQ(roundTrip(server.hosts()[0], queryRequest("SELECT canned")).respond(0).error().errormessage(),
              "canned failure");
    EXPECT_EQ(command(control, "clear-scripts"), "OK");
    std::remove(script.c_str());

    // Nine requests reached the server: the three counted before, the refused connect, the
    // repeated SELECT 1, the connect after the restart, the query on extra, the connect that reads
    // the new version, and the canned query. The attempt on the stopped host sent none. Adding a
    // round trip above changes this number and the one checked in the record file.
    EXPECT_EQ(command(control, "records"), "OK 9");
    EXPECT_EQ(command(control, "clear-records"), "OK");
    // After the clearing, the wait runs out and the error carries the count reached, 0.
    EXPECT_EQ(command(control, "wait-records 1 10"), "ERR timeout 0");
    EXPECT_EQ(command(control, "wobble"), "ERR unknown command 'wobble'");
    EXPECT_EQ(command(control, "fault 7 busy"), "ERR no host 7");
    EXPECT_EQ(command(control, "fault all wobble"), "ERR unknown fault 'wobble'");
    EXPECT_EQ(command(control, "load-script /nonexistent/script"), "ERR cannot read the script file /nonexistent/script");
    // The server notices closed client connections on its own threads.
    std::string open = command(control, "connections");
    // Polls up to 500 times with 10 ms pauses, so about five seconds at most, and stops at the
    // first "OK 0".
    for (int i = 0; i < 500 && open != "OK 0"; ++i) {
        ::usleep(10000);
        open = command(control, "connections");
    }
    EXPECT_EQ(open, "OK 0");

    EXPECT_EQ(command(control, "shutdown"), "OK");
    EXPECT_EQ(server.wait(), 0);

    // Read only after the process has exited. The file still holds nine lines, so clear-records
    // emptied the server's list but not the file.
    std::vector<std::string> recorded = fileLines(records);
    ASSERT_EQ(recorded.size(), 9u);
    EXPECT_NE(recorded[0].find("\"kind\":\"CONNECT\""), std::string::npos);
    EXPECT_NE(recorded[1].find("\"answer\":\"busy\""), std::string::npos);
    EXPECT_NE(recorded[2].find("\"sql\":\"SELECT count(*) FROM orders\""), std::string::npos);
    std::remove(ports.c_str());
    std::remove(records.c_str());
}

// Leaves a request unanswered on an open connection and checks that the signal still ends the
// process with status 0.
TEST(Executable, StopsOnSigtermWithOpenConnections)
{
    ServerProcess server({"--host", "127.0.0.4:0", "--fault", "all:never-answer"});
    ASSERT_EQ(server.hosts().size(), 1u);
    int fd = connectTo(server.hosts()[0]);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendRequest(fd, queryRequest("SELECT 1")));
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
    char byte;
    // recv gives 0 for an orderly close and -1 for a reset, and both pass.
    EXPECT_LE(::recv(fd, &byte, 1, 0), 0); // closed by the server (FIN, or RST if the request was unread)
    ::close(fd);
}

TEST(Executable, BadCommandLinesAndHelp)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 2 stands for a command line that is rejected, status 1 for accepted options whose
    // file cannot be read, and 0 for help.
    const Case cases[] = {
        {{"--help"}, 0},
        {{"--host", "10.1.2.3:0"}, 2},
        {{"--frobnicate"}, 2},
        {{"--sql", "/nonexistent/file.sql"}, 1},
        {{"--script", "/nonexistent/answers"}, 1},
    };
    for (const Case& c : cases) {
        ServerProcess process(c.args);
        EXPECT_EQ(process.wait(), c.status) << c.args[0];
    }
    // Help is run a second time because the loop keeps only exit statuses, not output. The check
    // for empty output avoids indexing into an empty list.
    ServerProcess help({"--help"});
    EXPECT_EQ(help.lines().empty() ? "" : help.lines()[0], "Usage: pellox-testserver [OPTION]...");
}

} // namespace
