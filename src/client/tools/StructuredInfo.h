// A printf-style message: the format and the text formatted from it.
#pragma once

#include <cstdarg>
#include <string>

namespace PelloxData {

class StructuredInfo {
public:
    static const char* const QX_DUMMY_ID; // "[1] Dummy info."
    static constexpr std::size_t FORMAT_BUFFER_SIZE = 16384;

    StructuredInfo() = default;
    StructuredInfo(std::string format, std::string text) : m_format(std::move(format)), m_text(std::move(text)) {}

    // Format text = format; formatted text = format filled from args, cut to
    // FORMAT_BUFFER_SIZE - 1 characters.
    void formatString(const char* format, va_list& args) __attribute__((format(printf, 2, 0)));

    const std::string& getFormat() const { return m_format; }
    const std::string& getText() const { return m_text; }

protected:
    std::string m_format;
    std::string m_text;
};

} // namespace PelloxData
