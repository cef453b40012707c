// Shared helpers of the SQL engine tests: parsing with default connection
// properties and rendering trees as one-line outlines.
#ifndef KOLVO_TESTS_SQLENGINE_SQLENGINETESTSUPPORT_H
#define KOLVO_TESTS_SQLENGINE_SQLENGINETESTSUPPORT_H

#include "sqlengine/PSTestConnection.h"
#include "sqlengine/parsetree/PSParseNode.h"
#include "sqlengine/parsetree/PSRootParseNode.h"
#include "support/ErrorException.h"
#include "support/kolvo_wstring.h"

#include <memory>
#include <string>
#include <vector>

namespace Kolvo
{
namespace SQLEngine
{
namespace Test
{
    std::string Utf8(const Kolvo::Support::kolvo_wstring& in_text);
    Kolvo::Support::kolvo_wstring Wide(const std::string& in_text);

    // A node as an outline: an inner node is its log name without "PS_NT_"
    // and its children in parentheses; a leaf its log string without "PS_DT_"
    // (a flag without a text shows its value as "FLAG: #<value>").
    std::string Outline(PSParseNode* in_node);

    // The name an outline gives a node, without its children.
    std::string OutlineName(PSParseNode* in_node);

    // Statements as analytic applications and reporting tools write them:
    // every one parses.
    const std::vector<const char*>& AnalyticCorpus();

    // The first node in pre-order whose outline name (log name without
    // "PS_NT_") is the given one; null when there is none.
    PSParseNode* FindFirst(PSParseNode* in_node, const std::string& in_name);

    // Parses with the given (default: the default) connection properties.
    std::unique_ptr<PSRootParseNode> ParseStatement(
        const std::string& in_statement, Kolvo::DSI::IConnection* in_properties = nullptr);

    // The outline of the whole tree, or of the first node named in_focus.
    std::string ParseOutline(const std::string& in_statement, const std::string& in_focus = std::string());

    // What an ErrorException carries, for comparing in tables.
    struct ErrorSummary
    {
        std::string m_key;
        std::vector<std::string> m_params;
        int m_state = -1;
        int m_component = -1;
    };

    ErrorSummary Summarize(const Kolvo::Support::ErrorException& in_error);

    // The error of a statement that must fail; a failing test when it parses.
    ErrorSummary ParseError(const std::string& in_statement, Kolvo::DSI::IConnection* in_properties = nullptr);

    // Default properties with one unsigned 16-bit, unsigned 32-bit or string
    // value replaced.
    std::unique_ptr<PSTestConnection> PropertiesWithUInt16(int in_key, unsigned short in_value);
    std::unique_ptr<PSTestConnection> PropertiesWithUInt32(int in_key, unsigned int in_value);
    std::unique_ptr<PSTestConnection> PropertiesWithWString(int in_key, const std::string& in_value);
}
}
}

#endif
