// Process-wide texts of the type descriptions: type names (TN_, with the
// "SQL_" prefix that a description's type name drops), local type names
// (LTN_), create parameters (CP_), literal affixes and the text forms of the
// special approximate values. Plain constants: usable from any static
// initialiser, and a kolvo_wstring is made from them where one is needed.
#ifndef KOLVO_TYPEDDATA_TYPEDEFINITIONS_H
#define KOLVO_TYPEDDATA_TYPEDEFINITIONS_H

namespace Kolvo
{
namespace Support
{
    // Constants at namespace scope have internal linkage, so each source file that includes this
    // header may hold its own copies. Compare the texts by content, never by address. The size of
    // each array counts the terminating NUL.
    constexpr wchar_t EMPTY_WSTR[] = L"";
    constexpr wchar_t SINGLE_QUOTE_WSTR[] = L"'";
    // Only a prefix: a binary literal in this form has nothing to close it, whereas a quoted
    // literal needs the quote at both ends.
    constexpr wchar_t BINARY_LITERAL_PREFIX_WSTR[] = L"0x";

    // Create parameters name what a user writes in parentheses after a type name, as the 20 in
    // VARCHAR(20).
    constexpr wchar_t CP_LENGTH[] = L"length";
    constexpr wchar_t CP_MAX_LENGTH[] = L"max length";
    // Two parameters in one text, separated by a comma without a blank, in the order they are
    // written: DECIMAL(10,2) has precision 10 and scale 2.
    constexpr wchar_t CP_PREC_SCALE[] = L"precision,scale";
    constexpr wchar_t CP_PRECISION[] = L"precision";

    // The spellings differ in case, capitals for the infinities and mixed case for NaN, so a
    // case-sensitive comparison must use these exact forms.
    constexpr wchar_t POS_INF_WSTR[] = L"INFINITY";
    constexpr wchar_t NEG_INF_WSTR[] = L"-INFINITY";
    constexpr wchar_t NAN_WSTR[] = L"NaN";

    // The one type name without the 'SQL_' prefix. Code that drops the prefix must test for it
    // first: cutting four characters blindly would leave 'OWN'. It has no local counterpart below.
    constexpr wchar_t TN_UNKNOWN[] = L"UNKNOWN";
    // Integer type names say nothing of the sign; signed and unsigned columns share this one and
    // differ only in the local name.
    constexpr wchar_t TN_BIGINT[] = L"SQL_BIGINT";
    constexpr wchar_t TN_BINARY[] = L"SQL_BINARY";
    constexpr wchar_t TN_BIT[] = L"SQL_BIT";
    constexpr wchar_t TN_CHAR[] = L"SQL_CHAR";
    // ODBC 2 name of the date type; ODBC 3 uses SQL_TYPE_DATE. Both spellings exist here for date,
    // time and timestamp, and they are different texts, so choose by the type code in use.
    constexpr wchar_t TN_DATE[] = L"SQL_DATE";
    constexpr wchar_t TN_DECIMAL[] = L"SQL_DECIMAL";
    constexpr wchar_t TN_DOUBLE[] = L"SQL_DOUBLE";
    // In ODBC both FLOAT and DOUBLE are approximate types of double precision, and REAL is the
    // single precision one.
    constexpr wchar_t TN_FLOAT[] = L"SQL_FLOAT";
    constexpr wchar_t TN_GUID[] = L"SQL_GUID";
    constexpr wchar_t TN_INTEGER[] = L"SQL_INTEGER";
    // The interval names join their fields with underscores, while SQL syntax writes INTERVAL DAY
    // TO HOUR with blanks, so these texts cannot be pasted into a statement as they are.
    constexpr wchar_t TN_INTERVAL_DAY[] = L"SQL_INTERVAL_DAY";
    constexpr wchar_t TN_INTERVAL_DAY_TO_HOUR[] = L"SQL_INTERVAL_DAY_TO_HOUR";
    constexpr wchar_t TN_INTERVAL_DAY_TO_MINUTE[] = L"SQL_INTERVAL_DAY_TO_MINUTE";
    constexpr wchar_t TN_INTERVAL_DAY_TO_SECOND[] = L"SQL_INTERVAL_DAY_TO_SECOND";
    constexpr wchar_t TN_INTERVAL_HOUR[] = L"SQL_INTERVAL_HOUR";
    constexpr wchar_t TN_INTERVAL_HOUR_TO_MINUTE[] = L"SQL_INTERVAL_HOUR_TO_MINUTE";
    constexpr wchar_t TN_INTERVAL_HOUR_TO_SECOND[] = L"SQL_INTERVAL_HOUR_TO_SECOND";
    constexpr wchar_t TN_INTERVAL_MINUTE[] = L"SQL_INTERVAL_MINUTE";
    constexpr wchar_t TN_INTERVAL_MINUTE_TO_SECOND[] = L"SQL_INTERVAL_MINUTE_TO_SECOND";
    constexpr wchar_t TN_INTERVAL_MONTH[] = L"SQL_INTERVAL_MONTH";
    constexpr wchar_t TN_INTERVAL_SECOND[] = L"SQL_INTERVAL_SECOND";
    constexpr wchar_t TN_INTERVAL_YEAR[] = L"SQL_INTERVAL_YEAR";
    constexpr wchar_t TN_INTERVAL_YEAR_TO_MONTH[] = L"SQL_INTERVAL_YEAR_TO_MONTH";
    constexpr wchar_t TN_LONGVARBINARY[] = L"SQL_LONGVARBINARY";
    constexpr wchar_t TN_LONGVARCHAR[] = L"SQL_LONGVARCHAR";
    constexpr wchar_t TN_NUMERIC[] = L"SQL_NUMERIC";
    constexpr wchar_t TN_REAL[] = L"SQL_REAL";
    constexpr wchar_t TN_SMALLINT[] = L"SQL_SMALLINT";
    constexpr wchar_t TN_TIME[] = L"SQL_TIME";
    constexpr wchar_t TN_TIMESTAMP[] = L"SQL_TIMESTAMP";
    constexpr wchar_t TN_TINYINT[] = L"SQL_TINYINT";
    // Dropping the prefix here leaves 'TYPE_DATE', not 'DATE', which is also how the local name is
    // spelt.
    constexpr wchar_t TN_TYPE_DATE[] = L"SQL_TYPE_DATE";
    constexpr wchar_t TN_TYPE_TIME[] = L"SQL_TYPE_TIME";
    constexpr wchar_t TN_TYPE_TIMESTAMP[] = L"SQL_TYPE_TIMESTAMP";
    constexpr wchar_t TN_VARBINARY[] = L"SQL_VARBINARY";
    constexpr wchar_t TN_VARCHAR[] = L"SQL_VARCHAR";
    // The names with a W are the wide character counterparts of CHAR, LONGVARCHAR and VARCHAR.
    constexpr wchar_t TN_WCHAR[] = L"SQL_WCHAR";
    constexpr wchar_t TN_WLONGVARCHAR[] = L"SQL_WLONGVARCHAR";
    constexpr wchar_t TN_WVARCHAR[] = L"SQL_WVARCHAR";

    // BIGINT, INTEGER, SMALLINT and TINYINT have two local names each, S for signed and U for
    // unsigned. For these four the local name cannot be had by cutting 'SQL_' from the type name.
    constexpr wchar_t LTN_SBIGINT[] = L"SBIGINT";
    constexpr wchar_t LTN_UBIGINT[] = L"UBIGINT";
    constexpr wchar_t LTN_BINARY[] = L"BINARY";
    constexpr wchar_t LTN_BIT[] = L"BIT";
    constexpr wchar_t LTN_CHAR[] = L"CHAR";
    constexpr wchar_t LTN_DATE[] = L"DATE";
    constexpr wchar_t LTN_DECIMAL[] = L"DECIMAL";
    constexpr wchar_t LTN_DOUBLE[] = L"DOUBLE";
    constexpr wchar_t LTN_FLOAT[] = L"FLOAT";
    constexpr wchar_t LTN_GUID[] = L"GUID";
    constexpr wchar_t LTN_SINTEGER[] = L"SINTEGER";
    constexpr wchar_t LTN_UINTEGER[] = L"UINTEGER";
    // From the intervals' point of view both lists match entry by entry: the local name is the
    // type name without its prefix. A new interval type needs a line in each.
    constexpr wchar_t LTN_INTERVAL_DAY[] = L"INTERVAL_DAY";
    constexpr wchar_t LTN_INTERVAL_DAY_TO_HOUR[] = L"INTERVAL_DAY_TO_HOUR";
    constexpr wchar_t LTN_INTERVAL_DAY_TO_MINUTE[] = L"INTERVAL_DAY_TO_MINUTE";
    constexpr wchar_t LTN_INTERVAL_DAY_TO_SECOND[] = L"INTERVAL_DAY_TO_SECOND";
    constexpr wchar_t LTN_INTERVAL_HOUR[] = L"INTERVAL_HOUR";
    constexpr wchar_t LTN_INTERVAL_HOUR_TO_MINUTE[] = L"INTERVAL_HOUR_TO_MINUTE";
    constexpr wchar_t LTN_INTERVAL_HOUR_TO_SECOND[] = L"INTERVAL_HOUR_TO_SECOND";
    constexpr wchar_t LTN_INTERVAL_MINUTE[] = L"INTERVAL_MINUTE";
    constexpr wchar_t LTN_INTERVAL_MINUTE_TO_SECOND[] = L"INTERVAL_MINUTE_TO_SECOND";
    constexpr wchar_t LTN_INTERVAL_MONTH[] = L"INTERVAL_MONTH";
    constexpr wchar_t LTN_INTERVAL_SECOND[] = L"INTERVAL_SECOND";
    constexpr wchar_t LTN_INTERVAL_YEAR[] = L"INTERVAL_YEAR";
    constexpr wchar_t LTN_INTERVAL_YEAR_TO_MONTH[] = L"INTERVAL_YEAR_TO_MONTH";
    constexpr wchar_t LTN_LONGVARBINARY[] = L"LONGVARBINARY";
    constexpr wchar_t LTN_LONGVARCHAR[] = L"LONGVARCHAR";
    constexpr wchar_t LTN_NUMERIC[] = L"NUMERIC";
    constexpr wchar_t LTN_REAL[] = L"REAL";
    constexpr wchar_t LTN_SSMALLINT[] = L"SSMALLINT";
    constexpr wchar_t LTN_USMALLINT[] = L"USMALLINT";
    constexpr wchar_t LTN_TIME[] = L"TIME";
    constexpr wchar_t LTN_TIMESTAMP[] = L"TIMESTAMP";
    constexpr wchar_t LTN_STINYINT[] = L"STINYINT";
    constexpr wchar_t LTN_UTINYINT[] = L"UTINYINT";
    constexpr wchar_t LTN_TYPE_DATE[] = L"TYPE_DATE";
    constexpr wchar_t LTN_TYPE_TIME[] = L"TYPE_TIME";
    constexpr wchar_t LTN_TYPE_TIMESTAMP[] = L"TYPE_TIMESTAMP";
    constexpr wchar_t LTN_VARBINARY[] = L"VARBINARY";
    constexpr wchar_t LTN_VARCHAR[] = L"VARCHAR";
    constexpr wchar_t LTN_WCHAR[] = L"WCHAR";
    constexpr wchar_t LTN_WLONGVARCHAR[] = L"WLONGVARCHAR";
    constexpr wchar_t LTN_WVARCHAR[] = L"WVARCHAR";
}
}

#endif
