// A fixed array of wide-string constants decoded once from ASCII texts; the
// constant files keep one in a function-local static, built on first use.
#ifndef KOLVO_SQLENGINE_SECONSTANTTABLE_H
#define KOLVO_SQLENGINE_SECONSTANTTABLE_H

#include "support/kolvo_wstring.h"

#include <array>
#include <cstddef>

namespace Kolvo
{
namespace SQLEngine
{
    template <size_t N>
    class SEConstantTable
    {
    public:
        explicit SEConstantTable(const char* const (&in_texts)[N])
        {
            for (size_t i = 0; i < N; ++i)
            {
                m_values[i].SetFromUTF8(in_texts[i], -3);
            }
        }

        const Kolvo::Support::kolvo_wstring& operator[](size_t in_index) const { return m_values[in_index]; }

    private:
        std::array<Kolvo::Support::kolvo_wstring, N> m_values;
    };
}
}

#endif
