/*
 * Runs the grammar over one SQL statement and returns its parse tree, or throws what went wrong.
 * BuildParseTree gives the lexer a UTF-8 copy of the statement and calls psyyparse with this
 * builder. Nodes come from NewNode, which records them in m_collection; that list owns them until
 * MakeRoot passes it to the root node, or the destructor deletes them. The error setters and
 * KeepException only store a failure, which BuildParseTree raises once psyyparse has returned.
 * Text buffers and quote marks last for the parse only.
 */
#include "sqlengine/parser/PSParseTreeBuilder.h"

#include "sqlengine/SETextHelpers.h"
#include "sqlengine/errors/PSParserException.h"
#include "sqlengine/errors/PSParserLogicException.h"
#include "sqlengine/errors/SEErrorHelpers.h"
#include "sqlengine/errors/SESqlEngineException.h"
#include "sqlengine/parser/PSGrammar.hpp"
#include "sqlengine/parser/PSLexer.h"
#include "sqlengine/parser/PSLimitChecker.h"
#include "sqlengine/parsetree/PSFlagParseNode.h"
#include "sqlengine/parsetree/PSIdentifierParseNode.h"
#include "sqlengine/parsetree/PSIntervalDataTypeParseNode.h"
#include "sqlengine/parsetree/PSIntervalLiteralParseNode.h"
#include "sqlengine/parsetree/PSLiteralParseNode.h"
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "sqlengine/parsetree/PSNullParseNode.h"
#include "sqlengine/parsetree/PSParameterParseNode.h"
#include "sqlengine/parsetree/PSRootParseNode.h"
#include "sqlengine/parsetree/PSScalarOrAggrFnParseNode.h"
#include "sqlengine/parsetree/PSTreeWalker.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <algorithm>
#include <new>
#include <utility>

KOLVO_TRACE_FILE("sqlengine/parser/PSParseTreeBuilder");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        // The name this class's errors give as their source file.
        const char SOURCE_FILE[] = "PSParseTreeBuilder";

        // The mark put into the statement where the parser stopped.
        const char ERROR_MARKER[] = "<<< ??? >>>";

        // The number of the default value that stands for an omitted argument.
        const uint16_t DEFAULT_PARAMETER_NUMBER = 0xFFFF;

        // Interval precisions that were not written.
        const uint32_t DEFAULT_PRECISION = 9;
        // Inclusive upper bound for both the leading and the fractional precision.
        const uint32_t MAX_PRECISION = 9;

        // Makes room for one more element, doubling the capacity when it is
        // used up; bad_alloc leaves the vector as it was.
        template <typename T>
        void ReserveOneMore(std::vector<T>& io_vector)
        {
            if (io_vector.size() == io_vector.capacity())
            {
                // The minimum of 16 is needed because doubling a capacity of 0 would give 0.
                // Capacities then run 16, 32, 64 and so on.
                io_vector.reserve(std::max<size_t>(16, 2 * io_vector.capacity()));
            }
        }
    }

    PSParseTreeBuilder::PSParseTreeBuilder(PSLimitChecker* in_limitChecker, const kolvo_wstring& in_statement) :
        m_root(nullptr),
        m_lexer(nullptr),
        m_collection(nullptr),
        m_nextParamNumber(1),
        m_statement(SEToUtf8(in_statement)),
        m_limitChecker(in_limitChecker)
    {
        KOLVO_ENTRANCE();
        if (nullptr == in_limitChecker)
        {
            KOLVO_THROW(SEInvalidArgumentException(
                kolvo_wstring(ZV_EK_INVALID_ARG), LocationErrorParams(SOURCE_FILE, __LINE__)));
        }
        // Measures the statement as passed in, in UTF-16 units, not the longer or equal UTF-8
        // copy. It runs before the first raw allocation, so a throw leaves nothing to free.
        in_limitChecker->CheckMaxStatementLen(static_cast<uint32_t>(in_statement.GetLength()));

        m_lexer = new PSLexer();
        try
        {
            m_collection = new std::vector<PSParseNode*>();
        }
        catch (...)
        {
            // A constructor that throws gets no destructor call, so the lexer has to be freed by
            // hand.
            delete m_lexer;
            throw;
        }
    }

    PSParseTreeBuilder::~PSParseTreeBuilder()
    {
        delete m_lexer;
        // Null once MakeRoot has given the collection away. Otherwise each node stands in the list
        // once, whether it was attached to a tree or not, so a flat loop frees them all.
        if (nullptr != m_collection)
        {
            for (PSParseNode* node : *m_collection)
            {
                delete node;
            }
            delete m_collection;
        }
        ClearUTF8Buffer();
    }

    PSRootParseNode* PSParseTreeBuilder::BuildParseTree()
    {
        KOLVO_ENTRANCE();
        try
        {
            m_lexer->SetStringToParse(m_statement);
        }
        catch (...)
        {
            // Whatever the lexer threw is replaced by this one error; its own message is lost.
            KOLVO_THROW(PSParserLogicException(SEUtf8("LexerScannerInitFail")));
        }

        // Parameter numbers and the checker's counters start afresh here. The checker comes from
        // outside and may still hold the counts of an earlier statement.
        m_nextParamNumber = 1;
        m_limitChecker->Reset();
        const int result = psyyparse(this);

        // The order of the tests sets the priority: a kept exception wins over a recorded syntax
        // error, and that wins over a bare failure code from the parser. Each way out frees the
        // text buffers first.
        if (m_keptException)
        {
            ClearUTF8Buffer();
            std::rethrow_exception(m_keptException);
        }
        if (m_errorInfo.m_hasError)
        {
            ClearUTF8Buffer();
            RaiseParseError();
        }
        ClearUTF8Buffer();
        if (0 != result)
        {
            KOLVO_THROW(PSParserLogicException(SEUtf8("UknownParsingFailure")));
        }
        // Success gives the node collection away, so this builder cannot build nodes for another
        // parse afterwards.
        return MakeRoot();
    }

    void PSParseTreeBuilder::RaiseParseError() const
    {
        // A message key takes precedence over the parser's own text, and such errors carry no
        // marked statement.
        if (!m_errorInfo.m_msgKey.IsEmpty())
        {
            if (m_errorInfo.m_msgParams.empty())
            {
                KOLVO_THROW(PSParserException(m_errorInfo, m_errorInfo.m_msgKey));
            }
            KOLVO_THROW(PSParserException(m_errorInfo, m_errorInfo.m_msgKey, m_errorInfo.m_msgParams));
        }

        // The marker goes right after the token at which the parser stopped.
        const int64_t column = m_errorInfo.m_errorColumn;
        // Turns a 1-based column into a byte offset and keeps it within the statement. For a
        // statement of 20 bytes, column 8 gives 7, columns 0 and 1 give 0, a negative column gives
        // 0 and column 30 gives 20, where the marker is appended.
        const int64_t offset = std::min<int64_t>(
            std::max<int64_t>((0 == column) ? 0 : column - 1, 0), static_cast<int64_t>(m_statement.size()));
        std::string marked = m_statement;
        marked.insert(static_cast<size_t>(offset), ERROR_MARKER);

        std::vector<kolvo_wstring> params;
        params.push_back(m_errorInfo.m_parserMsg);
        params.push_back(SEUtf8(marked.c_str(), marked.size()));
        KOLVO_THROW(PSParserException(m_errorInfo, SEUtf8("ParsingFailure"), params));
    }

    PSRootParseNode* PSParseTreeBuilder::MakeRoot()
    {
        // The parser may succeed without having set a root. The caller then gets null and the
        // nodes stay with the builder.
        if (nullptr == m_root)
        {
            return nullptr;
        }
        PSRootParseNode* root = new PSRootParseNode();
        root->SetRootNode(m_root);
        root->SetParseNodeCollection(m_collection);
        // Both pointers are cleared so that the destructor does not delete nodes that now belong
        // to the returned root.
        m_root = nullptr;
        m_collection = nullptr;
        return root;
    }

    // Deletes a node ahead of time. A node that is not in the collection is left alone. The search
    // is linear, and pointers to the node held elsewhere dangle afterwards.
    void PSParseTreeBuilder::Remove(PSParseNode* in_node)
    {
        std::vector<PSParseNode*>::iterator found = std::find(m_collection->begin(), m_collection->end(), in_node);
        if (found != m_collection->end())
        {
            // Taken off the list before it is deleted, or the destructor would delete it a second
            // time.
            m_collection->erase(found);
            delete in_node;
        }
    }

    // The buffer is zero-filled and belongs to the builder, so callers must not delete it or use
    // it after ClearUTF8Buffer. An allocation failure becomes a SESqlEngineException.
    char* PSParseTreeBuilder::AllocateUTF8Buffer(size_t in_size)
    {
        try
        {
            // Room is made first, so that push_back cannot throw and leak the new buffer.
            ReserveOneMore(m_utf8Buffers);
            char* buffer = new char[in_size]();
            m_utf8Buffers.push_back(buffer);
            return buffer;
        }
        catch (const std::bad_alloc&)
        {
            KOLVO_THROW(SESqlEngineException(DIAG_MEM_ALLOC_ERR, SEUtf8("MemAllocErr"), -1, -1));
        }
    }

    // Drops the quote marks together with the buffers. Clearing both lists makes a repeated call
    // harmless, as happens when the destructor runs after BuildParseTree.
    void PSParseTreeBuilder::ClearUTF8Buffer()
    {
        for (char* buffer : m_utf8Buffers)
        {
            delete[] buffer;
        }
        m_utf8Buffers.clear();
        m_quotedTexts.clear();
    }

    void PSParseTreeBuilder::MarkQuotedText(const char* in_text)
    {
        try
        {
            m_quotedTexts.insert(in_text);
        }
        catch (const std::bad_alloc&)
        {
            KOLVO_THROW(SESqlEngineException(DIAG_MEM_ALLOC_ERR, SEUtf8("MemAllocErr"), -1, -1));
        }
    }

    bool PSParseTreeBuilder::IsQuotedText(const char* in_text) const
    {
        return m_quotedTexts.count(in_text) != 0;
    }

    // The single place where nodes are created. Running out of memory gives null instead of an
    // exception, and the Build methods pass that null on; other exceptions from a node's
    // constructor go through to the caller.
    template <typename Node, typename... Args>
    PSParseNode* PSParseTreeBuilder::NewNode(Args&&... in_args)
    {
        try
        {
            // Room first, so that the append after the node's allocation
            // cannot fail; doubling keeps a statement's parse linear.
            ReserveOneMore(*m_collection);
            PSParseNode* node = new Node(std::forward<Args>(in_args)...);
            m_collection->push_back(node);
            return node;
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

    // Returns a reference to one shared member, so the next call overwrites the text. Use the
    // result before decoding another.
    const kolvo_wstring& PSParseTreeBuilder::Decode(const char* in_text)
    {
        m_scratch.SetFromUTF8(in_text, -3);
        return m_scratch;
    }

    PSParseNode* PSParseTreeBuilder::BuildNonTerminalNode(PSNonTerminalType in_type)
    {
        return NewNode<PSNonTerminalParseNode>(in_type);
    }

    PSParseNode* PSParseTreeBuilder::BuildNonTerminalNodeAndAdd(PSNonTerminalType in_type, PSParseNode* in_first)
    {
        PSParseNode* node = BuildNonTerminalNode(in_type);
        return (nullptr == node) ? nullptr : node->AddChild(in_first);
    }

    PSParseNode* PSParseTreeBuilder::BuildNonTerminalNodeAndAdd(
        PSNonTerminalType in_type, PSParseNode* in_first, PSParseNode* in_second)
    {
        PSParseNode* node = BuildNonTerminalNode(in_type);
        // The second child is added through the pointer that the first AddChild returns, and the
        // caller gets the result of the last call.
        return (nullptr == node) ? nullptr : node->AddChild(in_first)->AddChild(in_second);
    }

    PSParseNode* PSParseTreeBuilder::BuildIdentifierNode(const char* in_text, bool in_isQuoted)
    {
        return NewNode<PSIdentifierParseNode>(Decode(in_text), in_isQuoted);
    }

    PSParseNode* PSParseTreeBuilder::BuildParameterNode()
    {
        // Markers are numbered from 1 in the order in which their nodes are built. The counter
        // moves only when a node was made, so a failed allocation uses up no number.
        PSParseNode* node = BuildParameterNode(m_nextParamNumber);
        if (nullptr != node)
        {
            ++m_nextParamNumber;
        }
        return node;
    }

    PSParseNode* PSParseTreeBuilder::BuildParameterNode(uint16_t in_number)
    {
        return NewNode<PSParameterParseNode>(in_number, false);
    }

    // Has a fixed number of its own and leaves the running one alone: a parameter, a default and
    // another parameter get 1, 65535 and 2.
    PSParseNode* PSParseTreeBuilder::BuildDefaultParameterNode()
    {
        return NewNode<PSParameterParseNode>(DEFAULT_PARAMETER_NUMBER, true);
    }

    PSParseNode* PSParseTreeBuilder::BuildLiteralNode(const char* in_text, PSLiteralType in_type)
    {
        return NewNode<PSLiteralParseNode>(Decode(in_text), in_type);
    }

    PSParseNode* PSParseTreeBuilder::BuildScalarOrAggrFnNode(const char* in_name, bool in_isQuoted)
    {
        return NewNode<PSScalarOrAggrFnParseNode>(Decode(in_name), in_isQuoted);
    }

    PSParseNode* PSParseTreeBuilder::BuildFlagNode(PSNonTerminalType in_type, PSFlagValue in_value)
    {
        return NewNode<PSFlagParseNode>(in_type, in_value);
    }

    PSParseNode* PSParseTreeBuilder::BuildNullNode()
    {
        return NewNode<PSNullParseNode>();
    }

    // A missing node or one that is not a literal means that no precision was written and gives 9.
    // A written value must lie between the minimum and 9: a leading precision of 0 or 10 throws,
    // while 0 is valid for a fractional one. The exception is thrown directly, not stored in the
    // error record.
    uint32_t PSParseTreeBuilder::GetPrecision(PSParseNode* in_node, uint32_t in_min, const char* in_rangeKey) const
    {
        if ((nullptr == in_node) || (PS_DT_LITERAL != in_node->GetDataType()))
        {
            return DEFAULT_PRECISION;
        }
        const uint32_t precision = NumberConverter::ConvertWStringToUInt32(in_node->ToString(), true);
        if ((precision < in_min) || (precision > MAX_PRECISION))
        {
            KOLVO_THROW(PSParserException(m_errorInfo, SEUtf8(in_rangeKey)));
        }
        return precision;
    }

    PSParseNode* PSParseTreeBuilder::BuildIntervalDataTypeNode(
        PSIntervalDataType in_kind, PSParseNode* in_leadingPrecision, PSParseNode* in_fractionalPrecision)
    {
        // Built before the precisions are checked. If a check throws, the collection still owns
        // this node, so nothing leaks.
        PSParseNode* dataType = BuildNonTerminalNode(PS_NT_DATA_TYPE);
        if (nullptr == dataType)
        {
            return nullptr;
        }
        const uint32_t leading = GetPrecision(in_leadingPrecision, 1, "LeadingPrecisionRangeError");
        const uint32_t fractional = GetPrecision(in_fractionalPrecision, 0, "FractionalPrecisionRangeError");
        PSParseNode* interval = NewNode<PSIntervalDataTypeParseNode>(in_kind, leading, fractional);
        // The interval becomes a child of the data type node.
        return (nullptr == interval) ? nullptr : dataType->AddChild(interval);
    }

    PSParseNode* PSParseTreeBuilder::BuildIntervalLiteralNode(
        PSLiteralType in_type,
        PSParseNode* in_sign,
        PSParseNode* in_string,
        PSParseNode* in_leadingPrecision,
        PSParseNode* in_fractionalPrecision)
    {
        kolvo_wstring text = in_string->ToString();
        // A shorter text cannot hold a pair of apostrophes and is left as it is. For '5' the
        // length is 3, so one character is taken from index 1.
        if (text.GetLength() > 1)
        {
            // Drop the apostrophes.
            text = text.Substr(1, text.GetLength() - 2);
            text.Trim();
        }
        if ((nullptr != in_sign) && (PS_DT_LITERAL == in_sign->GetDataType()))
        {
            // A sign before a string that has its own: two minus signs
            // cancel, and one minus wins over a plus; the string never
            // carries two signs.
            const kolvo_wstring& sign = in_sign->ToString();
            // An empty string has no first character to read, so 0 stands for "no sign of its own"
            // and the outer sign is simply put in front.
            const UChar own = text.IsEmpty() ? 0 : text.CodeUnitAt(0);
            if ((u'-' != own) && (u'+' != own))
            {
                // A string without a sign takes the outer one: - before '5' gives -5, and + before
                // '5' gives +5.
                text = sign + text;
            }
            else if (sign == SEUtf8("-"))
            {
                kolvo_wstring magnitude = text.Substr(1);
                magnitude.Trim();
                // An outer minus turns '-5' into 5 and '+5' into -5. An outer plus never gets
                // here, so '-5' and '+5' stay as written. Blanks between the inner sign and the
                // digits are trimmed.
                text = (u'-' == own) ? magnitude : (sign + magnitude);
            }
        }
        const uint32_t leading = GetPrecision(in_leadingPrecision, 1, "LeadingPrecisionRangeError");
        const uint32_t fractional = GetPrecision(in_fractionalPrecision, 0, "FractionalPrecisionRangeError");
        return NewNode<PSIntervalLiteralParseNode>(in_type, text, leading, fractional);
    }

    // Unlike GetPrecision this sets no range of its own, and the caller chooses the value for an
    // absent or non-literal node.
    uint32_t PSParseTreeBuilder::ConvertLiteralNodeToUInt32(PSParseNode* in_node, uint32_t in_default)
    {
        if ((nullptr == in_node) || (PS_DT_LITERAL != in_node->GetDataType()))
        {
            return in_default;
        }
        return NumberConverter::ConvertWStringToUInt32(in_node->ToString(), true);
    }

    // Forgets the root, as the other error setters do; the nodes remain in the collection for the
    // destructor. A message key stored earlier is kept and still decides which exception
    // RaiseParseError throws.
    void PSParseTreeBuilder::SetErrorMessageAndPosition(const kolvo_wstring& in_message, int32_t in_column)
    {
        m_root = nullptr;
        m_errorInfo.m_hasError = true;
        m_errorInfo.m_parserMsg = in_message;
        m_errorInfo.m_isMsgSet = true;
        m_errorInfo.m_errorColumn = in_column;
    }

    // Changes the position only, so a parser message recorded before stays in place.
    void PSParseTreeBuilder::OnError(int32_t in_column)
    {
        m_root = nullptr;
        m_errorInfo.m_hasError = true;
        m_errorInfo.m_errorColumn = in_column;
    }

    void PSParseTreeBuilder::SetErrorMessageId(const kolvo_wstring& in_key)
    {
        m_root = nullptr;
        m_errorInfo.m_hasError = true;
        m_errorInfo.m_msgKey = in_key;
        // Errors given by key have no position in the statement, so the column is set to -1.
        m_errorInfo.m_errorColumn = -1;
    }

    void PSParseTreeBuilder::SetErrorMessageIdAndParams(
        const kolvo_wstring& in_key, const std::vector<kolvo_wstring>& in_params)
    {
        m_root = nullptr;
        m_errorInfo.m_hasError = true;
        m_errorInfo.m_msgKey = in_key;
        m_errorInfo.m_msgParams = in_params;
        m_errorInfo.m_errorColumn = -1;
    }

    void PSParseTreeBuilder::ReportParserError(const char* in_message, int32_t in_column)
    {
        SetErrorMessageAndPosition(SEUtf8(in_message), in_column);
    }

    void PSParseTreeBuilder::KeepException(std::exception_ptr in_exception)
    {
        // The first exception wins; later ones are dropped, as they may merely follow from it. It
        // surfaces when BuildParseTree rethrows it.
        if (!m_keptException)
        {
            m_keptException = in_exception;
        }
    }

    kolvo_wstring PSParseTreeBuilder::GetStringRepresentation() const
    {
        // The root is set only between a successful parse and MakeRoot, or not at all after an
        // error, so there may be no tree to print.
        if (nullptr == m_root)
        {
            KOLVO_THROW(SEInvalidOperationException(
                kolvo_wstring(ZV_EK_INVALID_OPR),
                OperationErrorParams("GetStringRepresentation", SOURCE_FILE, __LINE__)));
        }
        const kolvo_wstring tab = SEUtf8("\t");
        const kolvo_wstring lineFeed = SEUtf8("\n");
        kolvo_wstring text = SEUtf8("");
        PSTreeWalker walker(m_root);
        unsigned int previousLevel = 0;
        while (walker.HasMore())
        {
            const unsigned int level = walker.GetNextLevel();
            PSParseNode* node = walker.GetNext();
            for (unsigned int i = 0; i < previousLevel; ++i)
            {
                text += tab;
            }
            text += node->ToString();
            // A line ends only where the next node lies on another level, and the last node gets
            // no line feed after it.
            if (walker.HasMore() && (walker.GetNextLevel() != level))
            {
                text += lineFeed;
            }
            previousLevel = level;
        }
        return text;
    }

    // Strips one trailing slash, backslash or dot: "C:/data/" becomes "C:/data" and "a//" becomes
    // "a/". Texts of up to two characters, such as "/" or "..", stay whole. The result is true in
    // every case.
    bool PSParseTreeBuilder::FixPath(kolvo_wstring& io_text)
    {
        const int32_t length = io_text.GetLength();
        if (length <= 2)
        {
            return true;
        }
        const UChar last = io_text.CodeUnitAt(length - 1);
        if ((u'/' != last) && (u'\\' != last) && (u'.' != last))
        {
            return true;
        }
        // A drive letter and colon keep their separator ("C:/").
        if ((u':' == io_text.CodeUnitAt(1)) && (length <= 3))
        {
            return true;
        }
        io_text.Remove(length - 1, 1);
        return true;
    }

    // Removes one surrounding pair of double quotes and returns whether the quoting was well
    // formed. An empty or unquoted text passes unchanged, and two quotes alone give an empty text.
    bool PSParseTreeBuilder::ExtractQuotes(kolvo_wstring& io_text)
    {
        const int32_t length = io_text.GetLength();
        const bool leading = (length > 0) && (u'"' == io_text.CodeUnitAt(0));
        int32_t closing = -1;
        if ((length > 1) && (u'"' == io_text.CodeUnitAt(length - 1)))
        {
            // Needs a length above 1, so that a lone quote cannot serve as both the opening and
            // the closing one.
            closing = length - 1;
        }
        else if ((length > 2) && (u'"' == io_text.CodeUnitAt(length - 2)))
        {
            const UChar last = io_text.CodeUnitAt(length - 1);
            if ((u'.' == last) || (u'/' == last) || (u'\\' == last))
            {
                // Allows one dot or separator after the closing quote: "abc". has length 6 and its
                // closing quote at index 4, and becomes abc. with the dot kept.
                closing = length - 2;
            }
        }
        // A quote at one end only is rejected, with the text left untouched.
        if (leading != (closing > 0))
        {
            return false;
        }
        if (leading)
        {
            // The closing quote goes first, since removing the opening one would shift its index.
            io_text.Remove(closing, 1);
            io_text.Remove(0, 1);
        }
        // A quote left inside makes the result false, but the outer pair is already gone by then:
        // "a"b" comes back as a"b.
        return -1 == io_text.Find(SEUtf8("\""));
    }
}
}
