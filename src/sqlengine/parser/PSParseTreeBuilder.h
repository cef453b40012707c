// Builds the tree of one statement for the generated parser: owns the scanner,
// makes and owns every node until the tree is handed over, owns the token
// texts until parsing ends, and records the first error.
#ifndef KOLVO_SQLENGINE_PSPARSETREEBUILDER_H
#define KOLVO_SQLENGINE_PSPARSETREEBUILDER_H

#include "sqlengine/errors/PSErrorInfo.h"
#include "sqlengine/parsetree/PSParseNodeTypes.h"
#include "support/kolvo_wstring.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

namespace Kolvo
{
namespace SQLEngine
{
    class PSLexer;
    class PSLimitChecker;
    class PSParseNode;
    class PSRootParseNode;

    class PSParseTreeBuilder
    {
    public:
        // Refuses a null checker and a statement longer than the statement
        // limit.
        PSParseTreeBuilder(PSLimitChecker* in_limitChecker, const Kolvo::Support::kolvo_wstring& in_statement);

        // Deletes the lexer, every node not handed over and the token texts.
        ~PSParseTreeBuilder();

        PSParseTreeBuilder(const PSParseTreeBuilder&) = delete;
        PSParseTreeBuilder& operator=(const PSParseTreeBuilder&) = delete;

        // Parses the statement: the tree, or the parse's error as an
        // exception. Nothing is left behind on failure.
        PSRootParseNode* BuildParseTree();

        // A root owning the whole node collection, or null without a root.
        PSRootParseNode* MakeRoot();

        void SetRoot(PSParseNode* in_node) { m_root = in_node; }
        PSLexer* GetLexer() const { return m_lexer; }
        PSLimitChecker* GetLimitChecker() const { return m_limitChecker; }

        // Deletes a node of the collection; nothing for any other node.
        void Remove(PSParseNode* in_node);

        // A zero-filled buffer owned until parsing ends; "MemAllocErr" when it
        // cannot be allocated.
        char* AllocateUTF8Buffer(size_t in_size);
        void ClearUTF8Buffer();

        // Remembers that a token text was a delimited identifier, so that a
        // function called by that name keeps its quotes when written back.
        void MarkQuotedText(const char* in_text);
        bool IsQuotedText(const char* in_text) const;

        // Node factories. Each node joins the collection; null when there is
        // no memory for it. Texts are UTF-8.
        PSParseNode* BuildNonTerminalNode(PSNonTerminalType in_type);
        PSParseNode* BuildNonTerminalNodeAndAdd(PSNonTerminalType in_type, PSParseNode* in_first);
        PSParseNode* BuildNonTerminalNodeAndAdd(PSNonTerminalType in_type, PSParseNode* in_first, PSParseNode* in_second);
        PSParseNode* BuildIdentifierNode(const char* in_text, bool in_isQuoted);
        PSParseNode* BuildParameterNode();
        PSParseNode* BuildParameterNode(uint16_t in_number);
        PSParseNode* BuildDefaultParameterNode();
        PSParseNode* BuildLiteralNode(const char* in_text, PSLiteralType in_type);
        PSParseNode* BuildScalarOrAggrFnNode(const char* in_name, bool in_isQuoted = false);
        PSParseNode* BuildFlagNode(PSNonTerminalType in_type, PSFlagValue in_value);
        PSParseNode* BuildNullNode();

        // A data-type node whose one child is the interval type; a missing or
        // non-literal precision is 9. The leading precision must lie in 1..9,
        // the fractional one in 0..9.
        PSParseNode* BuildIntervalDataTypeNode(
            PSIntervalDataType in_kind, PSParseNode* in_leadingPrecision, PSParseNode* in_fractionalPrecision);

        // The string without its apostrophes, trimmed, after the sign when
        // one was written; precisions as for the data type.
        PSParseNode* BuildIntervalLiteralNode(
            PSLiteralType in_type,
            PSParseNode* in_sign,
            PSParseNode* in_string,
            PSParseNode* in_leadingPrecision,
            PSParseNode* in_fractionalPrecision);

        // A literal's text as a number, else the default.
        static uint32_t ConvertLiteralNodeToUInt32(PSParseNode* in_node, uint32_t in_default);

        // Error reports: each clears the root and marks the error.
        void SetErrorMessageAndPosition(const Kolvo::Support::kolvo_wstring& in_message, int32_t in_column);
        void OnError(int32_t in_column);
        void SetErrorMessageId(const Kolvo::Support::kolvo_wstring& in_key);
        void SetErrorMessageIdAndParams(
            const Kolvo::Support::kolvo_wstring& in_key, const std::vector<Kolvo::Support::kolvo_wstring>& in_params);

        // The parser's own message (UTF-8) at a column.
        void ReportParserError(const char* in_message, int32_t in_column);

        // Keeps the first exception raised inside the generated parser; it is
        // raised again once the parser has returned.
        void KeepException(std::exception_ptr in_exception);

        const PSErrorInfo& GetErrorInfo() const { return m_errorInfo; }

        // The tree as indented text, one tab per level.
        Kolvo::Support::kolvo_wstring GetStringRepresentation() const;

        // Path and quoting helpers.
        static bool FixPath(Kolvo::Support::kolvo_wstring& io_text);
        static bool ExtractQuotes(Kolvo::Support::kolvo_wstring& io_text);

    private:
        // A new node of the class, appended to the collection; null when there
        // is no memory for it.
        template <typename Node, typename... Args>
        PSParseNode* NewNode(Args&&... in_args);

        // Decodes a token text into the scratch text.
        const Kolvo::Support::kolvo_wstring& Decode(const char* in_text);

        uint32_t GetPrecision(PSParseNode* in_node, uint32_t in_min, const char* in_rangeKey) const;

        [[noreturn]] void RaiseParseError() const;

        PSParseNode* m_root;
        PSLexer* m_lexer;
        std::vector<PSParseNode*>* m_collection;
        uint16_t m_nextParamNumber;
        std::string m_statement;
        Kolvo::Support::kolvo_wstring m_scratch;
        PSLimitChecker* m_limitChecker;
        PSErrorInfo m_errorInfo;
        std::vector<char*> m_utf8Buffers;
        std::unordered_set<const char*> m_quotedTexts;
        std::exception_ptr m_keptException;
    };
}
}

#endif
