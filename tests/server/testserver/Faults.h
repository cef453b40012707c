// Faults the test server can inject, per host (for every request of the kinds
// in `scope`) or per scripted statement (merged over the host's).
#pragma once

#include "protocol/PelloxMessages.pb.h"

#include <cstddef>
#include <optional>
#include <string>

namespace PelloxTest {

enum class BusyMode { Never, NonForce, Always };
enum class CutPoint { Header, Payload };

constexpr unsigned kScopeConnect = 1;
constexpr unsigned kScopeQuery = 2; // queries and pings
constexpr unsigned kScopeAll = kScopeConnect | kScopeQuery;

struct Faults {
    unsigned scope = kScopeAll;
    BusyMode busy = BusyMode::Never;
    std::optional<std::string> refuseLogin; // refuse every connect with this text
    bool closeAfterAccept = false;          // close before reading the request (scoped: after reading it)
    bool neverAnswer = false;               // read the request, then send nothing
    bool readNothing = false;               // read nothing at all while set (a host that has stopped)
    bool garbage = false;                   // answer one frame of bytes that do not parse
    bool emptyPayload = false;              // answer one frame of length 0
    int delayFirstMs = 0;                   // before the first frame
    int silenceMs = 0;                      // between frames
    int stallAfterBatches = -1;             // after this many row batches, send nothing until the client closes
    int errorAfterBatches = -1;             // FAILURE after this many row batches
    std::string errorText = "Injected failure";
    int cutAtFrame = -1;                    // frame index cut short, then the connection closes
    CutPoint cut = CutPoint::Payload;
    bool omitSerialNo = false;              // first response without serialNo
    std::optional<int> serialNo;            // first response with this serialNo
    std::optional<PelloxDataMessage::ColumnType> badType; // type of the first column
    bool missingNumber = false;             // batches without Column.number
    bool unpacked = false;                  // numeric arrays unpacked
    std::size_t oversizeBytes = 0;          // frame padded to this many payload bytes
    int oversizeFrame = 0;                  // ... the frame of this index
};

// Sets one fault by name (see faultHelpText) from its text value; "clear"
// resets all. Throws std::invalid_argument for an unknown name or bad value.
void applyFault(Faults& faults, const std::string& name, const std::string& value);

// "name=value" or "name".
void applyFaultSpec(Faults& faults, const std::string& spec);

// The statement's settings over the host's: every field the statement sets
// away from its default wins.
Faults mergeFaults(const Faults& host, const Faults& statement);

// One line per fault: name, value, meaning.
std::string faultHelpText();

} // namespace PelloxTest
