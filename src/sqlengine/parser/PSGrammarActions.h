// The work of the grammar's actions. Every helper that makes a node stops the
// parser (PSParseStop) when the builder had no memory for it.
#ifndef KOLVO_SQLENGINE_PSGRAMMARACTIONS_H
#define KOLVO_SQLENGINE_PSGRAMMARACTIONS_H

#include "sqlengine/parser/PSParseStop.h"
#include "sqlengine/parsetree/PSParseNodeTypes.h"

#include <cstdint>
#include <initializer_list>

namespace Kolvo
{
namespace SQLEngine
{
    class PSParseNode;
    class PSParseTreeBuilder;

    namespace GrammarActions
    {
        // An inner node with the children in order.
        PSParseNode* NT(PSParseTreeBuilder* in_builder, PSNonTerminalType in_type,
                        std::initializer_list<PSParseNode*> in_children);

        // Appends a child to an inner node; answers the inner node.
        PSParseNode* Append(PSParseNode* in_list, PSParseNode* in_child);

        // Appends the non-null children of a list node one by one.
        PSParseNode* AppendChildren(PSParseNode* in_node, PSParseNode* in_list);

        PSParseNode* Ident(PSParseTreeBuilder* in_builder, const char* in_text, bool in_isQuoted);
        PSParseNode* Lit(PSParseTreeBuilder* in_builder, const char* in_text, PSLiteralType in_type);
        PSParseNode* Flag(PSParseTreeBuilder* in_builder, PSNonTerminalType in_type, PSFlagValue in_value);
        PSParseNode* Null(PSParseTreeBuilder* in_builder);
        PSParseNode* Param(PSParseTreeBuilder* in_builder);
        PSParseNode* DefaultParam(PSParseTreeBuilder* in_builder);
        PSParseNode* Fn(PSParseTreeBuilder* in_builder, const char* in_name);

        // The star of a select-list item.
        PSParseNode* Star(PSParseTreeBuilder* in_builder);

        // The IS and NOT flags of BETWEEN, IN, LIKE and IS NULL.
        PSParseNode* Is(PSParseTreeBuilder* in_builder);
        PSParseNode* IsNot(PSParseTreeBuilder* in_builder);

        PSParseNode* IntervalType(PSParseTreeBuilder* in_builder, PSIntervalDataType in_kind,
                                  PSParseNode* in_leading, PSParseNode* in_fractional);
        PSParseNode* IntervalLit(PSParseTreeBuilder* in_builder, PSLiteralType in_type, PSParseNode* in_sign,
                                 PSParseNode* in_string, PSParseNode* in_leading, PSParseNode* in_fractional);

        // EXTRACT's arguments: the field word as written and the source.
        PSParseNode* ExtractParams(PSParseTreeBuilder* in_builder, const char* in_field, PSParseNode* in_source);

        // Name checks of the limit checker, on an identifier node's text.
        void CheckCatalogName(PSParseTreeBuilder* in_builder, PSParseNode* in_name);
        void CheckSchemaName(PSParseTreeBuilder* in_builder, PSParseNode* in_name);
        void CheckTableName(PSParseTreeBuilder* in_builder, PSParseNode* in_name);
        void CheckColumnName(PSParseTreeBuilder* in_builder, PSParseNode* in_name);
        void CheckProcedureName(PSParseTreeBuilder* in_builder, PSParseNode* in_name);

        // Reports "syntax error" at the column and stops the parser.
        [[noreturn]] void SyntaxError(PSParseTreeBuilder* in_builder, int32_t in_column);

        // A LIMIT or TOP value must be an unsigned integer literal or a
        // dynamic parameter; otherwise a syntax error is reported before the
        // value (the column moved back by its length).
        void CheckLimitValue(PSParseTreeBuilder* in_builder, PSParseNode* in_value, int32_t in_column);

        // Turns a LIMIT into the select limit (TOP) of the query it follows;
        // nothing for a null node. The query must be a plain SELECT
        // without a TOP.
        void FoldLimit(PSParseTreeBuilder* in_builder, PSParseNode* in_query, PSParseNode* in_limit,
                       int32_t in_column);

        // A set operation of two operands, each after folding its LIMIT.
        PSParseNode* SetOperation(PSParseTreeBuilder* in_builder, PSNonTerminalType in_type,
                                  PSParseNode* in_left, PSParseNode* in_leftLimit,
                                  PSParseNode* in_right, PSParseNode* in_rightLimit, int32_t in_column);

        // {d '...'}, {t '...'}, {ts '...'} and {guid '...'}.
        PSParseNode* DateTimeEscape(PSParseTreeBuilder* in_builder, const char* in_word, const char* in_string,
                                    int32_t in_column);

        // The words of an escape opener must be Vendor(MicroSoft),Product(ODBC),
        // ignoring case; else the parser stops without a report.
        void CheckVendorWords(const char* in_vendor, const char* in_vendorName,
                              const char* in_product, const char* in_productName);

        // Stops the parser without a report unless the word is the expected
        // one, ignoring case.
        void RequireWord(const char* in_word, const char* in_expected);
    }
}
}

#endif
