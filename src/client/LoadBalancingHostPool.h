// A host pool whose dispatch first offers the statement NonForce to the
// active hosts that answer their connects in turn (at least two of them),
// starting after the host used last and skipping busy ones, before the
// forced dispatch.
#pragma once

#include "client/HostPool.h"

namespace PelloxData {

class LoadBalancingHostPool : public HostPool {
public:
    using HostPool::HostPool;
    using HostPool::do_query;

    bool do_query(const std::string& sql, PelloxProtobufResultSet& results, bool sendHosts,
                  const FirstFrameWait& wait) override;
};

} // namespace PelloxData
