/*
 * Builds the serialized Respond messages for status replies, connect replies, result metadata and
 * row batches. A result starts with firstResponsePayload() for the columns, followed by batches
 * that fillRows() cuts out of the table's per-column arrays. timestampsEncodable() has to accept
 * the table at the same level before any batch is built, because wireTimestamp() ignores a failed
 * conversion. EncodingOptions carries the wire variants and faults into both steps. A batch body
 * can be built once and sent under several serial numbers by putting serialNoPrefix() in front.
 */
#include "Responses.h"

#include "Timestamps.h"

#include <google/protobuf/unknown_field_set.h>

#include <cstring>

namespace PelloxTest {

using namespace PelloxDataMessage;

namespace {

std::string serialize(const Respond& r)
{
    // Partial: some faults leave out required fields on purpose.
    return r.SerializePartialAsString();
}

// Protobuf's base-128 form: seven bits per byte, lowest group first, with the high bit set on
// every byte but the last. 300 becomes AC 02, and 0 is one zero byte.
std::string varint(std::uint64_t v)
{
    std::string out;
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
    return out;
}

std::int64_t wireTimestamp(const ResultColumn& column, std::int64_t value, int level)
{
    // Raw columns keep this value, so their numbers reach the wire unconverted at any level.
    std::int64_t encoded = value;
    if (!column.rawTimestamps) {
        encodeTimestamp(level, value, encoded); // checked beforehand
    }
    return encoded;
}

// Moves the numeric arrays of a column into unknown fields, which are
// serialised as one record per value (the unpacked form). The classes keep
// unknown fields as their encoded records.
void unpack(Column& column)
{
    google::protobuf::UnknownFieldSet unknown;
    for (bool b : column.isnull()) {
        unknown.AddVarint(2, b ? 1 : 0);
    }
    for (std::int32_t v : column.value32()) {
        // Negative values are sign-extended to 64 bits, as protobuf does for int32, so -1 takes
        // ten bytes.
        unknown.AddVarint(3, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
    for (std::int64_t v : column.value64()) {
        unknown.AddVarint(4, static_cast<std::uint64_t>(v));
    }
    for (float f : column.valuefloat()) {
        std::uint32_t bits;
        // Copies the bit pattern rather than converting the number: 1.0f goes out as 0x3F800000,
        // not as 1.
        std::memcpy(&bits, &f, sizeof bits);
        unknown.AddFixed32(5, bits);
    }
    for (double d : column.valuedouble()) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        unknown.AddFixed64(6, bits);
    }
    std::string encoded;
    unknown.SerializeToString(&encoded);
    column.mutable_unknown_fields()->append(encoded);
    // The packed originals must go once their copies are in the unknown fields. Otherwise both
    // forms would be serialized and a reader, which joins them, would see every value twice.
    // Strings stay where they are, since protobuf has no packed form for them.
    column.clear_isnull();
    column.clear_value32();
    column.clear_value64();
    column.clear_valuefloat();
    column.clear_valuedouble();
}

// The caller must keep first + count within the table's row count, as the cell arrays are indexed
// without a check.
void fillRows(Respond& r, const ResultTable& table, std::size_t first, std::size_t count,
              const EncodingOptions& options)
{
    RowSet* rows = r.mutable_rows();
    // The size is that of this batch, not of the whole table.
    rows->set_size(static_cast<std::int32_t>(count));
    for (std::size_t c = 0; c < table.columns().size(); ++c) {
        const ResultColumn& meta = table.columns()[c];
        const ColumnCells& cells = table.cells(c);
        Column* column = rows->add_column();
        if (!options.missingNumber) {
            column->set_number(static_cast<std::int32_t>(c));
        }
        // Each row has an entry here and one in the column's value array, even when it is null, so
        // a reader can pair them by position.
        for (std::size_t i = first; i < first + count; ++i) {
            column->add_isnull(cells.isNull[i]);
        }
        // A column fills just the array of its type. The others are empty, and offsetting their
        // iterators by first would run past the end.
        if (!cells.value32.empty()) {
            column->mutable_value32()->Add(cells.value32.begin() + static_cast<std::ptrdiff_t>(first),
                                           cells.value32.begin() + static_cast<std::ptrdiff_t>(first + count));
        }
        if (!cells.value64.empty()) {
            for (std::size_t i = first; i < first + count; ++i) {
                std::int64_t v = cells.value64[i];
                // A null cell's placeholder is sent as it is. timestampsEncodable() skips null
                // cells too, so nothing has checked that they can be converted.
                column->add_value64(meta.type == TIMESTAMP && !cells.isNull[i]
                                        ? wireTimestamp(meta, v, options.timestampLevel)
                                        : v);
            }
        }
        if (!cells.valueFloat.empty()) {
            column->mutable_valuefloat()->Add(cells.valueFloat.begin() + static_cast<std::ptrdiff_t>(first),
                                              cells.valueFloat.begin() + static_cast<std::ptrdiff_t>(first + count));
        }
        if (!cells.valueDouble.empty()) {
            column->mutable_valuedouble()->Add(cells.valueDouble.begin() + static_cast<std::ptrdiff_t>(first),
                                               cells.valueDouble.begin() + static_cast<std::ptrdiff_t>(first + count));
        }
        // The size test in the condition does for strings what the empty() checks do above:
        // columns of other types add nothing.
        for (std::size_t i = first; i < first + count && i < cells.valueString.size(); ++i) {
            column->add_valuestring(cells.valueString[i]);
        }
        // Has to come last, as it moves whatever numeric values the column holds by then.
        if (options.unpacked) {
            unpack(*column);
        }
    }
}

} // namespace

std::string busyPayload()
{
    Respond r;
    r.set_type(Respond_RespontType_STATUS);
    r.set_status(Respond_Status_SERVER_BUSY);
    return serialize(r);
}

std::string failurePayload(const std::string& text, int code)
{
    Respond r;
    r.set_type(Respond_RespontType_STATUS);
    r.set_status(Respond_Status_FAILURE);
    // Code 0 means no code: the field stays unset and the error carries the text alone.
    if (code != 0) {
        r.mutable_error()->set_errorcode(code);
    }
    r.mutable_error()->set_errormessage(text);
    return serialize(r);
}

std::string connectedPayload(const std::string& sessionId, const std::string& serverVersion)
{
    Respond r;
    r.set_type(Respond_RespontType_CONNECTED);
    r.set_status(Respond_Status_SUCCESS);
    r.set_sessionid(sessionId);
    r.set_serverversion(serverVersion);
    return serialize(r);
}

std::string successPayload()
{
    Respond r;
    r.set_type(Respond_RespontType_STATUS);
    r.set_serialno(1);
    r.set_status(Respond_Status_SUCCESS);
    return serialize(r);
}

std::string firstResponsePayload(const ResultTable& table, const EncodingOptions& options)
{
    Respond r;
    r.set_type(Respond_RespontType_RESULT_METADATA);
    if (!options.omitSerialNo) {
        r.set_serialno(options.firstSerialNo);
    }
    r.set_status(Respond_Status_SUCCESS);
    MetaData* meta = r.mutable_metadata();
    for (const ResultColumn& column : table.columns()) {
        ColumnMetaData* c = meta->add_columnmetadata();
        c->set_label(column.label.empty() ? column.name : column.label);
        c->set_name(column.name);
        c->set_type(column.type);
        // An empty name leaves the field absent, which a reader can tell from a name that is
        // present but empty.
        if (!column.tableName.empty()) {
            c->set_tablename(column.tableName);
        }
        if (!column.schemaName.empty()) {
            c->set_schemaname(column.schemaName);
        }
    }
    // Only the announced type changes. The batches still store the first column's values by its
    // real type, so metadata and rows disagree. A table without columns is left alone.
    if (options.badType && meta->columnmetadata_size() > 0) {
        meta->mutable_columnmetadata(0)->set_type(*options.badType);
    }
    return serialize(r);
}

std::string batchPayload(const ResultTable& table, std::size_t first, std::size_t count, int serialNo,
                         const EncodingOptions& options)
{
    Respond r;
    r.set_type(Respond_RespontType_RESULT);
    r.set_serialno(serialNo);
    r.set_status(Respond_Status_SUCCESS);
    fillRows(r, table, first, count, options);
    return serialize(r);
}

std::string batchBodyPayload(const ResultTable& table, std::size_t first, std::size_t count,
                             const EncodingOptions& options)
{
    Respond r;
    r.set_type(Respond_RespontType_RESULT);
    r.set_status(Respond_Status_SUCCESS);
    fillRows(r, table, first, count, options);
    return serialize(r);
}

std::string serialNoPrefix(int serialNo)
{
    // 0x10 is field number 2 with the varint wire type (2 * 8 + 0). Serial number 300 gives 10 AC
    // 02.
    return "\x10" + varint(static_cast<std::uint64_t>(static_cast<std::int64_t>(serialNo)));
}

bool timestampsEncodable(const ResultTable& table, int level, std::string& reason)
{
    for (std::size_t c = 0; c < table.columns().size(); ++c) {
        const ResultColumn& column = table.columns()[c];
        // Raw columns are skipped because wireTimestamp() never converts them.
        if (column.type != TIMESTAMP || column.rawTimestamps) {
            continue;
        }
        const ColumnCells& cells = table.cells(c);
        for (std::size_t i = 0; i < cells.value64.size(); ++i) {
            std::int64_t encoded;
            if (!cells.isNull[i] && !encodeTimestamp(level, cells.value64[i], encoded)) {
                // Rows count from 1 in the message. reason is written only on failure.
                reason = "Timestamp in column " + column.name + ", row " + std::to_string(i + 1) +
                         " cannot be sent in the timestamp format of this server version";
                if (level != 1) {
                    reason += " (years " + std::to_string(kJulianFirstYear) + " to " +
                              std::to_string(kJulianLastYear) + ")";
                }
                return false;
            }
        }
    }
    return true;
}

std::string padPayload(const std::string& payload, std::size_t total)
{
    // The fill depends on how many bytes its length takes, and that depends on the fill, so each
    // size is tried until both agree. Growing 10 bytes to 1000: one length byte leaves 988, whose
    // varint needs two; two leave 987, which fits, and 10 + 1 + 2 + 987 is 1000.
    for (std::size_t lengthBytes = 1; lengthBytes <= 10; ++lengthBytes) {
        // The smallest padding is two bytes, the tag and a zero length. With less room than that
        // the payload comes back unchanged.
        if (total < payload.size() + 1 + lengthBytes) {
            break;
        }
        std::size_t fill = total - payload.size() - 1 - lengthBytes;
        std::string length = varint(fill);
        if (length.size() == lengthBytes) {
            return payload + "\x72" + length + std::string(fill, '\0');
        }
    }
    return payload;
}

} // namespace PelloxTest
