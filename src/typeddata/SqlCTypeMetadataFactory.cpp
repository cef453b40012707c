/*
 * Builds C type descriptions and resets or retypes existing ones from one constant table of
 * defaults. A compile-time index leads from a code to its row, and ResetTypeDefaults copies that
 * row into the description; creating and changing a type both end there. Custom codes, from 16384
 * up, branch off to hooks that a derived factory can replace, provided the type utilities claim
 * the code. Without utilities of its own the factory asks the process singleton at each call, so
 * one installed later is still picked up.
 */
#include "typeddata/SqlCTypeMetadataFactory.h"

#include "support/ErrorLocation.h"
#include "support/InvalidArgumentException.h"
#include "support/InvalidOperationException.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlCDataTypeUtilities.h"

#include <sqlext.h>

#include <cstddef>
#include <typeinfo>

KOLVO_TRACE_FILE("typeddata/SqlCTypeMetadataFactory");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Codes from here up are driver-specific C types.
        const short FIRST_CUSTOM_C_TYPE = 16384;

        // No fixed capacity: the application's buffer length is the size.
        constexpr long long VARIABLE = -1;

        // One row per code, with the values ResetTypeDefaults copies.
        struct CTypeDefaults
        {
            short m_code;
            // Old and new codes share a type here: SQL_C_DATE and SQL_C_TYPE_DATE both give
            // TDW_SQL_C_TYPE_DATE, while the description keeps the code it was asked for.
            TDWType m_type;
            // Bytes of one value, such as 19 for SQL_NUMERIC_STRUCT (three single bytes and a
            // 16-byte value), or VARIABLE.
            long long m_fixedCapacity;
            // The leading precision for interval types, the length for the others.
            unsigned long long m_length;
            // For timestamps and intervals with seconds, precision and scale both hold the 6
            // fractional digits.
            short m_precision;
            short m_scale;
            int m_radix;
            // Flags combine: a timestamp is DATETIME | TIME, a date DATETIME alone.
            unsigned int m_flags;
        };

        constexpr unsigned int INTEGER = TypeMetadata::TF_INTEGER;
        constexpr unsigned int APPROX = TypeMetadata::TF_APPROXIMATE_NUMERIC;
        constexpr unsigned int DATETIME = TypeMetadata::TF_DATETIME;
        constexpr unsigned int TIME = TypeMetadata::TF_TIME;
        constexpr unsigned int INTERVAL = TypeMetadata::TF_INTERVAL;

        // Every interval value is one SQL_INTERVAL_STRUCT.
        constexpr long long INTERVAL_SIZE = 28;

// Interval rows differ only in code, type and seconds precision, which fills both precision and
// scale. SetupInterval sets the same values by hand, so the two must change together.
#define KOLVO_C_INTERVAL_ROW(code, type, precision) \
    {code, type, INTERVAL_SIZE, 2, precision, precision, 0, INTERVAL}

        // clang-format off
        constexpr CTypeDefaults C_TYPE_DEFAULTS[] = {
            {SQL_C_CHAR, TDW_SQL_C_CHAR, VARIABLE, 1, 1, 0, 0, TypeMetadata::TF_CHARACTER},
            {SQL_C_WCHAR, TDW_SQL_C_WCHAR, VARIABLE, 0, 0, 0, 0, TypeMetadata::TF_WIDE_CHARACTER},
            {SQL_C_BINARY, TDW_SQL_C_BINARY, VARIABLE, 1, 1, 0, 0, TypeMetadata::TF_BINARY},
            {SQL_C_BIT, TDW_SQL_C_BIT, 1, 0, 0, 0, 0, 0},
            {SQL_C_NUMERIC, TDW_SQL_C_NUMERIC, 19, 38, 38, 0, 10, TypeMetadata::TF_EXACT_NUMERIC},
            {SQL_C_TINYINT, TDW_SQL_C_STINYINT, 1, 0, 0, 0, 0, INTEGER},
            {SQL_C_STINYINT, TDW_SQL_C_STINYINT, 1, 0, 0, 0, 0, INTEGER},
            {SQL_C_UTINYINT, TDW_SQL_C_UTINYINT, 1, 0, 0, 0, 0, INTEGER},
            {SQL_C_SBIGINT, TDW_SQL_C_SBIGINT, 8, 0, 0, 0, 0, INTEGER},
            {SQL_C_UBIGINT, TDW_SQL_C_UBIGINT, 8, 0, 0, 0, 0, INTEGER},
            {SQL_C_SHORT, TDW_SQL_C_SSHORT, 2, 0, 0, 0, 0, INTEGER},
            {SQL_C_SSHORT, TDW_SQL_C_SSHORT, 2, 0, 0, 0, 0, INTEGER},
            {SQL_C_USHORT, TDW_SQL_C_USHORT, 2, 0, 0, 0, 0, INTEGER},
            {SQL_C_LONG, TDW_SQL_C_SLONG, 4, 0, 0, 0, 0, INTEGER},
            {SQL_C_SLONG, TDW_SQL_C_SLONG, 4, 0, 0, 0, 0, INTEGER},
            {SQL_C_ULONG, TDW_SQL_C_ULONG, 4, 0, 0, 0, 0, INTEGER},
            {SQL_C_FLOAT, TDW_SQL_C_FLOAT, 4, 24, 24, 0, 2, APPROX},
            {SQL_C_DOUBLE, TDW_SQL_C_DOUBLE, 8, 53, 53, 0, 2, APPROX},
            {SQL_C_DATE, TDW_SQL_C_TYPE_DATE, 6, 0, 0, 0, 0, DATETIME},
            {SQL_C_TYPE_DATE, TDW_SQL_C_TYPE_DATE, 6, 0, 0, 0, 0, DATETIME},
            {SQL_C_TIME, TDW_SQL_C_TYPE_TIME, 6, 0, 0, 0, 0, DATETIME | TIME},
            {SQL_C_TYPE_TIME, TDW_SQL_C_TYPE_TIME, 6, 0, 0, 0, 0, DATETIME | TIME},
            {SQL_C_TIMESTAMP, TDW_SQL_C_TYPE_TIMESTAMP, 16, 0, 6, 6, 0, DATETIME | TIME},
            {SQL_C_TYPE_TIMESTAMP, TDW_SQL_C_TYPE_TIMESTAMP, 16, 0, 6, 6, 0, DATETIME | TIME},
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_YEAR, TDW_SQL_C_INTERVAL_YEAR, 0),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_MONTH, TDW_SQL_C_INTERVAL_MONTH, 0),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_DAY, TDW_SQL_C_INTERVAL_DAY, 0),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_HOUR, TDW_SQL_C_INTERVAL_HOUR, 0),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_MINUTE, TDW_SQL_C_INTERVAL_MINUTE, 0),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_SECOND, TDW_SQL_C_INTERVAL_SECOND, 6),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_YEAR_TO_MONTH, TDW_SQL_C_INTERVAL_YEAR_TO_MONTH, 0),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_DAY_TO_HOUR, TDW_SQL_C_INTERVAL_DAY_TO_HOUR, 0),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_DAY_TO_MINUTE, TDW_SQL_C_INTERVAL_DAY_TO_MINUTE, 0),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_DAY_TO_SECOND, TDW_SQL_C_INTERVAL_DAY_TO_SECOND, 6),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_C_INTERVAL_HOUR_TO_MINUTE, 0),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_HOUR_TO_SECOND, TDW_SQL_C_INTERVAL_HOUR_TO_SECOND, 6),
            KOLVO_C_INTERVAL_ROW(SQL_C_INTERVAL_MINUTE_TO_SECOND, TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND, 6),
            // A GUID buffer is one SQLGUID: a fixed-length C type, bound with
            // a buffer length of 0 like the other fixed-length types.
            {SQL_C_GUID, TDW_SQL_C_GUID, 16, 16, 16, 0, 0, 0},
            {SQL_C_DEFAULT, TDW_SQL_C_DEFAULT, VARIABLE, 0, 0, 0, 0, 0},
        };
        // clang-format on
#undef KOLVO_C_INTERVAL_ROW

        constexpr std::size_t C_TYPE_COUNT = sizeof(C_TYPE_DEFAULTS) / sizeof(C_TYPE_DEFAULTS[0]);
        // Guards against a row lost or added by accident; row numbers must also stay within signed
        // char, 127 at most.
        static_assert(C_TYPE_COUNT == 39, "39 C type codes");

        // The row of each code from the lowest to the highest, -1 for none:
        // the description is reset at every SQLGetData, so no search.
        struct DefaultsIndex
        {
            short m_lowest;
            short m_highest;
            // The slot is the code minus m_lowest. The codes run from -28 (SQL_C_UTINYINT) to 113
            // (SQL_C_INTERVAL_MINUTE_TO_SECOND), so 142 slots are in reach and the rest stay -1.
            signed char m_rows[256];
        };

        // Three passes in fixed order: find the bounds, mark all slots empty, enter the rows. The
        // slots depend on m_lowest, so it must be final before any row is entered.
        constexpr DefaultsIndex MakeDefaultsIndex()
        {
            // Both bounds start from a real code; starting from 0 would be wrong for a table with
            // only positive or only negative codes.
            DefaultsIndex index{ C_TYPE_DEFAULTS[0].m_code, C_TYPE_DEFAULTS[0].m_code, {} };
            for (std::size_t i = 0; i < C_TYPE_COUNT; ++i)
            {
                index.m_lowest = C_TYPE_DEFAULTS[i].m_code < index.m_lowest ? C_TYPE_DEFAULTS[i].m_code : index.m_lowest;
                index.m_highest = C_TYPE_DEFAULTS[i].m_code > index.m_highest ? C_TYPE_DEFAULTS[i].m_code : index.m_highest;
            }
            // The initializer left zeros, and 0 is a valid row number: an unused code would pass
            // for SQL_C_CHAR.
            for (signed char& row : index.m_rows)
            {
                row = -1;
            }
            for (std::size_t i = C_TYPE_COUNT; i > 0; --i)
            {
                // The first row of a code wins, as a search from the top would find it.
                index.m_rows[C_TYPE_DEFAULTS[i - 1].m_code - index.m_lowest] = static_cast<signed char>(i - 1);
            }
            return index;
        }

        constexpr DefaultsIndex DEFAULTS_INDEX = MakeDefaultsIndex();
        static_assert(DEFAULTS_INDEX.m_highest - DEFAULTS_INDEX.m_lowest < 256, "C codes fit the index");

        // Null for a code without a row. SQL_C_DEFAULT, 99, reads slot 99 + 28 = 127 and gets row
        // 38, the last one.
        const CTypeDefaults* FindDefaults(short in_cType)
        {
            // Keeps the subtraction below inside m_rows; a custom code such as 16384 stops here.
            if (in_cType < DEFAULTS_INDEX.m_lowest || in_cType > DEFAULTS_INDEX.m_highest)
            {
                return nullptr;
            }
            // Codes in a gap are caught by the sign: -5 reads slot 23, which holds -1.
            const int row = DEFAULTS_INDEX.m_rows[in_cType - DEFAULTS_INDEX.m_lowest];
            return row < 0 ? nullptr : &C_TYPE_DEFAULTS[row];
        }

        // Sets neither the code nor the TDW type, which remain as the caller has them.
        void SetupInterval(SqlCTypeMetadata& io_metadata, short in_precision)
        {
            io_metadata.SetFixedCapacity(INTERVAL_SIZE);
            io_metadata.SetLengthOrIntervalPrecision(2);
            io_metadata.SetPrecision(in_precision);
            io_metadata.SetScale(in_precision);
            io_metadata.SetNumPrecRadix(0);
            io_metadata.SetIsIntervalType(true);
        }
    }

    SqlCTypeMetadataFactory::SqlCTypeMetadataFactory() : SqlCTypeMetadataFactory(nullptr)
    {
    }

    SqlCTypeMetadataFactory::SqlCTypeMetadataFactory(SqlCDataTypeUtilities* in_utilities) :
        m_cCharEncoding(kolvo_wstring::s_appCharEncoding.load()),
        m_utilities(in_utilities)
    {
    }

    SqlCTypeMetadataFactory::~SqlCTypeMetadataFactory()
    {
    }

    AutoPtr<SqlCTypeMetadata> SqlCTypeMetadataFactory::CreateNewSqlCTypeMetadata(short in_cType)
    {
        const SqlCDataTypeUtilities& utilities = ProcessSingleton<SqlCDataTypeUtilities>(m_utilities);
        // The range test comes first and spares ordinary codes the virtual call. A high code the
        // utilities do not claim goes on below, finds no row and raises the invalid-argument
        // error, unless the custom reset hook takes it.
        if (in_cType >= FIRST_CUSTOM_C_TYPE && utilities.IsSupportedCustomType(in_cType))
        {
            return CreateNewCustomSqlCTypeMetadata(in_cType);
        }
        // Owned before the reset, so the description is freed if the reset throws.
        AutoPtr<SqlCTypeMetadata> metadata(new SqlCTypeMetadata(in_cType, utilities.RequiresPrecision(in_cType)));
        ResetTypeDefaults(*metadata);
        return metadata;
    }

    // Reuses the existing object where it can, which saves an allocation; otherwise replaces it.
    // With a code that is refused, the old description survives on each path.
    void SqlCTypeMetadataFactory::ChangeSqlCType(AutoPtr<SqlCTypeMetadata>& io_metadata, short in_cType)
    {
        const SqlCDataTypeUtilities& utilities = ProcessSingleton<SqlCDataTypeUtilities>(m_utilities);
        const bool custom = in_cType >= FIRST_CUSTOM_C_TYPE && utilities.IsSupportedCustomType(in_cType);
        // In-place retyping is only for an object of exactly the base class: a derived one would
        // keep its custom part under an ordinary code. The null test must precede the dereference
        // in typeid.
        if (custom || io_metadata.IsNull() || typeid(*io_metadata) != typeid(SqlCTypeMetadata))
        {
            // Assigned only after creation has succeeded.
            io_metadata = CreateNewSqlCTypeMetadata(in_cType);
            return;
        }
        // With a row present the reset below cannot fail for an unknown code, so the object may be
        // edited directly.
        if (FindDefaults(in_cType) == nullptr)
        {
            // Built aside, so an unknown code leaves the description as it was.
            SqlCTypeMetadata fresh(in_cType, utilities.RequiresPrecision(in_cType));
            // Throws here unless the custom hook accepts the code; only then is the copy made.
            ResetTypeDefaults(fresh);
            *io_metadata = fresh;
            return;
        }
        // What the constructor sets and the defaults do not.
        SqlCTypeMetadata& metadata = *io_metadata;
        // Must precede the reset, which picks the row by the stored code.
        metadata.m_cType = in_cType;
        metadata.m_requiresPrecision = utilities.RequiresPrecision(in_cType);
        metadata.m_isLengthDefault = true;
        metadata.m_isPrecisionDefault = true;
        // The buffer length belonged to the former type; the application has to give it again for
        // a type of variable size.
        metadata.SetOctetLength(0);
        ResetTypeDefaults(metadata);
    }

    // Leaves the octet length and the two is-default flags alone; ChangeSqlCType resets those
    // itself.
    void SqlCTypeMetadataFactory::ResetTypeDefaults(SqlCTypeMetadata& io_metadata)
    {
        // Comes before the hook, so custom types too start without old flags.
        io_metadata.ClearTypeFlags();
        if (ResetCustomTypeDefaults(io_metadata))
        {
            return;
        }
        const short cType = io_metadata.GetCType();
        // Only SQL_C_CHAR uses the application encoding; all other codes, SQL_C_WCHAR included,
        // get that of the driver manager.
        io_metadata.SetEncoding(
            cType == SQL_C_CHAR ? m_cCharEncoding : kolvo_wstring::s_driverManagerEncoding.load());

        const CTypeDefaults* row = FindDefaults(cType);
        if (row == nullptr)
        {
            KOLVO_THROW(InvalidArgumentException(
                SupportError(ZV_ERR_INVALID_ARG_PARAM),
                ArgumentErrorParams("io_typeMetadata", kolvo_trace_src, __LINE__)));
        }
        io_metadata.SetTDWType(row->m_type);
        // Written directly because SetFixedCapacity can only turn the flag on. Going from
        // SQL_C_NUMERIC to SQL_C_CHAR, 19 with true becomes 0 with false, and SqlCData then takes
        // the octet length as its capacity.
        io_metadata.m_hasFixedCapacity = (row->m_fixedCapacity != VARIABLE);
        io_metadata.m_fixedCapacity = io_metadata.m_hasFixedCapacity ? row->m_fixedCapacity : 0;
        io_metadata.SetLengthOrIntervalPrecision(row->m_length);
        io_metadata.SetPrecision(row->m_precision);
        io_metadata.SetScale(row->m_scale);
        io_metadata.SetNumPrecRadix(row->m_radix);
        io_metadata.SetTypeFlags(row->m_flags);
    }

    void SqlCTypeMetadataFactory::SetupIntervalMetadata(SqlCTypeMetadata& io_metadata)
    {
        SetupInterval(io_metadata, 0);
    }

    // Unlike SetupIntervalMetadata, this also renews the encoding.
    void SqlCTypeMetadataFactory::SetupIntervalSecondsMetadata(SqlCTypeMetadata& io_metadata)
    {
        SetupInterval(io_metadata, 6);
        io_metadata.SetEncoding(kolvo_wstring::s_driverManagerEncoding.load());
    }

    // True means the hook has set every default itself and the table is skipped; here no type is
    // custom.
    bool SqlCTypeMetadataFactory::ResetCustomTypeDefaults(SqlCTypeMetadata& io_metadata)
    {
        (void)io_metadata;
        return false;
    }

    // Reached when the utilities claim a custom code, so a data store whose utilities do so also
    // needs a factory that overrides this.
    AutoPtr<SqlCTypeMetadata> SqlCTypeMetadataFactory::CreateNewCustomSqlCTypeMetadata(short in_cType)
    {
        KOLVO_ENTRANCE();
        (void)in_cType;
        KOLVO_THROW(InvalidOperationException(
            SupportError(ZV_ERR_INVALID_OPR),
            OperationErrorParams("SqlCTypeMetadataFactory::CreateNewCustomSqlCTypeMetadata", kolvo_trace_src, __LINE__)));
    }
}
}
