// A query request as one frame, for the benchmarks that parse the protocol
// themselves.
#pragma once

#include "Frames.h"
#include "protocol/PelloxMessages.pb.h"

#include <string>

namespace PelloxBench {

// A QUERY request for the statement, header included, flagged last.
inline std::string queryFrame(const std::string& sql, const std::string& sessionId)
{
    PelloxDataMessage::Request r;
    r.set_type(PelloxDataMessage::Request_RequestType_QUERY);
    r.mutable_query()->set_format(PelloxDataMessage::Query_QueryFormat_SQL);
    r.mutable_query()->set_sqlquery(sql);
    r.mutable_query()->mutable_priority()->set_requestmode(PelloxDataMessage::Query_QueryPriority_PriorityMode_Force);
    r.set_sessionid(sessionId);
    return lastFrame(r.SerializeAsString());
}

} // namespace PelloxBench
