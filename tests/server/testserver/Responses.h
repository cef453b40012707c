// The Respond payloads of the test server.
#pragma once

#include "ResultTable.h"

#include "protocol/PelloxMessages.pb.h"

#include <cstdint>
#include <optional>
#include <string>

namespace PelloxTest {

// How a result is put on the wire, faults included.
struct EncodingOptions {
    int timestampLevel = 2;
    bool unpacked = false;      // numeric arrays as one record per value
    bool missingNumber = false; // leave out the required Column.number
    std::optional<PelloxDataMessage::ColumnType> badType; // replaces the first column's type
    bool omitSerialNo = false;  // first response without serialNo
    int firstSerialNo = 1;
};

std::string busyPayload();
std::string failurePayload(const std::string& text, int code = 0);
std::string connectedPayload(const std::string& sessionId, const std::string& serverVersion);
// A statement without a result set: STATUS, SUCCESS, serialNo 1.
std::string successPayload();

// The first response of a result: RESULT_METADATA with the columns.
std::string firstResponsePayload(const ResultTable& table, const EncodingOptions& options);

// Rows [first, first + count) as one RESULT batch.
std::string batchPayload(const ResultTable& table, std::size_t first, std::size_t count, int serialNo,
                         const EncodingOptions& options);

// The same batch without serialNo, so that a sender can put a serial number
// field in front of shared bytes ("\x10" + varint; field order is free).
std::string batchBodyPayload(const ResultTable& table, std::size_t first, std::size_t count,
                             const EncodingOptions& options);
std::string serialNoPrefix(int serialNo);

// False, with a reason, when a timestamp of the table cannot be encoded at the level.
bool timestampsEncodable(const ResultTable& table, int level, std::string& reason);

// The payload grown to `total` bytes with an unknown length-delimited field
// (number 14), which a reader skips. Payloads already as long stay as they are.
std::string padPayload(const std::string& payload, std::size_t total);

} // namespace PelloxTest
