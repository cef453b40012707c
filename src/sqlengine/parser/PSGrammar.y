/* The SQL-92 grammar with ODBC escape sequences and vendor clauses.
 *
 * A pure LALR(1) parser with locations. Every node is made through the
 * parse-tree builder, which owns it; the grammar never frees anything itself.
 *
 * No C++ exception may unwind through the generated parser, whose stacks live
 * on the heap once they outgrow the frame: every action runs inside
 * PS_ACTION, which keeps the exception in the builder and aborts the parse;
 * the builder rethrows it after the parser returned. The scanner is wrapped
 * the same way and answers PSYYerror, which aborts without a message.
 */

%define api.pure full
%define api.prefix {psyy}
%define parse.error simple
%locations
%parse-param {Kolvo::SQLEngine::PSParseTreeBuilder* builder}
%lex-param {Kolvo::SQLEngine::PSParseTreeBuilder* builder}

%code requires {
#include "sqlengine/parsetree/PSParseNode.h"

namespace Kolvo { namespace SQLEngine { class PSParseTreeBuilder; } }
}

%code provides {
int psyyparse(Kolvo::SQLEngine::PSParseTreeBuilder* builder);
}

%code {
#include "sqlengine/parser/PSGrammarActions.h"
#include "sqlengine/parser/PSLexer.h"
#include "sqlengine/parser/PSParseTreeBuilder.h"
#include "sqlengine/parser/PSLimitChecker.h"
#include "sqlengine/parser/PSScannerSupport.h"

#include <exception>

using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::GrammarActions;

// The parser's stacks: 200 entries in the frame, then one heap block that
// doubles up to 10,000 entries ("memory exhausted" beyond).
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

namespace
{
    int psyylex(PSYYSTYPE* value, PSYYLTYPE* location, PSParseTreeBuilder* builder)
    {
        try
        {
            return PSScannerNextToken(value, location, builder->GetLexer()->GetScanner(),
                                      builder, builder->GetLimitChecker());
        }
        catch (...)
        {
            builder->KeepException(std::current_exception());
            return PSYYerror;
        }
    }

    void psyyerror(PSYYLTYPE* location, PSParseTreeBuilder* builder, const char* message)
    {
        try
        {
            builder->ReportParserError(message, location->last_column);
        }
        catch (...)
        {
            builder->KeepException(std::current_exception());
        }
    }
}

// Runs an action; a stop request or any exception aborts the parse.
#define PS_ACTION(...) \
    do { \
        try { __VA_ARGS__ } \
        catch (const PSParseStop&) { YYABORT; } \
        catch (...) { builder->KeepException(std::current_exception()); YYABORT; } \
    } while (0)

// The last column of the token at which the parser stands.
#define PS_COLUMN (yylloc.last_column)
#define B builder
}

%union {
    Kolvo::SQLEngine::PSParseNode* node;
    const char* text;
}

/* Keywords, in the scanner's table order. Those with a text value are the
 * ones the grammar also reads as identifiers or by their text. */
%token T_ADD T_ALL T_ALTER T_AND T_ANY T_AS T_ASC
%token <text> T_AVG
%token T_BETWEEN T_BY T_CALL T_CASCADE T_CASE T_CAST T_CATALOG T_CHECK
%token T_COALESCE T_COLUMN T_CONSTRAINT T_CONVERT T_CORRESPONDING
%token <text> T_COUNT
%token T_CREATE T_CROSS
%token <text> T_CURRENT_DATE T_CURRENT_TIME T_CURRENT_TIMESTAMP T_DATE T_DAY
%token T_DEFAULT T_DELETE T_DESC T_DISTINCT T_DROP T_ELSE T_END T_ESCAPE
%token T_EXCEPT T_EXISTS
%token <text> T_EXTRACT
%token T_FN T_FOR T_FOREIGN T_FROM T_FULL T_GRANT T_GROUP T_HAVING
%token <text> T_HOUR
%token T_IF T_IN T_INDEX T_INNER T_INSERT T_INTERVAL T_INTO T_IS T_JOIN T_KEY
%token T_LEFT T_LIKE T_LIMIT T_MATCHED
%token <text> T_MAX
%token T_MERGE
%token <text> T_MIN T_MINUTE T_MONTH
%token T_NOT T_NULL T_NULLIF T_ON T_OPTION T_OR T_ORDER T_OUTER T_PERCENT
%token T_PRIMARY T_PRIVILEGES T_PROCEDURE T_PUBLIC T_REFERENCES T_RESTRICT
%token T_REVOKE T_RIGHT T_SCHEMA
%token <text> T_SECOND
%token T_SELECT T_SET T_SOME T_STDDEV T_STDDEV_POP
%token <text> T_SUM
%token T_SVBEGIN T_SVEND T_TABLE T_THEN
%token <text> T_TIME T_TIMESTAMP
%token T_TIMESTAMPADD T_TIMESTAMPDIFF T_TO T_TOP T_UNION T_UNIQUE T_UPDATE
%token T_USAGE
%token <text> T_USER
%token T_USING T_VALUES T_VAR T_VAR_POP T_VIEW T_WHEN T_WHERE T_WITH
%token <text> T_YEAR

/* Other tokens. */
%token <text> T_IDENTIFIER T_QIDENTIFIER T_CHAR_STR_LIT T_TSIDATATYPE T_DATATYPE
%token <text> T_USINT_LIT T_DECNUM_LIT T_APPROX_NUM_LIT
%token T_NOTLIKE T_LT T_GT T_LE T_GE T_EQ T_NE T_CONCAT T_INVALID_CHAR

/* Joins chain to the left: after a complete CROSS JOIN, a further join word
 * reduces it first, so t1 CROSS JOIN t2 CROSS JOIN t3 is
 * (t1 CROSS JOIN t2) CROSS JOIN t3. */
%left T_CROSS T_JOIN T_INNER T_LEFT T_RIGHT T_FULL

/* The shift/reduce conflicts left to the default (shift) reading, each
 * reviewed with counterexamples; %expect also makes any reduce/reduce
 * conflict an error:
 * - a LIMIT after the right operand of UNION, UNION ALL, EXCEPT or EXCEPT ALL
 *   belongs to that operand, not to the whole set operation (4);
 * - in a subquery, a LIMIT right after a plain SELECT belongs to it
 *   (SubQuery: ( QuerySpec Limit )), not to a set operation's left
 *   operand (1);
 * - AVG, COUNT, MAX, MIN and SUM followed by "(" are the set functions and
 *   EXTRACT followed by "(" is EXTRACT, not functions called by these words
 *   (6);
 * - "( e )" is a parenthesised expression, not a one-element row value list;
 *   both give the same tree before a comparison operator (2);
 * - "p()" in a procedure call is an empty argument list, not one default
 *   argument (1);
 * - an interval literal written as the TOP value takes a following "(" as its
 *   precision, not as the start of the select list (9: after each field word
 *   and after TO SECOND); TOP refuses interval values anyway. */
%expect 23

%type <node> ExecStmt TopLevelSelectStmt DirectSelectStmt Empty
%type <node> RestrictedIdentifier Identifier ColumnName RestrictedColumnName
%type <node> ColumnNameList TableName QualifiedName QualifiedIdentifier
%type <text> RestrictedRelaxedIdent UnrestrictedRelaxedIdent IdentLiteral
%type <node> OrderBy SortSpecList SortSpec SortKey
%type <node> OrderingSpec_Opt Limit_Opt Limit QueryExpression
%type <node> NonJoinQueryExpression NonJoinQueryTerm NonJoinQueryPrimary SimpleTable
%type <node> SubQuery TableValueConstructor TableValueConstructorList
%type <node> RowValueConstructor RowValueConstructorList RowValueConstructorElement
%type <node> QuerySpec SelectLimit_Opt Percent_Opt SetQuantifier SetQuantifier_Opt
%type <node> WhereSearchCond_Opt GroupBy_Opt GroupByExpressionList Having_Opt
%type <node> SelectList SelectSubList SelectSubListItem DerivedColumn AS_Clause_Opt
%type <node> ColumnReference TableReferenceList TableReference TablePrimary
%type <node> CorrelationSpec CorrelationName DerivedColumnList_Opt JoinedTable
%type <node> QualifiedJoin JoinType
%type <node> CreateIndexStmt Unique_Opt Index_Type_Opt OrderColumnList OrderColumn
%type <node> CreateViewStmt DropIndexStmt DropViewStmt DropBehavior CreateTableStmt
%type <node> ColumnDefinitionList ColumnDefinition DataType DataTypeAttributeList
%type <node> DataTypeAttributeValue ColumnConstraintDefinition_Opt
%type <node> TableConstraintDefinitionList TableConstraintDefinition UniqueSpec
%type <node> DropTableStmt AlterTableStmt AddColumnDefinition IntervalType
%type <node> DeleteStmtSearched InsertStmt InsertList UpdateStmtSearched
%type <node> SetClauseList SetClause UpdateSource MergeStmt CorrelationSpec_Opt
%type <node> MergeOperationSpec MergeWhenMatchedClause MergeWhenNotMatchedClause
%type <node> SetStmt GrantStmt RevokeStmt Privileges ActionList Action
%type <node> PrivilegeColumnList_Opt ObjectName GranteeList Grantee AuthorizationIdentifier
%type <node> SearchCondition BooleanValueExpression BooleanTerm BooleanFactor BooleanPrimary
%type <node> Predicate ComparisonPredicate ComparisonOp BetweenPredicate InPredicate
%type <node> InPredicateValue InValueList LikePredicate EscapeCharacter_Opt NullPredicate
%type <node> QuantifiedComparisonPredicate Quantifier ExistsPredicate
%type <node> Expression Term Factor ValueExpressionPrimary UnsignedValueSpec
%type <node> ValueSpec UnsignedLiteral Literal UnsignedNumericLiteral
%type <node> ExactNumericLiteral SignedNumericLiteral GeneralValueSpec
%type <node> DynamicParameter GeneralLiteral DateTimeLiteral IntervalLiteral IntervalString
%type <node> IntervalSign_Opt IntervalLeadingPrecision_Opt
%type <node> IntervalFractionalSecondsPrecision_Opt IntervalSecondsPrecision_Opt
%type <node> CaseExpression CaseSpec SimpleCase SearchedCase
%type <node> SimpleWhenClauseList SearchedWhenClauseList SimpleWhenClause
%type <node> SearchedWhenClause ElseClause_Opt Result CaseAbbreviation CoalesceList
%type <node> CoalesceListExpression SetFunctionSpec SetFunction ScalarOrAggrFn
%type <node> ParamList_Opt Params_Opt ParamList ConvertParams CastParams
%type <node> DataTypeAttributeList_Opt ExtractParams
%type <node> ValueVS ValueVT DateTimeTSGuidValueVT OuterJoinVS OuterJoinVT VSPredicate
%type <node> PredVT VSPredList VSPredItem ProcedureStmt ProcedureCall ProcedureRetVal
%type <node> ProcedureName QualifiedProcedureName ProcedureParams_Opt ProcedureParamList

%start TopLevel

%%

/* ---------------------------------------------------------------- statements */

TopLevel
    : ExecStmt { PS_ACTION(B->SetRoot($1);); }
    ;

ExecStmt
    : TopLevelSelectStmt
    | DirectSelectStmt
    | AlterTableStmt
    | CreateIndexStmt
    | CreateTableStmt
    | CreateViewStmt
    | DeleteStmtSearched
    | DropIndexStmt
    | DropTableStmt
    | DropViewStmt
    | InsertStmt
    | GrantStmt
    | MergeStmt
    | ProcedureStmt
    | RevokeStmt
    | SetStmt
    | UpdateStmtSearched
    ;

Empty
    : %empty { PS_ACTION($$ = Null(B);); }
    ;

/* --------------------------------------------------------- identifiers, names */

RestrictedIdentifier
    : T_IDENTIFIER { PS_ACTION($$ = Ident(B, $1, false);); }
    | T_QIDENTIFIER { PS_ACTION($$ = Ident(B, $1, true);); }
    | RestrictedRelaxedIdent { PS_ACTION($$ = Ident(B, $1, false);); }
    ;

RestrictedRelaxedIdent
    : T_AVG | T_COUNT | T_DATE | T_DAY | T_HOUR | T_MAX | T_MIN | T_MINUTE | T_MONTH
    | T_SECOND | T_SUM | T_TIME | T_TIMESTAMP | T_YEAR | T_EXTRACT
    ;

UnrestrictedRelaxedIdent
    : T_USER | T_CURRENT_DATE | T_CURRENT_TIME | T_CURRENT_TIMESTAMP
    ;

Identifier
    : RestrictedIdentifier
    | UnrestrictedRelaxedIdent { PS_ACTION($$ = Ident(B, $1, false);); }
    ;

IdentLiteral
    : T_IDENTIFIER
    | T_QIDENTIFIER
    | RestrictedRelaxedIdent
    ;

ColumnName
    : Identifier { PS_ACTION(CheckColumnName(B, $1); $$ = $1;); }
    ;

RestrictedColumnName
    : RestrictedIdentifier { PS_ACTION(CheckColumnName(B, $1); $$ = $1;); }
    ;

ColumnNameList
    : ColumnName { PS_ACTION($$ = NT(B, PS_NT_COLUMN_NAME_LIST, {$1});); }
    | ColumnNameList ',' ColumnName { PS_ACTION($$ = Append($1, $3);); }
    ;

TableName
    : QualifiedName
    ;

QualifiedName
    : Identifier '.' Identifier '.' QualifiedIdentifier
        { PS_ACTION(CheckCatalogName(B, $1); CheckSchemaName(B, $3);
                    $$ = NT(B, PS_NT_TABLE_NAME, {NT(B, PS_NT_SCHEMA_NAME, {$1, $3}), $5});); }
    | Identifier '.' QualifiedIdentifier
        { PS_ACTION(CheckSchemaName(B, $1);
                    $$ = NT(B, PS_NT_TABLE_NAME, {NT(B, PS_NT_SCHEMA_NAME, {Null(B), $1}), $3});); }
    | Identifier '.' '.' QualifiedIdentifier
        { PS_ACTION(CheckCatalogName(B, $1);
                    $$ = NT(B, PS_NT_TABLE_NAME, {NT(B, PS_NT_SCHEMA_NAME, {$1, Null(B)}), $4});); }
    | QualifiedIdentifier
        { PS_ACTION($$ = NT(B, PS_NT_TABLE_NAME, {NT(B, PS_NT_SCHEMA_NAME, {Null(B), Null(B)}), $1});); }
    ;

QualifiedIdentifier
    : Identifier { PS_ACTION(CheckTableName(B, $1); $$ = $1;); }
    ;

/* ------------------------------------------------ top-level select and limits */

TopLevelSelectStmt
    : DirectSelectStmt OrderBy Limit_Opt
        { PS_ACTION($$ = NT(B, PS_NT_TOP_LEVEL_SELECT_STATEMENT, {$1, $2});
                    FoldLimit(B, $1, $3, PS_COLUMN);); }
    | DirectSelectStmt Limit
        { PS_ACTION(FoldLimit(B, $1, $2, PS_COLUMN); $$ = $1;); }
    ;

OrderBy
    : T_ORDER T_BY SortSpecList { PS_ACTION($$ = NT(B, PS_NT_ORDER_BY, {$3});); }
    ;

SortSpecList
    : SortSpec { PS_ACTION($$ = NT(B, PS_NT_SORT_SPECIFICATION_LIST, {$1});); }
    | SortSpecList ',' SortSpec { PS_ACTION($$ = Append($1, $3);); }
    ;

SortSpec
    : SortKey OrderingSpec_Opt
        { PS_ACTION(B->GetLimitChecker()->IncrementOrderByColumnsCount();
                    $$ = NT(B, PS_NT_SORT_SPECIFICATION, {$1, $2});); }
    ;

SortKey
    : Expression
    ;

OrderingSpec_Opt
    : T_ASC { PS_ACTION($$ = Flag(B, PS_NT_ORDERING_SPECIFICATION_OPT, PS_FV_ASC);); }
    | T_DESC { PS_ACTION($$ = Flag(B, PS_NT_ORDERING_SPECIFICATION_OPT, PS_FV_DESC);); }
    | Empty
    ;

Limit_Opt
    : Limit
    | Empty
    ;

Limit
    : T_LIMIT UnsignedValueSpec
        { PS_ACTION(CheckLimitValue(B, $2, PS_COLUMN); $$ = NT(B, PS_NT_LIMIT, {$2});); }
    ;

DirectSelectStmt
    : QueryExpression
    | '(' QueryExpression ')' { $$ = $2; }
    ;

QueryExpression
    : NonJoinQueryExpression
    ;

/* ------------------------------------------------------------ set operations */

NonJoinQueryExpression
    : NonJoinQueryTerm
    | DirectSelectStmt Limit_Opt T_UNION NonJoinQueryTerm Limit_Opt
        { PS_ACTION($$ = SetOperation(B, PS_NT_UNION, $1, $2, $4, $5, PS_COLUMN);); }
    | DirectSelectStmt Limit_Opt T_UNION T_ALL NonJoinQueryTerm Limit_Opt
        { PS_ACTION($$ = SetOperation(B, PS_NT_UNION_ALL, $1, $2, $5, $6, PS_COLUMN);); }
    | DirectSelectStmt Limit_Opt T_EXCEPT NonJoinQueryTerm Limit_Opt
        { PS_ACTION($$ = SetOperation(B, PS_NT_EXCEPT, $1, $2, $4, $5, PS_COLUMN);); }
    | DirectSelectStmt Limit_Opt T_EXCEPT T_ALL NonJoinQueryTerm Limit_Opt
        { PS_ACTION($$ = SetOperation(B, PS_NT_EXCEPT_ALL, $1, $2, $5, $6, PS_COLUMN);); }
    | DirectSelectStmt Limit_Opt T_UNION '(' NonJoinQueryTerm Limit_Opt ')'
        { PS_ACTION($$ = SetOperation(B, PS_NT_UNION, $1, $2, $5, $6, PS_COLUMN);); }
    | DirectSelectStmt Limit_Opt T_UNION T_ALL '(' NonJoinQueryTerm Limit_Opt ')'
        { PS_ACTION($$ = SetOperation(B, PS_NT_UNION_ALL, $1, $2, $6, $7, PS_COLUMN);); }
    | DirectSelectStmt Limit_Opt T_EXCEPT '(' NonJoinQueryTerm Limit_Opt ')'
        { PS_ACTION($$ = SetOperation(B, PS_NT_EXCEPT, $1, $2, $5, $6, PS_COLUMN);); }
    | DirectSelectStmt Limit_Opt T_EXCEPT T_ALL '(' NonJoinQueryTerm Limit_Opt ')'
        { PS_ACTION($$ = SetOperation(B, PS_NT_EXCEPT_ALL, $1, $2, $6, $7, PS_COLUMN);); }
    ;

NonJoinQueryTerm
    : NonJoinQueryPrimary
    ;

NonJoinQueryPrimary
    : SimpleTable
    ;

SimpleTable
    : QuerySpec
    | TableValueConstructor
    ;

/* ---------------------------------------------------------- subqueries, VALUES */

SubQuery
    : '(' QueryExpression ')' { $$ = $2; }
    | '(' QuerySpec OrderBy Limit_Opt ')'
        { PS_ACTION($$ = NT(B, PS_NT_SORTED_SELECT_STATEMENT, {$2, $3});
                    FoldLimit(B, $2, $4, PS_COLUMN);); }
    | '(' QuerySpec Limit ')'
        { PS_ACTION(FoldLimit(B, $2, $3, PS_COLUMN); $$ = $2;); }
    ;

TableValueConstructor
    : T_VALUES TableValueConstructorList { $$ = $2; }
    ;

TableValueConstructorList
    : RowValueConstructor { PS_ACTION($$ = NT(B, PS_NT_TABLE_VALUE_LIST, {$1});); }
    | TableValueConstructorList ',' RowValueConstructor { PS_ACTION($$ = Append($1, $3);); }
    ;

RowValueConstructor
    : RowValueConstructorElement { PS_ACTION($$ = NT(B, PS_NT_ROW_VALUE_LIST, {$1});); }
    | '(' RowValueConstructorList ')' { $$ = $2; }
    ;

RowValueConstructorList
    : RowValueConstructorElement { PS_ACTION($$ = NT(B, PS_NT_ROW_VALUE_LIST, {$1});); }
    | RowValueConstructorList ',' RowValueConstructorElement { PS_ACTION($$ = Append($1, $3);); }
    ;

RowValueConstructorElement
    : Expression
    | T_DEFAULT { PS_ACTION($$ = Flag(B, PS_NT_VALUE, PS_FV_DEFAULT);); }
    ;

/* ---------------------------------------------------------- single query */

QuerySpec
    : T_SELECT SetQuantifier_Opt SelectLimit_Opt SelectList T_FROM TableReferenceList
      WhereSearchCond_Opt GroupBy_Opt Having_Opt
        { PS_ACTION($$ = NT(B, PS_NT_SELECT_STATEMENT, {$2, $3, $4, $6, $7, $8, $9});); }
    | T_SELECT SetQuantifier_Opt SelectLimit_Opt SelectList
        { PS_ACTION($$ = NT(B, PS_NT_SELECT_STATEMENT,
                            {$2, $3, $4, Null(B), Null(B), Null(B), Null(B)});); }
    ;

SelectLimit_Opt
    : T_TOP UnsignedValueSpec Percent_Opt
        { PS_ACTION(CheckLimitValue(B, $2, PS_COLUMN);
                    $$ = NT(B, PS_NT_SELECT_LIMIT, {$2, $3});); }
    | Empty
    ;

Percent_Opt
    : Empty
    ;

SetQuantifier
    : T_ALL { PS_ACTION($$ = Flag(B, PS_NT_SET_QUANTIFIER_OPT, PS_FV_ALL);); }
    | T_DISTINCT { PS_ACTION($$ = Flag(B, PS_NT_SET_QUANTIFIER_OPT, PS_FV_DISTINCT);); }
    ;

SetQuantifier_Opt
    : SetQuantifier
    | Empty
    ;

WhereSearchCond_Opt
    : T_WHERE SearchCondition { PS_ACTION($$ = NT(B, PS_NT_WHERE_CLAUSE, {$2});); }
    | Empty
    ;

GroupBy_Opt
    : T_GROUP T_BY GroupByExpressionList { PS_ACTION($$ = NT(B, PS_NT_GROUP_BY, {$3});); }
    | Empty
    ;

GroupByExpressionList
    : Expression
        { PS_ACTION(B->GetLimitChecker()->IncrementGroupByColumnsCount();
                    $$ = NT(B, PS_NT_GROUPBY_EXPRESSION_LIST, {$1});); }
    | BooleanValueExpression
        { PS_ACTION(B->GetLimitChecker()->IncrementGroupByColumnsCount();
                    $$ = NT(B, PS_NT_GROUPBY_EXPRESSION_LIST, {$1});); }
    | GroupByExpressionList ',' Expression
        { PS_ACTION(B->GetLimitChecker()->IncrementGroupByColumnsCount(); $$ = Append($1, $3);); }
    | GroupByExpressionList ',' BooleanValueExpression
        { PS_ACTION(B->GetLimitChecker()->IncrementGroupByColumnsCount(); $$ = Append($1, $3);); }
    ;

Having_Opt
    : T_HAVING SearchCondition { PS_ACTION($$ = NT(B, PS_NT_HAVING, {$2});); }
    | Empty
    ;

/* --------------------------------------------------------------- select list */

SelectList
    : SelectSubList
    ;

SelectSubList
    : SelectSubListItem { PS_ACTION($$ = NT(B, PS_NT_SELECT_LIST, {$1});); }
    | SelectSubList ',' SelectSubListItem { PS_ACTION($$ = Append($1, $3);); }
    ;

SelectSubListItem
    : DerivedColumn
        { PS_ACTION(B->GetLimitChecker()->IncrementSelectListColumnsCount(); $$ = $1;); }
    | Identifier '.' Identifier '.' Identifier '.' '*'
        { PS_ACTION(B->GetLimitChecker()->IncrementSelectListColumnsCount();
                    CheckCatalogName(B, $1); CheckSchemaName(B, $3); CheckTableName(B, $5);
                    $$ = NT(B, PS_NT_COLUMN_REFERENCE, {$1, $3, $5, Star(B)});); }
    | Identifier '.' Identifier '.' '*'
        { PS_ACTION(B->GetLimitChecker()->IncrementSelectListColumnsCount();
                    CheckSchemaName(B, $1); CheckTableName(B, $3);
                    $$ = NT(B, PS_NT_COLUMN_REFERENCE, {Null(B), $1, $3, Star(B)});); }
    | Identifier '.' '*'
        { PS_ACTION(B->GetLimitChecker()->IncrementSelectListColumnsCount();
                    CheckTableName(B, $1);
                    $$ = NT(B, PS_NT_COLUMN_REFERENCE, {Null(B), Null(B), $1, Star(B)});); }
    | '*'
        { PS_ACTION(B->GetLimitChecker()->IncrementSelectListColumnsCount();
                    $$ = NT(B, PS_NT_COLUMN_REFERENCE, {Null(B), Null(B), Null(B), Star(B)});); }
    ;

DerivedColumn
    : Expression AS_Clause_Opt { PS_ACTION($$ = NT(B, PS_NT_DERIVED_COLUMN, {$1, $2});); }
    | BooleanValueExpression AS_Clause_Opt { PS_ACTION($$ = NT(B, PS_NT_DERIVED_COLUMN, {$1, $2});); }
    ;

AS_Clause_Opt
    : AS_Opt ColumnName { $$ = $2; }
    | Empty
    ;

AS_Opt
    : T_AS
    | %empty
    ;

/* --------------------------------------------------------- column references */

ColumnReference
    : Identifier '.' Identifier '.' Identifier '.' ColumnName
        { PS_ACTION(CheckCatalogName(B, $1); CheckSchemaName(B, $3); CheckTableName(B, $5);
                    $$ = NT(B, PS_NT_COLUMN_REFERENCE, {$1, $3, $5, $7});); }
    | Identifier '.' '.' Identifier '.' ColumnName
        { PS_ACTION(CheckCatalogName(B, $1); CheckTableName(B, $4);
                    $$ = NT(B, PS_NT_COLUMN_REFERENCE, {$1, Null(B), $4, $6});); }
    | Identifier '.' Identifier '.' ColumnName
        { PS_ACTION(CheckSchemaName(B, $1); CheckTableName(B, $3);
                    $$ = NT(B, PS_NT_COLUMN_REFERENCE, {Null(B), $1, $3, $5});); }
    | Identifier '.' ColumnName
        { PS_ACTION(CheckTableName(B, $1);
                    $$ = NT(B, PS_NT_COLUMN_REFERENCE, {Null(B), Null(B), $1, $3});); }
    | RestrictedColumnName
        { PS_ACTION($$ = NT(B, PS_NT_COLUMN_REFERENCE, {Null(B), Null(B), Null(B), $1});); }
    ;

/* ------------------------------------------------------ table references, joins */

TableReferenceList
    : TableReference { PS_ACTION($$ = NT(B, PS_NT_TABLE_REFERENCE_LIST, {$1});); }
    | OuterJoinVS { PS_ACTION($$ = NT(B, PS_NT_TABLE_REFERENCE_LIST, {$1});); }
    | TableReferenceList ',' TableReference { PS_ACTION($$ = Append($1, $3);); }
    | TableReferenceList ',' OuterJoinVS { PS_ACTION($$ = Append($1, $3);); }
    ;

TableReference
    : TablePrimary
    | JoinedTable
    ;

TablePrimary
    : TableName CorrelationSpec DerivedColumnList_Opt
        { PS_ACTION(B->GetLimitChecker()->IncrementTablesInSelectCount();
                    $$ = NT(B, PS_NT_TABLE_REFERENCE, {$1, $2, $3});); }
    | TableName
        { PS_ACTION(B->GetLimitChecker()->IncrementTablesInSelectCount();
                    $$ = NT(B, PS_NT_TABLE_REFERENCE, {$1, Null(B), Null(B)});); }
    | SubQuery CorrelationSpec DerivedColumnList_Opt
        { PS_ACTION($$ = NT(B, PS_NT_TABLE_REFERENCE, {$1, $2, $3});); }
    ;

CorrelationSpec
    : AS_Opt CorrelationName { $$ = $2; }
    ;

CorrelationName
    : Identifier
    ;

DerivedColumnList_Opt
    : '(' ColumnNameList ')' { $$ = $2; }
    | Empty
    ;

JoinedTable
    : TableReference T_CROSS T_JOIN TableReference
        { PS_ACTION($$ = NT(B, PS_NT_CROSS_JOIN, {$1, $4});); }
    | QualifiedJoin
    | '(' JoinedTable ')' { $$ = $2; }
    ;

QualifiedJoin
    : TableReference JoinType T_JOIN TableReference T_ON SearchCondition
        { PS_ACTION($$ = Append(Append(Append($2, $1), $4), $6);); }
    | TableReference T_JOIN TableReference T_ON SearchCondition
        { PS_ACTION($$ = NT(B, PS_NT_INNER_JOIN, {$1, $3, $5});); }
    ;

JoinType
    : T_INNER { PS_ACTION($$ = NT(B, PS_NT_INNER_JOIN, {});); }
    | T_LEFT T_OUTER { PS_ACTION($$ = NT(B, PS_NT_LEFT_OUTER_JOIN, {});); }
    | T_LEFT { PS_ACTION($$ = NT(B, PS_NT_LEFT_OUTER_JOIN, {});); }
    | T_RIGHT T_OUTER { PS_ACTION($$ = NT(B, PS_NT_RIGHT_OUTER_JOIN, {});); }
    | T_RIGHT { PS_ACTION($$ = NT(B, PS_NT_RIGHT_OUTER_JOIN, {});); }
    | T_FULL T_OUTER { PS_ACTION($$ = NT(B, PS_NT_FULL_OUTER_JOIN, {});); }
    | T_FULL { PS_ACTION($$ = NT(B, PS_NT_FULL_OUTER_JOIN, {});); }
    ;

/* ------------------------------------------------------- indexes and views */

CreateIndexStmt
    : T_CREATE Unique_Opt Index_Type_Opt T_INDEX Identifier T_ON TableName '(' OrderColumnList ')'
        { PS_ACTION($$ = NT(B, PS_NT_CREATE_INDEX_STATEMENT, {$2, $3, $5, $7, $9});); }
    ;

Unique_Opt
    : T_UNIQUE { PS_ACTION($$ = Flag(B, PS_NT_UNIQUE, PS_FV_UNIQUE);); }
    | Empty
    ;

Index_Type_Opt
    : Identifier
    | Empty
    ;

OrderColumnList
    : OrderColumn { PS_ACTION($$ = NT(B, PS_NT_ORDER_COLUMN_LIST, {$1});); }
    | OrderColumnList ',' OrderColumn { PS_ACTION($$ = Append($1, $3);); }
    ;

OrderColumn
    : Identifier OrderingSpec_Opt { PS_ACTION($$ = NT(B, PS_NT_ORDER_COLUMN, {$1, $2});); }
    ;

CreateViewStmt
    : T_CREATE T_VIEW TableName Empty T_AS QuerySpec
        { PS_ACTION($$ = NT(B, PS_NT_CREATE_VIEW_STATEMENT, {$3, $4, $6});); }
    | T_CREATE T_VIEW TableName '(' ColumnNameList ')' T_AS QuerySpec
        { PS_ACTION($$ = NT(B, PS_NT_CREATE_VIEW_STATEMENT, {$3, $5, $8});); }
    ;

DropIndexStmt
    : T_DROP T_INDEX Identifier T_ON TableName
        { PS_ACTION($$ = NT(B, PS_NT_DROP_INDEX_STATEMENT, {$3, $5});); }
    ;

DropViewStmt
    : T_DROP T_VIEW TableName DropBehavior
        { PS_ACTION($$ = NT(B, PS_NT_DROP_VIEW_STATEMENT, {$3, $4});); }
    ;

DropBehavior
    : T_CASCADE { PS_ACTION($$ = Flag(B, PS_NT_DROP_BEHAVIOR, PS_FV_CASCADE);); }
    | T_RESTRICT { PS_ACTION($$ = Flag(B, PS_NT_DROP_BEHAVIOR, PS_FV_RESTRICT);); }
    ;

/* ------------------------------------------------------------------- tables */

CreateTableStmt
    : T_CREATE T_TABLE TableName '(' ColumnDefinitionList ',' TableConstraintDefinitionList ')'
        { PS_ACTION($$ = NT(B, PS_NT_CREATE_TABLE_STATEMENT, {$3, $5, $7});); }
    | T_CREATE T_TABLE TableName '(' ColumnDefinitionList Empty ')'
        { PS_ACTION($$ = NT(B, PS_NT_CREATE_TABLE_STATEMENT, {$3, $5, $6});); }
    ;

ColumnDefinitionList
    : ColumnDefinition { PS_ACTION($$ = NT(B, PS_NT_COLUMN_DEFINITION_LIST, {$1});); }
    | ColumnDefinitionList ',' ColumnDefinition { PS_ACTION($$ = Append($1, $3);); }
    ;

ColumnDefinition
    : ColumnName DataType ColumnConstraintDefinition_Opt
        { PS_ACTION($$ = NT(B, PS_NT_COLUMN_DEFINITION, {$1, $2, $3});); }
    ;

DataType
    : Identifier Empty { PS_ACTION($$ = NT(B, PS_NT_DATA_TYPE, {$1, $2});); }
    | Identifier '(' DataTypeAttributeList ')' { PS_ACTION($$ = NT(B, PS_NT_DATA_TYPE, {$1, $3});); }
    | IntervalType Empty { PS_ACTION($$ = Append($1, $2);); }
    ;

DataTypeAttributeList
    : DataTypeAttributeValue { PS_ACTION($$ = NT(B, PS_NT_DATA_TYPE_ATTRIBUTE_LIST, {$1});); }
    | DataTypeAttributeList ',' DataTypeAttributeValue { PS_ACTION($$ = Append($1, $3);); }
    ;

DataTypeAttributeValue
    : Identifier
    | Literal
    ;

ColumnConstraintDefinition_Opt
    : T_NOT T_NULL
        { PS_ACTION($$ = NT(B, PS_NT_COLUMN_CONSTRAINT_DEFINITION,
                            {Flag(B, PS_NT_NOT_NULL, PS_FV_NOT_NULL)});); }
    | T_NULL
        { PS_ACTION($$ = NT(B, PS_NT_COLUMN_CONSTRAINT_DEFINITION,
                            {Flag(B, PS_NT_NOT_NULL, PS_FV_NULL)});); }
    | Empty
    ;

TableConstraintDefinitionList
    : TableConstraintDefinition
        { PS_ACTION($$ = NT(B, PS_NT_TABLE_CONSTRAINT_DEFINITION_LIST, {$1});); }
    | TableConstraintDefinitionList ',' TableConstraintDefinition { PS_ACTION($$ = Append($1, $3);); }
    ;

TableConstraintDefinition
    : UniqueSpec '(' ColumnNameList ')'
        { PS_ACTION($$ = NT(B, PS_NT_TABLE_CONSTRAINT_DEFINITION, {$1, $3});); }
    ;

UniqueSpec
    : T_UNIQUE { PS_ACTION($$ = Flag(B, PS_NT_UNIQUE_SPECIFICATION, PS_FV_UNIQUE);); }
    | T_PRIMARY T_KEY { PS_ACTION($$ = Flag(B, PS_NT_UNIQUE_SPECIFICATION, PS_FV_PRIMARY_KEY);); }
    ;

DropTableStmt
    : T_DROP T_TABLE TableName { PS_ACTION($$ = NT(B, PS_NT_DROP_TABLE_STATEMENT, {$3});); }
    ;

AlterTableStmt
    : T_ALTER T_TABLE TableName AddColumnDefinition
        { PS_ACTION($$ = NT(B, PS_NT_ALTER_TABLE_STATEMENT, {$3, $4});); }
    ;

AddColumnDefinition
    : T_ADD ColumnDefinition { PS_ACTION($$ = NT(B, PS_NT_ADD_COLUMN_DEFINITION, {$2});); }
    | T_ADD T_COLUMN ColumnDefinition { PS_ACTION($$ = NT(B, PS_NT_ADD_COLUMN_DEFINITION, {$3});); }
    ;

/* Interval data types: the precisions are checked by the builder. */
IntervalType
    : T_INTERVAL T_YEAR IntervalLeadingPrecision_Opt ToYear_Opt
        { PS_ACTION($$ = IntervalType(B, PS_IDT_YEAR, $3, nullptr);); }
    | T_INTERVAL T_YEAR IntervalLeadingPrecision_Opt T_TO T_MONTH
        { PS_ACTION($$ = IntervalType(B, PS_IDT_YEAR_TO_MONTH, $3, nullptr);); }
    | T_INTERVAL T_MONTH IntervalLeadingPrecision_Opt ToMonth_Opt
        { PS_ACTION($$ = IntervalType(B, PS_IDT_MONTH, $3, nullptr);); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt ToDay_Opt
        { PS_ACTION($$ = IntervalType(B, PS_IDT_DAY, $3, nullptr);); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt T_TO T_HOUR
        { PS_ACTION($$ = IntervalType(B, PS_IDT_DAY_TO_HOUR, $3, nullptr);); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { PS_ACTION($$ = IntervalType(B, PS_IDT_DAY_TO_MINUTE, $3, nullptr);); }
    | T_INTERVAL T_DAY IntervalLeadingPrecision_Opt T_TO T_SECOND IntervalFractionalSecondsPrecision_Opt
        { PS_ACTION($$ = IntervalType(B, PS_IDT_DAY_TO_SECOND, $3, $6);); }
    | T_INTERVAL T_HOUR IntervalLeadingPrecision_Opt ToHour_Opt
        { PS_ACTION($$ = IntervalType(B, PS_IDT_HOUR, $3, nullptr);); }
    | T_INTERVAL T_HOUR IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { PS_ACTION($$ = IntervalType(B, PS_IDT_HOUR_TO_MINUTE, $3, nullptr);); }
    | T_INTERVAL T_HOUR IntervalLeadingPrecision_Opt T_TO T_SECOND IntervalFractionalSecondsPrecision_Opt
        { PS_ACTION($$ = IntervalType(B, PS_IDT_HOUR_TO_SECOND, $3, $6);); }
    | T_INTERVAL T_MINUTE IntervalLeadingPrecision_Opt ToMinute_Opt
        { PS_ACTION($$ = IntervalType(B, PS_IDT_MINUTE, $3, nullptr);); }
    | T_INTERVAL T_MINUTE IntervalLeadingPrecision_Opt T_TO T_SECOND IntervalFractionalSecondsPrecision_Opt
        { PS_ACTION($$ = IntervalType(B, PS_IDT_MINUTE_TO_SECOND, $3, $6);); }
    | T_INTERVAL T_SECOND IntervalLeadingPrecision_Opt ToSecond_Opt
        { PS_ACTION($$ = IntervalType(B, PS_IDT_SECOND, $3, nullptr);); }
    | T_INTERVAL T_SECOND IntervalSecondsPrecision_Opt ToSecond_Opt
        { PS_ACTION($$ = IntervalType(B, PS_IDT_SECOND, $3->GetChild(0), $3->GetChild(1));); }
    ;

/* --------------------------------------------------------- data statements */

DeleteStmtSearched
    : T_DELETE T_FROM TableName WhereSearchCond_Opt
        { PS_ACTION($$ = NT(B, PS_NT_DELETE_STATEMENT_SEARCHED, {$3, $4});); }
    ;

InsertStmt
    : T_INSERT T_INTO TableName InsertList
        { PS_ACTION($$ = NT(B, PS_NT_INSERT_STATEMENT, {$3, $4});); }
    ;

InsertList
    : T_DEFAULT T_VALUES { PS_ACTION($$ = Flag(B, PS_NT_INSERT_LIST, PS_FV_DEFAULT);); }
    | QueryExpression { PS_ACTION($$ = NT(B, PS_NT_INSERT_LIST, {Null(B), $1});); }
    | '(' QueryExpression ')' { PS_ACTION($$ = NT(B, PS_NT_INSERT_LIST, {Null(B), $2});); }
    | '(' ColumnNameList ')' QueryExpression { PS_ACTION($$ = NT(B, PS_NT_INSERT_LIST, {$2, $4});); }
    ;

UpdateStmtSearched
    : T_UPDATE TableName T_SET SetClauseList WhereSearchCond_Opt
        { PS_ACTION($$ = NT(B, PS_NT_UPDATE_STATEMENT_SEARCHED, {$2, $4, $5});); }
    ;

SetClauseList
    : SetClause { PS_ACTION($$ = NT(B, PS_NT_SET_CLAUSE_LIST, {$1});); }
    | SetClauseList ',' SetClause { PS_ACTION($$ = Append($1, $3);); }
    ;

SetClause
    : ColumnName T_EQ UpdateSource { PS_ACTION($$ = NT(B, PS_NT_EQUALS_OP, {$1, $3});); }
    ;

UpdateSource
    : Expression
    | T_DEFAULT { PS_ACTION($$ = Flag(B, PS_NT_UPDATE_SOURCE, PS_FV_DEFAULT);); }
    ;

MergeStmt
    : T_MERGE T_INTO TableName CorrelationSpec_Opt T_USING TablePrimary T_ON SearchCondition
      MergeOperationSpec
        { PS_ACTION($$ = NT(B, PS_NT_MERGE_STATEMENT, {$3, $4, $6, $8, $9});); }
    ;

CorrelationSpec_Opt
    : CorrelationSpec
    | Empty
    ;

MergeOperationSpec
    : MergeWhenMatchedClause
        { PS_ACTION($$ = NT(B, PS_NT_MERGE_OPERATION_SPECIFICATION, {$1, Null(B)});); }
    | MergeWhenNotMatchedClause
        { PS_ACTION($$ = NT(B, PS_NT_MERGE_OPERATION_SPECIFICATION, {Null(B), $1});); }
    | MergeWhenMatchedClause MergeWhenNotMatchedClause
        { PS_ACTION($$ = NT(B, PS_NT_MERGE_OPERATION_SPECIFICATION, {$1, $2});); }
    | MergeWhenNotMatchedClause MergeWhenMatchedClause
        { PS_ACTION($$ = NT(B, PS_NT_MERGE_OPERATION_SPECIFICATION, {$2, $1});); }
    ;

MergeWhenMatchedClause
    : T_WHEN T_MATCHED T_THEN T_UPDATE T_SET SetClauseList
        { PS_ACTION($$ = NT(B, PS_NT_MERGE_WHEN_MATCHED_CLAUSE, {$6});); }
    ;

MergeWhenNotMatchedClause
    : T_WHEN T_NOT T_MATCHED T_THEN T_INSERT DerivedColumnList_Opt T_VALUES '(' RowValueConstructorList ')'
        { PS_ACTION($$ = NT(B, PS_NT_MERGE_WHEN_NOT_MATCHED_CLAUSE, {$6, $9});); }
    ;

SetStmt
    : T_SET T_CATALOG ValueSpec { PS_ACTION($$ = NT(B, PS_NT_SET_CATALOG, {$3});); }
    | T_SET T_SCHEMA ValueSpec { PS_ACTION($$ = NT(B, PS_NT_SET_SCHEMA, {$3});); }
    ;

/* --------------------------------------------------------------- privileges */

GrantStmt
    : T_GRANT Privileges T_ON ObjectName T_TO GranteeList WithGrantOption_Opt
        { PS_ACTION($$ = NT(B, PS_NT_GRANT_STATEMENT, {$2, $4, $6});); }
    ;

RevokeStmt
    : T_REVOKE GrantOptionFor_Opt Privileges T_ON ObjectName T_FROM GranteeList DropBehavior
        { PS_ACTION($$ = NT(B, PS_NT_REVOKE_STATEMENT, {$3, $5, $7, $8});); }
    ;

WithGrantOption_Opt
    : T_WITH T_GRANT T_OPTION
    | %empty
    ;

GrantOptionFor_Opt
    : T_GRANT T_OPTION T_FOR
    | %empty
    ;

Privileges
    : T_ALL T_PRIVILEGES { PS_ACTION($$ = Flag(B, PS_NT_PRIVILEGES, PS_FV_ALL_PRIVILEGES);); }
    | ActionList
    ;

ActionList
    : Action { PS_ACTION($$ = NT(B, PS_NT_ACTION_LIST, {$1});); }
    | ActionList ',' Action { PS_ACTION($$ = Append($1, $3);); }
    ;

Action
    : T_SELECT { PS_ACTION($$ = Flag(B, PS_NT_ACTION_TYPE, PS_FV_SELECT);); }
    | T_DELETE { PS_ACTION($$ = Flag(B, PS_NT_ACTION_TYPE, PS_FV_DELETE);); }
    | T_USAGE { PS_ACTION($$ = Flag(B, PS_NT_ACTION_TYPE, PS_FV_USAGE);); }
    | T_INSERT PrivilegeColumnList_Opt { PS_ACTION($$ = NT(B, PS_NT_INSERT_ACTION, {$2});); }
    | T_UPDATE PrivilegeColumnList_Opt { PS_ACTION($$ = NT(B, PS_NT_UPDATE_ACTION, {$2});); }
    | T_REFERENCES PrivilegeColumnList_Opt { PS_ACTION($$ = NT(B, PS_NT_REFERENCES_ACTION, {$2});); }
    ;

PrivilegeColumnList_Opt
    : '(' ColumnNameList ')' { $$ = $2; }
    | Empty
    ;

ObjectName
    : TableName
    | T_TABLE TableName { $$ = $2; }
    ;

GranteeList
    : Grantee { PS_ACTION($$ = NT(B, PS_NT_GRANTEE_LIST, {$1});); }
    | GranteeList ',' Grantee { PS_ACTION($$ = Append($1, $3);); }
    ;

Grantee
    : T_PUBLIC { PS_ACTION($$ = Flag(B, PS_NT_GRANTEE, PS_FV_PUBLIC);); }
    | AuthorizationIdentifier { PS_ACTION($$ = NT(B, PS_NT_GRANTEE, {$1});); }
    ;

AuthorizationIdentifier
    : Identifier
    ;

/* --------------------------------------------------------- search conditions */

SearchCondition
    : BooleanValueExpression
    ;

BooleanValueExpression
    : BooleanTerm
    | BooleanValueExpression T_OR BooleanTerm { PS_ACTION($$ = NT(B, PS_NT_OR, {$1, $3});); }
    ;

BooleanTerm
    : BooleanFactor
    | BooleanTerm T_AND BooleanFactor { PS_ACTION($$ = NT(B, PS_NT_AND, {$1, $3});); }
    ;

BooleanFactor
    : BooleanPrimary
    | T_NOT BooleanPrimary { PS_ACTION($$ = NT(B, PS_NT_NOT, {$2});); }
    ;

BooleanPrimary
    : Predicate
    | '(' SearchCondition ')' { $$ = $2; }
    ;

Predicate
    : ComparisonPredicate
    | BetweenPredicate
    | InPredicate
    | LikePredicate
    | NullPredicate
    | QuantifiedComparisonPredicate
    | ExistsPredicate
    | VSPredicate
    ;

/* ------------------------------------------------------------------ predicates */

ComparisonPredicate
    : RowValueConstructor ComparisonOp RowValueConstructor
        { PS_ACTION($$ = Append(Append($2, $1), $3);); }
    ;

ComparisonOp
    : T_EQ { PS_ACTION($$ = NT(B, PS_NT_EQUALS_OP, {});); }
    | T_NE { PS_ACTION($$ = NT(B, PS_NT_NOT_EQUALS_OP, {});); }
    | T_LT { PS_ACTION($$ = NT(B, PS_NT_LESS_THAN_OP, {});); }
    | T_GT { PS_ACTION($$ = NT(B, PS_NT_GREATER_THAN_OP, {});); }
    | T_LE { PS_ACTION($$ = NT(B, PS_NT_LESS_THAN_OR_EQUALS_OP, {});); }
    | T_GE { PS_ACTION($$ = NT(B, PS_NT_GREATER_THAN_OR_EQUALS_OP, {});); }
    ;

BetweenPredicate
    : RowValueConstructor T_NOT T_BETWEEN RowValueConstructor T_AND RowValueConstructor
        { PS_ACTION($$ = NT(B, PS_NT_BETWEEN, {$1, IsNot(B), NT(B, PS_NT_AND, {$4, $6})});); }
    | RowValueConstructor T_BETWEEN RowValueConstructor T_AND RowValueConstructor
        { PS_ACTION($$ = NT(B, PS_NT_BETWEEN, {$1, Is(B), NT(B, PS_NT_AND, {$3, $5})});); }
    ;

InPredicate
    : RowValueConstructor T_NOT T_IN InPredicateValue
        { PS_ACTION($$ = NT(B, PS_NT_IN, {$1, IsNot(B), $4});); }
    | RowValueConstructor T_IN InPredicateValue
        { PS_ACTION($$ = NT(B, PS_NT_IN, {$1, Is(B), $3});); }
    ;

InPredicateValue
    : SubQuery
    | '(' InValueList ')' { $$ = $2; }
    ;

InValueList
    : Expression { PS_ACTION($$ = NT(B, PS_NT_VALUE_LIST, {$1});); }
    | InValueList ',' Expression { PS_ACTION($$ = Append($1, $3);); }
    ;

LikePredicate
    : Expression T_NOTLIKE Expression EscapeCharacter_Opt
        { PS_ACTION($$ = NT(B, PS_NT_LIKE, {$1, IsNot(B), $3, $4});); }
    | Expression T_LIKE Expression EscapeCharacter_Opt
        { PS_ACTION($$ = NT(B, PS_NT_LIKE, {$1, Is(B), $3, $4});); }
    ;

EscapeCharacter_Opt
    : T_ESCAPE Expression { $$ = $2; }
    | Empty
    ;

NullPredicate
    : RowValueConstructor T_IS T_NOT T_NULL { PS_ACTION($$ = NT(B, PS_NT_NULL, {$1, IsNot(B)});); }
    | RowValueConstructor T_IS T_NULL { PS_ACTION($$ = NT(B, PS_NT_NULL, {$1, Is(B)});); }
    ;

QuantifiedComparisonPredicate
    : RowValueConstructor ComparisonOp Quantifier SubQuery
        { PS_ACTION($$ = NT(B, PS_NT_QUANTIFIED_COMPARISON_PREDICATE,
                            {Append(Append($2, $1), $4), $3});); }
    ;

Quantifier
    : T_ALL { PS_ACTION($$ = Flag(B, PS_NT_QUANTIFIER, PS_FV_ALL);); }
    | T_ANY { PS_ACTION($$ = Flag(B, PS_NT_QUANTIFIER, PS_FV_ANY);); }
    ;

ExistsPredicate
    : T_EXISTS SubQuery { PS_ACTION($$ = NT(B, PS_NT_EXISTS, {$2});); }
    ;

/* --------------------------------------------------------- value expressions */

Expression
    : Term
    | Expression '+' Term { PS_ACTION($$ = NT(B, PS_NT_BINARY_PLUS_SIGN, {$1, $3});); }
    | Expression '-' Term { PS_ACTION($$ = NT(B, PS_NT_BINARY_MINUS_SIGN, {$1, $3});); }
    | Expression T_CONCAT Term { PS_ACTION($$ = NT(B, PS_NT_CONCAT_SIGN, {$1, $3});); }
    ;

Term
    : Factor
    | Term '*' Factor { PS_ACTION($$ = NT(B, PS_NT_MULTIPLICATION_SIGN, {$1, $3});); }
    | Term '/' Factor { PS_ACTION($$ = NT(B, PS_NT_DIVISION_SIGN, {$1, $3});); }
    ;

Factor
    : ValueExpressionPrimary
    | '+' ValueExpressionPrimary { $$ = $2; }
    | '-' ValueExpressionPrimary { PS_ACTION($$ = NT(B, PS_NT_UNARY_MINUS_SIGN, {$2});); }
    | '-' '-' Factor { $$ = $3; }
    ;

ValueExpressionPrimary
    : UnsignedValueSpec
    | ColumnReference
    | SetFunctionSpec
    | SubQuery
    | CaseExpression
    | ValueVS
    | ScalarOrAggrFn { PS_ACTION($$ = NT(B, PS_NT_SCALAR_OR_AGGR_FN, {$1});); }
    | '(' Expression ')' { $$ = $2; }
    ;

/* ------------------------------------------------------- values, literals */

UnsignedValueSpec
    : UnsignedLiteral
    | GeneralValueSpec
    ;

ValueSpec
    : Literal
    | GeneralValueSpec
    ;

UnsignedLiteral
    : UnsignedNumericLiteral
    | GeneralLiteral
    ;

Literal
    : SignedNumericLiteral
    | GeneralLiteral
    ;

UnsignedNumericLiteral
    : ExactNumericLiteral
    | T_APPROX_NUM_LIT { PS_ACTION($$ = Lit(B, $1, PS_LT_APPROX_NUM);); }
    ;

ExactNumericLiteral
    : T_USINT_LIT { PS_ACTION($$ = Lit(B, $1, PS_LT_UNSIGNED_INT);); }
    | T_DECNUM_LIT { PS_ACTION($$ = Lit(B, $1, PS_LT_DECIMAL);); }
    ;

SignedNumericLiteral
    : UnsignedNumericLiteral
    | '+' UnsignedNumericLiteral { PS_ACTION($$ = NT(B, PS_NT_UNARY_PLUS_SIGN, {$2});); }
    | '-' UnsignedNumericLiteral { PS_ACTION($$ = NT(B, PS_NT_UNARY_MINUS_SIGN, {$2});); }
    ;

GeneralValueSpec
    : DynamicParameter
    | T_USER { PS_ACTION($$ = Flag(B, PS_NT_VALUE, PS_FV_USER);); }
    ;

DynamicParameter
    : '?' { PS_ACTION($$ = Param(B);); }
    ;

GeneralLiteral
    : T_CHAR_STR_LIT { PS_ACTION($$ = Lit(B, $1, PS_LT_CHAR_STRING);); }
    | IntervalLiteral
    | DateTimeLiteral
    | '{' IntervalLiteral '}' { $$ = $2; }
    | T_NULL { PS_ACTION($$ = Lit(B, "NULL", PS_LT_NULL);); }
    ;

DateTimeLiteral
    : T_DATE T_CHAR_STR_LIT
        { PS_ACTION($$ = NT(B, PS_NT_DATE_LITERAL, {Lit(B, $2, PS_LT_DATE)});); }
    | T_TIME T_CHAR_STR_LIT
        { PS_ACTION($$ = NT(B, PS_NT_TIME_LITERAL, {Lit(B, $2, PS_LT_TIME)});); }
    | T_TIMESTAMP T_CHAR_STR_LIT
        { PS_ACTION($$ = NT(B, PS_NT_TIMESTAMP_LITERAL, {Lit(B, $2, PS_LT_TIMESTAMP)});); }
    ;

/* Interval literals: the builder strips and trims the string, prefixes the
 * sign and checks the precisions. */
IntervalLiteral
    : T_INTERVAL IntervalSign_Opt IntervalString T_YEAR IntervalLeadingPrecision_Opt ToYear_Opt
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_YEAR, $2, $3, $5, nullptr);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_YEAR IntervalLeadingPrecision_Opt T_TO T_MONTH
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_YEAR_TO_MONTH, $2, $3, $5, nullptr);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_MONTH IntervalLeadingPrecision_Opt ToMonth_Opt
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_MONTH, $2, $3, $5, nullptr);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt ToDay_Opt
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_DAY, $2, $3, $5, nullptr);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt T_TO T_HOUR
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_DAY_TO_HOUR, $2, $3, $5, nullptr);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_DAY_TO_MINUTE, $2, $3, $5, nullptr);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_DAY IntervalLeadingPrecision_Opt T_TO T_SECOND
      IntervalFractionalSecondsPrecision_Opt
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_DAY_TO_SECOND, $2, $3, $5, $8);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_HOUR IntervalLeadingPrecision_Opt ToHour_Opt
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_HOUR, $2, $3, $5, nullptr);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_HOUR IntervalLeadingPrecision_Opt T_TO T_MINUTE
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_HOUR_TO_MINUTE, $2, $3, $5, nullptr);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_HOUR IntervalLeadingPrecision_Opt T_TO T_SECOND
      IntervalFractionalSecondsPrecision_Opt
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_HOUR_TO_SECOND, $2, $3, $5, $8);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_MINUTE IntervalLeadingPrecision_Opt ToMinute_Opt
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_MINUTE, $2, $3, $5, nullptr);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_MINUTE IntervalLeadingPrecision_Opt T_TO T_SECOND
      IntervalFractionalSecondsPrecision_Opt
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_MINUTE_TO_SECOND, $2, $3, $5, $8);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_SECOND IntervalLeadingPrecision_Opt ToSecond_Opt
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_SECOND, $2, $3, $5, nullptr);); }
    | T_INTERVAL IntervalSign_Opt IntervalString T_SECOND IntervalSecondsPrecision_Opt ToSecond_Opt
        { PS_ACTION($$ = IntervalLit(B, PS_LT_INTERVAL_SECOND, $2, $3,
                                     $5->GetChild(0), $5->GetChild(1));); }
    ;

IntervalString
    : T_CHAR_STR_LIT { PS_ACTION($$ = Lit(B, $1, PS_LT_CHAR_STRING);); }
    ;

IntervalSign_Opt
    : '+' { PS_ACTION($$ = Lit(B, "+", PS_LT_UNSIGNED_INT);); }
    | '-' { PS_ACTION($$ = Lit(B, "-", PS_LT_UNSIGNED_INT);); }
    | Empty
    ;

IntervalLeadingPrecision_Opt
    : '(' T_USINT_LIT ')' { PS_ACTION($$ = Lit(B, $2, PS_LT_UNSIGNED_INT);); }
    | Empty
    ;

IntervalFractionalSecondsPrecision_Opt
    : '(' T_USINT_LIT ')' { PS_ACTION($$ = Lit(B, $2, PS_LT_UNSIGNED_INT);); }
    | Empty
    ;

IntervalSecondsPrecision_Opt
    : '(' T_USINT_LIT ',' T_USINT_LIT ')'
        { PS_ACTION($$ = NT(B, PS_NT_INTERVAL_SECONDS_PRECISION,
                            {Lit(B, $2, PS_LT_UNSIGNED_INT), Lit(B, $4, PS_LT_UNSIGNED_INT)});); }
    ;

ToYear_Opt : T_TO T_YEAR | %empty ;
ToMonth_Opt : T_TO T_MONTH | %empty ;
ToDay_Opt : T_TO T_DAY | %empty ;
ToHour_Opt : T_TO T_HOUR | %empty ;
ToMinute_Opt : T_TO T_MINUTE | %empty ;
ToSecond_Opt : T_TO T_SECOND | %empty ;

/* ------------------------------------------------- CASE and its abbreviations */

CaseExpression
    : CaseSpec
    | CaseAbbreviation
    ;

CaseSpec
    : SimpleCase
    | SearchedCase
    ;

SimpleCase
    : T_CASE Expression SimpleWhenClauseList ElseClause_Opt T_END
        { PS_ACTION($$ = NT(B, PS_NT_SIMPLE_CASE, {$2, $3, $4});); }
    ;

SearchedCase
    : T_CASE SearchedWhenClauseList ElseClause_Opt T_END
        { PS_ACTION($$ = NT(B, PS_NT_SEARCHED_CASE, {$2, $3});); }
    ;

SimpleWhenClauseList
    : SimpleWhenClause { PS_ACTION($$ = NT(B, PS_NT_SIMPLE_WHEN_CLAUSE_LIST, {$1});); }
    | SimpleWhenClauseList SimpleWhenClause { PS_ACTION($$ = Append($1, $2);); }
    ;

SearchedWhenClauseList
    : SearchedWhenClause { PS_ACTION($$ = NT(B, PS_NT_SEARCHED_WHEN_CLAUSE_LIST, {$1});); }
    | SearchedWhenClauseList SearchedWhenClause { PS_ACTION($$ = Append($1, $2);); }
    ;

SimpleWhenClause
    : T_WHEN Expression T_THEN Result { PS_ACTION($$ = NT(B, PS_NT_SIMPLE_WHEN_CLAUSE, {$2, $4});); }
    ;

SearchedWhenClause
    : T_WHEN SearchCondition T_THEN Result
        { PS_ACTION($$ = NT(B, PS_NT_SEARCHED_WHEN_CLAUSE, {$2, $4});); }
    ;

ElseClause_Opt
    : T_ELSE Result { PS_ACTION($$ = NT(B, PS_NT_ELSE_CLAUSE, {$2});); }
    | Empty
    ;

Result
    : Expression
    ;

CaseAbbreviation
    : T_NULLIF '(' Expression ',' Expression ')'
        { PS_ACTION($$ = NT(B, PS_NT_NULLIF, {NT(B, PS_NT_ROW_VALUE_LIST, {$3}),
                                              NT(B, PS_NT_ROW_VALUE_LIST, {$5})});); }
    | T_IF '(' BooleanValueExpression ',' Expression ',' Expression ')'
        { PS_ACTION($$ = NT(B, PS_NT_IF, {$3, $5, $7});); }
    | T_COALESCE '(' CoalesceList ',' CoalesceListExpression ')'
        { PS_ACTION($$ = NT(B, PS_NT_COALESCE, {Append($3, $5)});); }
    ;

CoalesceList
    : CoalesceListExpression { PS_ACTION($$ = NT(B, PS_NT_COALESCE_LIST, {$1});); }
    | CoalesceList ',' CoalesceListExpression { PS_ACTION($$ = Append($1, $3);); }
    ;

CoalesceListExpression
    : Expression { PS_ACTION($$ = NT(B, PS_NT_ROW_VALUE_LIST, {$1});); }
    ;

/* ------------------------------------------------------------ set functions */

SetFunctionSpec
    : T_COUNT '(' '*' ')' { PS_ACTION($$ = NT(B, PS_NT_COUNT, {Ident(B, "*", true)});); }
    | SetFunction
    ;

SetFunction
    : T_AVG '(' SetQuantifier_Opt Expression ')' { PS_ACTION($$ = NT(B, PS_NT_AVG, {$3, $4});); }
    | T_MAX '(' SetQuantifier_Opt Expression ')' { PS_ACTION($$ = NT(B, PS_NT_MAX, {$3, $4});); }
    | T_MIN '(' SetQuantifier_Opt Expression ')' { PS_ACTION($$ = NT(B, PS_NT_MIN, {$3, $4});); }
    | T_STDDEV '(' SetQuantifier_Opt Expression ')' { PS_ACTION($$ = NT(B, PS_NT_STDDEV, {$3, $4});); }
    | T_STDDEV_POP '(' SetQuantifier_Opt Expression ')'
        { PS_ACTION($$ = NT(B, PS_NT_STDDEV_POP, {$3, $4});); }
    | T_SUM '(' SetQuantifier_Opt Expression ')' { PS_ACTION($$ = NT(B, PS_NT_SUM, {$3, $4});); }
    | T_VAR '(' SetQuantifier_Opt Expression ')' { PS_ACTION($$ = NT(B, PS_NT_VAR, {$3, $4});); }
    | T_VAR_POP '(' SetQuantifier_Opt Expression ')' { PS_ACTION($$ = NT(B, PS_NT_VAR_POP, {$3, $4});); }
    | T_COUNT '(' SetQuantifier_Opt Expression ')' { PS_ACTION($$ = NT(B, PS_NT_COUNT, {$3, $4});); }
    ;

/* ----------------------------------------------------------- scalar functions */

ScalarOrAggrFn
    : IdentLiteral '(' Params_Opt ')' { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, $1), $3});); }
    | IdentLiteral '(' SetQuantifier Expression ')'
        { PS_ACTION($$ = NT(B, PS_NT_CUSTOM_AGGR,
                            {Fn(B, $1), $3, NT(B, PS_NT_PARAMETER_LIST, {$4})});); }
    | T_CONVERT '(' ConvertParams ')' { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "CONVERT"), $3});); }
    | T_CAST '(' CastParams ')' { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "CAST"), $3});); }
    | T_EXTRACT '(' ExtractParams ')' { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "EXTRACT"), $3});); }
    | T_CURRENT_DATE ParamList_Opt { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "CURRENT_DATE"), $2});); }
    | T_CURRENT_TIME ParamList_Opt { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "CURRENT_TIME"), $2});); }
    | T_CURRENT_TIMESTAMP ParamList_Opt
        { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "CURRENT_TIMESTAMP"), $2});); }
    | T_USER '(' Params_Opt ')' { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "USER"), $3});); }
    | T_LEFT '(' Params_Opt ')' { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "LEFT"), $3});); }
    | T_RIGHT '(' Params_Opt ')' { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "RIGHT"), $3});); }
    | T_INSERT '(' Params_Opt ')' { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "INSERT"), $3});); }
    | T_NULL '(' Params_Opt ')' { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "NULL"), $3});); }
    | T_TIMESTAMPADD '(' T_TSIDATATYPE ',' Expression ',' Expression ')'
        { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "TIMESTAMPADD"),
                            NT(B, PS_NT_PARAMETER_LIST, {Lit(B, $3, PS_LT_DATA_TYPE), $5, $7})});); }
    | T_TIMESTAMPDIFF '(' T_TSIDATATYPE ',' Expression ',' Expression ')'
        { PS_ACTION($$ = NT(B, PS_NT_FUNC, {Fn(B, "TIMESTAMPDIFF"),
                            NT(B, PS_NT_PARAMETER_LIST, {Lit(B, $3, PS_LT_DATA_TYPE), $5, $7})});); }
    ;

ParamList_Opt
    : '(' Params_Opt ')' { $$ = $2; }
    | Empty
    ;

Params_Opt
    : ParamList
    | Empty
    ;

ParamList
    : Expression { PS_ACTION($$ = NT(B, PS_NT_PARAMETER_LIST, {$1});); }
    | ParamList ',' Expression { PS_ACTION($$ = Append($1, $3);); }
    ;

/* The type's attributes become children of the parameter list one by one, so
 * that CAST(x AS VARCHAR(5)) regenerates as VARCHAR(5). */
ConvertParams
    : Expression ',' T_DATATYPE DataTypeAttributeList_Opt
        { PS_ACTION($$ = AppendChildren(NT(B, PS_NT_PARAMETER_LIST,
                                           {$1, Lit(B, $3, PS_LT_DATA_TYPE)}), $4);); }
    ;

CastParams
    : Expression T_AS T_DATATYPE DataTypeAttributeList_Opt
        { PS_ACTION($$ = AppendChildren(NT(B, PS_NT_PARAMETER_LIST,
                                           {$1, Lit(B, $3, PS_LT_DATA_TYPE)}), $4);); }
    | Expression T_AS Identifier DataTypeAttributeList_Opt
        { PS_ACTION($$ = AppendChildren(NT(B, PS_NT_PARAMETER_LIST, {$1, $3}), $4);); }
    ;

DataTypeAttributeList_Opt
    : '(' DataTypeAttributeList ')' { $$ = $2; }
    | Empty
    ;

ExtractParams
    : T_YEAR T_FROM Expression { PS_ACTION($$ = ExtractParams(B, $1, $3);); }
    | T_MONTH T_FROM Expression { PS_ACTION($$ = ExtractParams(B, $1, $3);); }
    | T_DAY T_FROM Expression { PS_ACTION($$ = ExtractParams(B, $1, $3);); }
    | T_HOUR T_FROM Expression { PS_ACTION($$ = ExtractParams(B, $1, $3);); }
    | T_MINUTE T_FROM Expression { PS_ACTION($$ = ExtractParams(B, $1, $3);); }
    | T_SECOND T_FROM Expression { PS_ACTION($$ = ExtractParams(B, $1, $3);); }
    ;

/* ------------------------------------------------------------ escape brackets */

StdVendorBegin
    : T_SVBEGIN T_IDENTIFIER '(' T_IDENTIFIER ')' ',' T_IDENTIFIER '(' T_IDENTIFIER ')'
        { PS_ACTION(CheckVendorWords($2, $4, $7, $9);); }
    ;

StdVendorEnd
    : T_SVEND
    ;

ValueVS
    : StdVendorBegin ValueVT StdVendorEnd { $$ = $2; }
    | '{' ValueVT '}' { $$ = $2; }
    ;

ValueVT
    : DateTimeTSGuidValueVT
    | T_FN ScalarOrAggrFn { PS_ACTION($$ = NT(B, PS_NT_SCALAR_OR_AGGR_FN, {$2});); }
    ;

DateTimeTSGuidValueVT
    : IdentLiteral T_CHAR_STR_LIT { PS_ACTION($$ = DateTimeEscape(B, $1, $2, PS_COLUMN);); }
    ;

OuterJoinVS
    : StdVendorBegin OuterJoinVT StdVendorEnd { $$ = $2; }
    | '{' OuterJoinVT '}' { $$ = $2; }
    ;

OuterJoinVT
    : IdentLiteral JoinedTable
        { PS_ACTION(RequireWord($1, "oj"); $$ = NT(B, PS_NT_OUTER_JOIN_VT, {$2});); }
    ;

VSPredicate
    : StdVendorBegin PredVT StdVendorEnd { $$ = $2; }
    ;

PredVT
    : IdentLiteral VSPredList { PS_ACTION(RequireWord($1, "pred"); $$ = $2;); }
    ;

VSPredList
    : VSPredItem ',' VSPredItem { PS_ACTION($$ = NT(B, PS_NT_VS_PRED_LIST, {$1, $3});); }
    | VSPredList ',' VSPredItem { PS_ACTION($$ = Append($1, $3);); }
    ;

VSPredItem
    : Expression
    | T_AND { PS_ACTION($$ = Flag(B, PS_NT_AND, PS_FV_AND);); }
    | T_OR { PS_ACTION($$ = Flag(B, PS_NT_OR, PS_FV_OR);); }
    ;

/* ---------------------------------------------------------- procedure calls */

ProcedureStmt
    : StdVendorBegin ProcedureCall StdVendorEnd { $$ = $2; }
    | '{' ProcedureCall '}' { $$ = $2; }
    ;

ProcedureCall
    : ProcedureRetVal T_CALL ProcedureName { PS_ACTION($$ = NT(B, PS_NT_PROCEDURE_CALL, {$1, $3});); }
    | T_CALL ProcedureName { PS_ACTION($$ = NT(B, PS_NT_PROCEDURE_CALL, {Null(B), $2});); }
    ;

ProcedureRetVal
    : DynamicParameter T_EQ { $$ = $1; }
    ;

ProcedureName
    : QualifiedProcedureName ProcedureParams_Opt { PS_ACTION($$ = NT(B, PS_NT_PROCEDURE, {$1, $2});); }
    ;

QualifiedProcedureName
    : Identifier '.' Identifier '.' Identifier
        { PS_ACTION(CheckCatalogName(B, $1); CheckSchemaName(B, $3); CheckProcedureName(B, $5);
                    $$ = NT(B, PS_NT_PROCEDURE_NAME, {NT(B, PS_NT_SCHEMA_NAME, {$1, $3}), $5});); }
    | Identifier '.' Identifier
        { PS_ACTION(CheckSchemaName(B, $1); CheckProcedureName(B, $3);
                    $$ = NT(B, PS_NT_PROCEDURE_NAME, {NT(B, PS_NT_SCHEMA_NAME, {Null(B), $1}), $3});); }
    | Identifier '.' '.' Identifier
        { PS_ACTION(CheckCatalogName(B, $1); CheckProcedureName(B, $4);
                    $$ = NT(B, PS_NT_PROCEDURE_NAME, {NT(B, PS_NT_SCHEMA_NAME, {$1, Null(B)}), $4});); }
    | Identifier
        { PS_ACTION($$ = NT(B, PS_NT_PROCEDURE_NAME,
                            {NT(B, PS_NT_SCHEMA_NAME, {Null(B), Null(B)}), $1});); }
    ;

ProcedureParams_Opt
    : ProcedureParamList ')'
    | '(' ')' { PS_ACTION($$ = NT(B, PS_NT_PARAMETER_LIST, {});); }
    | Empty
    ;

ProcedureParamList
    : '(' Expression { PS_ACTION($$ = NT(B, PS_NT_PARAMETER_LIST, {$2});); }
    | '(' { PS_ACTION($$ = NT(B, PS_NT_PARAMETER_LIST, {DefaultParam(B)});); }
    | ProcedureParamList ',' Expression { PS_ACTION($$ = Append($1, $3);); }
    | ProcedureParamList ',' { PS_ACTION($$ = Append($1, DefaultParam(B));); }
    ;

%%
