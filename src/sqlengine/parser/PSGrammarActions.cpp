/*
 * Builds and checks parse-tree nodes on behalf of the grammar. Nodes come from the
 * PSParseTreeBuilder and pass through Need, so callers get a usable node or a PSParseStop. The
 * checks either hand a name's text to the limit checker or compare words and node types, and stop
 * the parser on a mismatch, in some cases after reporting a column. A LIMIT is parsed as a node of
 * its own and then moved into the SELECT it follows, which for set operations happens before the
 * two operands are joined.
 */
#include "sqlengine/parser/PSGrammarActions.h"

#include "sqlengine/SETextHelpers.h"
#include "sqlengine/errors/SESqlErrorException.h"
#include "sqlengine/parser/PSLimitChecker.h"
#include "sqlengine/parser/PSParseTreeBuilder.h"
#include "sqlengine/parsetree/PSParseNode.h"
#include "support/Trace.h"

#include <cstring>

KOLVO_TRACE_FILE("sqlengine/parser/PSGrammarActions");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
namespace GrammarActions
{
    namespace
    {
        // A node the builder could not make stops the parser.
        PSParseNode* Need(PSParseNode* in_node)
        {
            // Turns the builder's null into an exception, so that no null child gets into the tree
            // through these helpers. Nodes made earlier are not released here.
            if (nullptr == in_node)
            {
                throw PSParseStop();
            }
            return in_node;
        }

        // The length in bytes of a value's text as the statement wrote it:
        // a date, time or timestamp literal counts its string.
        int32_t TextLength(PSParseNode* in_node)
        {
            // Follows first children down to a node that is no longer an inner one with children,
            // such as the literal that DateTimeEscape puts under its date node.
            if ((PS_DT_NONTERMINAL == in_node->GetDataType()) && (in_node->GetChildCount() > 0))
            {
                return TextLength(in_node->GetChild(0));
            }
            // Counts UTF-8 bytes, not characters: 10 gives 2, and a two-byte letter counts twice.
            return static_cast<int32_t>(SEToUtf8(in_node->ToString()).size());
        }

        bool IsLimitValue(PSParseNode* in_node)
        {
            // The data type is tested first, so that only literal nodes are asked for their
            // literal type.
            return (PS_DT_PARAMETER == in_node->GetDataType()) ||
                   ((PS_DT_LITERAL == in_node->GetDataType()) && (PS_LT_UNSIGNED_INT == in_node->GetLiteralType()));
        }
    }

    // A braced list is evaluated from left to right before the call, so nested helpers make the
    // children before this node exists; if one of them stops the parser, no parent is made.
    PSParseNode* NT(PSParseTreeBuilder* in_builder, PSNonTerminalType in_type,
                    std::initializer_list<PSParseNode*> in_children)
    {
        PSParseNode* node = Need(in_builder->BuildNonTerminalNode(in_type));
        for (PSParseNode* child : in_children)
        {
            node->AddChild(child);
        }
        return node;
    }

    PSParseNode* Append(PSParseNode* in_list, PSParseNode* in_child)
    {
        return in_list->AddChild(in_child);
    }

    PSParseNode* AppendChildren(PSParseNode* in_node, PSParseNode* in_list)
    {
        return in_node->AddChildren(in_list);
    }

    PSParseNode* Ident(PSParseTreeBuilder* in_builder, const char* in_text, bool in_isQuoted)
    {
        return Need(in_builder->BuildIdentifierNode(in_text, in_isQuoted));
    }

    PSParseNode* Lit(PSParseTreeBuilder* in_builder, const char* in_text, PSLiteralType in_type)
    {
        return Need(in_builder->BuildLiteralNode(in_text, in_type));
    }

    PSParseNode* Flag(PSParseTreeBuilder* in_builder, PSNonTerminalType in_type, PSFlagValue in_value)
    {
        return Need(in_builder->BuildFlagNode(in_type, in_value));
    }

    PSParseNode* Null(PSParseTreeBuilder* in_builder)
    {
        return Need(in_builder->BuildNullNode());
    }

    PSParseNode* Param(PSParseTreeBuilder* in_builder)
    {
        return Need(in_builder->BuildParameterNode());
    }

    PSParseNode* DefaultParam(PSParseTreeBuilder* in_builder)
    {
        return Need(in_builder->BuildDefaultParameterNode());
    }

    // Whether the name is quoted is worked out by the builder from the text, while Ident leaves
    // that to its caller.
    PSParseNode* Fn(PSParseTreeBuilder* in_builder, const char* in_name)
    {
        return Need(in_builder->BuildScalarOrAggrFnNode(in_name, in_builder->IsQuotedText(in_name)));
    }

    // The star is a flag of the column name type, so code that meets such a node must look at its
    // data type before it reads a name from it.
    PSParseNode* Star(PSParseTreeBuilder* in_builder)
    {
        return Flag(in_builder, PS_NT_COLUMN_NAME, PS_FV_STAR);
    }

    PSParseNode* Is(PSParseTreeBuilder* in_builder)
    {
        return Flag(in_builder, PS_NT_IS_OR_IS_NOT, PS_FV_IS);
    }

    // Has the same node type as Is; only the flag value tells the two apart.
    PSParseNode* IsNot(PSParseTreeBuilder* in_builder)
    {
        return Flag(in_builder, PS_NT_IS_OR_IS_NOT, PS_FV_NOT);
    }

    PSParseNode* IntervalType(PSParseTreeBuilder* in_builder, PSIntervalDataType in_kind,
                              PSParseNode* in_leading, PSParseNode* in_fractional)
    {
        return Need(in_builder->BuildIntervalDataTypeNode(in_kind, in_leading, in_fractional));
    }

    PSParseNode* IntervalLit(PSParseTreeBuilder* in_builder, PSLiteralType in_type, PSParseNode* in_sign,
                             PSParseNode* in_string, PSParseNode* in_leading, PSParseNode* in_fractional)
    {
        return Need(in_builder->BuildIntervalLiteralNode(in_type, in_sign, in_string, in_leading, in_fractional));
    }

    PSParseNode* ExtractParams(PSParseTreeBuilder* in_builder, const char* in_field, PSParseNode* in_source)
    {
        return NT(in_builder, PS_NT_PARAMETER_LIST, {Lit(in_builder, in_field, PS_LT_DATA_TYPE), in_source});
    }

    // This check and the four after it only pass the text on; the limit and what happens to a name
    // that is too long are up to the limit checker.
    void CheckCatalogName(PSParseTreeBuilder* in_builder, PSParseNode* in_name)
    {
        in_builder->GetLimitChecker()->CheckMaxCatalogNameLen(in_name->ToString());
    }

    void CheckSchemaName(PSParseTreeBuilder* in_builder, PSParseNode* in_name)
    {
        in_builder->GetLimitChecker()->CheckMaxSchemaNameLen(in_name->ToString());
    }

    void CheckTableName(PSParseTreeBuilder* in_builder, PSParseNode* in_name)
    {
        in_builder->GetLimitChecker()->CheckMaxTableNameLen(in_name->ToString());
    }

    void CheckColumnName(PSParseTreeBuilder* in_builder, PSParseNode* in_name)
    {
        in_builder->GetLimitChecker()->CheckMaxColumnNameLen(in_name->ToString());
    }

    void CheckProcedureName(PSParseTreeBuilder* in_builder, PSParseNode* in_name)
    {
        in_builder->GetLimitChecker()->CheckMaxProcedureNameLen(in_name->ToString());
    }

    void SyntaxError(PSParseTreeBuilder* in_builder, int32_t in_column)
    {
        // The report comes first, as the exception carries no message or column.
        in_builder->ReportParserError("syntax error", in_column);
        throw PSParseStop();
    }

    void CheckLimitValue(PSParseTreeBuilder* in_builder, PSParseNode* in_value, int32_t in_column)
    {
        if (!IsLimitValue(in_value))
        {
            // The column is taken to be just behind the value: at column 20, a value of 3 bytes is
            // reported at 17.
            SyntaxError(in_builder, in_column - TextLength(in_value));
        }
    }

    void FoldLimit(PSParseTreeBuilder* in_builder, PSParseNode* in_query, PSParseNode* in_limit, int32_t in_column)
    {
        // A null node means that no LIMIT was written; the query then stays as it is, whatever its
        // type.
        if (PS_DT_NULL == in_limit->GetDataType())
        {
            return;
        }
        PSParseNode* value = in_limit->GetChild(0);

        // Only a plain SELECT takes a LIMIT: move the marker before
        // "LIMIT" and its value.
        if ((PS_DT_NONTERMINAL != in_query->GetDataType()) ||
            (PS_NT_SELECT_STATEMENT != in_query->GetNonTerminalType()))
        {
            // The 6 fits the word LIMIT and one blank. With the value 10 and column 30 the error
            // is put at 30 - (2 + 6) = 22.
            SyntaxError(in_builder, in_column - (TextLength(value) + 6));
        }

        // Child 1 of a SELECT statement is the place of its TOP, a null node when there is none.
        // It may be read only after the type check above, since other nodes need not keep a TOP
        // there.
        PSParseNode* oldLimit = in_query->GetChild(1);
        if (PS_DT_NULL != oldLimit->GetDataType())
        {
            KOLVO_THROW(SESqlErrorException(SESqlError(SE_ERR_TOP_AND_LIMIT)));
        }
        // A literal of any type passes here; the narrower test for unsigned integers is in
        // CheckLimitValue.
        if ((PS_DT_LITERAL != value->GetDataType()) && (PS_DT_PARAMETER != value->GetDataType()))
        {
            SyntaxError(in_builder, in_column - TextLength(value));
        }

        // The LIMIT becomes the TOP of the query.
        PSParseNode* selectLimit = NT(in_builder, PS_NT_SELECT_LIMIT, {value, Null(in_builder)});
        // All new nodes exist by now, so a stop for lack of memory leaves the query unchanged. The
        // old child is replaced before it is removed, so that the query does not point to a
        // removed node. The value lives on under the new node and must outlast the removal of
        // in_limit.
        in_query->SetChild(1, selectLimit);
        in_builder->Remove(oldLimit);
        in_builder->Remove(in_limit);
    }

    PSParseNode* SetOperation(PSParseTreeBuilder* in_builder, PSNonTerminalType in_type,
                              PSParseNode* in_left, PSParseNode* in_leftLimit,
                              PSParseNode* in_right, PSParseNode* in_rightLimit, int32_t in_column)
    {
        // Folding changes the operands in place, so the same pointers can be joined below. The
        // left one goes first: if both limits are wrong, the left one is reported.
        FoldLimit(in_builder, in_left, in_leftLimit, in_column);
        FoldLimit(in_builder, in_right, in_rightLimit, in_column);
        return NT(in_builder, in_type, {in_left, in_right});
    }

    PSParseNode* DateTimeEscape(PSParseTreeBuilder* in_builder, const char* in_word, const char* in_string,
                                int32_t in_column)
    {
        // Whole words are compared, ignoring case, so TS does not match the test for t.
        if (SEAsciiEqualsIgnoreCase(in_word, "d"))
        {
            return NT(in_builder, PS_NT_DATE_LITERAL, {Lit(in_builder, in_string, PS_LT_DATE)});
        }
        if (SEAsciiEqualsIgnoreCase(in_word, "t"))
        {
            return NT(in_builder, PS_NT_TIME_LITERAL, {Lit(in_builder, in_string, PS_LT_TIME)});
        }
        if (SEAsciiEqualsIgnoreCase(in_word, "ts"))
        {
            return NT(in_builder, PS_NT_TIMESTAMP_LITERAL, {Lit(in_builder, in_string, PS_LT_TIMESTAMP)});
        }
        if (SEAsciiEqualsIgnoreCase(in_word, "guid"))
        {
            return NT(in_builder, PS_NT_GUID_LITERAL, {Lit(in_builder, in_string, PS_LT_GUID)});
        }
        // Steps back over the string: with 12 bytes at column 40 the error is put at 28.
        // SyntaxError does not return, which is why no return statement follows.
        SyntaxError(in_builder, in_column - static_cast<int32_t>(strlen(in_string)));
    }

    void CheckVendorWords(const char* in_vendor, const char* in_vendorName,
                          const char* in_product, const char* in_productName)
    {
        // All four words must match. There is no builder or column among the parameters, so a
        // mismatch can only stop the parser, not report a place.
        if (!SEAsciiEqualsIgnoreCase(in_vendor, "Vendor") || !SEAsciiEqualsIgnoreCase(in_vendorName, "MicroSoft") ||
            !SEAsciiEqualsIgnoreCase(in_product, "Product") || !SEAsciiEqualsIgnoreCase(in_productName, "ODBC"))
        {
            throw PSParseStop();
        }
    }

    void RequireWord(const char* in_word, const char* in_expected)
    {
        if (!SEAsciiEqualsIgnoreCase(in_word, in_expected))
        {
            throw PSParseStop();
        }
    }
}
}
}
