#include "SqlEngineTestSupport.h"

#include "sqlengine/parser/PSParser.h"
#include "sqlengine/parsetree/PSTreeWalker.h"

#include <gtest/gtest.h>

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
namespace Test
{
    namespace
    {
        std::string StripPrefix(const std::string& in_text, const char* in_prefix)
        {
            const std::string prefix(in_prefix);
            return (0 == in_text.compare(0, prefix.size(), prefix)) ? in_text.substr(prefix.size()) : in_text;
        }

        std::string NodeName(PSParseNode* in_node)
        {
            if (PS_DT_NONTERMINAL == in_node->GetDataType())
            {
                return StripPrefix(Utf8(in_node->GetLogString()), "PS_NT_");
            }
            if (PS_DT_FLAG == in_node->GetDataType())
            {
                try
                {
                    return StripPrefix(Utf8(in_node->GetLogString()), "PS_DT_");
                }
                catch (const ErrorException&)
                {
                    return "FLAG: #" + std::to_string(static_cast<int>(in_node->GetFlagValue()));
                }
            }
            return StripPrefix(Utf8(in_node->GetLogString()), "PS_DT_");
        }
    }

    std::string Utf8(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    kolvo_wstring Wide(const std::string& in_text)
    {
        kolvo_wstring text;
        text.SetFromUTF8(in_text);
        return text;
    }

    std::string Outline(PSParseNode* in_node)
    {
        std::string text = NodeName(in_node);
        if (in_node->GetChildCount() > 0)
        {
            text += "(";
            for (size_t i = 0; i < in_node->GetChildCount(); ++i)
            {
                text += (0 == i) ? "" : ", ";
                text += Outline(in_node->GetChild(i));
            }
            text += ")";
        }
        return text;
    }

    PSParseNode* FindFirst(PSParseNode* in_node, const std::string& in_name)
    {
        PSTreeWalker walker(in_node);
        while (walker.HasMore())
        {
            PSParseNode* node = walker.GetNext();
            if ((PS_DT_NONTERMINAL == node->GetDataType()) && (NodeName(node) == in_name))
            {
                return node;
            }
        }
        return nullptr;
    }

    std::unique_ptr<PSRootParseNode> ParseStatement(
        const std::string& in_statement, const IPSConnectionProperties* in_properties)
    {
        PSDefaultConnectionProperties defaults;
        return std::unique_ptr<PSRootParseNode>(
            PSParser::Parse((nullptr == in_properties) ? &defaults : in_properties, Wide(in_statement), false));
    }

    std::string ParseOutline(const std::string& in_statement, const std::string& in_focus)
    {
        std::unique_ptr<PSRootParseNode> root = ParseStatement(in_statement);
        PSParseNode* node = root->GetRootNode();
        if (!in_focus.empty())
        {
            node = FindFirst(node, in_focus);
            if (nullptr == node)
            {
                return "<no " + in_focus + ">";
            }
        }
        return Outline(node);
    }

    ErrorSummary Summarize(const ErrorException& in_error)
    {
        ErrorSummary summary;
        summary.m_key = Utf8(in_error.GetMessageKeyOrText());
        for (const kolvo_wstring& param : in_error.GetMessageParams())
        {
            summary.m_params.push_back(Utf8(param));
        }
        summary.m_state = in_error.GetStateKey();
        summary.m_component = in_error.GetComponentId();
        return summary;
    }

    ErrorSummary ParseError(const std::string& in_statement, const IPSConnectionProperties* in_properties)
    {
        try
        {
            ParseStatement(in_statement, in_properties);
        }
        catch (const ErrorException& error)
        {
            return Summarize(error);
        }
        ADD_FAILURE() << "parsed without error: " << in_statement;
        return ErrorSummary();
    }

    std::unique_ptr<PSDefaultConnectionProperties> PropertiesWithUInt16(int in_key, unsigned short in_value)
    {
        std::unique_ptr<PSDefaultConnectionProperties> properties(new PSDefaultConnectionProperties());
        properties->SetProperty(in_key, AttributeData::MakeNewUInt16AttributeData(in_value));
        return properties;
    }

    std::unique_ptr<PSDefaultConnectionProperties> PropertiesWithUInt32(int in_key, unsigned int in_value)
    {
        std::unique_ptr<PSDefaultConnectionProperties> properties(new PSDefaultConnectionProperties());
        properties->SetProperty(in_key, AttributeData::MakeNewUInt32AttributeData(in_value));
        return properties;
    }

    std::unique_ptr<PSDefaultConnectionProperties> PropertiesWithWString(int in_key, const std::string& in_value)
    {
        std::unique_ptr<PSDefaultConnectionProperties> properties(new PSDefaultConnectionProperties());
        properties->SetProperty(in_key, AttributeData::MakeNewWStringAttributeData(Wide(in_value)));
        return properties;
    }
}
}
}
