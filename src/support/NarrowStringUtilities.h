// Helpers for text that stays narrow: settings lines, log text, SQLSTATEs.
#ifndef KOLVO_SUPPORT_NARROWSTRINGUTILITIES_H
#define KOLVO_SUPPORT_NARROWSTRINGUTILITIES_H

#include <cstddef>
#include <string>

namespace Kolvo
{
namespace Support
{
    // Whether the text's first prefix-length bytes are the prefix, by
    // NameCase; false when the text is shorter.
    bool DoesStringBeginWithCI(const char* text, size_t textLen, const char* prefix, size_t prefixLen);
    bool DoesStringBeginWithCI(const char* text, size_t textLen, const std::string& prefix);
    bool DoesStringBeginWithCI(const std::string& text, const char* prefix, size_t prefixLen);
    bool DoesStringBeginWithCI(const std::string& text, const std::string& prefix);

    // Equality by NameCase (beyond ASCII, "STRASSE" is "Straße").
    bool IsEqualCI(const char* left, size_t leftLen, const char* right, size_t rightLen);
    bool IsEqualCI(const char* left, size_t leftLen, const std::string& right);
    bool IsEqualCI(const std::string& left, const char* right, size_t rightLen);
    bool IsEqualCI(const std::string& left, const std::string& right);

    void LTrim(std::string& text);
    void RTrim(std::string& text);

    void RemoveAll(std::string& text, char c);
    void RemoveAll(std::string& text, const std::string& what);
    void RemoveAll(std::string& text, const char* what, size_t whatLen);
    void RemoveAll(std::string& text, const char* what);

    // Inserted text is never searched again.
    void ReplaceAll(std::string& text, const std::string& what, char with);
    void ReplaceAll(std::string& text, const char* what, size_t whatLen, char with);
    void ReplaceAll(std::string& text, const char* what, char with);

    void ReplaceAll(std::string& text, char what, const std::string& with);
    void ReplaceAll(std::string& text, char what, const char* with, size_t withLen);
    void ReplaceAll(std::string& text, char what, const char* with);

    void ReplaceAll(std::string& text, const char* what, size_t whatLen, const char* with, size_t withLen);
    void ReplaceAll(std::string& text, const std::string& what, const std::string& with);
    void ReplaceAll(std::string& text, const std::string& what, const char* with, size_t withLen);
    void ReplaceAll(std::string& text, const std::string& what, const char* with);
    void ReplaceAll(std::string& text, const char* what, size_t whatLen, const std::string& with);
    void ReplaceAll(std::string& text, const char* what, size_t whatLen, const char* with);
    void ReplaceAll(std::string& text, const char* what, const std::string& with);
    void ReplaceAll(std::string& text, const char* what, const char* with, size_t withLen);
    void ReplaceAll(std::string& text, const char* what, const char* with);

    void ReplaceAll(std::string& text, char what, char with);

    // A to Z and a to z alone, whatever the process's locale; other bytes
    // stay as they are.
    void StrToLower(std::string& text);
    void StrToUpper(std::string& text);
}
}

#endif
