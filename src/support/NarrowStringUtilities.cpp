/*
 * Compares byte strings without regard to case and edits strings in place: trimming, removing,
 * replacing and changing case. Most overloads only turn their arguments into pointer and length
 * and pass them to one form that does the work. Comparisons follow the folding of NameCase, while
 * the case changes touch ASCII letters alone. Lengths travel with the pointers, so a text may hold
 * NUL bytes, except where a pointer comes alone and strlen measures it. Removing and replacing
 * shift the text's own buffer during the search, so the pointers given must not point into it.
 */
#include "support/NarrowStringUtilities.h"

#include "support/NameCase.h"

#include <algorithm>
#include <cstring>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const char* const BLANKS = " \t\n\v\f\r";
    }

    bool DoesStringBeginWithCI(const char* text, size_t textLen, const char* prefix, size_t prefixLen)
    {
        // The length is checked first, as the comparison reads prefixLen bytes of the text. Both
        // sides have the same count of bytes, taken before any folding. An empty prefix begins
        // every text.
        return textLen >= prefixLen && NameCase::Equal(text, prefixLen, prefix, prefixLen);
    }

    bool DoesStringBeginWithCI(const char* text, size_t textLen, const std::string& prefix)
    {
        return DoesStringBeginWithCI(text, textLen, prefix.data(), prefix.size());
    }

    bool DoesStringBeginWithCI(const std::string& text, const char* prefix, size_t prefixLen)
    {
        return DoesStringBeginWithCI(text.data(), text.size(), prefix, prefixLen);
    }

    bool DoesStringBeginWithCI(const std::string& text, const std::string& prefix)
    {
        return DoesStringBeginWithCI(text.data(), text.size(), prefix.data(), prefix.size());
    }

    bool IsEqualCI(const char* left, size_t leftLen, const char* right, size_t rightLen)
    {
        // Different lengths do not settle it: "uıd" has four bytes and "UID" three, yet they fold
        // alike.
        return NameCase::Equal(left, leftLen, right, rightLen);
    }

    bool IsEqualCI(const char* left, size_t leftLen, const std::string& right)
    {
        return IsEqualCI(left, leftLen, right.data(), right.size());
    }

    bool IsEqualCI(const std::string& left, const char* right, size_t rightLen)
    {
        return IsEqualCI(left.data(), left.size(), right, rightLen);
    }

    bool IsEqualCI(const std::string& left, const std::string& right)
    {
        return IsEqualCI(left.data(), left.size(), right.data(), right.size());
    }

    void LTrim(std::string& text)
    {
        // In a text of blanks alone the search gives npos, which min turns into the size, so
        // everything goes.
        text.erase(0, std::min(text.find_first_not_of(BLANKS), text.size()));
    }

    void RTrim(std::string& text)
    {
        size_t last = text.find_last_not_of(BLANKS);
        // For "ab" and two blanks, last is 1 and the cut begins at 2. Without the npos case a text
        // of blanks alone would rely on npos + 1 wrapping to 0.
        text.erase(last == std::string::npos ? 0 : last + 1);
    }

    void RemoveAll(std::string& text, char c)
    {
        // std::remove only moves the kept characters forward; erase then cuts off what is left
        // behind them.
        text.erase(std::remove(text.begin(), text.end(), c), text.end());
    }

    void RemoveAll(std::string& text, const char* what, size_t whatLen)
    {
        // The search goes on at pos, where the following text has moved up, and never looks back.
        // Taking "ab" out of "aabb" leaves "ab", as the new match begins before pos. whatLen must
        // be at least 1, since an empty text is found at every position.
        for (size_t pos = text.find(what, 0, whatLen); pos != std::string::npos; pos = text.find(what, pos, whatLen))
        {
            text.erase(pos, whatLen);
        }
    }

    void RemoveAll(std::string& text, const std::string& what)
    {
        RemoveAll(text, what.data(), what.size());
    }

    void RemoveAll(std::string& text, const char* what)
    {
        RemoveAll(text, what, strlen(what));
    }

    // Every text-for-text replacement lands here.
    void ReplaceAll(std::string& text, const char* what, size_t whatLen, const char* with, size_t withLen)
    {
        // Goes on behind the inserted text, so a replacement that holds what is not replaced
        // again: "b" to "bb" in "abc" gives "abbc", and the next search starts at 3. Here too
        // whatLen must be at least 1.
        for (size_t pos = text.find(what, 0, whatLen); pos != std::string::npos;
             pos = text.find(what, pos + withLen, whatLen))
        {
            text.replace(pos, whatLen, with, withLen);
        }
    }

    void ReplaceAll(std::string& text, const std::string& what, char with)
    {
        // A single character passes as a text of length 1; it needs no NUL, because the length
        // goes with it.
        ReplaceAll(text, what.data(), what.size(), &with, 1);
    }

    void ReplaceAll(std::string& text, const char* what, size_t whatLen, char with)
    {
        ReplaceAll(text, what, whatLen, &with, 1);
    }

    void ReplaceAll(std::string& text, const char* what, char with)
    {
        ReplaceAll(text, what, strlen(what), &with, 1);
    }

    void ReplaceAll(std::string& text, char what, const std::string& with)
    {
        ReplaceAll(text, &what, 1, with.data(), with.size());
    }

    void ReplaceAll(std::string& text, char what, const char* with, size_t withLen)
    {
        ReplaceAll(text, &what, 1, with, withLen);
    }

    void ReplaceAll(std::string& text, char what, const char* with)
    {
        ReplaceAll(text, &what, 1, with, strlen(with));
    }

    void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
    {
        ReplaceAll(text, what.data(), what.size(), with.data(), with.size());
    }

    void ReplaceAll(std::string& text, const std::string& what, const char* with, size_t withLen)
    {
        ReplaceAll(text, what.data(), what.size(), with, withLen);
    }

    void ReplaceAll(std::string& text, const std::string& what, const char* with)
    {
        ReplaceAll(text, what.data(), what.size(), with, strlen(with));
    }

    void ReplaceAll(std::string& text, const char* what, size_t whatLen, const std::string& with)
    {
        ReplaceAll(text, what, whatLen, with.data(), with.size());
    }

    void ReplaceAll(std::string& text, const char* what, size_t whatLen, const char* with)
    {
        ReplaceAll(text, what, whatLen, with, strlen(with));
    }

    void ReplaceAll(std::string& text, const char* what, const std::string& with)
    {
        ReplaceAll(text, what, strlen(what), with.data(), with.size());
    }

    void ReplaceAll(std::string& text, const char* what, const char* with, size_t withLen)
    {
        ReplaceAll(text, what, strlen(what), with, withLen);
    }

    void ReplaceAll(std::string& text, const char* what, const char* with)
    {
        ReplaceAll(text, what, strlen(what), with, strlen(with));
    }

    void ReplaceAll(std::string& text, char what, char with)
    {
        // One character for one keeps the length, so nothing has to move and no search is needed.
        std::replace(text.begin(), text.end(), what, with);
    }

    void StrToLower(std::string& text)
    {
        for (char& c : text)
        {
            // Bytes beyond ASCII stay as they are, so UTF-8 sequences remain whole and the size
            // does not change.
            c = NameCase::AsciiLower(c);
        }
    }

    void StrToUpper(std::string& text)
    {
        for (char& c : text)
        {
            // "straße" becomes "STRAßE", though IsEqualCI finds it equal to "STRASSE"; comparing
            // converted texts byte by byte does not replace IsEqualCI.
            c = NameCase::AsciiUpper(c);
        }
    }
}
}
