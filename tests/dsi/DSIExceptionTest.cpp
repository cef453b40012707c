/*
 * Checks what the DSI exceptions report once they are handled as plain ErrorException objects, and
 * where their texts come from. The first test builds a table of exceptions through their various
 * constructors, copies each into the base type and compares SQL state, component, row and column.
 * The second sends one exception with a key and one with finished text through the same
 * DSIMessageSource: the key is looked up in the message files, while the finished text comes back
 * as it was given. The message path is set before the source is asked for anything.
 */
#include "TestSettings.h"

#include "dsi/exceptions/BadColumnException.h"
#include "dsi/exceptions/BadDefaultParamException.h"
#include "dsi/exceptions/BadStateException.h"
#include "dsi/exceptions/CallbackException.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/exceptions/InvalidCatalogException.h"
#include "dsi/exceptions/NoDataInputParamException.h"
#include "dsi/exceptions/OperationCanceledException.h"
#include "dsi/exceptions/ReadFromOutputParamException.h"
#include "dsi/exceptions/WriteToDefaultParamException.h"
#include "dsi/exceptions/WriteToInputParamException.h"
#include "dsi/messages/DSIMessageSource.h"
#include "support/SharedPtr.h"

#include <gtest/gtest.h>

using namespace Kolvo::DSI;
using Kolvo::Support::ErrorException;
using Kolvo::Support::kolvo_wstring;

TEST(DSIExceptions, StatesComponentsRowsAndColumns)
{
    const kolvo_wstring key(L"Key");
    const std::vector<kolvo_wstring> params(1, kolvo_wstring(L"p"));
    struct Case
    {
        const char* m_name;
        // Held by value as the base type, so the derived part is cut off in the copy. What the
        // test reads must therefore have been passed down to ErrorException by the derived
        // constructor.
        ErrorException m_error;
        const char* m_sqlState;
        int m_component;
        long long m_row;
        int m_column;
    };
    // Forms with a key but no position report row and column -1. Forms that start with true take
    // finished text and report component 0, yet keep the state of their class:
    // InvalidCatalogException still gives 3D000 there.
    const Case cases[] = {
        { "DSIException", DSIException(key, 1, 2), "HY000", 2, 1, 2 },
        { "DSIException params", DSIException(key, params, 3, 4), "HY000", 2, 3, 4 },
        { "DSIException state", DSIException(Kolvo::Support::DIAG_INVALID_AUTH_SPEC, key, 5, 6), "28000", 2, 5, 6 },
        { "DSIException text", DSIException(true, kolvo_wstring(L"Finished."), DSI_INVALID_ERRORCODE, -1, -1), "HY000", 0, -1, -1 },
        { "BadColumnException", BadColumnException(key, params), "HY000", 2, -1, -1 },
        { "CallbackException", CallbackException(1, key, 7, 8), "HY000", 1, 7, 8 },
        { "BadStateException", BadStateException(1, key, params), "HY000", 1, -1, -1 },
        { "BadDefaultParamException", BadDefaultParamException(101, key, 2, 3), "HY000", 101, 2, 3 },
        { "NoDataInputParamException", NoDataInputParamException(1, key), "HY000", 1, -1, -1 },
        { "ReadFromOutputParamException", ReadFromOutputParamException(1, key, 3, 2), "HY000", 1, 3, 2 },
        { "WriteToDefaultParamException", WriteToDefaultParamException(1, key, 4, 5), "HY000", 1, 4, 5 },
        { "WriteToInputParamException", WriteToInputParamException(1, key, params, 6, 7), "HY000", 1, 6, 7 },
        { "InvalidCatalogException", InvalidCatalogException(2, key, params), "3D000", 2, -1, -1 },
        { "InvalidCatalogException text", InvalidCatalogException(true, 17, kolvo_wstring(L"No catalog.")), "3D000", 0, -1, -1 },
        { "OperationCanceledException", OperationCanceledException(1, key), "HY008", 1, -1, -1 },
        { "OperationCanceledException text", OperationCanceledException(true, -1, kolvo_wstring(L"Stopped.")), "HY008", 0, -1, -1 },
    };
    for (const Case& c : cases)
    {
        // The exception holds a state key, which has to be turned into its five-character SQL
        // state before the comparison.
        EXPECT_STREQ(c.m_sqlState, Kolvo::Support::GetDiagStateSqlState(c.m_error.GetStateKey())) << c.m_name;
        EXPECT_EQ(c.m_component, c.m_error.GetComponentId()) << c.m_name;
        EXPECT_EQ(c.m_row, c.m_error.GetRowNumber()) << c.m_name;
        EXPECT_EQ(c.m_column, c.m_error.GetColumnNumber()) << c.m_name;
    }
}

TEST(DSIExceptions, TextsComeFromTheMessageFilesOrAreFinished)
{
    KolvoTest::ScopedSetting path("ERRORMESSAGESPATH", KolvoTest::TestBinaryDirectory());
    Kolvo::Support::SharedPtr<DSIMessageSource> source(new DSIMessageSource(true));
    source->SetVendorName(kolvo_wstring(L"Pellox"));

    BadColumnException column(kolvo_wstring(L"InvalidColumnNum"), std::vector<kolvo_wstring>(1, kolvo_wstring(L"3")));
    const std::string text = column.GetMessageText(source.Get(), "en-US").GetAsAnsiString(Kolvo::Support::ENC_UTF8);
    // Position 0, not just any match: vendor and component must open the text, directly followed
    // by the native code in parentheses.
    EXPECT_EQ(0u, text.find("[Pellox][DSI] (")) << text;
    EXPECT_NE(std::string::npos, text.find("There is no column number 3.")) << text;
    // A failed lookup gives -1, so a positive code shows that the key was found in the message
    // file.
    EXPECT_GT(column.GetNativeErrorCode(source.Get(), "en-US"), 0);

    DSIException finished(true, kolvo_wstring(L"Cannot create XML parser (XML_ParserCreate() returned NULL)."), DSI_INVALID_ERRORCODE, -1, -1);
    EXPECT_EQ("Cannot create XML parser (XML_ParserCreate() returned NULL).",
        finished.GetMessageText(source.Get(), "en-US").GetAsAnsiString(Kolvo::Support::ENC_UTF8));
    // The code comes from the constructor's DSI_INVALID_ERRORCODE, as there is no key by which the
    // source could find another.
    EXPECT_EQ(-1, finished.GetNativeErrorCode(source.Get(), "en-US"));
}
