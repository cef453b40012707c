/*
 * Checks each token's raw text and turns it into the value the grammar receives. Text that has to
 * be copied or rewritten goes into a zero-filled buffer from the builder, so these functions never
 * write a terminator or free anything. Limit checks, unknown type names and fatal scanner messages
 * end in exceptions, not in error codes. Words go through the keyword table first, and what the
 * table finds decides whether the remaining checks run at all.
 */
#include "sqlengine/parser/PSScannerSupport.h"

#include "sqlengine/SETextHelpers.h"
#include "sqlengine/errors/PSParserLogicException.h"
#include "sqlengine/errors/SESqlEngineException.h"
#include "sqlengine/errors/SESqlErrorException.h"
#include "sqlengine/parser/PSGrammar.hpp"
#include "sqlengine/parser/PSLimitChecker.h"
#include "sqlengine/parser/PSParseTreeBuilder.h"
#include "sqlengine/parser/PSScannerTables.h"
#include "support/Trace.h"

#include <algorithm>
#include <cstring>
#include <vector>

KOLVO_TRACE_FILE("sqlengine/parser/PSScannerSupport");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        // Numeric literals get at least this much room, terminator included.
        const size_t NUMBER_BUFFER_SIZE = 1101;

        // Reports the word as it was written in the statement, cut to the given length.
        [[noreturn]] void InvalidDataType(const char* in_text, size_t in_length)
        {
            std::vector<kolvo_wstring> params;
            params.push_back(SEUtf8(in_text, in_length));
            KOLVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_DATA_TYPE_SPECIFIED), params));
        }

        // A copy into a buffer of identifier limit + 1 bytes; the text has
        // passed the identifier check, so it fits.
        char* CopyIdentifierText(
            PSParseTreeBuilder* in_builder, const PSLimitChecker* in_checker, const char* in_text, size_t in_length)
        {
            // The extra byte stays zero and ends the text. Callers must run CheckMaxIdentifierLen
            // first, because the copy itself does not compare the length with the buffer.
            char* buffer = in_builder->AllocateUTF8Buffer(static_cast<size_t>(in_checker->GetMaxIdentifierLen()) + 1);
            memcpy(buffer, in_text, in_length);
            return buffer;
        }
    }

    // For 'it''s' the raw length is 7: the loop copies i, t and the first inner apostrophe, skips
    // the second, then copies s. With the outer apostrophes put back, the value is 'it's', 6 bytes
    // in a buffer of 8.
    const char* ScanCharStringLiteral(
        PSParseTreeBuilder* in_builder, const PSLimitChecker* in_checker, const char* in_text, size_t in_length)
    {
        in_checker->CheckMaxCharLiteralLen(in_text, in_length);
        char* buffer = in_builder->AllocateUTF8Buffer(in_length + 1);
        size_t out = 0;
        buffer[out++] = '\'';
        for (size_t i = 1; i + 1 < in_length; ++i)
        {
            buffer[out++] = in_text[i];
            if ('\'' == in_text[i])
            {
                // Inside the literal apostrophes come in pairs: keep one.
                ++i;
            }
        }
        buffer[out] = '\'';
        return buffer;
    }

    const char* ScanTSIDataType(
        PSParseTreeBuilder* in_builder, const PSLimitChecker* in_checker, const char* in_text, size_t in_length)
    {
        // Comes before the lookup, so an overlong word is reported as a limit error and not as an
        // unknown type.
        in_checker->CheckMaxIdentifierLen(in_text, in_length);
        if (nullptr == FindTSIDataType(in_text))
        {
            InvalidDataType(in_text, in_length);
        }
        // Only the existence of a table entry matters here; the value keeps the letter case of the
        // statement, unlike that of ScanDataType.
        return CopyIdentifierText(in_builder, in_checker, in_text, in_length);
    }

    const char* ScanDataType(const PSLimitChecker* in_checker, const char* in_text, size_t in_length)
    {
        in_checker->CheckMaxIdentifierLen(in_text, in_length);
        const char* name = FindDataType(in_text);
        if (nullptr == name)
        {
            InvalidDataType(in_text, in_length);
        }
        // Points into the static table, so no buffer is needed and the text outlives the parse.
        return name;
    }

    const char* ScanNumber(PSParseTreeBuilder* in_builder, const char* in_text, size_t in_length)
    {
        // A literal of 2 digits still gets 1101 bytes, while one of 2000 digits gets 2001.
        char* buffer = in_builder->AllocateUTF8Buffer(std::max(NUMBER_BUFFER_SIZE, in_length + 1));
        memcpy(buffer, in_text, in_length);
        return buffer;
    }

    bool IsUnsignedIntegerText(const char* in_text, size_t in_length)
    {
        static const char LIMIT[] = "9223372036854775808";
        const size_t limitLength = sizeof(LIMIT) - 1;
        // Between digit texts of equal length, byte order is numeric order, so nothing is
        // converted and nothing can overflow: 9223372036854775807 passes and 9223372036854775808
        // does not. The text must consist of digits only, which is not tested here.
        return (in_length < limitLength) || ((in_length == limitLength) && (memcmp(in_text, LIMIT, limitLength) < 0));
    }

    const char* ScanQuotedIdentifier(
        PSParseTreeBuilder* in_builder, const PSLimitChecker* in_checker, const char* in_text, size_t in_length)
    {
        // As long as the raw text: the result is shorter by the delimiters.
        char* buffer = in_builder->AllocateUTF8Buffer(in_length);
        // The first character selects the rule for doubled delimiters. Brackets have two different
        // delimiters, so both are tested; [a]]b] becomes a]b. With quotes or backticks the opening
        // character is also the closing one.
        const char open = in_text[0];
        size_t out = 0;
        for (size_t i = 1; i + 1 < in_length; ++i)
        {
            if ('[' == open)
            {
                // "[[" and "]]" stand for one bracket: drop the first and take
                // the next character over unexamined.
                if (('[' == in_text[i]) || (']' == in_text[i]))
                {
                    ++i;
                }
                buffer[out++] = in_text[i];
            }
            else
            {
                // Copies first and then skips the twin, so "a""b" becomes a"b.
                buffer[out++] = in_text[i];
                if (open == in_text[i])
                {
                    ++i;
                }
            }
        }
        // Checked after collapsing, so delimiters and doubled characters do not count against the
        // limit.
        in_checker->CheckMaxIdentifierLen(buffer, out);
        // The builder's set holds pointers, not texts: the mark belongs to this very buffer, and a
        // copy of the name elsewhere would not carry it.
        in_builder->MarkQuotedText(buffer);
        return buffer;
    }

    // With select the result is T_SELECT and out_value is left untouched; Count gives T_COUNT and
    // the text Count; a word outside the table gives T_IDENTIFIER and its text. The lookup reads
    // up to the terminating NUL and not up to in_length, so the word must end there.
    int ScanWord(
        PSParseTreeBuilder* in_builder,
        const PSLimitChecker* in_checker,
        const char* in_text,
        size_t in_length,
        const char** out_value)
    {
        const PSKeyword* keyword = FindKeyword(in_text);
        if ((nullptr != keyword) && !keyword->m_carriesText)
        {
            return keyword->m_token;
        }
        in_checker->CheckKeywordViolation(SEUtf8(in_text, in_length));
        in_checker->CheckMaxIdentifierLen(in_text, in_length);
        *out_value = CopyIdentifierText(in_builder, in_checker, in_text, in_length);
        return (nullptr != keyword) ? keyword->m_token : T_IDENTIFIER;
    }

    // The message wording is the only sign of the cause, so the memory case depends on this exact
    // phrase. Both paths throw, and control never goes back to the scanner.
    void PSScannerFatalError(const char* in_message)
    {
        KOLVO_TRACE("Scanner fatal error: %s", in_message);
        if (nullptr != strstr(in_message, "out of dynamic memory"))
        {
            KOLVO_THROW(SESqlEngineException(DIAG_MEM_ALLOC_ERR, SEUtf8("MemAllocErr"), -1, -1));
        }
        KOLVO_THROW(PSParserLogicException(SEUtf8("UknownParsingFailure")));
    }
}
}
