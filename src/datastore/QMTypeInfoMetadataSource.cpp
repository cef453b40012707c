/*
 * Describes the data types for the type catalog from a table built in memory, with no command sent
 * to the server. The constructor fills the table, Move steps an index through it, and GetMetadata
 * turns the current entry into one catalog column. Some columns come straight from the entry,
 * while others are derived from its SQL type code through the shared type utilities. Move must
 * have returned true before a column is read.
 */
#include "datastore/QMTypeInfoMetadataSource.h"

#include "datastore/QMCells.h"
#include "datastore/QMServerMetadataSource.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/Trace.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataTypeUtilities.h"

#include <sql.h>
#include <sqlext.h>

KOLVO_TRACE_FILE("datastore/QMTypeInfoMetadataSource");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        // Must match the number of rows in InitializeData: a smaller count does not compile, and a
        // larger one adds zero-filled entries that would be listed as types.
        constexpr size_t TYPE_COUNT = 6;
        // Capacity only; the number of rows listed is the size of the vector, which is TYPE_COUNT.
        constexpr size_t RESERVED_TYPES = 25;

        // Returns false just as Number does, so a caller learns of the NULL from io_data and not
        // from the result.
        bool Null(SqlData* io_data)
        {
            io_data->SetNull(true);
            return false;
        }

        bool Number(SqlData* io_data, int64_t in_value)
        {
            QMWriteInteger(io_data, in_value);
            return false;
        }

        // The value is passed even when it is absent, so a marker such as -1 may stand in it;
        // in_present alone keeps it from being written.
        bool NumberOrNull(SqlData* io_data, bool in_present, int64_t in_value)
        {
            return in_present ? Number(io_data, in_value) : Null(io_data);
        }
    }

    QMTypeInfoMetadataSource::QMTypeInfoMetadataSource(const DSIMetadataRestrictions& in_restrictions, bool in_isODBCVersion3) :
        DSIMetadataSource(in_restrictions), m_current(0), m_started(false)
    {
        m_types.reserve(RESERVED_TYPES);
        InitializeData(in_isODBCVersion3);
    }

    // The ODBC version changes one thing, the type code of the timestamp row. That code then also
    // decides the name and the other columns derived from it.
    void QMTypeInfoMetadataSource::InitializeData(bool in_isODBCVersion3)
    {
        // In the rows below, -1 marks a value that does not exist, and GetMetadata gives NULL for
        // it. Each row has -1 for auto-unique and for interval precision, so those two columns are
        // NULL throughout.
        const kolvo_wstring none;
        const kolvo_wstring quote(L"'");
        // SQL type, size, prefix, suffix, create params, nullable,
        // case-sensitive, searchable, unsigned, fixed p/s, auto-unique,
        // minimum and maximum scale, interval precision.
        const _SQLTypeInfo types[TYPE_COUNT] = {
            { SQL_INTEGER, 10, none, none, none, 1, 0, 2, 0, 0, -1, 0, 0, -1 },
            { SQL_BIGINT, 19, none, none, none, 1, 0, 2, 0, 0, -1, 0, 0, -1 },
            { SQL_FLOAT, 15, none, none, none, 1, 0, 2, 0, 0, -1, 0, 0, -1 },
            { SQL_DOUBLE, 15, none, none, none, 1, 0, 2, 0, 0, -1, 0, 0, -1 },
            { SQL_VARCHAR, 510, quote, quote, kolvo_wstring(L"max length"), 1, 1, 3, 0, 0, -1, 0, 0, -1 },
            { static_cast<int16_t>(in_isODBCVersion3 ? SQL_TYPE_TIMESTAMP : SQL_TIMESTAMP), 29, quote, quote, none, 1, 0, 3, 0, 0, -1, 0, 0, -1 },
        };
        // Assigning replaces the earlier content, so filling the table again would not double the
        // rows.
        m_types.assign(types, types + TYPE_COUNT);
    }

    bool QMTypeInfoMetadataSource::Move(DSIDirection in_direction, long long /* in_offset */)
    {
        QMServerMetadataSource::CheckDirection(in_direction);
        // The first move only marks the start and stays on entry 0; later ones advance. With six
        // entries, moves one to six return true and the seventh sets the index to 6 and returns
        // false. Without the flag the first type would be skipped.
        if (m_started)
        {
            ++m_current;
        }
        else
        {
            m_started = true;
            m_current = 0;
        }
        return m_current < m_types.size();
    }

    bool QMTypeInfoMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_column, SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        // Guards the index below: before the first move there is no current row, and after the
        // last one the index lies past the end of the vector.
        if (!m_started || (m_current >= m_types.size()))
        {
            QMThrowReceiveFailed();
        }
        const _SQLTypeInfo& type = m_types[m_current];
        const SqlDataTypeUtilities& types = ProcessSingleton<SqlDataTypeUtilities>();
        // These tests are made on the type code for each request, so a new table row gets its
        // radix, scale and sign columns from its code without further cases here.
        const bool approximate = types.IsApproximateNumericType(type.SqlType);
        const bool exact = types.IsExactNumericType(type.SqlType);
        const bool integer = types.IsIntegerType(type.SqlType);
        const bool numeric = approximate || exact || integer;
        switch (in_column)
        {
            case DSI_DATA_TYPE_COLUMN_TAG:
                return Number(io_data, type.SqlType);
            case DSI_TYPE_NAME_COLUMN_TAG:
            case DSI_LOCAL_TYPE_NAME_COLUMN_TAG:
            {
                // "SQL_INTEGER" without its "SQL_".
                kolvo_wstring name = types.GetStringForSqlType(type.SqlType);
                // Relies on the utility's names beginning with those four characters; a name
                // without the prefix would lose its own first letters.
                name.Remove(0, 4);
                return DSITypeUtilities::OutputWVarCharStringData(name, io_data, in_offset, in_maxSize);
            }
            case DSI_COLUMN_SIZE_COLUMN_TAG:
                return Number(io_data, type.ColumnSize);
            case DSI_NUM_PREC_RADIX_COLUMN_TAG:
                // A type that passes none of the three tests has no radix and gives NULL. Where a
                // type passes the exact test, 10 wins over 2, even if it passes another test too.
                return NumberOrNull(io_data, approximate || integer || exact, exact ? 10 : 2);
            case DSI_NULLABLE_COLUMN_TAG:
                return Number(io_data, type.Nullable);
            case DSI_SQL_DATA_TYPE_COLUMN_TAG:
                return Number(io_data, types.GetVerboseTypeFromConciseType(type.SqlType));
            case DSI_SQL_DATETIME_SUB_COLUMN_TAG:
            {
                const short code = types.GetIntervalCodeFromConciseType(type.SqlType);
                // A code of 0 means that the type has no subcode, so it is given as NULL rather
                // than as a number.
                return NumberOrNull(io_data, 0 != code, code);
            }
            case DSI_LITERAL_PREFIX_COLUMN_TAG:
                return DSITypeUtilities::OutputWVarCharStringData(type.LiteralPrefix, io_data, in_offset, in_maxSize);
            case DSI_LITERAL_SUFFIX_COLUMN_TAG:
                return DSITypeUtilities::OutputWVarCharStringData(type.LiteralSuffix, io_data, in_offset, in_maxSize);
            case DSI_CREATE_PARAMS_COLUMN_TAG:
                return DSITypeUtilities::OutputWVarCharStringData(type.CreateParams, io_data, in_offset, in_maxSize);
            case DSI_CASE_SENSITIVE_COLUMN_TAG:
                return Number(io_data, type.CaseSensitive);
            case DSI_SEARCHABLE_COLUMN_TAG:
                return Number(io_data, type.Searchable);
            case DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG:
                // NULL for a type that is not numeric, whatever its entry says; the 0 in the
                // character and timestamp rows therefore never reaches the application.
                return NumberOrNull(io_data, numeric && (-1 != type.UnsignedAttribute), type.UnsignedAttribute);
            case DSI_FIXED_PREC_SCALE_COLUMN_TAG:
                return Number(io_data, type.FixedPrecScale);
            case DSI_AUTO_UNIQUE_VALUE_COLUMN_TAG:
                return NumberOrNull(io_data, numeric && (-1 != type.AutoUniqueValue), type.AutoUniqueValue);
            case DSI_MINIMUM_SCALE_COLUMN_TAG:
            case DSI_MAXIMUM_SCALE_COLUMN_TAG:
            {
                // The timestamp is tested under both its ODBC 3 and ODBC 2 codes, because the
                // table holds one or the other depending on the version given to the constructor.
                const bool scaled = exact || approximate || (SQL_TYPE_TIME == type.SqlType) || (SQL_TYPE_TIMESTAMP == type.SqlType) ||
                                    (SQL_TIME == type.SqlType) || (SQL_TIMESTAMP == type.SqlType);
                // Both scale tags share the test above, so for a given type the two are either
                // both present or both NULL.
                return NumberOrNull(
                    io_data, scaled, (DSI_MINIMUM_SCALE_COLUMN_TAG == in_column) ? type.MinimumScale : type.MaximumScale);
            }
            case DSI_INTERVAL_PRECISION_COLUMN_TAG:
                return NumberOrNull(io_data, -1 != type.IntervalPrecision, type.IntervalPrecision);
            case DSI_USER_DATA_TYPE_COLUMN_TAG:
                // The same constant for each type; no table field stands behind it.
                return Number(io_data, 0);
            default:
                QMServerMetadataSource::ThrowColumnNotFound();
        }
    }
}
}
