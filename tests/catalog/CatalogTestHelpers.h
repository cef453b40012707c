// Small helpers shared by the catalog tests.
#ifndef KOLVO_TESTS_CATALOG_CATALOGTESTHELPERS_H
#define KOLVO_TESTS_CATALOG_CATALOGTESTHELPERS_H

#include "support/ErrorException.h"

#include <string>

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
}

#endif
