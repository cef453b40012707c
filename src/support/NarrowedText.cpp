/*
 * Narrows a wide text once, in the constructor, into the inline array or, when that is too small,
 * into a heap block that the destructor frees. The length is set before the conversion gives its
 * verdict, so check IsNarrow before using the text.
 */
#include "support/NarrowedText.h"

#include "support/EncodingInfo.h"
#include "support/IWStringConverter.h"
#include "support/PlatformConverters.h"

#include <algorithm>
#include <climits>

namespace Kolvo
{
namespace Support
{
    NarrowedText::NarrowedText(const void* in_source, int64_t in_sourceLength, EncodingType in_encoding) :
        m_text(m_inline),
        m_length(0),
        m_isNarrow(false)
    {
        const int64_t bytes = std::max<int64_t>(in_sourceLength, 0);
        if (bytes >= INT32_MAX)
        {
            return;
        }
        m_length = bytes / EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
        // One byte more than the units: 127 still fit inline, 128 go to the heap.
        if (m_length + 1 > static_cast<int64_t>(sizeof(m_inline)))
        {
            m_text = new char[static_cast<size_t>(m_length + 1)];
        }
        m_isNarrow = GetPlatformWStringConverter().ConvertToASCIIString(
            in_source, static_cast<int32_t>(bytes), in_encoding, m_text, static_cast<int32_t>(m_length + 1));
    }

    NarrowedText::~NarrowedText()
    {
        if (m_text != m_inline)
        {
            delete[] m_text;
        }
    }
}
}
