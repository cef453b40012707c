// The frames a benchmark exchanges with the test server by hand: a query
// request as one frame, and the header's big-endian words.
#pragma once

#include "protocol/PelloxMessages.pb.h"

#include <cstdint>
#include <string>

namespace PelloxBench {

inline std::uint32_t bigEndian(const unsigned char* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// A QUERY request for the statement, header included, flagged last.
inline std::string queryFrame(const std::string& sql, const std::string& sessionId)
{
    PelloxDataMessage::Request r;
    r.set_type(PelloxDataMessage::Request_RequestType_QUERY);
    r.mutable_query()->set_format(PelloxDataMessage::Query_QueryFormat_SQL);
    r.mutable_query()->set_sqlquery(sql);
    r.mutable_query()->mutable_priority()->set_requestmode(PelloxDataMessage::Query_QueryPriority_PriorityMode_Force);
    r.set_sessionid(sessionId);
    const std::string payload = r.SerializeAsString();
    std::string frame(12, '\0');
    const auto n = static_cast<std::uint32_t>(payload.size());
    frame[0] = static_cast<char>(n >> 24);
    frame[1] = static_cast<char>(n >> 16);
    frame[2] = static_cast<char>(n >> 8);
    frame[3] = static_cast<char>(n);
    frame[7] = 2;
    return frame + payload;
}

} // namespace PelloxBench
