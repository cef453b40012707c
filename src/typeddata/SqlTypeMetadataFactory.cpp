/*
 * Fills in SQL type descriptions from a table with one row per ODBC type code. Creating a
 * description, resetting it to another type and switching its sign each ask a virtual custom hook
 * first and use the standard code only if the hook declines. Standard creation and standard reset
 * share one set-up routine; the reset saves some old values beforehand and puts back those the
 * row's keep rule names. Integer types have a second pair of tables for what depends on the sign.
 * Descriptions point back to their factory, so it has to outlive any whose sign may still be
 * changed.
 */
#include "typeddata/SqlTypeMetadataFactory.h"

#include "support/NumberConverter.h"
#include "support/SupportException.h"
#include "support/Trace.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/TypeDefinitions.h"

#include <sqlext.h>

#include <cwchar>

KOLVO_TRACE_FILE("typeddata/SqlTypeMetadataFactory");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The first two override the caller: a VARCHAR asked for as signed still comes out
        // unsigned, and a DECIMAL asked for as unsigned comes out signed. Only the four integer
        // rows follow the request.
        enum SignRule : unsigned char
        {
            SIGN_UNSIGNED,
            SIGN_SIGNED,
            SIGN_AS_ASKED
        };

        // What a reset to the code's defaults puts back of the old values.
        enum KeepRule : unsigned char
        {
            KEEP_NOTHING,
            // Whatever a rule doesn't name takes the new row's default, or 0 in the case of the
            // scale.
            KEEP_LENGTH_PRECISION_SCALE,
            KEEP_SCALE,
            KEEP_LENGTH,
            // Used by the row for code 0: a description without a type can be created, but an
            // existing one can't be turned into it.
            KEEP_REFUSED // the reset is refused after the set-up
        };

        // Not set by the row: a new description keeps 0, a reset the old
        // value; the integer types get it from the sign switch.
        constexpr long long KEPT = -1;

        constexpr unsigned int APPROX = TypeMetadata::TF_APPROXIMATE_NUMERIC;
        constexpr unsigned int BINARY = TypeMetadata::TF_BINARY;
        constexpr unsigned int CHARACTER = TypeMetadata::TF_CHARACTER;
        constexpr unsigned int DATETIME = TypeMetadata::TF_DATETIME;
        constexpr unsigned int EXACT = TypeMetadata::TF_EXACT_NUMERIC;
        constexpr unsigned int INTEGER = TypeMetadata::TF_INTEGER;
        constexpr unsigned int INTERVAL = TypeMetadata::TF_INTERVAL;
        constexpr unsigned int LOB = TypeMetadata::TF_LOB;
        // Accompanies DATETIME on the time and timestamp rows. The date rows carry DATETIME alone,
        // as a date has no fractional seconds.
        constexpr unsigned int TIME = TypeMetadata::TF_TIME;
        constexpr unsigned int WIDE = TypeMetadata::TF_WIDE_CHARACTER;

        // Rows are filled by position, so a new field or a changed order has to be carried through
        // every row and the interval macro. Of the text pointers only m_localTypeName may be null;
        // the others are turned into strings without a test.
        struct SetupRow
        {
            // The search key. The first match wins, so a second row with the same code would never
            // be reached.
            short m_code;
            TDWType m_type;
            const wchar_t* m_typeName;
            const wchar_t* m_localTypeName; // null: from the sign switch
            const wchar_t* m_createParams;
            const wchar_t* m_literalPrefix;
            const wchar_t* m_literalSuffix;
            SignRule m_sign;
            // KEPT where GetColumnSize works the size out from length or precision, as for
            // characters, exact numerics, times and intervals, and for BIGINT, whose size depends
            // on the sign.
            long long m_columnSize;
            long long m_displaySize;
            long long m_octetLength;
            // Holds the leading precision for intervals. KEPT is not looked for in this column, so
            // every row needs a real value; -1 would be cast to a huge unsigned length.
            long long m_length;
            long long m_precision;
            int m_radix;
            unsigned int m_flags;
            // Read only when an existing description is reset; creation ignores it.
            KeepRule m_keep;
        };

        const wchar_t* const E = EMPTY_WSTR;
        const wchar_t* const Q = SINGLE_QUOTE_WSTR;
        const wchar_t* const HEX = BINARY_LITERAL_PREFIX_WSTR;

// Pastes one name into three constants: INTERVAL_DAY yields TDW_SQL_INTERVAL_DAY, TN_INTERVAL_DAY
// and LTN_INTERVAL_DAY. The rows share a leading precision of 2 and differ in the fractional
// precision, which is 6 for intervals that end in seconds and 0 for the rest.
#define KOLVO_INTERVAL_ROW(code, name, precision) \
    {code, TDW_SQL_##name, TN_##name, LTN_##name, CP_PRECISION, E, E, SIGN_UNSIGNED, KEPT, KEPT, 34, 2, precision, 0, INTERVAL, KEEP_SCALE}

        // clang-format off
        const SetupRow SETUP_ROWS[] = {
            {0, TDW_SQL_NOTYPE, E, E, E, E, E, SIGN_UNSIGNED, KEPT, KEPT, KEPT, 1, 1, 0, 0, KEEP_REFUSED},
            {SQL_CHAR, TDW_SQL_CHAR, TN_CHAR, LTN_CHAR, CP_LENGTH, Q, Q, SIGN_UNSIGNED, KEPT, KEPT, KEPT, 1, 1, 0, CHARACTER, KEEP_SCALE},
            {SQL_VARCHAR, TDW_SQL_VARCHAR, TN_VARCHAR, LTN_VARCHAR, CP_LENGTH, Q, Q, SIGN_UNSIGNED, KEPT, KEPT, KEPT, 1, 1, 0, CHARACTER, KEEP_SCALE},
            {SQL_LONGVARCHAR, TDW_SQL_LONGVARCHAR, TN_LONGVARCHAR, LTN_LONGVARCHAR, CP_LENGTH, Q, Q, SIGN_UNSIGNED, KEPT, KEPT, KEPT, 1, 1, 0, CHARACTER | LOB, KEEP_LENGTH_PRECISION_SCALE},
            {SQL_WCHAR, TDW_SQL_WCHAR, TN_WCHAR, LTN_WCHAR, CP_MAX_LENGTH, Q, Q, SIGN_UNSIGNED, KEPT, KEPT, KEPT, 0, 0, 0, WIDE, KEEP_LENGTH_PRECISION_SCALE},
            {SQL_WVARCHAR, TDW_SQL_WVARCHAR, TN_WVARCHAR, LTN_WVARCHAR, CP_LENGTH, Q, Q, SIGN_UNSIGNED, KEPT, KEPT, KEPT, 0, 0, 0, WIDE, KEEP_LENGTH_PRECISION_SCALE},
            {SQL_WLONGVARCHAR, TDW_SQL_WLONGVARCHAR, TN_WLONGVARCHAR, LTN_WLONGVARCHAR, CP_LENGTH, Q, Q, SIGN_UNSIGNED, KEPT, KEPT, KEPT, 0, 0, 0, WIDE | LOB, KEEP_LENGTH_PRECISION_SCALE},
            {SQL_BIT, TDW_SQL_BIT, TN_BIT, LTN_BIT, E, E, E, SIGN_UNSIGNED, 1, 1, 1, 1, 1, 0, 0, KEEP_LENGTH_PRECISION_SCALE},
            {SQL_BINARY, TDW_SQL_BINARY, TN_BINARY, LTN_BINARY, CP_LENGTH, HEX, E, SIGN_UNSIGNED, KEPT, KEPT, KEPT, 1, 1, 0, BINARY, KEEP_SCALE},
            {SQL_VARBINARY, TDW_SQL_VARBINARY, TN_VARBINARY, LTN_VARBINARY, CP_LENGTH, HEX, E, SIGN_UNSIGNED, KEPT, KEPT, KEPT, 1, 1, 0, BINARY, KEEP_SCALE},
            {SQL_LONGVARBINARY, TDW_SQL_LONGVARBINARY, TN_LONGVARBINARY, LTN_LONGVARBINARY, CP_LENGTH, HEX, E, SIGN_UNSIGNED, KEPT, KEPT, KEPT, 1, 1, 0, BINARY | LOB, KEEP_SCALE},
            {SQL_NUMERIC, TDW_SQL_NUMERIC, TN_NUMERIC, LTN_NUMERIC, CP_PREC_SCALE, E, E, SIGN_SIGNED, KEPT, KEPT, 40, 38, 38, 10, EXACT, KEEP_NOTHING},
            {SQL_DECIMAL, TDW_SQL_DECIMAL, TN_DECIMAL, LTN_DECIMAL, CP_PREC_SCALE, E, E, SIGN_SIGNED, KEPT, KEPT, 40, 38, 38, 10, EXACT, KEEP_NOTHING},
            {SQL_TINYINT, TDW_SQL_STINYINT, TN_TINYINT, nullptr, E, E, E, SIGN_AS_ASKED, 3, KEPT, 1, 3, 3, 10, INTEGER, KEEP_LENGTH_PRECISION_SCALE},
            {SQL_SMALLINT, TDW_SQL_SSMALLINT, TN_SMALLINT, nullptr, E, E, E, SIGN_AS_ASKED, 5, KEPT, 2, 5, 5, 10, INTEGER, KEEP_LENGTH_PRECISION_SCALE},
            {SQL_INTEGER, TDW_SQL_SINTEGER, TN_INTEGER, nullptr, E, E, E, SIGN_AS_ASKED, 10, KEPT, 4, 10, 10, 10, INTEGER, KEEP_LENGTH_PRECISION_SCALE},
            {SQL_BIGINT, TDW_SQL_SBIGINT, TN_BIGINT, nullptr, E, E, E, SIGN_AS_ASKED, KEPT, 20, 20, 19, KEPT, 10, INTEGER, KEEP_LENGTH_PRECISION_SCALE},
            {SQL_REAL, TDW_SQL_REAL, TN_REAL, LTN_REAL, E, E, E, SIGN_SIGNED, 7, 14, 4, 14, 24, 2, APPROX, KEEP_SCALE},
            {SQL_FLOAT, TDW_SQL_FLOAT, TN_FLOAT, LTN_FLOAT, E, E, E, SIGN_SIGNED, 15, 24, 8, 24, 53, 2, APPROX, KEEP_SCALE},
            {SQL_DOUBLE, TDW_SQL_DOUBLE, TN_DOUBLE, LTN_DOUBLE, E, E, E, SIGN_SIGNED, 15, 24, 8, 24, 53, 2, APPROX, KEEP_SCALE},
            {SQL_DATE, TDW_SQL_TYPE_DATE, TN_DATE, LTN_DATE, E, Q, Q, SIGN_UNSIGNED, 10, 10, 6, 10, 0, 0, DATETIME, KEEP_LENGTH},
            {SQL_TYPE_DATE, TDW_SQL_TYPE_DATE, TN_TYPE_DATE, LTN_TYPE_DATE, E, Q, Q, SIGN_UNSIGNED, 10, 10, 6, 10, 0, 0, DATETIME, KEEP_LENGTH},
            {SQL_TIME, TDW_SQL_TYPE_TIME, TN_TIME, LTN_TIME, E, Q, Q, SIGN_UNSIGNED, KEPT, KEPT, 6, 8, 0, 0, DATETIME | TIME, KEEP_LENGTH},
            {SQL_TYPE_TIME, TDW_SQL_TYPE_TIME, TN_TYPE_TIME, LTN_TYPE_TIME, E, Q, Q, SIGN_UNSIGNED, KEPT, KEPT, 6, 8, 0, 0, DATETIME | TIME, KEEP_LENGTH},
            {SQL_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, TN_TIMESTAMP, LTN_TIMESTAMP, E, Q, Q, SIGN_UNSIGNED, KEPT, KEPT, 16, 26, 6, 0, DATETIME | TIME, KEEP_LENGTH},
            {SQL_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, TN_TYPE_TIMESTAMP, LTN_TYPE_TIMESTAMP, E, Q, Q, SIGN_UNSIGNED, KEPT, KEPT, 16, 26, 6, 0, DATETIME | TIME, KEEP_LENGTH},
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_YEAR, INTERVAL_YEAR, 0),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_MONTH, INTERVAL_MONTH, 0),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_DAY, INTERVAL_DAY, 0),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_HOUR, INTERVAL_HOUR, 0),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_MINUTE, INTERVAL_MINUTE, 0),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_SECOND, INTERVAL_SECOND, 6),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_YEAR_TO_MONTH, INTERVAL_YEAR_TO_MONTH, 0),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_DAY_TO_HOUR, INTERVAL_DAY_TO_HOUR, 0),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_DAY_TO_MINUTE, INTERVAL_DAY_TO_MINUTE, 0),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_DAY_TO_SECOND, INTERVAL_DAY_TO_SECOND, 6),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_HOUR_TO_MINUTE, INTERVAL_HOUR_TO_MINUTE, 0),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_HOUR_TO_SECOND, INTERVAL_HOUR_TO_SECOND, 6),
            KOLVO_INTERVAL_ROW(SQL_INTERVAL_MINUTE_TO_SECOND, INTERVAL_MINUTE_TO_SECOND, 6),
            {SQL_GUID, TDW_SQL_GUID, TN_GUID, LTN_GUID, E, E, E, SIGN_UNSIGNED, 36, 36, 16, 36, 16, 0, 0, KEEP_SCALE},
        };
        // clang-format on
#undef KOLVO_INTERVAL_ROW

        // Catches a row dropped or added by accident, and the number has to change along with the
        // table. It counts rows only and would not notice a duplicated code.
        static_assert(sizeof(SETUP_ROWS) / sizeof(SETUP_ROWS[0]) == 40, "no type and the 39 named SQL types");

        // Returns a pointer into the static table, so it stays valid and must not be freed; null
        // means that the code has no row.
        const SetupRow* FindSetupRow(short in_sqlType)
        {
            for (const SetupRow& row : SETUP_ROWS)
            {
                if (row.m_code == in_sqlType)
                {
                    return &row;
                }
            }
            return nullptr;
        }

        // The type name without its "SQL_" prefix.
        kolvo_wstring DescriptionTypeName(const wchar_t* in_name)
        {
            // L"SQL_CHAR" becomes "CHAR", while a name without the prefix is copied whole. The
            // comparison stops at the terminator, so names shorter than four characters may be
            // passed.
            return kolvo_wstring(std::wcsncmp(in_name, L"SQL_", 4) == 0 ? in_name + 4 : in_name);
        }

        // The integer variants: TDW type, display size, local name; BIGINT
        // has a fixed display size and switches column size and precision.
        struct SignRow
        {
            short m_code;
            TDWType m_type;
            // Signed INTEGER has 11, ten digits and a minus sign; unsigned INTEGER has 10. For
            // BIGINT the number counts digits without a sign: 19 signed, 20 unsigned. Its display
            // size can stay at 20 because 19 digits plus a sign and 20 plain digits are equally
            // wide.
            unsigned int m_size;
            const wchar_t* m_localTypeName;
        };

        // clang-format off
        const SignRow UNSIGNED_ROWS[] = {
            {SQL_TINYINT, TDW_SQL_UTINYINT, 3, LTN_UTINYINT},
            {SQL_SMALLINT, TDW_SQL_USMALLINT, 5, LTN_USMALLINT},
            {SQL_INTEGER, TDW_SQL_UINTEGER, 10, LTN_UINTEGER},
            {SQL_BIGINT, TDW_SQL_UBIGINT, 20, LTN_UBIGINT},
        };
        // Must have as many rows as UNSIGNED_ROWS: the sign switch picks one of the two arrays
        // with a conditional expression and loops over it, which compiles only while both have the
        // same array type.
        const SignRow SIGNED_ROWS[] = {
            {SQL_TINYINT, TDW_SQL_STINYINT, 4, LTN_STINYINT},
            {SQL_SMALLINT, TDW_SQL_SSMALLINT, 6, LTN_SSMALLINT},
            {SQL_INTEGER, TDW_SQL_SINTEGER, 11, LTN_SINTEGER},
            {SQL_BIGINT, TDW_SQL_SBIGINT, 19, LTN_SBIGINT},
        };
        // clang-format on
    }

    SqlTypeMetadataFactory::SqlTypeMetadataFactory() : SqlTypeMetadataFactory(nullptr)
    {
    }

    // Both encodings are read once, here. A later change of the process-wide settings doesn't
    // reach this factory, only those built afterwards.
    SqlTypeMetadataFactory::SqlTypeMetadataFactory(SqlDataTypeUtilities* in_utilities) :
        m_utilities(in_utilities),
        m_sqlCharEncoding(kolvo_wstring::s_databaseCharEncoding.load()),
        m_sqlWCharEncoding(kolvo_wstring::s_databaseWCharEncoding.load())
    {
    }

    SqlTypeMetadataFactory::~SqlTypeMetadataFactory()
    {
    }

    const SqlDataTypeUtilities& SqlTypeMetadataFactory::GetUtilities() const
    {
        return ProcessSingleton<SqlDataTypeUtilities>(m_utilities);
    }

    // Reports the number next to the name, so that a code can be identified even if its name says
    // little.
    void SqlTypeMetadataFactory::ThrowTypeNotSupported(short in_sqlType) const
    {
        KOLVO_THROW(SupportException(
            SupportError(ZV_ERR_INVALID_SQL_TYPE),
            std::vector<kolvo_wstring>{
                GetUtilities().GetStringForSqlType(in_sqlType), NumberConverter::ConvertToWString(in_sqlType)}));
    }

    // A description from the custom hook is returned as it is, with no standard set-up on top, so
    // the hook has to deliver it complete.
    AutoPtr<SqlTypeMetadata> SqlTypeMetadataFactory::CreateNewSqlTypeMetadata(
        short in_sqlType, bool in_isUnsigned, TDWBufferOwnership in_ownership)
    {
        AutoPtr<SqlTypeMetadata> metadata = CreateNewCustomSqlTypeMetadata(in_sqlType, in_isUnsigned, in_ownership);
        if (!metadata.IsNull())
        {
            return metadata;
        }
        // The pointer holder takes the object before the set-up runs, because the set-up throws
        // for a code without a row.
        metadata.Attach(new SqlTypeMetadata(this));
        SetupStandardMetadata(*metadata, in_sqlType, in_isUnsigned, in_ownership);
        return metadata;
    }

    // Serves both new and existing descriptions, so it must overwrite or clear whatever the former
    // type left behind. The order is fixed: SQL code, TDW type and flags come before length and
    // precision, whose setters check against them, and the sign switch and precision flag come
    // last.
    void SqlTypeMetadataFactory::SetupStandardMetadata(
        SqlTypeMetadata& io_metadata, short in_sqlType, bool in_isUnsigned, TDWBufferOwnership in_ownership)
    {
        io_metadata.SetSqlType(in_sqlType);
        io_metadata.SetVerboseType(in_sqlType);
        io_metadata.SetUserDataType(0);
        // Without this a VARCHAR reset to INTEGER could still count as a character type.
        io_metadata.ClearTypeFlags();
        // Written directly, as SetIsUnsigned would lead back into the factory and start a sign
        // switch before the type is set up. The value is provisional until the row's sign rule has
        // been applied.
        io_metadata.m_isUnsigned = in_isUnsigned;
        io_metadata.SetIntervalCode(GetUtilities().GetIntervalCodeFromConciseType(in_sqlType));

        const SetupRow* row = FindSetupRow(in_sqlType);
        // The SQL code, sign and interval code have already been written when an unknown code is
        // refused.
        if (row == nullptr)
        {
            ThrowTypeNotSupported(in_sqlType);
        }

        // For the integer types this is the signed variant whatever was asked; the sign switch
        // near the end puts in the right one.
        io_metadata.SetTDWType(row->m_type);
        io_metadata.SetTypeFlags(row->m_flags);
        io_metadata.SetTypeName(DescriptionTypeName(row->m_typeName));
        // Null only for the four integer types, whose local name differs between signed and
        // unsigned.
        if (row->m_localTypeName != nullptr)
        {
            io_metadata.SetLocalTypeName(kolvo_wstring(row->m_localTypeName));
        }
        io_metadata.SetCreateParams(kolvo_wstring(row->m_createParams));
        io_metadata.SetLiteralPrefix(kolvo_wstring(row->m_literalPrefix));
        io_metadata.SetLiteralSuffix(kolvo_wstring(row->m_literalSuffix));
        if (row->m_sign != SIGN_AS_ASKED)
        {
            io_metadata.m_isUnsigned = (row->m_sign == SIGN_UNSIGNED);
        }
        if (row->m_columnSize != KEPT)
        {
            io_metadata.SetColumnSize(static_cast<unsigned int>(row->m_columnSize));
        }
        if (row->m_displaySize != KEPT)
        {
            io_metadata.SetDisplaySize(static_cast<unsigned int>(row->m_displaySize));
        }
        if (row->m_octetLength != KEPT)
        {
            io_metadata.SetOctetLength(row->m_octetLength);
        }
        io_metadata.SetIsFixedPrecScale(false);
        io_metadata.SetScale(0);
        // The flags are already set, so an interval's default of 2 passes the limit of 9; other
        // types store their length unchecked.
        io_metadata.SetLengthOrIntervalPrecision(static_cast<unsigned long long>(row->m_length));
        // For NUMERIC and DECIMAL, SetPrecision also writes the octet length, 38 + 2 = 40, over
        // the row's own 40. The later write wins, so the two columns have to be changed together.
        if (row->m_precision != KEPT)
        {
            io_metadata.SetPrecision(static_cast<short>(row->m_precision));
        }
        io_metadata.SetNumPrecRadix(row->m_radix);

        const bool isWide = (row->m_flags & WIDE) != 0;
        io_metadata.SetIsWideType(isWide);
        io_metadata.SetEncoding(isWide ? m_sqlWCharEncoding : m_sqlCharEncoding);
        // Other types fall back to TDW_BUFFER_OWNED whatever the caller asked. The request isn't
        // remembered: a description reset from VARCHAR to INTEGER and back ends up with owned
        // buffers.
        const bool hasBuffer = (row->m_flags & (CHARACTER | WIDE | BINARY)) != 0;
        io_metadata.SetBufferOwnership(hasBuffer ? in_ownership : TDW_BUFFER_OWNED);
        if ((row->m_flags & DATETIME) != 0)
        {
            // Replaces the type code stored at the start, so dates, times and timestamps share one
            // verbose type while GetSqlType still tells them apart.
            io_metadata.SetVerboseType(SQL_DATETIME);
        }
        if ((row->m_flags & INTEGER) != 0)
        {
            // Calls the standard switch directly. SetTypeSign would compare the request with the
            // flag, which was set above to the same value, and return without filling in the TDW
            // type, local name and sizes.
            SetStandardTypeSign(io_metadata, in_isUnsigned);
        }
        // Needs the new flags, and so can't move above SetTypeFlags.
        io_metadata.OnSqlTypeSet();
    }

    // A hook that returns true has done the whole reset, including any old values worth keeping;
    // nothing is added afterwards.
    void SqlTypeMetadataFactory::SetTypeDefaults(short in_sqlType, SqlTypeMetadata& io_metadata)
    {
        if (!SetCustomTypeDefaults(in_sqlType, io_metadata))
        {
            SetStandardTypeDefaults(in_sqlType, io_metadata);
        }
    }

    // When the sign already matches, not even the custom hook is called. Code that needs the
    // sign-dependent fields filled in regardless has to use SetStandardTypeSign.
    void SqlTypeMetadataFactory::SetTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned)
    {
        if (io_metadata.IsUnsigned() == in_isUnsigned)
        {
            return;
        }
        if (!SetCustomTypeSign(io_metadata, in_isUnsigned))
        {
            SetStandardTypeSign(io_metadata, in_isUnsigned);
        }
    }

    void SqlTypeMetadataFactory::SetStandardTypeDefaults(short in_sqlType, SqlTypeMetadata& io_metadata)
    {
        // Saved now because the set-up below overwrites all three.
        const unsigned long long length = io_metadata.GetLengthOrIntervalPrecision();
        const short scale = io_metadata.GetScale();
        const short precision = io_metadata.GetPrecision();

        // The sign carries over only between integer types; any other
        // description gets the sign of a fresh one (TINYINT unsigned, the
        // others signed), not the meaningless flag of a character or date type.
        bool isUnsigned = io_metadata.IsUnsigned();
        if (!io_metadata.IsIntegerType())
        {
            isUnsigned = (in_sqlType == SQL_TINYINT);
        }

        // The current sign and buffer ownership go in as arguments, read before the set-up changes
        // the object. A signed INTEGER reset to SMALLINT therefore stays signed.
        SetupStandardMetadata(io_metadata, in_sqlType, isUnsigned, io_metadata.GetBufferOwnership());

        // The row can't be null at this point, since the set-up has already thrown for a code
        // without one.
        switch (FindSetupRow(in_sqlType)->m_keep)
        {
            case KEEP_NOTHING:
                break;
            case KEEP_LENGTH_PRECISION_SCALE:
                io_metadata.SetLengthOrIntervalPrecision(length);
                // Goes through the checking setter, so the old precision is judged by the new
                // type.
                io_metadata.SetPrecision(precision);
                io_metadata.SetScale(scale);
                break;
            case KEEP_SCALE:
                // The old length must not come back here: a VARCHAR of length 200 reset to an
                // interval would exceed the leading precision limit of 9 and throw, whereas the
                // row's 2 fits.
                io_metadata.SetScale(scale);
                break;
            case KEEP_LENGTH:
                // Precision comes from the row, 6 for timestamps and 0 for dates and times, and
                // the scale stays at the 0 from the set-up.
                io_metadata.SetLengthOrIntervalPrecision(length);
                break;
            case KEEP_REFUSED:
                // Code 0 has a row and passes the set-up, so the refusal comes only after the
                // description has been rewritten.
                ThrowTypeNotSupported(in_sqlType);
        }
    }

    // Looks up the row by the description's own SQL code, which therefore has to be set first. For
    // a type that isn't one of the four integers no row matches, and only the flag changes.
    void SqlTypeMetadataFactory::SetStandardTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned)
    {
        io_metadata.m_isUnsigned = in_isUnsigned;
        for (const SignRow& row : in_isUnsigned ? UNSIGNED_ROWS : SIGNED_ROWS)
        {
            if (row.m_code != io_metadata.GetSqlType())
            {
                continue;
            }
            io_metadata.SetTDWType(row.m_type);
            io_metadata.SetLocalTypeName(kolvo_wstring(row.m_localTypeName));
            // BIGINT's digit count depends on the sign, 19 or 20, so column size and precision
            // move together. The smaller types have the same number of digits either way, such as
            // 5 for SMALLINT, and only their display size changes, from 5 to 6 for the sign.
            if (row.m_code == SQL_BIGINT)
            {
                io_metadata.SetColumnSize(row.m_size);
                io_metadata.SetPrecision(static_cast<short>(row.m_size));
            }
            else
            {
                io_metadata.SetDisplaySize(row.m_size);
            }
            return;
        }
    }

    // The default declines by returning an empty pointer, which sends creation to the standard
    // table. An override can do the same for the codes it doesn't handle.
    AutoPtr<SqlTypeMetadata> SqlTypeMetadataFactory::CreateNewCustomSqlTypeMetadata(
        short in_sqlType, bool in_isUnsigned, TDWBufferOwnership in_ownership)
    {
        (void)in_sqlType;
        (void)in_isUnsigned;
        (void)in_ownership;
        return AutoPtr<SqlTypeMetadata>();
    }

    // False means not handled. An override should decide before it alters the description, because
    // the standard reset then reads the old length, scale, precision and sign from it.
    bool SqlTypeMetadataFactory::SetCustomTypeDefaults(short in_sqlType, SqlTypeMetadata& io_metadata)
    {
        (void)in_sqlType;
        (void)io_metadata;
        return false;
    }

    // Returning true skips the standard switch entirely, including its update of the sign flag
    // that SetTypeSign compares on the next call.
    bool SqlTypeMetadataFactory::SetCustomTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned)
    {
        (void)io_metadata;
        (void)in_isUnsigned;
        return false;
    }
}
}
