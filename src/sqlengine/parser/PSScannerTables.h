// The scanner's static tables: the keywords with their tokens, the ODBC type
// names and the interval names of the timestamp functions.
#ifndef KOLVO_SQLENGINE_PSSCANNERTABLES_H
#define KOLVO_SQLENGINE_PSSCANNERTABLES_H

#include <cstddef>

namespace Kolvo
{
namespace SQLEngine
{
    struct PSKeyword
    {
        const char* m_text;
        int m_token;
        // The grammar also reads the word as an identifier or by its text:
        // it is checked like an identifier and carries its text.
        bool m_carriesText;
    };

    // 117 keywords in alphabetical (ASCII) order, then an entry with an empty
    // text.
    extern const PSKeyword KWTab[];
    constexpr size_t PS_KEYWORD_COUNT = 117;

    // The 39 ODBC type names that the scanner accepts after "SQL_".
    extern const char* const DataTypeTab[];
    constexpr size_t PS_DATA_TYPE_COUNT = 39;

    // The nine interval names of TIMESTAMPADD and TIMESTAMPDIFF.
    extern const char* const TSIDataTypeTab[];
    constexpr size_t PS_TSI_DATA_TYPE_COUNT = 9;

    // The keyword whose text equals the word ignoring ASCII case, or null.
    const PSKeyword* FindKeyword(const char* in_word);

    // The table's own text of a data-type name or an interval name equal to
    // the word ignoring ASCII case, or null.
    const char* FindDataType(const char* in_word);
    const char* FindTSIDataType(const char* in_word);
}
}

#endif
