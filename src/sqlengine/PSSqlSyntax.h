// The SQL words and punctuation with which the engine writes text: the SQL
// words of the node types, the texts of flag and leaf nodes, and what the SQL
// generator writes. Each constant is built on first use and never changes.
#ifndef KOLVO_SQLENGINE_PSSQLSYNTAX_H
#define KOLVO_SQLENGINE_PSSQLSYNTAX_H

#include "support/kolvo_wstring.h"

#define KOLVO_PS_SQL_SYNTAX_CONSTANTS(X) \
    X(PS_SELECT_STR, "SELECT") \
    X(PS_TOP_STR, "TOP") \
    X(PS_LIMIT_STR, "LIMIT") \
    X(PS_PERCENT_STR, "PERCENT") \
    X(PS_FROM_STR, "FROM") \
    X(PS_WHERE_STR, "WHERE") \
    X(PS_ORDERBY_STR, "ORDER BY") \
    X(PS_GROUPBY_STR, "GROUP BY") \
    X(PS_HAVING_STR, "HAVING") \
    X(PS_AS_STR, "AS") \
    X(PS_STAR_STR, "*") \
    X(PS_EXCEPT_STR, "EXCEPT") \
    X(PS_EXCEPTALL_STR, "EXCEPT ALL") \
    X(PS_UNION_STR, "UNION") \
    X(PS_UNIONALL_STR, "UNION ALL") \
    X(PS_CROSSJOIN_STR, "CROSS JOIN") \
    X(PS_FULLOUTERJOIN_STR, "FULL OUTER JOIN") \
    X(PS_INNERJOIN_STR, "INNER JOIN") \
    X(PS_LEFTOUTERJOIN_STR, "LEFT OUTER JOIN") \
    X(PS_RIGHTOUTERJOIN_STR, "RIGHT OUTER JOIN") \
    X(PS_ON_STR, "ON") \
    X(PS_OUTERJOINVT_STR, "OJ") \
    X(PS_DATELITERAL_STR, "d") \
    X(PS_TIMELITERAL_STR, "t") \
    X(PS_TIMESTAMPLITERAL_STR, "ts") \
    X(PS_GUIDLITERAL_STR, "guid") \
    X(PS_FN_STR, "FN") \
    X(PS_PROCEDURECALL_STR, "CALL") \
    X(PS_RETURNVAL_STR, "? = ") \
    X(PS_COMMA_STR, ",") \
    X(PS_PARAMETER_STR, "?") \
    X(PS_PERIOD_STR, ".") \
    X(PS_LBRACE_STR, "{") \
    X(PS_RBRACE_STR, "}") \
    X(PS_LPAREN_STR, "(") \
    X(PS_RPAREN_STR, ")") \
    X(PS_SINGLEQUOTE_STR, "'") \
    X(PS_TWO_SINGLEQUOTE_STR, "''") \
    X(PS_DOUBLEQUOTE_STR, "\"") \
    X(PS_TWO_DOUBLEQUOTES_STR, "\"\"") \
    X(PS_SPACE_STR, " ") \
    X(PS_EMPTY_STR, "") \
    X(PS_CASE_STR, "CASE") \
    X(PS_WHEN_STR, "WHEN") \
    X(PS_THEN_STR, "THEN") \
    X(PS_ELSE_STR, "ELSE") \
    X(PS_END_STR, "END") \
    X(PS_IF_STR, "IF") \
    X(PS_NULLIF_STR, "NULLIF") \
    X(PS_COALESCE_STR, "COALESCE") \
    X(PS_COUNT_STR, "COUNT") \
    X(PS_AVG_STR, "AVG") \
    X(PS_MIN_STR, "MIN") \
    X(PS_MAX_STR, "MAX") \
    X(PS_SUM_STR, "SUM") \
    X(PS_STDDEV_STR, "STDDEV") \
    X(PS_STDDEV_POP_STR, "STDDEV_POP") \
    X(PS_VARIANCE_STR, "VAR") \
    X(PS_VARIANCE_POP_STR, "VAR_POP") \
    X(PS_CUSTOM_AGGR_STR, "CUSTOM_AGGR") \
    X(PS_AND_STR, "AND") \
    X(PS_OR_STR, "OR") \
    X(PS_CONCAT_STR, "+") \
    X(PS_DIVIDE_STR, "/") \
    X(PS_EQUALS_STR, "=") \
    X(PS_GREATERTHAN_STR, ">") \
    X(PS_GREATERTHANOREQUALS_STR, ">=") \
    X(PS_LESSTHAN_STR, "<") \
    X(PS_LESSTHANOREQUALS_STR, "<=") \
    X(PS_MINUS_STR, "-") \
    X(PS_MULTIPLY_STR, "*") \
    X(PS_NOTEQUALS_STR, "!=") \
    X(PS_PLUS_STR, "+") \
    X(PS_BETWEEN_STR, "BETWEEN") \
    X(PS_ESCAPE_STR, "ESCAPE") \
    X(PS_EXISTS_STR, "EXISTS") \
    X(PS_IN_STR, "IN") \
    X(PS_IS_STR, "IS") \
    X(PS_LIKE_STR, "LIKE") \
    X(PS_NOT_STR, "NOT") \
    X(PS_NOTNULL_STR, "NOT NULL") \
    X(PS_NULL_STR, "NULL") \
    X(PS_ALL_STR, "ALL") \
    X(PS_ANY_STR, "ANY") \
    X(PS_ASC_STR, "ASC") \
    X(PS_DESC_STR, "DESC") \
    X(PS_DISTINCT_STR, "DISTINCT") \
    X(PS_PRIMARY_KEY_STR, "PRIMARY KEY") \
    X(PS_DEFAULT_STR, "DEFAULT") \
    X(PS_SF_CAST_STR, "CAST") \
    X(PS_SF_CONVERT_STR, "CONVERT") \
    X(PS_SF_EXTRACT_STR, "EXTRACT") \
    X(PS_SF_CONCAT_STR, "CONCAT") \
    X(PS_SF_CURRENTDATE_STR, "CURRENT_DATE") \
    X(PS_SF_CURRENTTIME_STR, "CURRENT_TIME") \
    X(PS_SF_CURRENTTIMESTAMP_STR, "CURRENT_TIMESTAMP") \
    X(PS_SF_CURTIME_STR, "CURTIME") \
    X(PS_SF_DAYNAME_STR, "DAYNAME") \
    X(PS_SF_DAYOFMONTH_STR, "DAYOFMONTH") \
    X(PS_SF_DAYOFWEEK_STR, "DAYOFWEEK") \
    X(PS_SF_DAYOFYEAR_STR, "DAYOFYEAR") \
    X(PS_SF_HOUR_STR, "HOUR") \
    X(PS_SF_LCASE_STR, "LCASE") \
    X(PS_SF_LENGTH_STR, "LENGTH") \
    X(PS_SF_LOCATE_STR, "LOCATE") \
    X(PS_SF_LOWER_STR, "LOWER") \
    X(PS_SF_MINUTE_STR, "MINUTE") \
    X(PS_SF_MOD_STR, "MOD") \
    X(PS_SF_MONTHNAME_STR, "MONTHNAME") \
    X(PS_SF_NOW_STR, "NOW") \
    X(PS_SF_QUARTER_STR, "QUARTER") \
    X(PS_SF_SECOND_STR, "SECOND") \
    X(PS_SF_TRUNCATE_STR, "TRUNCATE") \
    X(PS_SF_UCASE_STR, "UCASE") \
    X(PS_SF_UPPER_STR, "UPPER") \
    X(PS_SF_WEEK_STR, "WEEK") \
    X(PS_CREATEINDEX_STR, "CREATE INDEX") \
    X(PS_CREATETABLE_STR, "CREATE TABLE") \
    X(PS_CREATEVIEW_STR, "CREATE VIEW") \
    X(PS_DELETE_STR, "DELETE") \
    X(PS_DROPINDEX_STR, "DROP INDEX") \
    X(PS_DROPTABLE_STR, "DROP TABLE") \
    X(PS_DROPVIEW_STR, "DROP VIEW") \
    X(PS_UNIQUE_STR, "UNIQUE") \
    X(PS_GRANT_STR, "GRANT") \
    X(PS_INSERT_STR, "INSERT") \
    X(PS_MERGE_STR, "MERGE") \
    X(PS_REVOKE_STR, "REVOKE") \
    X(PS_SETCATALOG_STR, "SET CATALOG") \
    X(PS_SETSCHEMA_STR, "SET SCHEMA") \
    X(PS_TABLEVALUELIST_STR, "VALUES") \
    X(PS_UPDATE_STR, "UPDATE") \
    X(PS_PRIVILEGES_STR, "ALL PRIVILEGES") \
    X(PS_YEAR_STR, "YEAR") \
    X(PS_MONTH_STR, "MONTH") \
    X(PS_DAY_STR, "DAY") \
    X(PS_HOUR_STR, "HOUR") \
    X(PS_MINUTE_STR, "MINUTE") \
    X(PS_SECOND_STR, "SECOND") \
    X(PS_TO_STR, "TO") \
    X(PS_CHAR_STR, "char") \
    X(PS_VARCHAR_STR, "varchar") \
    X(PS_LONGVARCHAR_STR, "text") \
    X(PS_WCHAR_STR, "nchar") \
    X(PS_WVARCHAR_STR, "nvarchar") \
    X(PS_WLONGVARCHAR_STR, "ntext") \
    X(PS_BINARY_STR, "binary") \
    X(PS_VARBINARY_STR, "varbinary") \
    X(PS_LONGVARBINARY_STR, "image") \
    X(PS_BIT_STR, "bit") \
    X(PS_DECIMAL_STR, "decimal") \
    X(PS_FLOAT_STR, "float") \
    X(PS_GUID_STR, "guid") \
    X(PS_BIGINT_STR, "bigint") \
    X(PS_INTEGER_STR, "int") \
    X(PS_REAL_STR, "real") \
    X(PS_SMALLINT_STR, "smallint") \
    X(PS_TINYINT_STR, "tinyint") \
    X(PS_DATE_STR, "date") \
    X(PS_TIME_STR, "time") \
    X(PS_TIMESTAMP_STR, "timestamp")

namespace Kolvo
{
namespace SQLEngine
{
#define KOLVO_PS_SQL_SYNTAX_DECLARE(name, text) const Kolvo::Support::kolvo_wstring& name();
    KOLVO_PS_SQL_SYNTAX_CONSTANTS(KOLVO_PS_SQL_SYNTAX_DECLARE)
#undef KOLVO_PS_SQL_SYNTAX_DECLARE
}
}

#endif
