// The test server's small pieces: timestamps, frames, version levels, type
// mapping, addresses, faults, padding and the command line.

#include "server/testserver/ColumnTypes.h"
#include "server/testserver/ControlChannel.h"
#include "server/testserver/Faults.h"
#include "server/testserver/Frames.h"
#include "server/testserver/LoopbackAddress.h"
#include "server/testserver/Responses.h"
#include "server/testserver/ServerOptions.h"
#include "server/testserver/Timestamps.h"
#include "server/testserver/VersionLevels.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace PelloxTest;
using namespace PelloxDataMessage;

namespace {

// Checks the test server's helpers one by one, calling them directly with no server or client
// running. Most tests go through a table of inputs with their expected results and then a list of
// texts that must be refused. Only the frame test reaches into the system, through local socket
// pairs that it opens and closes itself. Fault settings appear at two levels: first parsed and
// merged on their own, later as command-line options with a host in front.
TEST(Timestamps, ParseAndEncodeBothFormats)
{
    struct Case {
        const char* text;
        std::int64_t julian;  // format 2
        std::int64_t seconds; // format 1, or -1 when it cannot be encoded
    };
    // Format 2 counts microseconds from a day number: 1970-01-01 is day 2440588, and 2440588 *
    // 86400 seconds gives 210866803200. Format 1 keeps the seconds since 1970 in the upper 32 bits
    // and the microseconds in the lower ones, so noon on 2000-02-29 is 951825600 shifted by 32. It
    // has no form for times before 1970, and 2106-02-07 06:28:16 is refused as second 2^32.
    const Case cases[] = {
        {"2012-02-01 01:02:03.000001", 212194861323000001, 5703966205472145409},
        {"2012-02-01T01:02:03.0000019", 212194861323000001, 5703966205472145409}, // cut to microseconds
        {"1970-01-01 00:00:00.123456", 210866803200123456, 123456},
        {"1970-01-01", 210866803200000000, 0},
        {"2000-02-29 12:00", 211818628800000000, 951825600LL << 32},
        {"1969-12-31 23:59:59.5", 210866803199500000, -1},
        {"1400-01-01 00:00:00", 2232400 * 86400000000LL, -1},
        {"0001-01-01 00:00:00", 1721426 * 86400000000LL, -1},
        {"2106-02-07 06:28:16", 215161770496000000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t micros = 0;
        ASSERT_TRUE(parseTimestamp(c.text, micros));
        // This function converts without a range check, which is why the year 1 has an expected
        // value here although encodeTimestamp refuses format 2 before 1400.
        EXPECT_EQ(encodeTimestampJulian(micros), c.julian);
        std::int64_t encoded = 0;
        EXPECT_EQ(encodeTimestampSeconds(micros, encoded), c.seconds != -1);
        // When encoding fails, only the returned false counts; the output is not looked at.
        if (c.seconds != -1) {
            EXPECT_EQ(encoded, c.seconds);
        }
    }
    // Format 2 carries the years 1400 to 9999, format 1 its own range.
    const struct {
        // The pairs sit on either side of a limit, one microsecond apart: the first and last
        // instants accepted and their neighbours outside. Zero and -1 do the same for the start of
        // format 1.
        std::int64_t micros;
        bool julian;
        bool seconds;
    } ranges[] = {
        {daysFromCivil(1400, 1, 1) * kMicrosPerDay, true, false},
        {daysFromCivil(1400, 1, 1) * kMicrosPerDay - 1, false, false},
        {daysFromCivil(10000, 1, 1) * kMicrosPerDay - 1, true, false},
        {daysFromCivil(10000, 1, 1) * kMicrosPerDay, false, false},
        {0, true, true},
        {-1, true, false},
    };
    for (const auto& r : ranges) {
        std::int64_t encoded = 0;
        EXPECT_EQ(encodeTimestamp(2, r.micros, encoded), r.julian) << r.micros;
        EXPECT_EQ(encodeTimestamp(1, r.micros, encoded), r.seconds) << r.micros;
    }
    // Each text breaks one rule: two digits for the month, real calendar days (2011 has no 29
    // February), hours below 24, minutes and seconds below 60, a digit after the decimal point, no
    // year 0, and nothing after the end, not even a blank.
    for (const char* bad : {"", "2012-2-01", "2012-02-30", "2011-02-29", "2012-13-01", "2012-02-01 24:00",
                            "2012-02-01 01:60", "2012-02-01 01:02:60", "2012-02-01 01:02:03.", "2012-02-01x",
                            "0000-01-01", "2012-02-01 01:02:03 "}) {
        std::int64_t micros;
        EXPECT_FALSE(parseTimestamp(bad, micros)) << bad;
    }
}

TEST(Frames, APayloadGrowsAsItsBytesArriveAndAnIdlePeerEndsTheRead)
{
    // A header announcing 8 MiB, a hundred bytes, then the end.
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    const auto header = encodeFrameHeader(8u << 20, true);
    // The header is always 12 bytes long, a size the second half of this test relies on.
    ASSERT_EQ(::send(fds[1], header.data(), header.size(), 0), 12);
    const std::string some(100, 'x');
    ASSERT_EQ(::send(fds[1], some.data(), some.size(), 0), 100);
    ::shutdown(fds[1], SHUT_WR);
    Frame frame;
    // The limit of 16 MiB lies above the announced 8 MiB, so the read is not refused for its size.
    // It ends because the stream closes in mid-payload, which counts as Broken.
    EXPECT_EQ(readFrame(fds[0], frame, 16u << 20), ReadStatus::Broken);
    // The buffer must have grown with the hundred bytes received, not been reserved from the
    // announced length. Otherwise a mere header could claim megabytes.
    EXPECT_LT(frame.payload.capacity(), 1u << 20);
    ::close(fds[0]);
    ::close(fds[1]);

    // A peer that stops sending: the read ends after the idle time, at the
    // header or in the payload.
    for (std::size_t sent : {std::size_t(0), std::size_t(6), std::size_t(12), std::size_t(20)}) {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        // The array returned by encodeFrameHeader lives until the end of this statement, long
        // enough for the string to copy its 12 bytes.
        std::string bytes(reinterpret_cast<const char*>(encodeFrameHeader(100, true).data()), 12);
        bytes += std::string(8, 'y');
        // Sends only the first part of the 20 bytes: nothing, half a header, the header alone, or
        // the header with 8 of the 100 payload bytes.
        ASSERT_EQ(::send(fds[1], bytes.data(), sent, 0), static_cast<ssize_t>(sent));
        // The other end stays open during the read, so the peer is silent rather than gone. That
        // is the difference between Idle and the Broken of the first half.
        EXPECT_EQ(readFrame(fds[0], frame, 1000, 50), ReadStatus::Idle) << sent;
        ::close(fds[0]);
        ::close(fds[1]);
    }
}

TEST(VersionLevels, LabelAtTheStartAndNumbersComparedAsNumbers)
{
    struct Case {
        const char* version;
        int timestamp;
        int schema;
    };
    // Level 0 means that the text does not start with a known label, and even a leading blank is
    // enough for that. For PelloxServer, timestamp level 2 starts at 3.3.0 and schema level 2 at
    // 3.4.0. Parts compare as numbers, so 3.10.0 is above 3.4.0. A shorter version ranks below the
    // same one with a zero: "3.3" stays at level 1 where 3.3.0 reaches 2. In "3..4" the second dot
    // ends the number, leaving just 3.
    const Case cases[] = {
        {"PelloxServer 3.4.0 - rev 1", 2, 2},
        {"PelloxServer 3.3.0 - rev 1", 2, 1},
        {"PelloxServer 3.2.9 - rev 1", 1, 1},
        {"pelloxserver 3.4.0", 2, 2},
        {"PelloxServer 3.10.0 - rev 1", 2, 2},
        {"PelloxServer 3.3 - rev 1", 1, 1},
        {"PelloxServer - rev", 1, 1},
        {" PelloxServer 3.4.0", 0, 0},
        {"Server 3.4.0", 0, 0},
        {"", 0, 0},
        // The numbers are joined by any one character, as the driver reads them.
        {"PelloxServer 3-4", 2, 1},
        {"PelloxServer 3 3 0 - rev 1", 2, 1},
        {"PelloxServer 3_2.9", 1, 1},
        {"PelloxServer 3..4", 1, 1},
        // The driver's other labels, with their own introduction versions.
        {"ODBC version: 3.6.9.9", 2, 1},
        {"odbc 3.2", 1, 1},
        {"jdbc 3.6", 2, 2},
        {"PelloxClient 3.3.5", 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timestampLevelOf(c.version), c.timestamp) << c.version;
        EXPECT_EQ(schemaLevelOf(c.version), c.schema) << c.version;
    }
}

TEST(ColumnTypes, DeclaredTypesMapLikeTheServerDoes)
{
    // The result is a wire type, not the declared name: TINYINT and BOOLEAN both travel as
    // SMALLINT, and NUMERIC and DECIMAL as DOUBLE. A length in brackets does not affect the
    // choice, and a blank declaration has no type at all.
    const std::pair<const char*, std::optional<ColumnType>> cases[] = {
        {"INTEGER", INTEGER},     {"int", INTEGER},        {"BIGINT", BIGINT},    {"SMALLINT", SMALLINT},
        {"TINYINT", SMALLINT},    {"REAL", REAL},          {"DOUBLE", DOUBLE},    {"FLOAT", DOUBLE},
        {"DOUBLE PRECISION", DOUBLE}, {"CHAR(4)", CHAR},   {"VARCHAR(20)", VARCHAR}, {"TEXT", VARCHAR},
        {"TIMESTAMP", TIMESTAMP}, {"DATETIME", TIMESTAMP}, {"DATE", TIMESTAMP},   {"BOOLEAN", SMALLINT},
        {"UNSIGNED BIG INT", BIGINT}, {"NVARCHAR(10)", VARCHAR}, {"CLOB", VARCHAR}, {"BLOB", VARCHAR},
        {"NUMERIC(10,2)", DOUBLE}, {"DECIMAL", DOUBLE},    {"", std::nullopt},    {"  ", std::nullopt},
    };
    for (const auto& [declared, type] : cases) {
        EXPECT_EQ(columnTypeOfDeclared(declared), type) << declared;
    }
    EXPECT_EQ(declaredLengthOf("VARCHAR(20)"), 20);
    // Zero stands for a declaration without a length.
    EXPECT_EQ(declaredLengthOf("TEXT"), 0);
    EXPECT_EQ(columnTypeByName("timestamp"), TIMESTAMP);
    // This lookup knows the names of the wire types only, in either letter case, and does not
    // interpret SQL declarations as columnTypeOfDeclared does.
    EXPECT_EQ(columnTypeByName("NUMBER"), std::nullopt);
    int supported = 0;
    // Walks the whole enumeration, 0 to 14. Supporting another type changes the count below.
    for (int t = 0; t <= 14; ++t) {
        supported += isSupportedColumnType(static_cast<ColumnType>(t)) ? 1 : 0;
    }
    EXPECT_EQ(supported, 8);
}

TEST(LoopbackAddress, OnlyIPv4LoopbackIsAccepted)
{
    EXPECT_EQ(parseLoopbackEndpoint("127.0.0.2:0").address, "127.0.0.2");
    // The whole 127.x.x.x block is accepted, not just 127.0.0.1.
    EXPECT_EQ(parseLoopbackEndpoint("127.255.1.9:40001").port, 40001);
    EXPECT_EQ(parseLoopbackEndpoint("localhost").address, "127.0.0.1");
    // A missing port reads as 0. A colon with nothing after it is an error, as the list below
    // shows.
    EXPECT_EQ(parseLoopbackEndpoint("localhost").port, 0);
    for (const char* bad : {"0.0.0.0:1", "10.0.0.1", "::1", "example.org:1", "128.0.0.1", "127.0.0.1:65536",
                            "127.0.0.1:x", "127.0.0.1:", ""}) {
        EXPECT_THROW(parseLoopbackEndpoint(bad), std::invalid_argument) << bad;
    }
}

TEST(Faults, SettingsByNameAndMergeOfStatementOverHost)
{
    Faults f;
    // The name ends at the first equals sign, so the refusal text may contain another one. In the
    // same way, error-after splits at its first colon only and keeps "It broke: badly" whole. The
    // settings add up in one object, since each call changes just the fault it names.
    for (const char* spec : {"busy=nonforce", "refuse-login=No = entry", "delay=5", "silence=7", "stall-after=4",
                             "error-after=2:It broke: badly", "cut=3:header", "serial=9", "bad-type=BINARY",
                             "unpacked", "missing-number=on", "oversize=4096:2", "on=query"}) {
        applyFaultSpec(f, spec);
    }
    EXPECT_EQ(f.busy, BusyMode::NonForce);
    EXPECT_EQ(f.refuseLogin, "No = entry");
    EXPECT_EQ(f.delayFirstMs, 5);
    EXPECT_EQ(f.silenceMs, 7);
    EXPECT_EQ(f.stallAfterBatches, 4);
    EXPECT_EQ(f.errorAfterBatches, 2);
    EXPECT_EQ(f.errorText, "It broke: badly");
    EXPECT_EQ(f.cutAtFrame, 3);
    EXPECT_EQ(f.cut, CutPoint::Header);
    EXPECT_EQ(f.serialNo, 9);
    EXPECT_EQ(f.badType, BINARY);
    // A bare switch and one written with "=on" have the same effect.
    EXPECT_TRUE(f.unpacked);
    EXPECT_TRUE(f.missingNumber);
    EXPECT_EQ(f.oversizeBytes, 4096u);
    EXPECT_EQ(f.oversizeFrame, 2);
    EXPECT_EQ(f.scope, kScopeQuery);

    // Holds only what the statement sets. In the merge these values win, and whatever the
    // statement left alone comes from the host's settings.
    Faults statement;
    applyFaultSpec(statement, "busy=always");
    applyFaultSpec(statement, "silence=1");
    Faults merged = mergeFaults(f, statement);
    EXPECT_EQ(merged.busy, BusyMode::Always);
    EXPECT_EQ(merged.silenceMs, 1);
    EXPECT_EQ(merged.delayFirstMs, 5); // untouched by the statement

    // Puts the object back to its defaults, texts included.
    applyFaultSpec(f, "clear");
    EXPECT_EQ(f.busy, BusyMode::Never);
    EXPECT_FALSE(f.refuseLogin);
    // Covers unknown names, unknown words for a known name, and numbers that are negative, empty
    // or not numeric. Each one must throw rather than be skipped.
    for (const char* bad : {"wobble", "busy=sometimes", "delay=-1", "delay=", "unpacked=maybe", "cut=1:middle",
                            "bad-type=NUMBER", "on=everything", "serial=x"}) {
        EXPECT_THROW(applyFaultSpec(f, bad), std::invalid_argument) << bad;
    }
}

TEST(Responses, PaddingReachesTheExactSizeAndStaysParsable)
{
    const std::string busy = busyPayload();
    // The payload starts at 4 bytes. Varint lengths take one byte up to 127 and two up to 16383,
    // so the sizes in the middle cluster near those steps, where the padding's own overhead can
    // change by a byte.
    for (std::size_t total : {6u, 7u, 130u, 131u, 132u, 16385u, 16386u, 1u << 20}) {
        std::string padded = padPayload(busy, total);
        EXPECT_EQ(padded.size(), total);
        Respond r;
        ASSERT_TRUE(r.ParseFromString(padded));
        // The padding must leave the meaning intact, so the status is still read as before.
        EXPECT_EQ(r.status(), Respond_Status_SERVER_BUSY);
    }
    // A target below the present size returns the payload unchanged; nothing is cut off.
    EXPECT_EQ(padPayload(busy, 3), busy);
    // 300 is 2 * 128 + 44. The low seven bits come first with the top bit set, giving ac, followed
    // by 02. The leading 10 is the tag of field 2.
    EXPECT_EQ(serialNoPrefix(300), std::string("\x10\xac\x02", 3));
}

TEST(ServerOptions, CommandLine)
{
    // Options that may be repeated, such as --host, --sql and --fault, collect their values in the
    // order given.
    ServerOptions o = parseServerOptions({"--host", "127.0.0.2:0", "--host", "127.0.0.3:40001", "--control",
                                          "127.0.0.1", "--ports-file", "ports", "--instance", "db1", "--user", "u",
                                          "--password", "p", "--server-version", "PelloxServer 3.2.9 - rev 1",
                                          "--timestamp-format", "2", "--batch-size", "10", "--strict-sessions",
                                          "--database", "x.db", "--sql", "a.sql", "--sql", "b.sql", "--script",
                                          "s.txt", "--fault", "all:busy=always", "--fault", "1:refuse-login=Go away",
                                          "--record", "r.jsonl", "--idle-timeout", "1500", "--max-connections", "3"});
    ASSERT_EQ(o.hosts.size(), 2u);
    EXPECT_EQ(o.hosts[1].port, 40001);
    ASSERT_TRUE(o.control);
    EXPECT_EQ(o.control->address, "127.0.0.1");
    EXPECT_EQ(o.portsFile, "ports");
    EXPECT_EQ(o.config.instanceName, "db1");
    EXPECT_EQ(o.config.userName, "u");
    EXPECT_EQ(o.config.password, "p");
    EXPECT_EQ(o.config.serverVersion, "PelloxServer 3.2.9 - rev 1");
    EXPECT_EQ(o.config.timestampFormat, 2);
    EXPECT_EQ(o.config.batchSize, 10u);
    // The switch is stored the other way round: strict sessions turn off the acceptance of unknown
    // ones.
    EXPECT_FALSE(o.config.acceptUnknownSessions);
    EXPECT_EQ(o.database, "x.db");
    EXPECT_EQ(o.sqlFiles, (std::vector<std::string>{"a.sql", "b.sql"}));
    EXPECT_EQ(o.scriptFiles, (std::vector<std::string>{"s.txt"}));
    ASSERT_EQ(o.faults.size(), 2u);
    // The host part ends at the first colon, and the rest is kept as text in the form that
    // applyFaultSpec takes.
    EXPECT_EQ(o.faults[1].first, "1");
    EXPECT_EQ(o.faults[1].second, "refuse-login=Go away");
    EXPECT_EQ(o.recordFile, "r.jsonl");
    EXPECT_EQ(o.config.idleTimeoutMs, 1500);
    EXPECT_EQ(o.config.maxConnections, 3u);

    ServerOptions defaults = parseServerOptions({});
    EXPECT_EQ(defaults.config.idleTimeoutMs, 60000);
    EXPECT_EQ(defaults.config.maxConnections, 1000u);
    // Without --host there is still one listener, on loopback with port 0, which lets the system
    // choose a free port.
    ASSERT_EQ(defaults.hosts.size(), 1u);
    EXPECT_EQ(defaults.hosts[0].address, "127.0.0.1");
    EXPECT_EQ(defaults.hosts[0].port, 0);
    EXPECT_TRUE(parseServerOptions({"--help"}).help);

    // A fault without a host in front is refused, and so is one with an unknown name, which means
    // that fault texts are checked while the command line is read. Zero is no valid batch size,
    // idle timeout or connection limit.
    const std::vector<std::vector<std::string>> bad = {
        {"--host", "192.168.1.1:0"}, {"--host"}, {"--batch-size", "0"}, {"--timestamp-format", "3"},
        {"--fault", "busy=always"},  {"--fault", "0:wobble"},     {"--frobnicate"},
        {"--idle-timeout", "0"},     {"--max-connections", "0"},
    };
    for (const auto& args : bad) {
        EXPECT_THROW(parseServerOptions(args), std::invalid_argument) << args[0];
    }
}

TEST(ServerOptions, UsageTextNamesEveryOptionFaultAndCommand)
{
    const std::string usage = serverUsageText();
    // A plain substring search, so the layout of the text is free. The two "(default ...)" entries
    // repeat the values checked in the CommandLine test and have to change along with them.
    for (const char* word :
         {"--host", "--control", "--ports-file", "--instance", "--user", "--password", "--server-version",
          "--timestamp-format", "--strict-sessions", "--database", "--sql", "--script", "--batch-size", "--record",
          "--idle-timeout", "(default 60000)", "--max-connections", "(default 1000)",
          "--fault", "busy=", "refuse-login=", "close-after-accept", "never-answer", "garbage", "empty-payload",
          "delay=", "silence=", "stall-after=", "error-after=", "cut=", "serial=", "bad-type", "missing-number", "unpacked",
          "oversize=", "wait-records", "stop-host", "start-host", "hold-connects", "load-script", "shutdown", "ready"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    // The control channel has a help text of its own, apart from the usage text searched above.
    EXPECT_NE(ControlChannel::controlHelpText().find("clear-faults HOST"), std::string::npos);
}

} // namespace
