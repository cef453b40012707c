/*
 * Formats through a fixed stack buffer; vsnprintf cuts and terminates longer output, and its
 * negative error return gives an empty text.
 */
#include "client/tools/StructuredInfo.h"

#include <cstdio>

namespace PelloxData {

const char* const StructuredInfo::QX_DUMMY_ID = "[1] Dummy info.";

void StructuredInfo::formatString(const char* format, va_list& args)
{
    m_format = format;
    char buffer[FORMAT_BUFFER_SIZE];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    m_text = n < 0 ? std::string() : std::string(buffer);
}

} // namespace PelloxData
