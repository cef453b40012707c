// The work of the scanner's actions: checks and token values. Each value is a
// NUL-terminated UTF-8 text in a buffer that the parse-tree builder owns, or in
// the static data-type table.
#ifndef KOLVO_SQLENGINE_PSSCANNERSUPPORT_H
#define KOLVO_SQLENGINE_PSSCANNERSUPPORT_H

#include "sqlengine/parser/PSGrammar.hpp"

#include <cstddef>

namespace Kolvo
{
namespace SQLEngine
{
    class PSLimitChecker;
    class PSParseTreeBuilder;
}
}

// The generated scanner: the next token of the statement, its value and its
// location; 0 at the end of the input.
int PSScannerNextToken(PSYYSTYPE* out_value, PSYYLTYPE* io_location, void* in_scanner,
                       Kolvo::SQLEngine::PSParseTreeBuilder* in_builder, Kolvo::SQLEngine::PSLimitChecker* in_checker);

namespace Kolvo
{
namespace SQLEngine
{

    // 'it''s' gives 'it's': the apostrophes around stay, doubled ones inside
    // become one. The raw text is checked against the character-literal limit.
    const char* ScanCharStringLiteral(
        PSParseTreeBuilder* in_builder, const PSLimitChecker* in_checker, const char* in_text, size_t in_length);

    // An interval name of TIMESTAMPADD or TIMESTAMPDIFF, as written.
    const char* ScanTSIDataType(
        PSParseTreeBuilder* in_builder, const PSLimitChecker* in_checker, const char* in_text, size_t in_length);

    // An ODBC type name, as the table spells it (upper case).
    const char* ScanDataType(const PSLimitChecker* in_checker, const char* in_text, size_t in_length);

    // A copy of a numeric literal, whatever its length.
    const char* ScanNumber(PSParseTreeBuilder* in_builder, const char* in_text, size_t in_length);

    // Digits that fit a signed 64-bit integer: fewer than 19 digits, or 19
    // digits below 9223372036854775808 (leading zeros count as digits).
    bool IsUnsignedIntegerText(const char* in_text, size_t in_length);

    // The identifier without its delimiters ("..", [..] or `..`), doubled
    // delimiters collapsed, checked against the identifier limit.
    const char* ScanQuotedIdentifier(
        PSParseTreeBuilder* in_builder, const PSLimitChecker* in_checker, const char* in_text, size_t in_length);

    // A keyword's token, or T_IDENTIFIER. Keywords that carry their text and
    // identifiers are checked against the reserved words and the identifier
    // limit, and their text goes to out_value.
    int ScanWord(
        PSParseTreeBuilder* in_builder,
        const PSLimitChecker* in_checker,
        const char* in_text,
        size_t in_length,
        const char** out_value);

    // The scanner machinery's fatal errors: "MemAllocErr" when it ran out of
    // memory, else "UknownParsingFailure".
    [[noreturn]] void PSScannerFatalError(const char* in_message);
}
}

#endif
