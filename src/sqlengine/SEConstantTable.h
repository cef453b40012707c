// A fixed array of wide-string constants decoded once from ASCII texts; the
// constant files keep one Immortal, built on first use and never destroyed: a
// call still running on another thread as the process exits may read it.
#ifndef KOLVO_SQLENGINE_SECONSTANTTABLE_H
#define KOLVO_SQLENGINE_SECONSTANTTABLE_H

#include "support/Immortal.h"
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

// Defines, in the current source file, the accessor of every constant of an
// X-macro list of (name, text): a table built on first use, one function per
// constant returning its entry.
#define KOLVO_SE_CONSTANT_INDEX(name, text) INDEX_##name,
#define KOLVO_SE_CONSTANT_TEXT(name, text) text,
#define KOLVO_SE_CONSTANT_ACCESSOR(name, text) \
    const ::Kolvo::Support::kolvo_wstring& name() { return ConstantTable()[INDEX_##name]; }
#define KOLVO_SE_DEFINE_CONSTANTS(LIST) \
    namespace \
    { \
        enum ConstantIndex \
        { \
            LIST(KOLVO_SE_CONSTANT_INDEX) \
            CONSTANT_COUNT \
        }; \
        constexpr const char* s_constantTexts[CONSTANT_COUNT] = {LIST(KOLVO_SE_CONSTANT_TEXT)}; \
        const ::Kolvo::SQLEngine::SEConstantTable<CONSTANT_COUNT>& ConstantTable() \
        { \
            static const ::Kolvo::Support::Immortal<::Kolvo::SQLEngine::SEConstantTable<CONSTANT_COUNT>> table( \
                [] { return new ::Kolvo::SQLEngine::SEConstantTable<CONSTANT_COUNT>(s_constantTexts); }); \
            return *table; \
        } \
    } \
    LIST(KOLVO_SE_CONSTANT_ACCESSOR)

#endif
