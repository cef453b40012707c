// Helpers shared by the large-integer and exact-numeric tests: conversion to
// and from Boost's cpp_int (the reference), random values with word patterns
// that reach the rare paths of long division, and error-text checks.
#ifndef KOLVO_TESTS_TYPEDDATA_LARGEINTEGERTESTSUPPORT_H
#define KOLVO_TESTS_TYPEDDATA_LARGEINTEGERTESTSUPPORT_H

#include "support/ErrorException.h"
#include "typeddata/LargeInteger.h"

// At -O2 the compiler reports Boost.Multiprecision's own code as maybe
// uninitialized where it is inlined into ours; system headers do not silence
// warnings raised after inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/multiprecision/cpp_int.hpp>
#pragma GCC diagnostic pop
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace KolvoTest
{
    using BigInt = boost::multiprecision::cpp_int;
    using Kolvo::Support::LargeInteger;

    inline BigInt Limit448()
    {
        return BigInt(1) << 448;
    }

    inline BigInt ToBig(const LargeInteger& in_value)
    {
        BigInt result = 0;
        for (int i = LargeInteger::MAX_WORDS - 1; i >= 0; --i)
        {
            result = (result << 32) | in_value.GetWords()[i];
        }
        return result;
    }

    inline LargeInteger FromBig(BigInt in_value)
    {
        unsigned int words[LargeInteger::MAX_WORDS] = {};
        for (unsigned int& word : words)
        {
            word = static_cast<unsigned int>(in_value & 0xFFFFFFFFu);
            in_value >>= 32;
        }
        return LargeInteger(words);
    }

    // The count is the highest non-zero word plus one and nothing lies above it.
    inline ::testing::AssertionResult IsNormalised(const LargeInteger& in_value)
    {
        const unsigned short count = in_value.GetUsedWordCount();
        if (count > LargeInteger::MAX_WORDS || (count > 0 && 0 == in_value.GetWords()[count - 1]))
        {
            return ::testing::AssertionFailure() << "count " << count << " does not end at a non-zero word";
        }
        for (unsigned short i = count; i < LargeInteger::MAX_WORDS; ++i)
        {
            if (0 != in_value.GetWords()[i])
            {
                return ::testing::AssertionFailure() << "word " << i << " above count " << count;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Random values whose words are often 0, 1, all ones or a lone top bit:
    // such operands reach the add-back step and the over-large quotient
    // estimate of long division far more often than uniform words do.
    class RandomLargeIntegers
    {
    public:
        explicit RandomLargeIntegers(unsigned int in_seed) : m_engine(in_seed)
        {
        }

        unsigned int Word()
        {
            static const unsigned int PATTERNS[] = { 0u, 1u, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFEu };
            if (m_engine() % 2 == 0)
            {
                return PATTERNS[m_engine() % (sizeof(PATTERNS) / sizeof(PATTERNS[0]))];
            }
            return static_cast<unsigned int>(m_engine());
        }

        // A value of exactly in_words words (0 gives zero).
        LargeInteger WithWords(unsigned int in_words)
        {
            unsigned int words[LargeInteger::MAX_WORDS] = {};
            for (unsigned int i = 0; i < in_words; ++i)
            {
                words[i] = Word();
            }
            if (in_words > 0 && 0 == words[in_words - 1])
            {
                words[in_words - 1] = 1u + static_cast<unsigned int>(m_engine() % 0xFFFFFFFEu);
            }
            return LargeInteger(words);
        }

        LargeInteger Any()
        {
            return WithWords(static_cast<unsigned int>(m_engine() % (LargeInteger::MAX_WORDS + 1)));
        }

        unsigned int Below(unsigned int in_limit)
        {
            return static_cast<unsigned int>(m_engine() % in_limit);
        }

        unsigned long long Wide()
        {
            return (static_cast<unsigned long long>(Word()) << 32) | Word();
        }

        std::mt19937& Engine()
        {
            return m_engine;
        }

    private:
        std::mt19937 m_engine;
    };

    inline std::string Narrow(const Kolvo::Support::kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
    }

    // The message key and parameters of an exception, as "Key(p1,p2,...)".
    inline std::string Describe(const Kolvo::Support::ErrorException& in_error)
    {
        std::string text = Narrow(in_error.GetMessageKeyOrText()) + "(";
        const std::vector<Kolvo::Support::kolvo_wstring>& params = in_error.GetMessageParams();
        for (size_t i = 0; i < params.size(); ++i)
        {
            text += (i > 0 ? "," : "") + Narrow(params[i]);
        }
        return text + ")";
    }

    // What an operation raises, as "Key(parameters)", or "" when it raises nothing.
    inline std::string FailureOf(const std::function<void()>& in_operation)
    {
        try
        {
            in_operation();
            return "";
        }
        catch (const Kolvo::Support::ErrorException& e)
        {
            return Describe(e);
        }
    }
}

#endif
