/*
 * Writes a parse tree back as SQL text. A tree enters through GenerateSqlStatement or
 * GenerateSqlFragment, which choose an operation by node kind. The operation writes its own words
 * and passes nested nodes to GenerateChild, which sends them through the visitor, and the visitor
 * calls the operation for their kind. Texts are returned by value up this recursion; the visitor's
 * last text and the nesting counter are the state that the calls share. Operations differing only
 * in kind and word are generated from macro lists. SetRootNode must come before the
 * GenerateSqlStatement that takes no node.
 */
#include "sqlengine/generator/PSSql92Generator.h"

#include "sqlengine/PSSqlSyntax.h"
#include "sqlengine/SEDefs.h"
#include "sqlengine/SETextHelpers.h"
#include "sqlengine/errors/SEErrorHelpers.h"
#include "sqlengine/errors/SESqlErrorException.h"
#include "sqlengine/generator/PSParseTreeSqlVisitor.h"
#include "sqlengine/parsetree/PSIdentifierParseNode.h"
#include "sqlengine/parsetree/PSIntervalLiteralParseNode.h"
#include "sqlengine/parsetree/PSLiteralParseNode.h"
#include "sqlengine/parsetree/PSNodeIterator.h"
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "sqlengine/parsetree/PSRootParseNode.h"
#include "sqlengine/parsetree/PSScalarOrAggrFnParseNode.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <vector>

KOLVO_TRACE_FILE("sqlengine/generator/PSSql92Generator");

using namespace Kolvo::Support;

// Raise "InvalidArgument" here unless the node is an inner node of the kind.
#define SE_REQUIRE_KIND(node, kind) \
    do \
    { \
        if (!IsKind((node), (kind))) \
        { \
            SE_THROW_INVALID_ARG(); \
        } \
    } while (0)

// The operations that differ only in the node kind and a word: each checks
// the kind and writes the node with one helper.
#define KOLVO_PS_DEFINE_OPERATION(name, kind, body) \
    kolvo_wstring PSSql92Generator::name(PSNonTerminalParseNode* in_node) \
    { \
        SE_REQUIRE_KIND(in_node, kind); \
        return body; \
    }

// The keyword and the text of the only child.
#define KOLVO_PS_CLAUSES(X) \
    X(GenerateWhereClause, PS_NT_WHERE_CLAUSE, PS_WHERE_STR) \
    X(GenerateGroupByClause, PS_NT_GROUP_BY, PS_GROUPBY_STR) \
    X(GenerateHavingClause, PS_NT_HAVING, PS_HAVING_STR) \
    X(GenerateOrderByClause, PS_NT_ORDER_BY, PS_ORDERBY_STR) \
    X(GenerateExistsPredicate, PS_NT_EXISTS, PS_EXISTS_STR)

// The two operands around the word, without parentheses.
#define KOLVO_PS_COMPARISONS(X) \
    X(GenerateEqualsOp, PS_NT_EQUALS_OP, PS_EQUALS_STR) \
    X(GenerateNotEqualsOp, PS_NT_NOT_EQUALS_OP, PS_NOTEQUALS_STR) \
    X(GenerateGreaterThanOp, PS_NT_GREATER_THAN_OP, PS_GREATERTHAN_STR) \
    X(GenerateGreaterThanOrEqualsOp, PS_NT_GREATER_THAN_OR_EQUALS_OP, PS_GREATERTHANOREQUALS_STR) \
    X(GenerateLessThanOp, PS_NT_LESS_THAN_OP, PS_LESSTHAN_STR) \
    X(GenerateLessThanOrEqualsOp, PS_NT_LESS_THAN_OR_EQUALS_OP, PS_LESSTHANOREQUALS_STR)

// The two operands around the word, in one pair of parentheses. EXCEPT is
// parenthesised like UNION (bare, an EXCEPT inside an IN predicate would take
// the predicate as its left operand), and concatenation like addition, whose
// sign it shares (bare, a - (b || c) would be written so that it regroups).
#define KOLVO_PS_PARENTHESISED_BINARIES(X) \
    X(GenerateCrossJoin, PS_NT_CROSS_JOIN, PS_CROSSJOIN_STR) \
    X(GenerateBinaryMinus, PS_NT_BINARY_MINUS_SIGN, PS_MINUS_STR) \
    X(GenerateDivision, PS_NT_DIVISION_SIGN, PS_DIVIDE_STR)

// As above, with a left-nested chain of the same operator written flat. The
// set operations too: tools write long chains of UNION ALL.
#define KOLVO_PS_CHAINED_BINARIES(X) \
    X(GenerateAnd, PS_NT_AND, PS_AND_STR) \
    X(GenerateOr, PS_NT_OR, PS_OR_STR) \
    X(GenerateBinaryPlus, PS_NT_BINARY_PLUS_SIGN, PS_PLUS_STR) \
    X(GenerateConcat, PS_NT_CONCAT_SIGN, PS_CONCAT_STR) \
    X(GenerateMultiplication, PS_NT_MULTIPLICATION_SIGN, PS_MULTIPLY_STR) \
    X(GenerateExcept, PS_NT_EXCEPT, PS_EXCEPT_STR) \
    X(GenerateExceptAll, PS_NT_EXCEPT_ALL, PS_EXCEPTALL_STR) \
    X(GenerateUnion, PS_NT_UNION, PS_UNION_STR) \
    X(GenerateUnionAll, PS_NT_UNION_ALL, PS_UNIONALL_STR)

// Left table, join words, right table and condition, in parentheses.
#define KOLVO_PS_QUALIFIED_JOINS(X) \
    X(GenerateFullOuterJoin, PS_NT_FULL_OUTER_JOIN) \
    X(GenerateInnerJoin, PS_NT_INNER_JOIN) \
    X(GenerateLeftOuterJoin, PS_NT_LEFT_OUTER_JOIN) \
    X(GenerateRightOuterJoin, PS_NT_RIGHT_OUTER_JOIN)

// The function word, the quantifier and the argument.
#define KOLVO_PS_SET_FUNCTIONS(X) \
    X(GenerateAvg, PS_NT_AVG) \
    X(GenerateCount, PS_NT_COUNT) \
    X(GenerateMax, PS_NT_MAX) \
    X(GenerateMin, PS_NT_MIN) \
    X(GenerateStdDev, PS_NT_STDDEV) \
    X(GenerateStdDevPop, PS_NT_STDDEV_POP) \
    X(GenerateSum, PS_NT_SUM) \
    X(GenerateVariance, PS_NT_VAR) \
    X(GenerateVariancePop, PS_NT_VAR_POP)

// The type word and the quoted value.
#define KOLVO_PS_DATETIME_LITERALS(X) \
    X(GenerateDateLiteral, PS_NT_DATE_LITERAL, SE_SQL92_DATE_STR) \
    X(GenerateTimeLiteral, PS_NT_TIME_LITERAL, SE_SQL92_TIME_STR) \
    X(GenerateTimestampLiteral, PS_NT_TIMESTAMP_LITERAL, SE_SQL92_TIMESTAMP_STR)

// The lists hold the names of accessor functions such as PS_WHERE_STR, so the call parentheses are
// added here and the word is fetched when the operation runs.
#define KOLVO_PS_CLAUSE(name, kind, keyword) \
    KOLVO_PS_DEFINE_OPERATION(name, kind, ProcessKeywordClause(in_node, keyword()))
// No parentheses are added here: operands that need them, such as sums or subqueries, bring their
// own, and so do the AND, OR and NOT around a comparison.
#define KOLVO_PS_COMPARISON(name, kind, word) KOLVO_PS_DEFINE_OPERATION(name, kind, ProcessBinary(in_node, word()))
// The parentheses make the grouping explicit, so a - (b - c) does not turn into a - b - c, which
// would group as (a - b) - c.
#define KOLVO_PS_PARENTHESISED_BINARY(name, kind, word) \
    KOLVO_PS_DEFINE_OPERATION(name, kind, Parenthesised(ProcessBinary(in_node, word())))
// ProcessChain writes the outer parentheses itself, so wrapping its result here would double them.
#define KOLVO_PS_CHAINED_BINARY(name, kind, word) KOLVO_PS_DEFINE_OPERATION(name, kind, ProcessChain(in_node, word()))
// The join words come from the node's own text, which is why this list needs no word column.
#define KOLVO_PS_QUALIFIED_JOIN(name, kind) \
    KOLVO_PS_DEFINE_OPERATION(name, kind, Parenthesised(ProcessQualifiedJoin(in_node)))
#define KOLVO_PS_SET_FUNCTION(name, kind) KOLVO_PS_DEFINE_OPERATION(name, kind, ProcessSetFunction(in_node))
#define KOLVO_PS_DATETIME_LITERAL(name, kind, word) \
    KOLVO_PS_DEFINE_OPERATION(name, kind, ProcessDateTimeLiteral(in_node, word()))

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        // Present: not a null node standing for an absent optional part.
        bool IsPresent(const PSParseNode* in_node)
        {
            // A null pointer and a null node both count as absent, so callers can test an optional
            // child without telling the two apart.
            return (nullptr != in_node) && (PS_DT_NULL != in_node->GetDataType());
        }

        // Tests the data type before the kind, so a leaf node or a null pointer gives false
        // instead of being asked for a kind.
        bool IsKind(PSParseNode* in_node, PSNonTerminalType in_kind)
        {
            return (nullptr != in_node) && (PS_DT_NONTERMINAL == in_node->GetDataType()) &&
                   (in_kind == in_node->GetNonTerminalType());
        }

        // The identifier node, or null for any other node.
        PSIdentifierParseNode* AsIdentifier(PSParseNode* in_node)
        {
            // The data type identifies the class, which makes the static_cast valid. The node
            // itself must not be null.
            return (PS_DT_IDENTIFIER == in_node->GetDataType()) ? static_cast<PSIdentifierParseNode*>(in_node)
                                                                 : nullptr;
        }

        // The kinds that ProcessList joins with commas. A table reference list is left out because
        // GenerateTableRefList joins its members with CROSS JOIN.
        bool IsListKind(PSNonTerminalType in_kind)
        {
            switch (in_kind)
            {
                case PS_NT_COALESCE_LIST:
                case PS_NT_COLUMN_NAME_LIST:
                case PS_NT_GROUPBY_EXPRESSION_LIST:
                case PS_NT_PARAMETER_LIST:
                case PS_NT_ROW_VALUE_LIST:
                case PS_NT_SELECT_LIST:
                case PS_NT_SORT_SPECIFICATION_LIST:
                case PS_NT_VALUE_LIST:
                    return true;
                default:
                    return false;
            }
        }

        // The comparisons that may stand inside a quantified predicate such as a = ANY (SELECT
        // ...).
        bool IsComparisonKind(PSNonTerminalType in_kind)
        {
            switch (in_kind)
            {
                case PS_NT_EQUALS_OP:
                case PS_NT_NOT_EQUALS_OP:
                case PS_NT_GREATER_THAN_OP:
                case PS_NT_GREATER_THAN_OR_EQUALS_OP:
                case PS_NT_LESS_THAN_OP:
                case PS_NT_LESS_THAN_OR_EQUALS_OP:
                    return true;
                default:
                    return false;
            }
        }

        // The statements that are parsed but never written back.
        bool IsRefusedStatement(PSNonTerminalType in_kind)
        {
            // A kind listed here is reported as a feature that is not supported; an unlisted kind
            // that GenerateSqlStatement does not write is reported as an invalid operation. A new
            // statement kind belongs in one of the two places.
            switch (in_kind)
            {
                case PS_NT_ALTER_TABLE_STATEMENT:
                case PS_NT_CREATE_INDEX_STATEMENT:
                case PS_NT_CREATE_TABLE_STATEMENT:
                case PS_NT_CREATE_VIEW_STATEMENT:
                case PS_NT_DELETE_STATEMENT_SEARCHED:
                case PS_NT_DROP_INDEX_STATEMENT:
                case PS_NT_DROP_TABLE_STATEMENT:
                case PS_NT_DROP_VIEW_STATEMENT:
                case PS_NT_GRANT_STATEMENT:
                case PS_NT_INSERT_STATEMENT:
                case PS_NT_MERGE_STATEMENT:
                case PS_NT_REVOKE_STATEMENT:
                case PS_NT_SET_CATALOG:
                case PS_NT_SET_SCHEMA:
                case PS_NT_UPDATE_STATEMENT_SEARCHED:
                    return true;
                default:
                    return false;
            }
        }

        // Every apostrophe of the text doubled.
        kolvo_wstring DoubleApostrophes(const kolvo_wstring& in_text)
        {
            // Replace works in place and the argument is const, hence the copy.
            kolvo_wstring text(in_text);
            text.Replace(PS_SINGLEQUOTE_STR(), PS_TWO_SINGLEQUOTE_STR());
            return text;
        }

        // The field part of an interval literal, by literal type from
        // PS_LT_INTERVAL_YEAR on: the leading field, the trailing field (none
        // for a single field) and whether the fractional seconds precision
        // follows the trailing field. A lone SECOND writes both precisions.
        struct IntervalFields
        {
            // Pointers to the accessor functions, so a word is fetched when a literal is written
            // and not while this table is being initialised.
            const kolvo_wstring& (*m_leading)();
            const kolvo_wstring& (*m_trailing)();
            bool m_trailingPrecision;
        };

        // GenerateIntervalLiteral indexes this table with the type minus PS_LT_INTERVAL_YEAR, so
        // the rows must keep the order of the enumeration. YEAR is row 0 and SECOND is row 12.
        const IntervalFields s_intervalFields[] = {
            {PS_YEAR_STR, nullptr, false},     // YEAR
            {PS_YEAR_STR, PS_MONTH_STR, false}, // YEAR TO MONTH
            {PS_MONTH_STR, nullptr, false},    // MONTH
            {PS_DAY_STR, nullptr, false},      // DAY
            {PS_DAY_STR, PS_HOUR_STR, false},  // DAY TO HOUR
            {PS_DAY_STR, PS_MINUTE_STR, false}, // DAY TO MINUTE
            {PS_DAY_STR, PS_SECOND_STR, true}, // DAY TO SECOND
            {PS_HOUR_STR, nullptr, false},     // HOUR
            {PS_HOUR_STR, PS_MINUTE_STR, false}, // HOUR TO MINUTE
            {PS_HOUR_STR, PS_SECOND_STR, true}, // HOUR TO SECOND
            {PS_MINUTE_STR, nullptr, false},   // MINUTE
            {PS_MINUTE_STR, PS_SECOND_STR, true}, // MINUTE TO SECOND
            {PS_SECOND_STR, nullptr, false},   // SECOND
        };

        // Compares the number of rows, 13, with the width of the enumeration's interval range. It
        // cannot see two rows that changed places.
        static_assert(sizeof(s_intervalFields) / sizeof(s_intervalFields[0]) ==
                          PS_LT_INTERVAL_SECOND - PS_LT_INTERVAL_YEAR + 1,
                      "one row per interval literal type");

        kolvo_wstring Parenthesised(const kolvo_wstring& in_text)
        {
            return PS_LPAREN_STR() + in_text + PS_RPAREN_STR();
        }

        kolvo_wstring Precision(uint32_t in_value)
        {
            return NumberConverter::ConvertUInt32ToWString(in_value);
        }
    }

    // The value is given inside the class; this line gives the constant storage for uses that need
    // its address.
    const size_t PSSql92Generator::MAX_NESTING;

    // The limit flag decides where a row limit goes in the queries this object writes: true for a
    // LIMIT clause at the end, false for TOP right after SELECT.
    PSSql92Generator::PSSql92Generator(bool in_storedFlag, bool in_useLimitClause) :
        m_rootNode(nullptr),
        m_visitor(nullptr),
        m_storedFlag(in_storedFlag),
        m_useLimitClause(in_useLimitClause),
        m_nesting(0)
    {
        // The visitor keeps a pointer back to this object. Neither can work without the other, so
        // the generator owns the visitor and both live equally long.
        m_visitor = new PSParseTreeSqlVisitor(this);
    }

    PSSql92Generator::~PSSql92Generator()
    {
        delete m_visitor;
    }

    // ------------------------------------------------------------ helpers

    void PSSql92Generator::AddWord(kolvo_wstring& io_text, const kolvo_wstring& in_word)
    {
        io_text += in_word;
    }

    // The space goes after the word. Helpers therefore use this for words that something follows,
    // and AddWord for the last one.
    void PSSql92Generator::AddWordWithSpace(kolvo_wstring& io_text, const kolvo_wstring& in_word)
    {
        io_text += in_word;
        io_text += PS_SPACE_STR();
    }

    void PSSql92Generator::AddWordWithPeriod(kolvo_wstring& io_text, const kolvo_wstring& in_word)
    {
        io_text += in_word;
        io_text += PS_PERIOD_STR();
    }

    // The one way down to a nested node whose kind is not known beforehand: it counts the level,
    // lets the node call the matching Visit method and picks up the text. A null child is an
    // invalid argument, and a null node ends in the visitor's error, so optional children are
    // tested with IsPresent first.
    kolvo_wstring PSSql92Generator::GenerateChild(PSParseNode* in_child)
    {
        if (nullptr == in_child)
        {
            SE_THROW_INVALID_ARG();
        }
        // Every level of recursion passes here, a bounded number of frames
        // from the last.
        if (m_nesting >= MAX_NESTING)
        {
            // Refusing a very deep tree here turns what would be an exhausted stack into an
            // ordinary error. The test comes before the increment, so at most MAX_NESTING levels
            // are open at a time.
            KOLVO_THROW(SESqlErrorException(SESqlError(SE_ERR_FEATURE_NOT_SUPPORTED)));
        }
        // Counts the level for as long as this call runs. The destructor also runs when a nested
        // operation throws, so a refused statement leaves the counter as it was and the generator
        // can be used again.
        struct Level
        {
            explicit Level(size_t& io_nesting) : m_nesting(io_nesting) { ++m_nesting; }
            ~Level() { --m_nesting; }
            size_t& m_nesting;
        } level(m_nesting);
        in_child->AcceptVisitor(*m_visitor);
        // Read at once, because the next visit, for example of the right operand, overwrites the
        // visitor's text.
        return m_visitor->GetString();
    }

    // Expects the stored form of a string: the outer apostrophes are present, while those inside
    // stand single. The stored text 'it's' has 6 code units; the 4 in the middle, it's, become
    // it''s, and the result is 'it''s'.
    kolvo_wstring PSSql92Generator::QuoteStringLiteral(const kolvo_wstring& in_storedText)
    {
        const int32_t length = in_storedText.GetLength();
        // The length test comes first: it keeps the index length - 1 in range, and it stops a lone
        // apostrophe from counting as both the opening and the closing one.
        if ((length < 2) || (u'\'' != in_storedText.CodeUnitAt(0)) || (u'\'' != in_storedText.CodeUnitAt(length - 1)))
        {
            SE_THROW_INVALID_ARG();
        }
        kolvo_wstring text(PS_SINGLEQUOTE_STR());
        // Doubling must leave out the outer pair. The text '' has length 2, gives an empty middle
        // and is written as '' again.
        AddWord(text, DoubleApostrophes(in_storedText.Substr(1, length - 2)));
        AddWord(text, PS_SINGLEQUOTE_STR());
        return text;
    }

    // Joins the children with a comma and a space, and adds no parentheses, since a select list
    // must not have them and a value list must. An empty list gives empty text.
    kolvo_wstring PSSql92Generator::ProcessList(PSNonTerminalParseNode* in_node)
    {
        if ((nullptr == in_node) || !IsListKind(in_node->GetNonTerminalType()))
        {
            SE_THROW_INVALID_ARG();
        }
        kolvo_wstring text;
        const size_t count = in_node->GetChildCount();
        for (size_t i = 0; i < count; ++i)
        {
            AddWord(text, GenerateChild(in_node->GetChild(i)));
            // The separator goes between items, so the last one gets none: three children a, b and
            // c give "a, b, c".
            if (i + 1 < count)
            {
                AddWordWithSpace(text, PS_COMMA_STR());
            }
        }
        return text;
    }

    // Writes left operand, operator and right operand with single spaces between them. The space
    // after the operator also keeps a minus apart from an operand that begins with one: a - -b
    // stays a subtraction and does not become a comment.
    kolvo_wstring PSSql92Generator::ProcessBinary(PSNonTerminalParseNode* in_node, const kolvo_wstring& in_operator)
    {
        if ((nullptr == in_node) || (2 != in_node->GetChildCount()))
        {
            SE_THROW_INVALID_ARG();
        }
        kolvo_wstring text;
        AddWordWithSpace(text, GenerateChild(in_node->GetChild(0)));
        AddWordWithSpace(text, in_operator);
        AddWord(text, GenerateChild(in_node->GetChild(1)));
        return text;
    }

    // Writes ((a op b) op c) as (a op b op c). Walking down the left side in a loop means that a
    // chain of hundreds of operands does not use a nesting level for each link. Grouping is kept
    // because just left-nested operands are flattened; a op (b op c) still gets its inner
    // parentheses through GenerateChild.
    kolvo_wstring PSSql92Generator::ProcessChain(PSNonTerminalParseNode* in_node, const kolvo_wstring& in_operator)
    {
        if ((nullptr == in_node) || (2 != in_node->GetChildCount()))
        {
            SE_THROW_INVALID_ARG();
        }
        // Down the left operands while they are the same operation; the
        // right operands come back in reverse order.
        const PSNonTerminalType kind = in_node->GetNonTerminalType();
        // Filled from the outermost node inwards. For ((a op b) op c) it holds c and then b, and
        // left ends at a.
        std::vector<PSParseNode*> rightOperands;
        PSParseNode* left = in_node;
        // The first pass takes in_node itself, whose child count was checked above, so there is at
        // least one right operand. A node of the same kind with another child count ends the walk
        // and is left to GenerateChild, whose operation refuses it.
        while (IsKind(left, kind) && (2 == left->GetChildCount()))
        {
            rightOperands.push_back(left->GetChild(1));
            left = left->GetChild(0);
        }
        kolvo_wstring text(PS_LPAREN_STR());
        // The innermost left operand is of another kind, so visiting it does not repeat the walk
        // just made.
        AddWord(text, GenerateChild(left));
        // Counts down to restore the written order. The index is i - 1, as an unsigned counter
        // could not go below zero to end the loop.
        for (size_t i = rightOperands.size(); i > 0; --i)
        {
            AddWord(text, PS_SPACE_STR());
            AddWordWithSpace(text, in_operator);
            AddWord(text, GenerateChild(rightOperands[i - 1]));
        }
        AddWord(text, PS_RPAREN_STR());
        return text;
    }

    // Writes the word, a space and the operand. The sign operations do not use it, because they
    // put the sign directly before the operand.
    kolvo_wstring PSSql92Generator::ProcessUnary(PSNonTerminalParseNode* in_node, const kolvo_wstring& in_operator)
    {
        if ((nullptr == in_node) || (1 != in_node->GetChildCount()))
        {
            SE_THROW_INVALID_ARG();
        }
        kolvo_wstring text;
        AddWordWithSpace(text, in_operator);
        AddWord(text, GenerateChild(in_node->GetChild(0)));
        return text;
    }

    // The children are left table, right table and condition. The parentheses are left to the
    // caller, as the outer join escape sequence needs the same text without them.
    kolvo_wstring PSSql92Generator::ProcessQualifiedJoin(PSNonTerminalParseNode* in_node)
    {
        if ((nullptr == in_node) || (3 != in_node->GetChildCount()))
        {
            SE_THROW_INVALID_ARG();
        }
        kolvo_wstring text;
        AddWordWithSpace(text, GenerateChild(in_node->GetChild(0)));
        // The node's own text holds the join words, which lets one helper serve the four kinds of
        // join.
        AddWordWithSpace(text, in_node->ToString());
        AddWord(text, GenerateChild(in_node->GetChild(1)));
        PSParseNode* condition = in_node->GetChild(2);
        // A join without a condition is written without ON. The space left after a condition then
        // stands before the closing parenthesis or brace.
        if (IsPresent(condition))
        {
            AddWord(text, PS_SPACE_STR());
            AddWordWithSpace(text, PS_ON_STR());
            AddWordWithSpace(text, GenerateChild(condition));
        }
        return text;
    }

    // Writes calls such as SUM(DISTINCT a). Child 0 is the quantifier or star and may be absent;
    // child 1 is the argument.
    kolvo_wstring PSSql92Generator::ProcessSetFunction(PSNonTerminalParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        kolvo_wstring text(in_node->ToString());
        AddWord(text, PS_LPAREN_STR());
        // The set quantifier, or the star of COUNT(*).
        PSParseNode* quantifier = in_node->GetChild(0);
        if (IsPresent(quantifier))
        {
            AddWordWithSpace(text, quantifier->ToString());
        }
        // COUNT(*) has no second child, as its star was already written from child 0.
        if (in_node->GetChildCount() >= 2)
        {
            AddWord(text, GenerateChild(in_node->GetChild(1)));
        }
        AddWord(text, PS_RPAREN_STR());
        return text;
    }

    // Serves table and procedure names, which have the same shape: child 0 is a qualifier holding
    // catalog and schema, child 1 is the name. Catalog c, schema s and name t give "c"."s"."t".
    kolvo_wstring PSSql92Generator::ProcessQualifiedName(PSNonTerminalParseNode* in_node)
    {
        if ((nullptr == in_node) || ((PS_NT_TABLE_NAME != in_node->GetNonTerminalType()) &&
                                     (PS_NT_PROCEDURE_NAME != in_node->GetNonTerminalType())))
        {
            SE_THROW_INVALID_ARG();
        }
        kolvo_wstring text;
        PSParseNode* qualifier = in_node->GetChild(0);
        if (IsPresent(qualifier))
        {
            PSParseNode* catalog = qualifier->GetChild(0);
            if (IsPresent(catalog))
            {
                // Names go straight to GenerateIdentifier instead of through the visitor, so any
                // other kind of node in this position is refused and not written as a name part.
                PSIdentifierParseNode* identifier = AsIdentifier(catalog);
                if (nullptr == identifier)
                {
                    SE_THROW_INVALID_ARG();
                }
                AddWordWithPeriod(text, GenerateIdentifier(identifier));
            }
            PSParseNode* schema = qualifier->GetChild(1);
            if (IsPresent(schema))
            {
                PSIdentifierParseNode* identifier = AsIdentifier(schema);
                if (nullptr == identifier)
                {
                    SE_THROW_INVALID_ARG();
                }
                AddWordWithPeriod(text, GenerateIdentifier(identifier));
            }
            else if (!text.IsEmpty())
            {
                // The catalog has already written its period. A second one holds the place of the
                // absent schema, as in "c".."t"; without it the catalog would be read as a schema.
                AddWord(text, PS_PERIOD_STR());
            }
        }
        PSIdentifierParseNode* name = AsIdentifier(in_node->GetChild(1));
        if (nullptr == name)
        {
            SE_THROW_INVALID_ARG();
        }
        AddWord(text, GenerateIdentifier(name));
        return text;
    }

    // Has no checks of its own: the macro that defines each caller has already established that
    // the node is there and of the right kind. For EXISTS the child is a query that brings its own
    // parentheses.
    kolvo_wstring PSSql92Generator::ProcessKeywordClause(PSNonTerminalParseNode* in_node, const kolvo_wstring& in_keyword)
    {
        kolvo_wstring text;
        AddWordWithSpace(text, in_keyword);
        AddWord(text, GenerateChild(in_node->GetChild(0)));
        return text;
    }

    // Writes the part that BETWEEN, IN and LIKE have in common: the tested value, an optional NOT
    // and the predicate word. The text ends with a space, so the caller continues directly with
    // its operands.
    kolvo_wstring PSSql92Generator::ProcessNegatablePredicate(
        PSNonTerminalParseNode* in_node, const kolvo_wstring& in_word)
    {
        kolvo_wstring text;
        AddWordWithSpace(text, GenerateChild(in_node->GetChild(0)));
        // Child 1 is present even without NOT; its flag value decides. For a value a and the word
        // IN the result is "a IN " or "a NOT IN ".
        if (PS_FV_NOT == in_node->GetChild(1)->GetFlagValue())
        {
            AddWordWithSpace(text, PS_NOT_STR());
        }
        AddWordWithSpace(text, in_word);
        return text;
    }

    // Expands each list into complete method definitions. A new operation of one of these shapes
    // needs a row in its list, a declaration in the class and, if it can be nested, a row in the
    // visitor's table.
    KOLVO_PS_CLAUSES(KOLVO_PS_CLAUSE)
    KOLVO_PS_COMPARISONS(KOLVO_PS_COMPARISON)
    KOLVO_PS_PARENTHESISED_BINARIES(KOLVO_PS_PARENTHESISED_BINARY)
    KOLVO_PS_CHAINED_BINARIES(KOLVO_PS_CHAINED_BINARY)
    KOLVO_PS_QUALIFIED_JOINS(KOLVO_PS_QUALIFIED_JOIN)
    KOLVO_PS_SET_FUNCTIONS(KOLVO_PS_SET_FUNCTION)
    KOLVO_PS_DATETIME_LITERALS(KOLVO_PS_DATETIME_LITERAL)

    // ------------------------------------------------------------ frame and queries

    kolvo_wstring PSSql92Generator::GenerateSqlStatement()
    {
        KOLVO_ENTRANCE();
        if (nullptr == m_rootNode)
        {
            SE_THROW_INVALID_ARG();
        }
        // A root object without a tree gives null here, which the overload refuses as an invalid
        // argument.
        return GenerateSqlStatement(m_rootNode->GetRootNode());
    }

    // Replaces the tree of an earlier call. Null is accepted here and refused later by
    // GenerateSqlStatement; GenerateSqlFragment works without a root.
    void PSSql92Generator::SetRootNode(PSRootParseNode* in_rootNode)
    {
        m_rootNode = in_rootNode;
    }

    // Writes a whole statement. The kinds are listed here and not left to the visitor because an
    // outermost SELECT must stay without the parentheses that a visit would add.
    kolvo_wstring PSSql92Generator::GenerateSqlStatement(PSParseNode* in_node)
    {
        KOLVO_ENTRANCE();
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        const PSNonTerminalType kind = in_node->GetNonTerminalType();
        switch (kind)
        {
            case PS_NT_SELECT_STATEMENT:
            {
                PSNonTerminalParseNode* query = in_node->GetAsNonTerminalParseNode();
                kolvo_wstring text = GenerateSelectStmt(query);
                // GenerateSelectStmt does not write a trailing LIMIT, since an ORDER BY may have
                // to come before it, so a caller of GenerateSelectStmt adds the limit itself.
                AppendTrailingLimit(text, query);
                return text;
            }
            case PS_NT_TOP_LEVEL_SELECT_STATEMENT:
                // This kind holds a query and its ORDER BY. False leaves out the parentheses at
                // the outermost level.
                return GenerateSortedQuery(in_node->GetAsNonTerminalParseNode(), false);
            case PS_NT_UNION:
                return GenerateUnion(in_node->GetAsNonTerminalParseNode());
            case PS_NT_UNION_ALL:
                return GenerateUnionAll(in_node->GetAsNonTerminalParseNode());
            case PS_NT_EXCEPT:
                return GenerateExcept(in_node->GetAsNonTerminalParseNode());
            case PS_NT_EXCEPT_ALL:
                return GenerateExceptAll(in_node->GetAsNonTerminalParseNode());
            case PS_NT_PROCEDURE_CALL:
                return GenerateProcedureCall(in_node->GetAsNonTerminalParseNode());
            default:
                break;
        }
        // Statements that were parsed but are not written back get an error of their own, so a
        // caller can tell them from a node that is no statement.
        if (IsRefusedStatement(kind))
        {
            KOLVO_THROW(SESqlErrorException(SESqlError(SE_ERR_FEATURE_NOT_SUPPORTED)));
        }
        SE_THROW_INVALID_OPR("GenerateSqlStatement");
    }

    // Accepts a whole statement as well as a part such as an expression or a name. Statement kinds
    // are sorted out first, because the visitor would add parentheses to them or refuse them.
    kolvo_wstring PSSql92Generator::GenerateSqlFragment(PSParseNode* in_node)
    {
        KOLVO_ENTRANCE();
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        const PSNonTerminalType kind = in_node->GetNonTerminalType();
        if ((PS_NT_SELECT_STATEMENT == kind) || (PS_NT_TOP_LEVEL_SELECT_STATEMENT == kind) ||
            (PS_NT_PROCEDURE_CALL == kind) || IsRefusedStatement(kind))
        {
            // The overload handles these kinds without parentheses, and also raises the error for
            // the refused statements.
            return GenerateSqlStatement(in_node);
        }
        if (PS_NT_SORTED_SELECT_STATEMENT == kind)
        {
            // The caller asked for this query itself, so it is written bare; inside another
            // statement the visitor writes the same kind with parentheses.
            return GenerateSortedQuery(in_node->GetAsNonTerminalParseNode(), false);
        }
        // Set operations also come this way. The visitor reaches the same operations for them as
        // GenerateSqlStatement does.
        return GenerateChild(in_node);
    }

    // Does nothing when limits are written as TOP, because GenerateSelectStmt has then already
    // placed the limit. The two methods test the same flag in opposite senses, so a limit appears
    // exactly once.
    void PSSql92Generator::AppendTrailingLimit(kolvo_wstring& io_text, PSNonTerminalParseNode* in_query)
    {
        if (!m_useLimitClause)
        {
            return;
        }
        // The limit is child 1 of the SELECT node, the same position that GenerateSelectStmt
        // reads.
        PSParseNode* limit = in_query->GetChild(1);
        if (IsPresent(limit))
        {
            AddWord(io_text, PS_SPACE_STR());
            AddWord(io_text, GenerateSelectLimit(limit->GetAsNonTerminalParseNode()));
        }
    }

    // Places the limit inside the parentheses, where it applies to the subquery and not to the
    // statement around it.
    kolvo_wstring PSSql92Generator::GenerateSubQuery(PSNonTerminalParseNode* in_node)
    {
        kolvo_wstring text(PS_LPAREN_STR());
        // The node's kind is checked in this call, so it has to come before AppendTrailingLimit
        // reads a child.
        AddWord(text, GenerateSelectStmt(in_node));
        AppendTrailingLimit(text, in_node);
        AddWord(text, PS_RPAREN_STR());
        return text;
    }

    // Child 0 is the query and child 1 its ORDER BY. The same text is produced for the outermost
    // level and, in parentheses, for a nested query.
    kolvo_wstring PSSql92Generator::GenerateSortedQuery(PSNonTerminalParseNode* in_node, bool in_parenthesised)
    {
        PSParseNode* query = in_node->GetChild(0);
        PSParseNode* orderBy = in_node->GetChild(1);
        // A nested query of the wrong shape is reported as an invalid parse tree. At the outermost
        // level the operations called below make the checks and report an invalid argument.
        if (in_parenthesised && (!IsKind(query, PS_NT_SELECT_STATEMENT) || !IsKind(orderBy, PS_NT_ORDER_BY)))
        {
            SE_THROW_INVALID_PT();
        }
        kolvo_wstring text(in_parenthesised ? PS_LPAREN_STR() : PS_EMPTY_STR());
        // A query that is not a plain SELECT (a set operation with ORDER BY)
        // is refused here.
        PSNonTerminalParseNode* select = IsKind(query, PS_NT_SELECT_STATEMENT) ? query->GetAsNonTerminalParseNode()
                                                                               : nullptr;
        // A null select makes this call throw, so the limit step further down does not receive
        // one.
        AddWordWithSpace(text, GenerateSelectStmt(select));
        AddWord(text, GenerateOrderByClause(orderBy->GetAsNonTerminalParseNode()));
        // LIMIT has to follow ORDER BY in the text, which is why it is added here and not together
        // with the SELECT.
        AppendTrailingLimit(text, select);
        if (in_parenthesised)
        {
            AddWord(text, PS_RPAREN_STR());
        }
        return text;
    }

    // Writes the clauses from fixed child positions: quantifier, limit, select list, tables,
    // WHERE, GROUP BY and HAVING are children 0 to 6. An absent clause keeps its position as a
    // null node, so the later indexes do not shift. ORDER BY and a trailing LIMIT belong to the
    // callers.
    kolvo_wstring PSSql92Generator::GenerateSelectStmt(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SELECT_STATEMENT);
        PSParseNode* quantifier = in_node->GetChild(0);
        PSParseNode* limit = in_node->GetChild(1);
        PSParseNode* tables = in_node->GetChild(3);

        kolvo_wstring text;
        AddWordWithSpace(text, PS_SELECT_STR());
        if (IsPresent(quantifier))
        {
            AddWordWithSpace(text, quantifier->ToString());
        }
        // TOP stands after DISTINCT and before the select list, for example SELECT DISTINCT TOP 5
        // a.
        if (!m_useLimitClause && IsPresent(limit))
        {
            AddWordWithSpace(text, GenerateSelectLimit(limit->GetAsNonTerminalParseNode()));
        }
        AddWord(text, GenerateSelectList(in_node->GetChild(2)->GetAsNonTerminalParseNode()));
        // From here on a clause brings the space before it, so a query that stops early does not
        // end in a space. A SELECT without tables has no FROM.
        if (IsPresent(tables))
        {
            AddWord(text, PS_SPACE_STR());
            AddWordWithSpace(text, PS_FROM_STR());
            AddWord(text, GenerateTableRefList(tables->GetAsNonTerminalParseNode()));
        }
        PSParseNode* where = in_node->GetChild(4);
        if (IsPresent(where))
        {
            AddWord(text, PS_SPACE_STR());
            AddWord(text, GenerateWhereClause(where->GetAsNonTerminalParseNode()));
        }
        PSParseNode* groupBy = in_node->GetChild(5);
        if (IsPresent(groupBy))
        {
            AddWord(text, PS_SPACE_STR());
            AddWord(text, GenerateGroupByClause(groupBy->GetAsNonTerminalParseNode()));
        }
        PSParseNode* having = in_node->GetChild(6);
        if (IsPresent(having))
        {
            AddWord(text, PS_SPACE_STR());
            AddWord(text, GenerateHavingClause(having->GetAsNonTerminalParseNode()));
        }
        return text;
    }

    // Writes either form of the limit, following the same flag that decided its place. Child 0 is
    // the row count, which is written through the visitor like other expressions.
    kolvo_wstring PSSql92Generator::GenerateSelectLimit(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SELECT_LIMIT);
        kolvo_wstring text;
        if (m_useLimitClause)
        {
            AddWordWithSpace(text, PS_LIMIT_STR());
            AddWord(text, GenerateChild(in_node->GetChild(0)));
            return text;
        }
        AddWordWithSpace(text, PS_TOP_STR());
        AddWord(text, GenerateChild(in_node->GetChild(0)));
        // Child 1 is just a marker: its presence adds PERCENT, and its own text is not used.
        if (IsPresent(in_node->GetChild(1)))
        {
            AddWord(text, PS_SPACE_STR());
            AddWord(text, PS_PERCENT_STR());
        }
        return text;
    }

    // The kind is checked here because ProcessList alone would accept other lists too.
    kolvo_wstring PSSql92Generator::GenerateSelectList(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SELECT_LIST);
        return ProcessList(in_node);
    }

    // Writes FROM t, u as "t" CROSS JOIN "u", which has the same meaning. There are no parentheses
    // around the chain.
    kolvo_wstring PSSql92Generator::GenerateTableRefList(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_TABLE_REFERENCE_LIST);
        // Several tables become a chain of cross joins.
        kolvo_wstring text;
        PSNodeIterator tables(in_node);
        bool first = true;
        while (tables.HasMore())
        {
            if (!first)
            {
                AddWordWithSpace(text, PS_CROSSJOIN_STR());
            }
            first = false;
            const kolvo_wstring table = GenerateChild(tables.GetNext());
            // After GetNext, HasMore tells whether the table just taken was the last. The last one
            // gets no space, because the next clause brings its own.
            if (tables.HasMore())
            {
                AddWordWithSpace(text, table);
            }
            else
            {
                AddWord(text, table);
            }
        }
        return text;
    }

    // ------------------------------------------------------------ predicates

    kolvo_wstring PSSql92Generator::GenerateNot(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_NOT);
        // The outer parentheses keep NOT from reaching further than its operand, or being split
        // from it, when the result stands inside a larger expression.
        return Parenthesised(ProcessUnary(in_node, PS_NOT_STR()));
    }

    // The children are the value, the NOT flag and an AND node that holds the two bounds, as in a
    // BETWEEN 1 AND 5.
    kolvo_wstring PSSql92Generator::GenerateBetweenPredicate(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_BETWEEN);
        kolvo_wstring text = ProcessNegatablePredicate(in_node, PS_BETWEEN_STR());
        PSParseNode* bounds = in_node->GetChild(2);
        // This AND merely groups the bounds. It is taken apart here because GenerateAnd would
        // write BETWEEN (1 AND 5), which is not valid SQL.
        if (!IsKind(bounds, PS_NT_AND) || (2 != bounds->GetChildCount()))
        {
            SE_THROW_INVALID_PT();
        }
        AddWordWithSpace(text, GenerateChild(bounds->GetChild(0)));
        AddWordWithSpace(text, PS_AND_STR());
        AddWord(text, GenerateChild(bounds->GetChild(1)));
        return text;
    }

    kolvo_wstring PSSql92Generator::GenerateInPredicate(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_IN);
        kolvo_wstring text = ProcessNegatablePredicate(in_node, PS_IN_STR());
        // Child 2 brings its own parentheses, whether it is a value list or a subquery.
        AddWord(text, GenerateChild(in_node->GetChild(2)));
        return text;
    }

    // The children are the value, the NOT flag, the pattern and an optional escape character.
    kolvo_wstring PSSql92Generator::GenerateLikePredicate(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_LIKE);
        kolvo_wstring text = ProcessNegatablePredicate(in_node, PS_LIKE_STR());
        AddWord(text, GenerateChild(in_node->GetChild(2)));
        PSParseNode* escape = in_node->GetChild(3);
        // Without an ESCAPE part nothing is added and the text ends with the pattern.
        if (IsPresent(escape))
        {
            AddWord(text, PS_SPACE_STR());
            AddWordWithSpace(text, PS_ESCAPE_STR());
            AddWord(text, GenerateChild(escape));
        }
        return text;
    }

    kolvo_wstring PSSql92Generator::GenerateNullPredicate(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_NULL);
        kolvo_wstring text;
        AddWordWithSpace(text, GenerateChild(in_node->GetChild(0)));
        AddWordWithSpace(text, PS_IS_STR());
        // The flag of child 1 separates the two forms; a flag other than PS_FV_IS gives the
        // negated one.
        AddWord(text, (PS_FV_IS == in_node->GetChild(1)->GetFlagValue()) ? PS_NULL_STR() : PS_NOTNULL_STR());
        return text;
    }

    // Writes predicates such as a = ANY (SELECT ...). Child 0 is a normal comparison node and
    // child 1 the quantifier, which has to stand between the operator and the right operand.
    kolvo_wstring PSSql92Generator::GenerateQuantifiedComparisonPredicate(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_QUANTIFIED_COMPARISON_PREDICATE);
        PSParseNode* comparison = in_node->GetChild(0);
        // The comparison is checked and taken apart here, since its own operation would leave no
        // room for the quantifier.
        if ((PS_DT_NONTERMINAL != comparison->GetDataType()) ||
            !IsComparisonKind(comparison->GetNonTerminalType()) || (2 != comparison->GetChildCount()))
        {
            SE_THROW_INVALID_ARG();
        }
        kolvo_wstring text;
        AddWordWithSpace(text, GenerateChild(comparison->GetChild(0)));
        // The comparison node's own text is its operator.
        AddWordWithSpace(text, comparison->ToString());
        AddWordWithSpace(text, in_node->GetChild(1)->ToString());
        AddWord(text, GenerateChild(comparison->GetChild(1)));
        return text;
    }

    kolvo_wstring PSSql92Generator::GenerateValueList(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_VALUE_LIST);
        // A value list has parentheses even with one value, because IN requires them: a IN (1).
        return Parenthesised(ProcessList(in_node));
    }

    kolvo_wstring PSSql92Generator::GenerateOuterJoinEscapeSequence(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_OUTER_JOIN_VT);
        kolvo_wstring text(PS_LBRACE_STR());
        AddWordWithSpace(text, PS_OUTERJOINVT_STR());
        // Calls the join helper directly. Going through the visitor would put parentheses around
        // the join, and the escape sequence wants the join itself right after its keyword.
        AddWord(text, ProcessQualifiedJoin(in_node->GetChild(0)->GetAsNonTerminalParseNode()));
        AddWord(text, PS_RBRACE_STR());
        return text;
    }

    // ------------------------------------------------------------ names and references

    kolvo_wstring PSSql92Generator::GenerateIdentifier(PSIdentifierParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        kolvo_wstring name(in_node->ToString());
        // Doubling has to happen before the outer quotes are added, or those would be doubled as
        // well. The name a"b becomes "a""b", so a quote inside a name cannot end it early.
        name.Replace(PS_DOUBLEQUOTE_STR(), PS_TWO_DOUBLEQUOTES_STR());
        kolvo_wstring text(PS_DOUBLEQUOTE_STR());
        AddWord(text, name);
        AddWord(text, PS_DOUBLEQUOTE_STR());
        return text;
    }

    kolvo_wstring PSSql92Generator::GenerateColumnReference(PSNonTerminalParseNode* in_node)
    {
        // Children 0 to 2 are the qualifiers and child 3 is the column or a star. Catalog c and
        // table t without a schema give "c".."t"."x"; a column on its own gives "x".
        SE_REQUIRE_KIND(in_node, PS_NT_COLUMN_REFERENCE);
        kolvo_wstring text;
        // Catalog, schema and table, each followed by a period; an absent
        // schema or table after a present part still gets its period.
        for (size_t i = 0; i < 3; ++i)
        {
            PSParseNode* part = in_node->GetChild(i);
            if (IsPresent(part))
            {
                PSIdentifierParseNode* identifier = AsIdentifier(part);
                if (nullptr == identifier)
                {
                    SE_THROW_INVALID_ARG();
                }
                AddWordWithPeriod(text, GenerateIdentifier(identifier));
            }
            else if ((i > 0) && !text.IsEmpty())
            {
                AddWord(text, PS_PERIOD_STR());
            }
        }
        PSParseNode* column = in_node->GetChild(3);
        // A star is a flag and not an identifier, as in "t".*. It is written without quotes,
        // because "*" would name a column.
        if (PS_DT_FLAG == column->GetDataType())
        {
            if (PS_FV_STAR != column->GetFlagValue())
            {
                SE_THROW_INVALID_ARG();
            }
            AddWord(text, PS_STAR_STR());
            return text;
        }
        PSIdentifierParseNode* identifier = AsIdentifier(column);
        if (nullptr == identifier)
        {
            SE_THROW_INVALID_ARG();
        }
        AddWord(text, GenerateIdentifier(identifier));
        return text;
    }

    // Writes an expression with an optional alias, such as "a" AS "b". The alias must be an
    // identifier node, as it is quoted directly without a visit.
    kolvo_wstring PSSql92Generator::GenerateDerivedColumn(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_DERIVED_COLUMN);
        kolvo_wstring text = GenerateChild(in_node->GetChild(0));
        PSParseNode* alias = in_node->GetChild(1);
        if (IsPresent(alias))
        {
            PSIdentifierParseNode* identifier = AsIdentifier(alias);
            if (nullptr == identifier)
            {
                SE_THROW_INVALID_ARG();
            }
            AddWord(text, PS_SPACE_STR());
            AddWordWithSpace(text, PS_AS_STR());
            AddWord(text, GenerateIdentifier(identifier));
        }
        return text;
    }

    // Child 0 is the table, child 1 the correlation name and child 2 its column names. The full
    // form is "t" AS "x"("a", "b").
    kolvo_wstring PSSql92Generator::GenerateTableReference(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_TABLE_REFERENCE);
        kolvo_wstring text = GenerateChild(in_node->GetChild(0));
        PSParseNode* correlation = in_node->GetChild(1);
        // Column names are attached to the correlation name, so without one the table is written
        // alone.
        if (!IsPresent(correlation))
        {
            return text;
        }
        PSIdentifierParseNode* identifier = AsIdentifier(correlation);
        if (nullptr == identifier)
        {
            SE_THROW_INVALID_ARG();
        }
        AddWord(text, PS_SPACE_STR());
        AddWordWithSpace(text, PS_AS_STR());
        AddWord(text, GenerateIdentifier(identifier));
        PSParseNode* columns = in_node->GetChild(2);
        if (IsPresent(columns))
        {
            AddWord(text, PS_LPAREN_STR());
            AddWord(text, ProcessList(columns->GetAsNonTerminalParseNode()));
            AddWord(text, PS_RPAREN_STR());
        }
        return text;
    }

    kolvo_wstring PSSql92Generator::GenerateTableName(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_TABLE_NAME);
        return ProcessQualifiedName(in_node);
    }

    kolvo_wstring PSSql92Generator::GenerateSortSpecificationList(PSNonTerminalParseNode* in_node)
    {
        // Has no kind check of its own; ProcessList accepts the list kinds and refuses other
        // nodes.
        return ProcessList(in_node);
    }

    // Child 0 is the sort key. Child 1 is the direction, and if it is absent nothing is written,
    // which leaves the default order to the database.
    kolvo_wstring PSSql92Generator::GenerateSortSpecification(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SORT_SPECIFICATION);
        if (2 != in_node->GetChildCount())
        {
            SE_THROW_INVALID_PT();
        }
        kolvo_wstring text = GenerateChild(in_node->GetChild(0));
        PSParseNode* ordering = in_node->GetChild(1);
        if (IsPresent(ordering))
        {
            AddWord(text, PS_SPACE_STR());
            // The direction goes through the visitor, which writes a flag node as its stored word.
            AddWord(text, GenerateChild(ordering));
        }
        return text;
    }

    kolvo_wstring PSSql92Generator::GenerateGroupingColumnList(PSNonTerminalParseNode* in_node)
    {
        return ProcessList(in_node);
    }

    kolvo_wstring PSSql92Generator::GenerateParameterList(PSNonTerminalParseNode* in_node)
    {
        return ProcessList(in_node);
    }

    // Writes a single value as a and several as (a, b), so that a scalar does not gain
    // parentheses.
    kolvo_wstring PSSql92Generator::GenerateRowValueConstructor(PSNonTerminalParseNode* in_node)
    {
        // Comes before the child count is read, because ProcessList is what refuses a null node.
        kolvo_wstring list = ProcessList(in_node);
        if (in_node->GetChildCount() < 2)
        {
            return list;
        }
        return Parenthesised(list);
    }

    kolvo_wstring PSSql92Generator::GenerateSetQuantifier(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SET_QUANTIFIER_OPT);
        // The quantifier's own text is the keyword, so there are no children to visit.
        return in_node->ToString();
    }

    // ------------------------------------------------------------ function calls

    kolvo_wstring PSSql92Generator::GenerateFunctionCall(PSNonTerminalParseNode* in_node)
    {
        // The function's name is the first child of the call's first child. It is read ahead
        // because the name, and not the node kind, decides the argument syntax.
        PSParseNode* name = in_node->GetChild(0)->GetChild(0);
        // Only the keyword functions are built under these names: a function
        // whose delimited name merely reads so is an ordinary call.
        const bool isQuoted = (PS_DT_SCALARORAGGRFN == name->GetDataType()) &&
                              static_cast<PSScalarOrAggrFnParseNode*>(name)->IsQuoted();
        if (!isQuoted)
        {
            const kolvo_wstring& text = name->ToString();
            // CONVERT, CAST and EXTRACT do not take a plain argument list, so the ordinary form
            // would write them wrongly.
            if (text == PS_SF_CONVERT_STR())
            {
                return GenerateConvertScalarFn(in_node);
            }
            if (text == PS_SF_CAST_STR())
            {
                return GenerateCastScalarFn(in_node);
            }
            if (text == PS_SF_EXTRACT_STR())
            {
                return GenerateExtractScalarFn(in_node);
            }
        }
        return GenerateScalarFn(in_node);
    }

    // Writes name, opening parenthesis, arguments and closing parenthesis. A call without
    // arguments still gets its empty pair, as in f().
    kolvo_wstring PSSql92Generator::GenerateScalarFn(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SCALAR_OR_AGGR_FN);
        PSParseNode* function = in_node->GetChild(0);
        kolvo_wstring text = GenerateChild(function->GetChild(0));
        AddWord(text, PS_LPAREN_STR());
        // A custom aggregate has a quantifier as child 1, which moves its arguments to child 2;
        // for other functions the arguments are child 1.
        if (IsKind(function, PS_NT_CUSTOM_AGGR))
        {
            PSParseNode* quantifier = function->GetChild(1);
            if (IsPresent(quantifier))
            {
                AddWordWithSpace(text, quantifier->ToString());
            }
            AddWord(text, GenerateParameterList(function->GetChild(2)->GetAsNonTerminalParseNode()));
        }
        else
        {
            PSParseNode* arguments = function->GetChild(1);
            if (IsPresent(arguments))
            {
                AddWord(text, GenerateParameterList(arguments->GetAsNonTerminalParseNode()));
            }
        }
        AddWord(text, PS_RPAREN_STR());
        return text;
    }

    // A type name given as a plain word is written without quotes, since "INTEGER" in quotes would
    // be an identifier and not the type. A delimited name and other nodes take the normal way
    // through the visitor and keep their quoting.
    kolvo_wstring PSSql92Generator::GenerateTypeWord(PSParseNode* in_node)
    {
        PSIdentifierParseNode* identifier = AsIdentifier(in_node);
        if ((nullptr != identifier) && !identifier->IsQuoted())
        {
            return identifier->ToString();
        }
        return GenerateChild(in_node);
    }

    // Builds CAST and CONVERT, which differ in how the type follows the value. The argument list
    // holds the value, the type and then the type's attributes. Value 1, type DECIMAL and
    // attributes 10 and 2 give CAST(1 AS DECIMAL(10, 2)).
    kolvo_wstring PSSql92Generator::ProcessTypeConversion(
        PSNonTerminalParseNode* in_node, const kolvo_wstring& in_name, bool in_isCast)
    {
        PSParseNode* function = in_node->GetChild(0);
        if (function->GetChild(0)->ToString() != in_name)
        {
            SE_THROW_INVALID_ARG();
        }
        PSParseNode* arguments = function->GetChild(1);
        // The value and the type are required; the attributes from index 2 on are optional.
        if (!IsKind(arguments, PS_NT_PARAMETER_LIST) || (arguments->GetChildCount() < 2))
        {
            SE_THROW_INVALID_PT();
        }
        kolvo_wstring text(in_name);
        AddWord(text, PS_LPAREN_STR());
        AddWord(text, GenerateChild(arguments->GetChild(0)));
        if (in_isCast)
        {
            // CAST joins value and type with AS, while CONVERT below separates them with a comma.
            AddWord(text, PS_SPACE_STR());
            AddWordWithSpace(text, PS_AS_STR());
            AddWord(text, GenerateTypeWord(arguments->GetChild(1)));
        }
        else
        {
            AddWordWithSpace(text, PS_COMMA_STR());
            AddWord(text, GenerateChild(arguments->GetChild(1)));
        }
        // Length, precision and scale; a word as written, any other
        // attribute as a literal of its own, never its bare stored text.
        bool first = true;
        for (size_t i = 2; i < arguments->GetChildCount(); ++i)
        {
            PSParseNode* attribute = arguments->GetChild(i);
            if (!IsPresent(attribute))
            {
                // An absent attribute is skipped without a comma, so a length given alone is
                // written as (10).
                continue;
            }
            // The parenthesis is opened by the first attribute that is present, so a type without
            // attributes does not get an empty pair.
            if (first)
            {
                AddWord(text, PS_LPAREN_STR());
            }
            else
            {
                AddWordWithSpace(text, PS_COMMA_STR());
            }
            first = false;
            AddWord(text, GenerateTypeWord(attribute));
        }
        // The flag is cleared once an attribute has been written, so the pair is closed exactly
        // when it was opened. The next parenthesis closes the call itself.
        if (!first)
        {
            AddWord(text, PS_RPAREN_STR());
        }
        AddWord(text, PS_RPAREN_STR());
        return text;
    }

    kolvo_wstring PSSql92Generator::GenerateCastScalarFn(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SCALAR_OR_AGGR_FN);
        return ProcessTypeConversion(in_node, PS_SF_CAST_STR(), true);
    }

    kolvo_wstring PSSql92Generator::GenerateConvertScalarFn(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SCALAR_OR_AGGR_FN);
        return ProcessTypeConversion(in_node, PS_SF_CONVERT_STR(), false);
    }

    // Writes the field and the source with FROM between them, as in EXTRACT (YEAR FROM a), where
    // an ordinary call would put a comma.
    kolvo_wstring PSSql92Generator::GenerateExtractScalarFn(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SCALAR_OR_AGGR_FN);
        PSParseNode* function = in_node->GetChild(0);
        if (function->GetChild(0)->ToString() != PS_SF_EXTRACT_STR())
        {
            SE_THROW_INVALID_ARG();
        }
        PSParseNode* arguments = function->GetChild(1);
        // Exactly two arguments are accepted, since FROM has one field before it and one source
        // after it.
        if (!IsKind(arguments, PS_NT_PARAMETER_LIST) || (2 != arguments->GetChildCount()))
        {
            SE_THROW_INVALID_PT();
        }
        kolvo_wstring text;
        AddWordWithSpace(text, PS_SF_EXTRACT_STR());
        AddWord(text, PS_LPAREN_STR());
        AddWordWithSpace(text, GenerateChild(arguments->GetChild(0)));
        AddWordWithSpace(text, PS_FROM_STR());
        AddWord(text, GenerateChild(arguments->GetChild(1)));
        AddWord(text, PS_RPAREN_STR());
        return text;
    }

    // ------------------------------------------------------------ procedure calls

    kolvo_wstring PSSql92Generator::GenerateProcedureCall(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_PROCEDURE_CALL);
        kolvo_wstring text(PS_LBRACE_STR());
        // Child 0 is a mark that the call returns a value. Its presence adds the return marker
        // before the call keyword; its own text is not used.
        if (IsPresent(in_node->GetChild(0)))
        {
            AddWordWithSpace(text, PS_RETURNVAL_STR());
        }
        AddWordWithSpace(text, PS_PROCEDURECALL_STR());
        PSParseNode* procedure = in_node->GetChild(1);
        AddWordWithSpace(text, GenerateProcedureName(procedure->GetChild(0)->GetAsNonTerminalParseNode()));
        PSParseNode* arguments = procedure->GetChild(1);
        // A procedure called without an argument list is written without parentheses, while an
        // empty list gives ().
        if (IsPresent(arguments))
        {
            AddWordWithSpace(text, GenerateProcedureParamList(arguments->GetAsNonTerminalParseNode()));
        }
        AddWord(text, PS_RBRACE_STR());
        return text;
    }

    kolvo_wstring PSSql92Generator::GenerateProcedureName(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_PROCEDURE_NAME);
        return ProcessQualifiedName(in_node);
    }

    kolvo_wstring PSSql92Generator::GenerateProcedureParamList(PSNonTerminalParseNode* in_node)
    {
        // A left-out argument in the list reaches VisitParameterParseNode, which refuses the whole
        // statement.
        return Parenthesised(ProcessList(in_node));
    }

    // ------------------------------------------------------------ operators

    kolvo_wstring PSSql92Generator::GenerateUnaryMinus(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_UNARY_MINUS_SIGN);
        // Generated first because its text decides whether parentheses are needed. A binary
        // operation already starts with a parenthesis and takes the short way below.
        const kolvo_wstring operand = GenerateChild(in_node->GetChild(0));
        // Two minus signs in a row begin a comment: -(-a) keeps its
        // parentheses.
        if (operand.StartsWith(PS_MINUS_STR()))
        {
            return PS_MINUS_STR() + Parenthesised(operand);
        }
        return PS_MINUS_STR() + operand;
    }

    kolvo_wstring PSSql92Generator::GenerateUnaryPlus(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_UNARY_PLUS_SIGN);
        // Two plus signs in a row have no special meaning in SQL, so the operand needs no test
        // like the one for minus.
        return PS_PLUS_STR() + GenerateChild(in_node->GetChild(0));
    }

    // ------------------------------------------------------------ literals

    kolvo_wstring PSSql92Generator::GenerateArithmeticLiteral(PSLiteralParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        const PSLiteralType type = in_node->GetLiteralType();
        if ((PS_LT_APPROX_NUM != type) && (PS_LT_DECIMAL != type) && (PS_LT_UNSIGNED_INT != type))
        {
            SE_THROW_INVALID_ARG();
        }
        // Written exactly as stored, so the number keeps its digits and exponent and is not
        // rounded by a conversion.
        return in_node->ToString();
    }

    kolvo_wstring PSSql92Generator::GenerateCharacterLiteral(PSLiteralParseNode* in_node)
    {
        if ((nullptr == in_node) || (PS_LT_CHAR_STRING != in_node->GetLiteralType()))
        {
            SE_THROW_INVALID_ARG();
        }
        // The stored text must still have its outer apostrophes, as QuoteStringLiteral refuses it
        // otherwise.
        return QuoteStringLiteral(in_node->ToString());
    }

    kolvo_wstring PSSql92Generator::GenerateDataTypeLiteral(PSLiteralParseNode* in_node)
    {
        if ((nullptr == in_node) || (PS_LT_DATA_TYPE != in_node->GetLiteralType()))
        {
            SE_THROW_INVALID_ARG();
        }
        // A type name is a keyword here and gets neither apostrophes nor double quotes.
        return in_node->ToString();
    }

    kolvo_wstring PSSql92Generator::GenerateNullLiteral(PSLiteralParseNode* in_node)
    {
        if ((nullptr == in_node) || (PS_LT_NULL != in_node->GetLiteralType()))
        {
            SE_THROW_INVALID_ARG();
        }
        // The keyword is fixed, so the node's own text is not consulted.
        return PS_NULL_STR();
    }

    kolvo_wstring PSSql92Generator::ProcessDateTimeLiteral(PSNonTerminalParseNode* in_node, const kolvo_wstring& in_word)
    {
        // The value with its apostrophes doubled like any string: written
        // back bare, a correctly escaped value would end the literal early.
        kolvo_wstring text;
        AddWordWithSpace(text, in_word);
        // The value is child 0 and is stored like a string literal, with its outer apostrophes.
        // The result has the form DATE '2001-02-03'.
        AddWord(text, QuoteStringLiteral(in_node->GetChild(0)->ToString()));
        return text;
    }

    // Puts together the value, the leading field with its precision and, for a range, the trailing
    // field. With precisions 2 and 6, DAY TO SECOND ends in DAY(2) TO SECOND(6), and a lone SECOND
    // ends in SECOND(2, 6).
    kolvo_wstring PSSql92Generator::GenerateIntervalLiteral(PSIntervalLiteralParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        const PSLiteralType type = in_node->GetLiteralType();
        // The range check also protects the table access below, where the type becomes an index.
        if ((type < PS_LT_INTERVAL_YEAR) || (type > PS_LT_INTERVAL_SECOND))
        {
            SE_THROW_INVALID_OPR("GenerateIntervalLiteral");
        }
        const IntervalFields& fields = s_intervalFields[type - PS_LT_INTERVAL_YEAR];
        const kolvo_wstring leading = Precision(in_node->GetLeadingFieldPrecision());
        const kolvo_wstring fractional = Precision(in_node->GetFractionalSecondsPrecision());

        kolvo_wstring text(SEUtf8("INTERVAL '"));
        // Unlike a string literal, the stored value has no outer apostrophes: the opening one is
        // part of the text above and the closing one is added next.
        AddWord(text, DoubleApostrophes(in_node->ToString()));
        AddWord(text, PS_SINGLEQUOTE_STR());
        AddWord(text, PS_SPACE_STR());
        AddWord(text, fields.m_leading());
        AddWord(text, PS_LPAREN_STR());
        AddWord(text, leading);
        // A lone SECOND is its own leading field and has no trailing one, so the fractional
        // precision joins the leading precision in one pair of parentheses.
        if (PS_LT_INTERVAL_SECOND == type)
        {
            AddWordWithSpace(text, PS_COMMA_STR());
            AddWord(text, fractional);
        }
        AddWord(text, PS_RPAREN_STR());
        // Single fields have no accessor in this position, so the pointer must be tested before it
        // is called.
        if (nullptr != fields.m_trailing)
        {
            AddWord(text, PS_SPACE_STR());
            AddWordWithSpace(text, PS_TO_STR());
            AddWord(text, fields.m_trailing());
            // True for the ranges that end in SECOND; the other trailing fields have no fraction
            // and take no precision.
            if (fields.m_trailingPrecision)
            {
                AddWord(text, PS_LPAREN_STR());
                AddWord(text, fractional);
                AddWord(text, PS_RPAREN_STR());
            }
        }
        return text;
    }

    // ------------------------------------------------------------ conditional expressions

    kolvo_wstring PSSql92Generator::GenerateCoalesce(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_COALESCE);
        PSParseNode* list = in_node->GetChild(0);
        // The list is a node of its own below COALESCE. It is checked for its exact kind because
        // ProcessList would accept other lists as well.
        SE_REQUIRE_KIND(list, PS_NT_COALESCE_LIST);
        return PS_COALESCE_STR() + Parenthesised(ProcessList(list->GetAsNonTerminalParseNode()));
    }

    // Writes the two children as the arguments of an ordinary call, NULLIF(a, b).
    kolvo_wstring PSSql92Generator::GenerateNullIf(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_NULLIF);
        kolvo_wstring text(PS_NULLIF_STR());
        AddWord(text, PS_LPAREN_STR());
        AddWord(text, GenerateChild(in_node->GetChild(0)));
        AddWordWithSpace(text, PS_COMMA_STR());
        AddWord(text, GenerateChild(in_node->GetChild(1)));
        AddWord(text, PS_RPAREN_STR());
        return text;
    }

    // SQL-92 has no IF function, so IF(c, a, b) is written as CASE WHEN c THEN a ELSE b END. The
    // children are the condition and the two results, in that order.
    kolvo_wstring PSSql92Generator::GenerateIf(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_IF);
        kolvo_wstring text;
        AddWordWithSpace(text, PS_CASE_STR());
        AddWordWithSpace(text, PS_WHEN_STR());
        AddWordWithSpace(text, GenerateChild(in_node->GetChild(0)));
        AddWordWithSpace(text, PS_THEN_STR());
        AddWordWithSpace(text, GenerateChild(in_node->GetChild(1)));
        AddWordWithSpace(text, PS_ELSE_STR());
        AddWordWithSpace(text, GenerateChild(in_node->GetChild(2)));
        AddWord(text, PS_END_STR());
        return text;
    }

    // Writes what both forms of CASE share, from the first WHEN to END. The caller writes CASE,
    // and for the simple form the compared value, before it. The two types passed in keep clauses
    // of one form out of the other.
    kolvo_wstring PSSql92Generator::ProcessCaseBody(
        PSParseNode* in_list, PSNonTerminalType in_listType, PSNonTerminalType in_clauseType, PSParseNode* in_else)
    {
        // A CASE without a WHEN clause is not valid SQL, so an empty list is refused.
        if (!IsKind(in_list, in_listType) || (0 == in_list->GetChildCount()))
        {
            SE_THROW_INVALID_ARG();
        }
        kolvo_wstring text;
        for (size_t i = 0; i < in_list->GetChildCount(); ++i)
        {
            PSParseNode* clause = in_list->GetChild(i);
            if (!IsKind(clause, in_clauseType))
            {
                SE_THROW_INVALID_ARG();
            }
            AddWordWithSpace(text, PS_WHEN_STR());
            // Child 0 is the condition, or the value to compare with in the simple form, and child
            // 1 is the result.
            AddWordWithSpace(text, GenerateChild(clause->GetChild(0)));
            AddWordWithSpace(text, PS_THEN_STR());
            AddWordWithSpace(text, GenerateChild(clause->GetChild(1)));
        }
        // ELSE is optional, but when the part is present it must be an ELSE clause, whose only
        // child read here is the result.
        if (IsPresent(in_else))
        {
            if (!IsKind(in_else, PS_NT_ELSE_CLAUSE))
            {
                SE_THROW_INVALID_ARG();
            }
            AddWordWithSpace(text, PS_ELSE_STR());
            AddWordWithSpace(text, GenerateChild(in_else->GetChild(0)));
        }
        AddWord(text, PS_END_STR());
        return text;
    }

    kolvo_wstring PSSql92Generator::GenerateSearchedCase(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SEARCHED_CASE);
        kolvo_wstring text;
        AddWordWithSpace(text, PS_CASE_STR());
        // The searched form has no compared value, so the clause list is child 0 and ELSE is child
        // 1.
        AddWord(text, ProcessCaseBody(in_node->GetChild(0), PS_NT_SEARCHED_WHEN_CLAUSE_LIST, PS_NT_SEARCHED_WHEN_CLAUSE,
                                      in_node->GetChild(1)));
        return text;
    }

    kolvo_wstring PSSql92Generator::GenerateSimpleCase(PSNonTerminalParseNode* in_node)
    {
        SE_REQUIRE_KIND(in_node, PS_NT_SIMPLE_CASE);
        kolvo_wstring text;
        AddWordWithSpace(text, PS_CASE_STR());
        // The value compared with the WHEN values comes first, which moves the clause list to
        // child 1 and ELSE to child 2. The result reads CASE a WHEN 1 THEN b ELSE c END.
        AddWordWithSpace(text, GenerateChild(in_node->GetChild(0)));
        AddWord(text, ProcessCaseBody(in_node->GetChild(1), PS_NT_SIMPLE_WHEN_CLAUSE_LIST, PS_NT_SIMPLE_WHEN_CLAUSE,
                                      in_node->GetChild(2)));
        return text;
    }
}
}
