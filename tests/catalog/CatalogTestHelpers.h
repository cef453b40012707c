// Small helpers shared by the catalog tests.
#ifndef KOLVO_TESTS_CATALOG_CATALOGTESTHELPERS_H
#define KOLVO_TESTS_CATALOG_CATALOGTESTHELPERS_H

#include "dsi/TestDataStore.h"
#include "support/ErrorException.h"
#include "support/Variant.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace KolvoCatalogTest
{
    // "<key>" or "<key> <first parameter>" of the ErrorException the body
    // raises; "<none>" when it raises nothing.
    template <typename Body>
    std::string FailureOf(Body in_body)
    {
        try
        {
            in_body();
        }
        catch (const Kolvo::Support::ErrorException& e)
        {
            std::string text = e.GetMessageKeyOrText().GetAsAnsiString(Kolvo::Support::ENC_UTF8);
            if (!e.GetMessageParams().empty())
            {
                text += " " + e.GetMessageParams()[0].GetAsAnsiString(Kolvo::Support::ENC_UTF8);
            }
            return text;
        }
        return "<none>";
    }

    // Catalog arguments: texts, a null pointer for an absent one.
    inline std::vector<Kolvo::Support::Variant> Texts(std::initializer_list<const wchar_t*> in_texts)
    {
        std::vector<Kolvo::Support::Variant> arguments;
        for (const wchar_t* text : in_texts)
        {
            arguments.push_back(
                (text == nullptr) ? Kolvo::Support::Variant() : Kolvo::Support::Variant(Kolvo::Support::kolvo_wstring(text)));
        }
        return arguments;
    }

    // Every line the log holds, each ended by a line feed.
    inline std::string JoinedLines(KolvoTest::TestLog& in_log)
    {
        std::string lines;
        for (const std::string& line : in_log.GetLines())
        {
            lines += line + "\n";
        }
        return lines;
    }
}

#endif
