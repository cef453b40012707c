/*
 * Owns a reentrant flex scanner and its buffer for one statement at a time. SetStringToParse drops
 * the old pair and makes a new one, so handles and token pointers taken earlier are no longer
 * valid. The buffer is freed through the scanner and therefore has to go first.
 */
#include "sqlengine/parser/PSLexer.h"

#include "sqlengine/SETextHelpers.h"
#include "sqlengine/errors/PSParserLogicException.h"
#include "sqlengine/parser/PSScanner.hpp"
#include "support/Trace.h"

KOLVO_TRACE_FILE("sqlengine/parser/PSLexer");

namespace Kolvo
{
namespace SQLEngine
{
    PSLexer::PSLexer() : m_buffer(nullptr), m_scanner(nullptr)
    {
    }

    PSLexer::~PSLexer()
    {
        FreeBuffer();
        FreeScanner();
    }

    void PSLexer::SetStringToParse(const std::string& in_text)
    {
        KOLVO_ENTRANCE();
        FreeBuffer();
        FreeScanner();
        m_input = in_text;
        yyscan_t scanner = nullptr;
        if (0 != psyylex_init(&scanner))
        {
            KOLVO_THROW(PSParserLogicException(SEUtf8("LexerScannerInitFail")));
        }
        // Stored only after success: when creation fails, both handles stay null and the
        // destructor has nothing to free.
        m_scanner = scanner;
        // No token yet, so GetLastTokenFlexed answers null until the scanner sets one.
        psyyset_extra(nullptr, scanner);
        m_buffer = psyy_scan_string(m_input.c_str(), scanner);
    }

    std::string PSLexer::GetTokens() const
    {
        if (nullptr == m_buffer)
        {
            return std::string();
        }
        // Flex ends the current token with a NUL inside the buffer, so in mid-scan the copy stops
        // there: SELECT a gives SELECT after the first token.
        return std::string(static_cast<YY_BUFFER_STATE>(m_buffer)->yy_ch_buf);
    }

    const char* PSLexer::GetLastTokenFlexed() const
    {
        return (nullptr == m_scanner) ? nullptr : psyyget_extra(m_scanner);
    }

    void PSLexer::FreeBuffer()
    {
        if (nullptr != m_buffer)
        {
            psyy_delete_buffer(static_cast<YY_BUFFER_STATE>(m_buffer), m_scanner);
            m_buffer = nullptr;
        }
    }

    void PSLexer::FreeScanner()
    {
        if (nullptr != m_scanner)
        {
            psyylex_destroy(m_scanner);
            m_scanner = nullptr;
        }
    }
}
}
