// The scanner of one statement: the generated scanner's state and the scan
// buffer that holds its own copy of the text.
#ifndef KOLVO_SQLENGINE_PSLEXER_H
#define KOLVO_SQLENGINE_PSLEXER_H

#include <string>

namespace Kolvo
{
namespace SQLEngine
{
    class PSLexer
    {
    public:
        PSLexer();

        // Releases the scan buffer, then the scanner.
        ~PSLexer();

        PSLexer(const PSLexer&) = delete;
        PSLexer& operator=(const PSLexer&) = delete;

        // Keeps a copy of the text, creates the scanner and a scan buffer of
        // the text up to its first NUL. "LexerScannerInitFail" when the
        // scanner cannot be created.
        void SetStringToParse(const std::string& in_text);

        // The scanner handle that the parser passes to the scanner.
        void* GetScanner() const { return m_scanner; }

        std::string GetInput() const { return m_input; }

        // The scan buffer's text up to its first NUL.
        std::string GetTokens() const;

        // The raw text of the last token returned.
        const char* GetLastTokenFlexed() const;

        void FreeBuffer();
        void FreeScanner();

    private:
        void* m_buffer;
        void* m_scanner;
        std::string m_input;
    };
}
}

#endif
