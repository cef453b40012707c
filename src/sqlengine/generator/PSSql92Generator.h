// Writes a parse tree back as one line of SQL-92 text: keywords in upper
// case, words joined by single blanks, every identifier double-quoted, every
// binary arithmetic operation in parentheses. One virtual operation per
// construct; the text of a child always comes through the generator's visitor,
// so a subclass that overrides one operation changes that construct wherever
// it occurs. Trees that cannot be written raise; nothing is caught here.
//
// The generator recurses once per level of the tree, so it refuses a tree
// nested deeper than MAX_NESTING ("FeatureNotSupported") before it could run
// out of stack on a small thread. A left-nested chain of one operator (OR,
// AND, +, *, ||, UNION [ALL] or EXCEPT [ALL]: a OR b OR c) is one level
// however long, written flat in one pair of parentheses; SQL evaluates such a
// chain from left to right.
#ifndef KOLVO_SQLENGINE_PSSQL92GENERATOR_H
#define KOLVO_SQLENGINE_PSSQL92GENERATOR_H

#include "sqlengine/generator/ISqlGenerator.h"
#include "sqlengine/parsetree/PSParseNodeTypes.h"

#include <cstddef>

namespace Kolvo
{
namespace SQLEngine
{
    class PSIdentifierParseNode;
    class PSIntervalLiteralParseNode;
    class PSLiteralParseNode;
    class PSNonTerminalParseNode;
    class PSParseTreeSqlVisitor;

    class PSSql92Generator : public ISqlGenerator
    {
    public:
        // in_useLimitClause: a select limit is written as a trailing LIMIT
        // clause instead of TOP after SELECT. in_storedFlag is kept only.
        PSSql92Generator(bool in_storedFlag, bool in_useLimitClause);
        ~PSSql92Generator() override;

        PSSql92Generator(const PSSql92Generator&) = delete;
        PSSql92Generator& operator=(const PSSql92Generator&) = delete;

        // Frame and queries.
        Kolvo::Support::kolvo_wstring GenerateSqlStatement() override;
        void SetRootNode(PSRootParseNode* in_rootNode) override;
        Kolvo::Support::kolvo_wstring GenerateSqlFragment(PSParseNode* in_node) override;
        virtual Kolvo::Support::kolvo_wstring GenerateSqlStatement(PSParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateSelectStmt(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateSelectLimit(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateSelectList(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateTableRefList(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateWhereClause(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateGroupByClause(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateHavingClause(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateOrderByClause(PSNonTerminalParseNode* in_node);

        // Predicates, joins, set operations and set functions.
        virtual Kolvo::Support::kolvo_wstring GenerateEqualsOp(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateNotEqualsOp(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateGreaterThanOp(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateGreaterThanOrEqualsOp(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateLessThanOp(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateLessThanOrEqualsOp(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateNot(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateBetweenPredicate(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateExistsPredicate(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateInPredicate(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateLikePredicate(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateNullPredicate(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateQuantifiedComparisonPredicate(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateValueList(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateAnd(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateOr(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateCrossJoin(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateFullOuterJoin(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateInnerJoin(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateLeftOuterJoin(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateRightOuterJoin(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateOuterJoinEscapeSequence(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateExcept(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateExceptAll(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateUnion(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateUnionAll(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateAvg(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateCount(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateMax(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateMin(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateStdDev(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateStdDevPop(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateSum(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateVariance(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateVariancePop(PSNonTerminalParseNode* in_node);

        // Names, references, lists and calls.
        virtual Kolvo::Support::kolvo_wstring GenerateColumnReference(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateDerivedColumn(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateTableReference(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateTableName(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateSortSpecificationList(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateSortSpecification(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateGroupingColumnList(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateScalarFn(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateCastScalarFn(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateConvertScalarFn(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateExtractScalarFn(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateParameterList(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateRowValueConstructor(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateSetQuantifier(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateProcedureCall(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateProcedureName(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateProcedureParamList(PSNonTerminalParseNode* in_node);

        // Operators, literals and conditional expressions.
        virtual Kolvo::Support::kolvo_wstring GenerateBinaryMinus(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateBinaryPlus(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateConcat(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateDivision(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateMultiplication(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateUnaryMinus(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateUnaryPlus(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateIdentifier(PSIdentifierParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateArithmeticLiteral(PSLiteralParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateCharacterLiteral(PSLiteralParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateCoalesce(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateDataTypeLiteral(PSLiteralParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateDateLiteral(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateIf(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateIntervalLiteral(PSIntervalLiteralParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateNullIf(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateNullLiteral(PSLiteralParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateTimeLiteral(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateTimestampLiteral(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateSearchedCase(PSNonTerminalParseNode* in_node);
        virtual Kolvo::Support::kolvo_wstring GenerateSimpleCase(PSNonTerminalParseNode* in_node);

        // The deepest nesting of child texts written; beyond it the
        // generator refuses the tree.
        static const size_t MAX_NESTING = 100;

        // Writes a character-string token as a literal: the stored text keeps
        // its enclosing apostrophes with the inner ones single (as the scanner
        // left them); the result has every inner apostrophe doubled again.
        // Invalid argument for a text that is not enclosed in apostrophes.
        static Kolvo::Support::kolvo_wstring QuoteStringLiteral(const Kolvo::Support::kolvo_wstring& in_storedText);

    protected:
        // The text of a child, through the visitor.
        Kolvo::Support::kolvo_wstring GenerateChild(PSParseNode* in_child);

        // The items' texts separated by "," and a blank; the null string for
        // a list without items.
        Kolvo::Support::kolvo_wstring ProcessList(PSNonTerminalParseNode* in_node);
        Kolvo::Support::kolvo_wstring ProcessBinary(
            PSNonTerminalParseNode* in_node, const Kolvo::Support::kolvo_wstring& in_operator);

        // A binary operation and every operation of its kind nested as its
        // left operand, as one flat list in parentheses.
        Kolvo::Support::kolvo_wstring ProcessChain(
            PSNonTerminalParseNode* in_node, const Kolvo::Support::kolvo_wstring& in_operator);
        Kolvo::Support::kolvo_wstring ProcessUnary(
            PSNonTerminalParseNode* in_node, const Kolvo::Support::kolvo_wstring& in_operator);
        Kolvo::Support::kolvo_wstring ProcessQualifiedJoin(PSNonTerminalParseNode* in_node);
        Kolvo::Support::kolvo_wstring ProcessSetFunction(PSNonTerminalParseNode* in_node);
        Kolvo::Support::kolvo_wstring ProcessQualifiedName(PSNonTerminalParseNode* in_node);

        static void AddWord(Kolvo::Support::kolvo_wstring& io_text, const Kolvo::Support::kolvo_wstring& in_word);
        static void AddWordWithSpace(Kolvo::Support::kolvo_wstring& io_text, const Kolvo::Support::kolvo_wstring& in_word);
        static void AddWordWithPeriod(Kolvo::Support::kolvo_wstring& io_text, const Kolvo::Support::kolvo_wstring& in_word);

        bool UsesLimitClause() const { return m_useLimitClause; }

    private:
        friend class PSParseTreeSqlVisitor;

        // A select statement as a parenthesised subquery, and a query with
        // its ORDER BY (with or without parentheses).
        Kolvo::Support::kolvo_wstring GenerateSubQuery(PSNonTerminalParseNode* in_node);
        Kolvo::Support::kolvo_wstring GenerateSortedQuery(PSNonTerminalParseNode* in_node, bool in_parenthesised);

        // A select limit after the rest of the query, when limits trail.
        void AppendTrailingLimit(Kolvo::Support::kolvo_wstring& io_text, PSNonTerminalParseNode* in_query);

        // A function call by its name leaf: CAST, CONVERT, EXTRACT or any other.
        Kolvo::Support::kolvo_wstring GenerateFunctionCall(PSNonTerminalParseNode* in_node);

        // The shared part of CAST and CONVERT: the call up to the target type
        // and the type's attributes.
        Kolvo::Support::kolvo_wstring ProcessTypeConversion(
            PSNonTerminalParseNode* in_node, const Kolvo::Support::kolvo_wstring& in_name, bool in_isCast);

        // A type name or attribute of CAST and CONVERT: a plain word as
        // written, anything else (a delimited name, a literal, a signed
        // number) through the visitor.
        Kolvo::Support::kolvo_wstring GenerateTypeWord(PSParseNode* in_node);

        // The keyword and the text of the node's only child.
        Kolvo::Support::kolvo_wstring ProcessKeywordClause(
            PSNonTerminalParseNode* in_node, const Kolvo::Support::kolvo_wstring& in_keyword);

        // The operand, NOT when the node's flag says so, and the predicate's
        // word, each followed by a blank.
        Kolvo::Support::kolvo_wstring ProcessNegatablePredicate(
            PSNonTerminalParseNode* in_node, const Kolvo::Support::kolvo_wstring& in_word);

        Kolvo::Support::kolvo_wstring ProcessDateTimeLiteral(
            PSNonTerminalParseNode* in_node, const Kolvo::Support::kolvo_wstring& in_word);

        // The WHEN clauses, the ELSE clause when present, and END.
        Kolvo::Support::kolvo_wstring ProcessCaseBody(
            PSParseNode* in_list, PSNonTerminalType in_listType, PSNonTerminalType in_clauseType, PSParseNode* in_else);

        PSRootParseNode* m_rootNode;
        PSParseTreeSqlVisitor* m_visitor;
        bool m_storedFlag;
        bool m_useLimitClause;
        // Child texts being written now, one inside the other.
        size_t m_nesting;
    };
}
}

#endif
