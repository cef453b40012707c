/*
 * Turns one node into SQL text by calling the generator operation for its kind and storing the
 * result. The generator and this class call each other: an operation sends nested nodes back
 * through these Visit methods, so the stored text changes many times before the outermost visit
 * stores the whole. Inner nodes find their operation through a switch for three special kinds and
 * a table for the others, while leaf nodes are written by a generator operation or from their
 * stored text. A node that has no text to write raises an error.
 */
#include "sqlengine/generator/PSParseTreeSqlVisitor.h"

#include "sqlengine/PSSqlSyntax.h"
#include "sqlengine/errors/SEErrorHelpers.h"
#include "sqlengine/errors/SESqlErrorException.h"
#include "sqlengine/generator/PSSql92Generator.h"
#include "sqlengine/parsetree/PSFlagParseNode.h"
#include "sqlengine/parsetree/PSIdentifierParseNode.h"
#include "sqlengine/parsetree/PSIntervalDataTypeParseNode.h"
#include "sqlengine/parsetree/PSIntervalLiteralParseNode.h"
#include "sqlengine/parsetree/PSLiteralParseNode.h"
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "sqlengine/parsetree/PSNullParseNode.h"
#include "sqlengine/parsetree/PSParameterParseNode.h"
#include "sqlengine/parsetree/PSScalarOrAggrFnParseNode.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("sqlengine/generator/PSParseTreeSqlVisitor");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        // An operation must have exactly this signature to stand in the table; GenerateSortedQuery
        // takes a second argument and so cannot.
        typedef kolvo_wstring (PSSql92Generator::*GenerateOperation)(PSNonTerminalParseNode*);

        // Pairs a node kind with the operation that writes it. Supporting a new kind in nested
        // positions takes one more row, as long as the operation needs nothing but the node.
        struct Dispatch
        {
            PSNonTerminalType m_type;
            GenerateOperation m_operation;
        };

        // The inner-node kinds that the visitor writes by one generator
        // operation each. Select statements, ordered subqueries and function
        // calls are handled apart; every other kind is refused (the clause
        // and list kinds are reached only through their clause operations).
        const Dispatch s_dispatch[] = {
            {PS_NT_AND, &PSSql92Generator::GenerateAnd},
            {PS_NT_AVG, &PSSql92Generator::GenerateAvg},
            {PS_NT_BETWEEN, &PSSql92Generator::GenerateBetweenPredicate},
            {PS_NT_BINARY_MINUS_SIGN, &PSSql92Generator::GenerateBinaryMinus},
            {PS_NT_BINARY_PLUS_SIGN, &PSSql92Generator::GenerateBinaryPlus},
            {PS_NT_COALESCE, &PSSql92Generator::GenerateCoalesce},
            {PS_NT_COLUMN_REFERENCE, &PSSql92Generator::GenerateColumnReference},
            {PS_NT_CONCAT_SIGN, &PSSql92Generator::GenerateConcat},
            {PS_NT_COUNT, &PSSql92Generator::GenerateCount},
            {PS_NT_CROSS_JOIN, &PSSql92Generator::GenerateCrossJoin},
            {PS_NT_DATE_LITERAL, &PSSql92Generator::GenerateDateLiteral},
            {PS_NT_DERIVED_COLUMN, &PSSql92Generator::GenerateDerivedColumn},
            {PS_NT_DIVISION_SIGN, &PSSql92Generator::GenerateDivision},
            {PS_NT_EQUALS_OP, &PSSql92Generator::GenerateEqualsOp},
            {PS_NT_EXCEPT, &PSSql92Generator::GenerateExcept},
            {PS_NT_EXCEPT_ALL, &PSSql92Generator::GenerateExceptAll},
            {PS_NT_EXISTS, &PSSql92Generator::GenerateExistsPredicate},
            {PS_NT_FULL_OUTER_JOIN, &PSSql92Generator::GenerateFullOuterJoin},
            {PS_NT_GREATER_THAN_OP, &PSSql92Generator::GenerateGreaterThanOp},
            {PS_NT_GREATER_THAN_OR_EQUALS_OP, &PSSql92Generator::GenerateGreaterThanOrEqualsOp},
            {PS_NT_GROUPBY_EXPRESSION_LIST, &PSSql92Generator::GenerateGroupingColumnList},
            {PS_NT_IF, &PSSql92Generator::GenerateIf},
            {PS_NT_IN, &PSSql92Generator::GenerateInPredicate},
            {PS_NT_INNER_JOIN, &PSSql92Generator::GenerateInnerJoin},
            {PS_NT_LEFT_OUTER_JOIN, &PSSql92Generator::GenerateLeftOuterJoin},
            {PS_NT_LESS_THAN_OP, &PSSql92Generator::GenerateLessThanOp},
            {PS_NT_LESS_THAN_OR_EQUALS_OP, &PSSql92Generator::GenerateLessThanOrEqualsOp},
            {PS_NT_LIKE, &PSSql92Generator::GenerateLikePredicate},
            {PS_NT_MAX, &PSSql92Generator::GenerateMax},
            {PS_NT_MIN, &PSSql92Generator::GenerateMin},
            {PS_NT_MULTIPLICATION_SIGN, &PSSql92Generator::GenerateMultiplication},
            {PS_NT_NOT, &PSSql92Generator::GenerateNot},
            {PS_NT_NOT_EQUALS_OP, &PSSql92Generator::GenerateNotEqualsOp},
            {PS_NT_NULL, &PSSql92Generator::GenerateNullPredicate},
            {PS_NT_NULLIF, &PSSql92Generator::GenerateNullIf},
            {PS_NT_OR, &PSSql92Generator::GenerateOr},
            {PS_NT_OUTER_JOIN_VT, &PSSql92Generator::GenerateOuterJoinEscapeSequence},
            {PS_NT_PROCEDURE_CALL, &PSSql92Generator::GenerateProcedureCall},
            {PS_NT_QUANTIFIED_COMPARISON_PREDICATE, &PSSql92Generator::GenerateQuantifiedComparisonPredicate},
            {PS_NT_RIGHT_OUTER_JOIN, &PSSql92Generator::GenerateRightOuterJoin},
            {PS_NT_ROW_VALUE_LIST, &PSSql92Generator::GenerateRowValueConstructor},
            {PS_NT_SEARCHED_CASE, &PSSql92Generator::GenerateSearchedCase},
            {PS_NT_SET_QUANTIFIER_OPT, &PSSql92Generator::GenerateSetQuantifier},
            {PS_NT_SIMPLE_CASE, &PSSql92Generator::GenerateSimpleCase},
            {PS_NT_SORT_SPECIFICATION, &PSSql92Generator::GenerateSortSpecification},
            {PS_NT_SORT_SPECIFICATION_LIST, &PSSql92Generator::GenerateSortSpecificationList},
            {PS_NT_STDDEV, &PSSql92Generator::GenerateStdDev},
            {PS_NT_STDDEV_POP, &PSSql92Generator::GenerateStdDevPop},
            {PS_NT_SUM, &PSSql92Generator::GenerateSum},
            {PS_NT_TABLE_NAME, &PSSql92Generator::GenerateTableName},
            {PS_NT_TABLE_REFERENCE, &PSSql92Generator::GenerateTableReference},
            {PS_NT_TIME_LITERAL, &PSSql92Generator::GenerateTimeLiteral},
            {PS_NT_TIMESTAMP_LITERAL, &PSSql92Generator::GenerateTimestampLiteral},
            {PS_NT_UNARY_MINUS_SIGN, &PSSql92Generator::GenerateUnaryMinus},
            {PS_NT_UNARY_PLUS_SIGN, &PSSql92Generator::GenerateUnaryPlus},
            {PS_NT_UNION, &PSSql92Generator::GenerateUnion},
            {PS_NT_UNION_ALL, &PSSql92Generator::GenerateUnionAll},
            {PS_NT_VALUE_LIST, &PSSql92Generator::GenerateValueList},
            {PS_NT_VAR, &PSSql92Generator::GenerateVariance},
            {PS_NT_VAR_POP, &PSSql92Generator::GenerateVariancePop},
        };

        // Searches the table from the top, so the row order has no meaning, but a second row for
        // the same kind would not be reached.
        GenerateOperation FindOperation(PSNonTerminalType in_type)
        {
            for (const Dispatch& entry : s_dispatch)
            {
                if (entry.m_type == in_type)
                {
                    return entry.m_operation;
                }
            }
            // Null tells VisitNonTerminalParseNode that the kind may not be written at this place,
            // which it reports as an invalid argument.
            return nullptr;
        }
    }

    // The check runs once here, so the Visit methods use m_generator without testing it. The
    // generator passes itself in from its own constructor, where just the pointer is stored.
    PSParseTreeSqlVisitor::PSParseTreeSqlVisitor(PSSql92Generator* in_generator) : m_generator(in_generator)
    {
        if (nullptr == in_generator)
        {
            SE_THROW_INVALID_ARG();
        }
    }

    // Looks at the special kinds first and then at the table. The node's text replaces whatever
    // the previous visit left behind.
    void PSParseTreeSqlVisitor::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        const PSNonTerminalType type = in_node->GetNonTerminalType();
        switch (type)
        {
            // The operation depends on the function's name as well as the kind, because CAST,
            // CONVERT and EXTRACT have their own argument syntax; GenerateFunctionCall makes that
            // choice.
            case PS_NT_SCALAR_OR_AGGR_FN:
                m_sqlString = m_generator->GenerateFunctionCall(in_node);
                return;
            // A SELECT met during a visit is nested in something else and gets parentheses. The
            // outermost one is written bare by GenerateSqlStatement, which does not come through
            // here.
            case PS_NT_SELECT_STATEMENT:
                m_sqlString = m_generator->GenerateSubQuery(in_node);
                return;
            // True asks for the parentheses that a nested query with ORDER BY needs.
            case PS_NT_SORTED_SELECT_STATEMENT:
                m_sqlString = m_generator->GenerateSortedQuery(in_node, true);
                return;
            default:
                break;
        }
        const GenerateOperation operation = FindOperation(type);
        if (nullptr == operation)
        {
            SE_THROW_INVALID_ARG();
        }
        // The call re-enters this visitor for the children, and each of them overwrites
        // m_sqlString. The assignment happens after the operation has returned, so the parent's
        // complete text is what remains.
        m_sqlString = (m_generator->*operation)(in_node);
    }

    // Raises an error in both cases. Optional parts are tested by the generator with IsPresent
    // before it visits them, so arriving here means that a required part is absent.
    void PSParseTreeSqlVisitor::VisitNullParseNode(PSNullParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        // An absent element where one is required.
        SE_THROW_INVALID_OPR("VisitNullParseNode");
    }

    void PSParseTreeSqlVisitor::VisitFlagParseNode(PSFlagParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        // A flag is a keyword or sign, so its own text goes out without quoting.
        m_sqlString = in_node->ToString();
    }

    // The generator adds the double quotes, whether or not the name was delimited in the
    // statement.
    void PSParseTreeSqlVisitor::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        m_sqlString = m_generator->GenerateIdentifier(in_node);
    }

    void PSParseTreeSqlVisitor::VisitParameterParseNode(PSParameterParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        // An argument left out of a procedure call ({call p(1,)}) has no text
        // of its own; a marker written for it would be one the application
        // never bound, so such a statement is sent as the application wrote it.
        if (in_node->IsDefaultValue())
        {
            KOLVO_THROW(SESqlErrorException(SESqlError(SE_ERR_FEATURE_NOT_SUPPORTED)));
        }
        // The marker carries no name or number, so parameters are matched by position and must be
        // written in the order they had in the statement.
        m_sqlString = PS_PARAMETER_STR();
    }

    // Chooses by literal type, since strings must be quoted again while numbers and type words are
    // written as stored. Interval literals have their own node class and Visit method, and date
    // and time literals arrive as inner nodes.
    void PSParseTreeSqlVisitor::VisitLiteralParseNode(PSLiteralParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        switch (in_node->GetLiteralType())
        {
            // The three numeric types share one operation because their stored text is already
            // valid SQL.
            case PS_LT_APPROX_NUM:
            case PS_LT_DECIMAL:
            case PS_LT_UNSIGNED_INT:
                m_sqlString = m_generator->GenerateArithmeticLiteral(in_node);
                return;
            case PS_LT_CHAR_STRING:
                m_sqlString = m_generator->GenerateCharacterLiteral(in_node);
                return;
            case PS_LT_DATA_TYPE:
                m_sqlString = m_generator->GenerateDataTypeLiteral(in_node);
                return;
            case PS_LT_NULL:
                m_sqlString = m_generator->GenerateNullLiteral(in_node);
                return;
            default:
                SE_THROW_INVALID_ARG();
        }
    }

    // Kept apart from the other literals because its text is put together from a value, field
    // words and precisions.
    void PSParseTreeSqlVisitor::VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        m_sqlString = m_generator->GenerateIntervalLiteral(in_node);
    }

    void PSParseTreeSqlVisitor::VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        // The node's own text is the complete type, so nothing has to be added.
        m_sqlString = in_node->ToString();
    }

    void PSParseTreeSqlVisitor::VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        // A delimited name is written as an identifier, so that no name can
        // end the call early; the keyword functions and plain words as stored.
        if (in_node->IsQuoted())
        {
            // A temporary node on the stack is enough, as GenerateIdentifier returns the text by
            // value. A function named a"b is written as "a""b".
            PSIdentifierParseNode name(in_node->ToString(), true);
            m_sqlString = m_generator->GenerateIdentifier(&name);
        }
        else
        {
            m_sqlString = in_node->ToString();
        }
    }

    kolvo_wstring PSParseTreeSqlVisitor::GetString()
    {
        // Returned by value, so the caller's text survives the next visit.
        return m_sqlString;
    }
}
}
