// Serves one accepted connection of a test-server host: reads the one
// request frame, decides the answer (faults, sessions, scripted answers,
// catalog commands, the database), records the request and sends the frames.
#pragma once

#include "Faults.h"
#include "RequestRecord.h"
#include "Responses.h"
#include "ResultTable.h"
#include "ServerConfig.h"
#include "SyntheticResult.h"

#include "protocol/PelloxMessages.pb.h"

#include <memory>
#include <string>
#include <vector>

namespace PelloxTest {

class TestServer;

class ConnectionHandler {
public:
    ConnectionHandler(TestServer& server, std::size_t hostIndex, std::string endpoint, int fd);
    void run();

private:
    // What to send: fixed frames, or a first response and streamed rows.
    struct Plan {
        std::vector<std::string> frames;
        std::shared_ptr<const ResultTable> table;
        std::shared_ptr<SyntheticResult> synthetic;
        std::shared_ptr<const SyntheticResult::Batches> batches;
        EncodingOptions encoding;
        std::size_t batchSize = 1;
        bool streamsRows() const { return table != nullptr || synthetic != nullptr; }
    };

    void planConnect(const PelloxDataMessage::Request& request, const Faults& faults, Plan& plan,
                     RequestRecord& record);
    void planQuery(const PelloxDataMessage::Request& request, const Faults& hostFaults, Faults& faults, Plan& plan,
                   RequestRecord& record);
    void planTable(std::shared_ptr<const ResultTable> table, const Faults& faults, Plan& plan,
                   RequestRecord& record);
    void planFailure(const std::string& text, int code, Plan& plan, RequestRecord& record,
                     const char* answer = "error");

    std::size_t frameCount(const Plan& plan) const;
    // Frame i's payload: `own` followed by `shared` (which may be empty).
    void framePayload(const Plan& plan, std::size_t i, std::string& own, std::string_view& shared) const;

    void send(const Plan& plan, const Faults& faults);
    void waitForClose();
    // While the host's read-nothing fault is set: false when the client
    // closed or the server stops meanwhile.
    bool waitWhileReadingNothing();

    TestServer& m_server;
    std::size_t m_hostIndex;
    std::string m_endpoint;
    int m_fd;
    ServerConfig m_config;
};

} // namespace PelloxTest
