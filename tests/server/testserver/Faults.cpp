/*
 * Turns fault texts of the form NAME[=VALUE] into settings of a Faults object and lays a
 * statement's faults over those of its host. One table holds each fault's name, help and parsing
 * code, so the parser and the help text cannot list different faults. applyFaultSpec splits the
 * text, applyFault looks up the name, and the entry's function checks the value and writes the
 * fields. Unknown names and bad values end in std::invalid_argument. Successive calls on the same
 * object add up.
 */
#include "Faults.h"

#include "ColumnTypes.h"
#include "TextTools.h"

#include <functional>
#include <stdexcept>

namespace PelloxTest {

namespace {

// The caller's bounds must lie within the range of int, because the result is narrowed without
// another check.
int toInt(const std::string& name, const std::string& value, long long min, long long max)
{
    long long v = 0;
    if (!parseNumber(value, min, max, v)) {
        throw std::invalid_argument("fault " + name + ": bad number '" + value + "'");
    }
    return static_cast<int>(v);
}

// An empty value counts as on, so the bare name "garbage" does the same as "garbage=on". The words
// are matched in lower case only.
bool toBool(const std::string& name, const std::string& value)
{
    if (value.empty() || value == "on" || value == "true" || value == "1") {
        return true;
    }
    if (value == "off" || value == "false" || value == "0") {
        return false;
    }
    throw std::invalid_argument("fault " + name + ": expected on or off, got '" + value + "'");
}

// "a:b" -> a and b ("" when there is no colon).
std::pair<std::string, std::string> splitColon(const std::string& value)
{
    // Only the first colon splits, so the second part may hold more of them: "3:disk full: retry"
    // gives "3" and "disk full: retry". "3" and "3:" give the same result.
    auto colon = value.find(':');
    if (colon == std::string::npos) {
        return {value, ""};
    }
    return {value.substr(0, colon), value.substr(colon + 1)};
}

// The value text carries its own "=" or brackets, as it is joined directly to the name in the
// help. apply receives the faults, the name for its error messages, and the value.
struct FaultEntry {
    const char* name;
    const char* value;
    const char* help;
    std::function<void(Faults&, const std::string&, const std::string&)> apply;
};

const std::vector<FaultEntry>& faultTable()
{
    // Built on the first call and then shared. The language makes this initialization safe when
    // several threads make the first call together.
    static const std::vector<FaultEntry> table = {
        {"on", "=connect|query|all", "request kinds a host's faults apply to (default all)",
         [](Faults& f, const std::string& n, const std::string& v) {
             // The scope is replaced, not added to: "on=connect" followed by "on=query" leaves
             // only queries.
             if (v == "connect") {
                 f.scope = kScopeConnect;
             } else if (v == "query") {
                 f.scope = kScopeQuery;
             } else if (v == "all") {
                 f.scope = kScopeAll;
             } else {
                 throw std::invalid_argument("fault " + n + ": expected connect, query or all");
             }
         }},
        {"busy", "=nonforce|always|off", "answer queries SERVER_BUSY (to NonForce ones only, or always)",
         [](Faults& f, const std::string& n, const std::string& v) {
             // A bare "busy" means the milder mode, which spares requests that are not NonForce.
             if (v == "nonforce" || v.empty()) {
                 f.busy = BusyMode::NonForce;
             } else if (v == "always") {
                 f.busy = BusyMode::Always;
             } else if (v == "off") {
                 f.busy = BusyMode::Never;
             } else {
                 throw std::invalid_argument("fault " + n + ": expected nonforce, always or off");
             }
         }},
        {"refuse-login", "=TEXT", "refuse connects with this text ('off' to stop)",
         [](Faults& f, const std::string&, const std::string& v) {
             // "off" is taken as the switch, so it cannot be used as a refusal text. An empty
             // value still refuses, with the default text.
             if (v == "off") {
                 f.refuseLogin.reset();
             } else {
                 f.refuseLogin = v.empty() ? std::string("Login refused") : v;
             }
         }},
        {"close-after-accept", "[=on|off]", "close each connection once accepted (scoped: once such a request is read)",
         [](Faults& f, const std::string& n, const std::string& v) { f.closeAfterAccept = toBool(n, v); }},
        {"never-answer", "[=on|off]", "read the request and never answer (until the client closes)",
         [](Faults& f, const std::string& n, const std::string& v) { f.neverAnswer = toBool(n, v); }},
        {"read-nothing", "[=on|off]", "accept connections but read nothing from them while set (for the host only)",
         [](Faults& f, const std::string& n, const std::string& v) { f.readNothing = toBool(n, v); }},
        {"garbage", "[=on|off]", "answer one frame whose payload does not parse",
         [](Faults& f, const std::string& n, const std::string& v) { f.garbage = toBool(n, v); }},
        {"empty-payload", "[=on|off]", "answer one frame of length 0",
         [](Faults& f, const std::string& n, const std::string& v) { f.emptyPayload = toBool(n, v); }},
        {"delay", "=MS", "wait before the first frame",
         [](Faults& f, const std::string& n, const std::string& v) { f.delayFirstMs = toInt(n, v, 0, 3600000); }},
        {"silence", "=MS", "wait between frames",
         [](Faults& f, const std::string& n, const std::string& v) { f.silenceMs = toInt(n, v, 0, 3600000); }},
        {"stall-after", "=K", "after K row batches send nothing more, until the client closes (-1: off)",
         [](Faults& f, const std::string& n, const std::string& v) { f.stallAfterBatches = toInt(n, v, -1, 1 << 30); }},
        {"error-after", "=K[:TEXT]", "a FAILURE frame (with TEXT) after K row batches",
         [](Faults& f, const std::string& n, const std::string& v) {
             // "error-after=2:disk full" sets 2 batches and the text "disk full". Without a text,
             // the one already in the faults stays.
             auto [k, text] = splitColon(v);
             f.errorAfterBatches = toInt(n, k, -1, 1 << 30);
             if (!text.empty()) {
                 f.errorText = text;
             }
         }},
        {"cut", "=K[:header|:payload]", "send frame K (0 = first) only in part, then close",
         [](Faults& f, const std::string& n, const std::string& v) {
             // "cut=1:header" cuts the second frame in its header, while plain "cut=1" cuts it in
             // the payload.
             auto [k, where] = splitColon(v);
             f.cutAtFrame = toInt(n, k, -1, 1 << 30);
             if (where == "header") {
                 f.cut = CutPoint::Header;
             } else if (where == "payload" || where.empty()) {
                 f.cut = CutPoint::Payload;
             } else {
                 throw std::invalid_argument("fault " + n + ": expected header or payload");
             }
         }},
        {"serial", "=N|none", "serialNo of the first response (none: left out)",
         [](Faults& f, const std::string& n, const std::string& v) {
             // Leaving the number out and sending a chosen one exclude each other, so each branch
             // undoes what the other sets. The later of two "serial" faults wins.
             if (v == "none") {
                 f.omitSerialNo = true;
                 f.serialNo.reset();
             } else {
                 f.omitSerialNo = false;
                 // The bounds cover the whole 32-bit int range, so negative numbers and 0 can be
                 // sent too.
                 f.serialNo = toInt(n, v, -2147483647LL - 1, 2147483647);
             }
         }},
        {"bad-type", "[=TYPE]", "first column sent with this unsupported type (default DATE)",
         [](Faults& f, const std::string& n, const std::string& v) {
             // The lookup gives an empty result for an unknown name, which is told apart here from
             // a valid type before it is dereferenced.
             auto type = columnTypeByName(v.empty() ? "DATE" : v);
             if (!type) {
                 throw std::invalid_argument("fault " + n + ": unknown column type '" + v + "'");
             }
             f.badType = *type;
         }},
        {"missing-number", "[=on|off]", "row batches without the required Column.number",
         [](Faults& f, const std::string& n, const std::string& v) { f.missingNumber = toBool(n, v); }},
        {"unpacked", "[=on|off]", "numeric arrays written unpacked",
         [](Faults& f, const std::string& n, const std::string& v) { f.unpacked = toBool(n, v); }},
        {"oversize", "=BYTES[:K]", "frame K (default 0) padded to BYTES payload bytes",
         [](Faults& f, const std::string& n, const std::string& v) {
             // "oversize=5000:2" pads frame 2 to 5000 bytes. Without ":K" the frame goes back to 0
             // even if an earlier fault chose another. The lower bound of 0 keeps the cast to
             // std::size_t from wrapping.
             auto [bytes, k] = splitColon(v);
             f.oversizeBytes = static_cast<std::size_t>(toInt(n, bytes, 0, 1 << 30));
             f.oversizeFrame = k.empty() ? 0 : toInt(n, k, 0, 1 << 30);
         }},
        {"clear", "", "remove every fault", [](Faults& f, const std::string&, const std::string&) { f = Faults(); }},
    };
    return table;
}

} // namespace

// The name must match an entry exactly, including case. Only the fields of that fault are written;
// the others keep what earlier calls set.
void applyFault(Faults& faults, const std::string& name, const std::string& value)
{
    for (const FaultEntry& e : faultTable()) {
        if (name == e.name) {
            e.apply(faults, name, value);
            return;
        }
    }
    throw std::invalid_argument("unknown fault '" + name + "'");
}

void applyFaultSpec(Faults& faults, const std::string& spec)
{
    // Only the first "=" splits, so "refuse-login=a=b" has the value "a=b". Without one, npos
    // makes substr take the whole text as the name, and the value is empty.
    auto eq = spec.find('=');
    applyFault(faults, spec.substr(0, eq), eq == std::string::npos ? std::string() : spec.substr(eq + 1));
}

// Starts from the host's faults and lets the statement override them field by field. A statement
// value equal to the default counts as not given, so it cannot put a host's setting back to the
// default. The scope and readNothing are not merged and stay as the host has them. Neither
// argument is changed.
Faults mergeFaults(const Faults& host, const Faults& statement)
{
    const Faults none;
    Faults r = host;
    if (statement.busy != none.busy) {
        r.busy = statement.busy;
    }
    if (statement.refuseLogin) {
        r.refuseLogin = statement.refuseLogin;
    }
    // On/off faults are combined with "or", so a statement can switch one on but "garbage=off" in
    // a statement does not lift the host's.
    r.closeAfterAccept = host.closeAfterAccept || statement.closeAfterAccept;
    r.neverAnswer = host.neverAnswer || statement.neverAnswer;
    r.garbage = host.garbage || statement.garbage;
    r.emptyPayload = host.emptyPayload || statement.emptyPayload;
    if (statement.delayFirstMs != none.delayFirstMs) {
        r.delayFirstMs = statement.delayFirstMs;
    }
    if (statement.silenceMs != none.silenceMs) {
        r.silenceMs = statement.silenceMs;
    }
    if (statement.stallAfterBatches != none.stallAfterBatches) {
        r.stallAfterBatches = statement.stallAfterBatches;
    }
    if (statement.errorAfterBatches != none.errorAfterBatches) {
        // The text goes with the count: when the statement sets the count, its text replaces the
        // host's as well, so the two always come from the same source.
        r.errorAfterBatches = statement.errorAfterBatches;
        r.errorText = statement.errorText;
    }
    if (statement.cutAtFrame != none.cutAtFrame) {
        // The frame and the place of the cut are likewise taken together.
        r.cutAtFrame = statement.cutAtFrame;
        r.cut = statement.cut;
    }
    // Both fields are copied if either is set. With "serial=none" on the host and "serial=7" in
    // the statement, omitSerialNo becomes false and 7 is sent; copying only the number would leave
    // the host's omission in force.
    if (statement.omitSerialNo || statement.serialNo) {
        r.omitSerialNo = statement.omitSerialNo;
        r.serialNo = statement.serialNo;
    }
    if (statement.badType) {
        r.badType = statement.badType;
    }
    r.missingNumber = host.missingNumber || statement.missingNumber;
    r.unpacked = host.unpacked || statement.unpacked;
    // The size decides whether the statement has this fault; its frame number alone is ignored.
    if (statement.oversizeBytes != none.oversizeBytes) {
        r.oversizeBytes = statement.oversizeBytes;
        r.oversizeFrame = statement.oversizeFrame;
    }
    return r;
}

std::string faultHelpText()
{
    std::string text;
    for (const FaultEntry& e : faultTable()) {
        // Name and value text are joined without a blank, so "delay" and "=MS" appear as
        // "delay=MS", just as the fault is typed.
        text += helpLine(std::string(e.name) + e.value, e.help);
    }
    return text;
}

} // namespace PelloxTest
