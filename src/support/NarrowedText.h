// The narrow form of a wide text, for the conversions that parse text of
// any encoding one byte per character.
#ifndef KOLVO_SUPPORT_NARROWEDTEXT_H
#define KOLVO_SUPPORT_NARROWEDTEXT_H

#include "support/EncodingType.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    // Wide text narrowed to one byte per code unit (the unit's low byte),
    // in a buffer of its own; not narrow when a unit is above 255.
    class NarrowedText
    {
    public:
        NarrowedText(const void* in_source, int64_t in_sourceLength, EncodingType in_encoding);
        ~NarrowedText();

        NarrowedText(const NarrowedText&) = delete;
        NarrowedText& operator=(const NarrowedText&) = delete;

        bool IsNarrow() const { return m_isNarrow; }
        const char* GetText() const { return m_text; }
        int64_t GetLength() const { return m_length; }

    private:
        char m_inline[128];
        char* m_text;
        int64_t m_length;
        bool m_isNarrow;
    };
}
}

#endif
