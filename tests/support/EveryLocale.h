// Runs a check in the C locale, then under the Turkish and Azerbaijani
// locales, whose i and I map to İ and ı, each both ways an application meets
// it: as the C library's LC_CTYPE (as an application sets it) and as the
// Unicode library's default locale (as LANG sets it). The locales come from
// scripts/install-deps.sh. A fixture that calls it puts the C locale and
// the root locale back in its TearDown (LeaveLocales).
#ifndef KOLVO_TESTS_SUPPORT_EVERYLOCALE_H
#define KOLVO_TESTS_SUPPORT_EVERYLOCALE_H

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cctype>
#include <clocale>
#include <functional>
#include <string>

namespace KolvoTest
{
    inline void LeaveLocales()
    {
        std::setlocale(LC_ALL, "C");
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getRoot(), status);
    }

    inline void InEveryLocale(const std::function<void()>& in_check)
    {
        {
            SCOPED_TRACE("C");
            in_check();
        }
        for (const char* name : { "tr_TR", "az_AZ" })
        {
            const std::string posix = std::string(name) + ".UTF-8";
            ASSERT_NE(nullptr, std::setlocale(LC_CTYPE, posix.c_str()))
                << posix << " is not installed (scripts/install-deps.sh makes it)";
            // The locale is in force: the C library's case rules differ.
            // Through a pointer: the compiler knows toupper by the C
            // locale's rules (and the sanitizers replace strcasecmp).
            int (*volatile upper)(int) = &toupper;
            ASSERT_EQ('i', upper('i')) << posix;
            {
                SCOPED_TRACE(posix + " as LC_CTYPE");
                in_check();
            }
            std::setlocale(LC_CTYPE, "C");

            UErrorCode status = U_ZERO_ERROR;
            icu::Locale::setDefault(icu::Locale(name), status);
            ASSERT_TRUE(U_SUCCESS(status));
            icu::UnicodeString probe(u"i");
            probe.toUpper();
            ASSERT_EQ(icu::UnicodeString(u"\u0130"), probe) << name;
            {
                SCOPED_TRACE(std::string(name) + " as the default locale");
                in_check();
            }
            icu::Locale::setDefault(icu::Locale::getRoot(), status);
        }
    }
}

#endif
