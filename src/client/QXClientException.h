// The per-host client's exception for server refusals and protocol errors:
// one text, returned by what().
#pragma once

#include <exception>
#include <string>

namespace PelloxData {

class QXClientException : public std::exception {
public:
    QXClientException() = default;
    explicit QXClientException(const char* text) : m_text(text == nullptr ? "" : text) {}
    explicit QXClientException(const std::string& text) : m_text(text) {}
    QXClientException(const QXClientException& other) : std::exception(other), m_text(other.what()) {}
    QXClientException& operator=(const QXClientException&) = default;

    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

} // namespace PelloxData
