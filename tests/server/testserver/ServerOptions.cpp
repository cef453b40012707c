/*
 * Turns the argument list into a ServerOptions and supplies the help text. parseServerOptions
 * walks the arguments once, from left to right, and throws at the first one it cannot accept.
 * Single settings keep the last value given, while hosts, SQL files, scripts and faults are
 * collected in the order given. Nothing is opened or started here: paths are only stored.
 */
#include "ServerOptions.h"

#include "ControlChannel.h"
#include "Faults.h"
#include "TextTools.h"

#include <stdexcept>

namespace PelloxTest {

namespace {

// Both limits go to parseNumber and into the message, so the user sees the accepted range. The
// callers pass a minimum of 1, which keeps a negative number from turning into a huge size_t in
// the cast.
std::size_t toCount(const std::string& option, const std::string& text, long long min, long long max)
{
    long long v = 0;
    if (!parseNumber(text, min, max, v)) {
        throw std::invalid_argument(option + ": expected a number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", got '" + text + "'");
    }
    return static_cast<std::size_t>(v);
}

} // namespace

ServerOptions parseServerOptions(const std::vector<std::string>& args)
{
    ServerOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves the loop's index onto it, so the loop's own step then
        // reaches the next option. It must be called once per option, since each call consumes an
        // argument. The argument is taken as it stands, even if it looks like an option: "--user
        // --help" sets the user name to "--help".
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(arg + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a wrong option later in the list still throws, even
            // when help was asked for.
            o.help = true;
        } else if (arg == "--host") {
            // The position in this list is the host's index, by which --fault names it, so the
            // order of the --host options matters.
            o.hosts.push_back(parseLoopbackEndpoint(value()));
        } else if (arg == "--control") {
            o.control = parseLoopbackEndpoint(value());
        } else if (arg == "--ports-file") {
            o.portsFile = value();
        } else if (arg == "--instance") {
            o.config.instanceName = value();
        } else if (arg == "--user") {
            o.config.userName = value();
        } else if (arg == "--password") {
            o.config.password = value();
        } else if (arg == "--server-version") {
            o.config.serverVersion = value();
        } else if (arg == "--timestamp-format") {
            // The range keeps the default of -1 from being given explicitly; leaving the option
            // out is the way to let the version text select the format. arg refers to the option's
            // own element, so it still names the option after value() has moved the index.
            o.config.timestampFormat = static_cast<int>(toCount(arg, value(), 1, 2));
        } else if (arg == "--batch-size") {
            // A batch of 0 rows is refused, as a result could not advance with it.
            o.config.batchSize = toCount(arg, value(), 1, 1000000);
        } else if (arg == "--idle-timeout") {
            // The upper limit is 24 hours in milliseconds (24 * 3600 * 1000), which fits a 32-bit
            // int, so the cast keeps the value.
            o.config.idleTimeoutMs = static_cast<int>(toCount(arg, value(), 1, 86400000));
        } else if (arg == "--max-connections") {
            o.config.maxConnections = toCount(arg, value(), 1, 1000000);
        } else if (arg == "--strict-sessions") {
            // A plain switch: it does not call value(), so the argument after it is read as the
            // next option.
            o.config.acceptUnknownSessions = false;
        } else if (arg == "--database") {
            o.database = value();
        } else if (arg == "--sql") {
            o.sqlFiles.push_back(value());
        } else if (arg == "--script") {
            o.scriptFiles.push_back(value());
        } else if (arg == "--fault") {
            const std::string v = value();
            // Split at the first colon, so the fault's value may hold colons itself. "all:NAME=3"
            // gives the host "all" and the spec "NAME=3".
            auto colon = v.find(':');
            if (colon == std::string::npos) {
                throw std::invalid_argument("--fault expects HOST:NAME[=VALUE], got '" + v + "'");
            }
            // The probe is thrown away; it serves only to make a bad spec fail while the command
            // line is read. The spec is kept as text together with its host, which is not checked
            // here.
            Faults probe;
            applyFaultSpec(probe, v.substr(colon + 1)); // reject unknown names now
            o.faults.emplace_back(v.substr(0, colon), v.substr(colon + 1));
        } else if (arg == "--record") {
            o.recordFile = value();
        } else {
            // Options are compared as whole words, so the form "--user=NAME" and arguments without
            // dashes end here too.
            throw std::invalid_argument("unknown option '" + arg + "' (see --help)");
        }
    }
    // Added after the loop and not as a default of the member, because --host appends: a preset
    // entry would remain as an extra host beside those the user named. Port 0 asks for any free
    // port.
    if (o.hosts.empty()) {
        o.hosts.push_back({"127.0.0.1", 0});
    }
    return o;
}

// The lists of faults and control commands come from faultHelpText and controlHelpText. The rest
// is fixed text, so a changed default in ServerConfig, such as the 60000 ms idle timeout or the
// batch size of 1000, has to be changed here as well. The same holds for the 16 MiB request limit,
// which is maxRequestBytes (16 << 20 = 16777216) and has no option, and for the short form of the
// script format.
std::string serverUsageText()
{
    // Adjacent literals are joined into one before the + operators run, so each + stands only next
    // to an inserted text. The "\n" after each insertion gives a blank line only if the inserted
    // text ends its own last line.
    return "Usage: pellox-testserver [OPTION]...\n"
           "A test stand-in for the hosts of a Pellox server cluster. It speaks the server\n"
           "side of the protocol on IPv4 loopback addresses only, answers statements from\n"
           "an embedded SQLite database and from scripted answers, and injects faults.\n"
           "\n"
           "Hosts and ports:\n"
           "  --host ADDR[:PORT]        listen on a loopback address (127.x.y.z or localhost);\n"
           "                            repeatable, one host each; port 0 or none: any free\n"
           "                            port (default: one host on 127.0.0.1:0)\n"
           "  --control ADDR[:PORT]     open the control channel (below) on a loopback address\n"
           "  --ports-file PATH         write the lines printed at start-up to PATH too; the\n"
           "                            file appears complete at once (written, then renamed)\n"
           "\n"
           "Connections:\n"
           "  --idle-timeout MS         close a connection that sends no byte for MS\n"
           "                            milliseconds while the server waits for its request\n"
           "                            (default 60000)\n"
           "  --max-connections N       serve at most N connections at once, over all hosts;\n"
           "                            one more is answered with a failure frame \"Too many\n"
           "                            connections ...\" and closed (default 1000)\n"
           "  A request frame over 16 MiB is refused: it is answered with a failure frame\n"
           "  \"Request frame too large\" and its connection closed with the rest of the\n"
           "  frame unread, which resets the connection.\n"
           "\n"
           "Log-in and version:\n"
           "  --instance NAME           instance name connects must give (default pellox)\n"
           "  --user NAME               user name (default pellox)\n"
           "  --password TEXT           password (default pellox)\n"
           "  --server-version TEXT     version text of connect replies\n"
           "                            (default \"PelloxServer 3.4.0 - rev 1\")\n"
           "  --timestamp-format 1|2    timestamp encoding; default: the one the version\n"
           "                            text selects (1 before 3.3.0, else 2)\n"
           "  --strict-sessions         refuse connects with an unknown session id\n"
           "                            (default: adopt it, as after a server restart)\n"
           "\n"
           "Data:\n"
           "  --database PATH           SQLite database file (default: in memory)\n"
           "  --sql PATH                run an SQL script on the database at start-up\n"
           "                            (repeatable; e.g. tests/server/sample/analytics.sql)\n"
           "  --batch-size N            rows per row frame (default 1000)\n"
           "  --script PATH             scripted answers (repeatable); format:\n"
           "                              match: TEXT | regex: EXPR   starts an entry\n"
           "                              columns: NAME TYPE [raw] [table=T] [schema=S], ...\n"
           "                              row: CELL | CELL ...        (NULL for null)\n"
           "                              error: TEXT | ok | database | synthetic: ROWS SPEC\n"
           "                              fault: NAME[=VALUE]         (per statement)\n"
           "  --record PATH             append every request as a JSON line to PATH (fields\n"
           "                            seq, time, hostIndex, host, kind, sessionId, hosts,\n"
           "                            sql, requestMode, instanceName, userName,\n"
           "                            driverVersion, answer, answerSessionId, errorText;\n"
           "                            passwords are never written)\n"
           "\n"
           "Faults:\n"
           "  --fault HOST:NAME[=VALUE] set a fault of host HOST (its index from 0, or all);\n"
           "                            repeatable. Faults:\n" +
           faultHelpText() +
           "\n"
           "Start-up output (stdout, and the ports file):\n"
           "  host INDEX ADDR:PORT      one line per host\n"
           "  control ADDR:PORT         when --control is given\n"
           "  hosts ADDR:PORT;...       the host list\n"
           "  ready                     last line: the server accepts connections\n"
           "\n"
           "Control channel: connect with TCP, send one command per line, read one reply\n"
           "line per command, \"OK[ text]\" or \"ERR text\". Commands:\n" +
           ControlChannel::controlHelpText() +
           "\n"
           "The server runs until SIGINT, SIGTERM or the shutdown command, then stops every\n"
           "connection and exits.\n";
}

} // namespace PelloxTest
