/*
 * Follows an ErrorException from construction through loading its message to printing and logging.
 * Until a message source has been asked, it holds a key and parameters and prints them raw;
 * afterwards it holds finished text and a native code. FakeMessageSource plays the source and
 * counts its loads, and RecordingLogger keeps the error entries that reach it. The later tests
 * throw values of many types and check how the static helpers, which work on the exception being
 * handled, turn them into text, an ErrorException or a log entry.
 */
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/IMessageSource.h"
#include "support/IWarningListener.h"
#include "support/SharedPtr.h"
#include "support/Trace.h"

#include "support/TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

using namespace Kolvo::Support;

namespace
{
    // Converts to UTF-8 so that results can be compared with narrow literals and failures print
    // readably.
    std::string Utf8(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    // Knows "%1 failed in %2" under key "Failed" of component 3 (code 42);
    // any other key gives its own text and -1, parameters unsubstituted.
    class FakeMessageSource : public IMessageSource
    {
    public:
        // Raised in the last LoadMessage overload, to which the other three forward, so one load
        // counts once whichever overload was called. GetNativeErrorCode does not touch it.
        int m_loads = 0;
        // Locale of the latest load, to show that the caller's locale arrives here.
        std::string m_lastLocale;

        int GetNativeErrorCode(const kolvo_wstring& in_key, int in_componentId) override
        {
            return Known(in_key, in_componentId) ? 42 : -1;
        }

        void LoadMessage(const std::string& in_locale, const kolvo_wstring& in_key, int in_componentId,
            kolvo_wstring& out_text) override
        {
            int code;
            // Forwards an empty parameter list, so the known message would come back with %1 and
            // %2 still in it. The code is required by the full overload and dropped here.
            LoadMessage(in_locale, in_key, in_componentId, std::vector<kolvo_wstring>(), out_text, code);
        }

        void LoadMessage(const std::string& in_locale, const kolvo_wstring& in_key, int in_componentId,
            kolvo_wstring& out_text, int& out_nativeErrCode) override
        {
            LoadMessage(in_locale, in_key, in_componentId, std::vector<kolvo_wstring>(), out_text, out_nativeErrCode);
        }

        void LoadMessage(const std::string& in_locale, const kolvo_wstring& in_key, int in_componentId,
            const std::vector<kolvo_wstring>& in_params, kolvo_wstring& out_text) override
        {
            int code;
            LoadMessage(in_locale, in_key, in_componentId, in_params, out_text, code);
        }

        // The overload that does the work. An unknown key still produces a text, and the code -1
        // tells the caller that it is not a real message.
        void LoadMessage(const std::string& in_locale, const kolvo_wstring& in_key, int in_componentId,
            const std::vector<kolvo_wstring>& in_params, kolvo_wstring& out_text, int& out_nativeErrCode) override
        {
            ++m_loads;
            m_lastLocale = in_locale;
            if (!Known(in_key, in_componentId))
            {
                out_text = kolvo_wstring(L"No message for ") + in_key;
                out_nativeErrCode = -1;
                return;
            }
            out_text = L"%1 failed in %2";
            // Placeholders count from one and the vector from zero, hence i + 1. With {"Open",
            // "main"} the text goes from "%1 failed in %2" to "Open failed in %2" and then to
            // "Open failed in main".
            for (size_t i = 0; i < in_params.size(); ++i)
            {
                out_text.Replace(kolvo_wstring(L"%") + kolvo_wstring(std::to_wstring(i + 1)), in_params[i]);
            }
            out_nativeErrCode = 42;
        }

    private:
        // Both parts must match: the same key under ODBC_ERROR is unknown, which the test for
        // unknown keys relies on.
        static bool Known(const kolvo_wstring& in_key, int in_componentId)
        {
            return in_componentId == SUPPORT_ERROR && in_key == kolvo_wstring(L"Failed");
        }
    };

    // Records what reaches it; its level is set by the test.
    class RecordingLogger : public ILogger
    {
    public:
        // Reported to callers but not applied here: LogError records whatever arrives. An empty
        // m_errors therefore shows that the caller checked the level itself.
        LogLevel m_level = LOG_TRACE;
        // One entry per LogError call, as namespace|class|function|kind|text. The kind is E for
        // the overload that takes an exception and F for the one that takes a format.
        std::vector<std::string> m_errors;
        std::string m_locale;

        // Returns a reference to the member, so it is valid as long as the logger lives and
        // changes with SetLocale.
        const std::string& GetLocale() override { return m_locale; }
        LogLevel GetLogLevel() override { return m_level; }
        void LogDebug(const char*, const char*, const char*, const char*, ...) override {}
        void LogError(const char* in_ns, const char* in_cls, const char* in_fn, const ErrorException& in_e) override
        {
            m_errors.push_back(std::string(in_ns) + "|" + in_cls + "|" + in_fn + "|E|" + Utf8(in_e.ToString()));
        }
        void LogError(const char* in_ns, const char* in_cls, const char* in_fn, const char* in_format, ...) override
        {
            // Text beyond 511 characters is cut off by vsnprintf, which keeps the last byte for
            // the terminator.
            char text[512];
            va_list args;
            va_start(args, in_format);
            vsnprintf(text, sizeof(text), in_format, args);
            va_end(args);
            m_errors.push_back(std::string(in_ns) + "|" + in_cls + "|" + in_fn + "|F|" + text);
        }
        void LogFatal(const char*, const char*, const char*, const char*, ...) override {}
        void LogFunctionEntrance(const char*, const char*, const char*) override {}
        void LogInfo(const char*, const char*, const char*, const char*, ...) override {}
        void LogTrace(const char*, const char*, const char*, const char*, ...) override {}
        void LogWarning(const char*, const char*, const char*, const char*, ...) override {}
        void SetLocale(const std::string& in_locale) override { m_locale = in_locale; }
        void SetLogLevel(LogLevel in_level) override { m_level = in_level; }
    };

    // Builds a parameter list in one expression, so that it can be written inside the table rows
    // and throw statements below.
    std::vector<kolvo_wstring> Params(std::initializer_list<const wchar_t*> in_texts)
    {
        std::vector<kolvo_wstring> params;
        for (const wchar_t* text : in_texts)
        {
            params.push_back(kolvo_wstring(text));
        }
        return params;
    }
}

TEST(ErrorExceptionTest, ConstructorsSetTheirFields)
{
    const std::vector<kolvo_wstring> params = Params({L"a"});
    struct Case
    {
        const char* name;
        ErrorException e;
        // A custom state is kept apart from the key: rows built from an SQLState report
        // DIAG_GENERAL_ERROR here.
        DiagState state;
        bool customState;
        // Preformatted errors are built without a component and report 0.
        int component;
        bool hasParams;
        // Depends on which constructor was used and not on its leading flag, which is false in one
        // preformatted row and true in the other.
        bool preformatted;
    } cases[] = {
        {"keyed", ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, L"K", 7, 2), DIAG_INVALID_CURSOR_STATE, false, 1, false, false},
        {"keyed params", ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, L"K", params, 7, 2), DIAG_INVALID_CURSOR_STATE, false, 1, true, false},
        {"custom", ErrorException(SQLState::FromString("42S02"), DSI_ERROR, L"K", 7, 2), DIAG_GENERAL_ERROR, true, 2, false, false},
        {"custom params", ErrorException(SQLState::FromString("42S02"), DSI_ERROR, L"K", params, 7, 2), DIAG_GENERAL_ERROR, true, 2, true, false},
        {"preformatted", ErrorException(false, DIAG_STR_RIGHT_TRUNC, 9, L"K", 7, 2), DIAG_STR_RIGHT_TRUNC, false, 0, false, true},
        {"preformatted custom", ErrorException(true, SQLState::FromString("HY000"), 9, L"K", 7, 2), DIAG_GENERAL_ERROR, true, 0, false, true},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state, c.e.GetStateKey());
        EXPECT_EQ(c.customState, c.e.HasCustomState());
        EXPECT_EQ(c.component, c.e.GetComponentId());
        EXPECT_EQ(c.hasParams, c.e.HasMessageParams());
        EXPECT_EQ(c.preformatted, c.e.HasPreformattedMessage());
        EXPECT_EQ(kolvo_wstring(L"K"), c.e.GetMessageKeyOrText());
        EXPECT_EQ(7, c.e.GetRowNumber());
        EXPECT_EQ(2, c.e.GetColumnNumber());
    }
    // Index 2 is the "custom" row and index 4 the "preformatted" one, so the order of the rows
    // matters to these last checks.
    EXPECT_STREQ("42S02", cases[2].e.GetCustomState().c_str());
    // A preformatted error keeps its native code without any source.
    EXPECT_EQ(9, cases[4].e.GetNativeErrorCode(static_cast<IMessageSource*>(nullptr), ""));
}

TEST(ErrorExceptionTest, ToStringDescribesAnUnloadedException)
{
    struct Case
    {
        ErrorException e;
        // The whole text is compared. A position that was not given prints as UNKNOWN, and a
        // custom state takes the place of the numeric DiagState. Double quotes in the key and the
        // parameters get a backslash, while a backslash stays single. Passing a parameter list
        // matters even if it is empty: it prints as [], one empty parameter prints as [""], and
        // without a list the field is left out. A preformatted error prints its text alone.
        const char* expected;
    } cases[] = {
        {ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, L"GenErr"),
            "Unformatted ErrorException: {MessageKey=\"GenErr\" ComponentID=1' RowNumber=UNKNOWN "
            "ColumnNumber=UNKNOWN DiagState=63}"},
        {ErrorException(DIAG_STR_RIGHT_TRUNC, SUPPORT_ERROR, L"K", 12, 3),
            "Unformatted ErrorException: {MessageKey=\"K\" ComponentID=3' RowNumber=12 ColumnNumber=3 DiagState=4}"},
        {ErrorException(SQLState::FromString("HYC00"), DSI_ERROR, L"K"),
            "Unformatted ErrorException: {MessageKey=\"K\" ComponentID=2' RowNumber=UNKNOWN "
            "ColumnNumber=UNKNOWN CustomState=\"HYC00\"}"},
        {ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"Say\"what\"", Params({L"a\"b", L"c\\d"})),
            "Unformatted ErrorException: {MessageKey=\"Say\\\"what\\\"\" ComponentID=3' RowNumber=UNKNOWN "
            "ColumnNumber=UNKNOWN DiagState=63 MessageParameters=[\"a\\\"b\", \"c\\d\"]}"},
        {ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"K", std::vector<kolvo_wstring>(1)),
            "Unformatted ErrorException: {MessageKey=\"K\" ComponentID=3' RowNumber=UNKNOWN "
            "ColumnNumber=UNKNOWN DiagState=63 MessageParameters=[\"\"]}"},
        {ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"K", std::vector<kolvo_wstring>()),
            "Unformatted ErrorException: {MessageKey=\"K\" ComponentID=3' RowNumber=UNKNOWN "
            "ColumnNumber=UNKNOWN DiagState=63 MessageParameters=[]}"},
        {ErrorException(true, DIAG_GENERAL_ERROR, 5, L"Final text"), "Final text"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, Utf8(c.e.ToString()));
    }
}

TEST(ErrorExceptionTest, RowAndColumnAreFilledInOnce)
{
    ErrorException e(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"K");
    e.SetRowNumber(3);
    // The first number stays: row 3 is not replaced by 5, and column 4 is not replaced by 6. The
    // two are kept separately, so setting the row does not close the column.
    e.SetRowNumber(5);
    e.SetColumnNumber(4);
    e.SetColumnNumber(6);
    EXPECT_EQ(3, e.GetRowNumber());
    EXPECT_EQ(4, e.GetColumnNumber());
}

TEST(ErrorExceptionTest, MessageIsLoadedOnceThroughTheSource)
{
    SharedPtr<FakeMessageSource> source(new FakeMessageSource());
    ErrorException e(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"Failed", Params({L"Open", L"main"}));
    // This call does the load; the checks after it depend on the result being stored in the
    // exception.
    EXPECT_EQ("Open failed in main", Utf8(e.GetMessageText(source.Get(), "en-US")));
    EXPECT_EQ("en-US", source->m_lastLocale);
    // Answered from the earlier load, as the count of 1 at the end confirms.
    EXPECT_EQ(42, e.GetNativeErrorCode(source.Get(), "en-US"));
    EXPECT_TRUE(e.HasPreformattedMessage());
    // Once loaded, ToString gives the finished message and no longer the raw key and parameters.
    EXPECT_EQ("Open failed in main", Utf8(e.ToString()));
    EXPECT_EQ(1, source->m_loads);
}

TEST(ErrorExceptionTest, UnknownKeyKeepsItsParametersVisible)
{
    FakeMessageSource source;
    ErrorException withParams(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"Nope", Params({L"x\"y"}));
    // The source could not place the parameters, so the exception appends them itself, quoted and
    // escaped as ToString does: x"y appears as "x\"y".
    EXPECT_EQ("No message for Nope MessageParameters=[\"x\\\"y\"]", Utf8(withParams.GetMessageText(&source, "")));
    EXPECT_EQ(-1, withParams.GetNativeErrorCode(&source, ""));

    // "Failed" is known under SUPPORT_ERROR but not under ODBC_ERROR, so this lookup misses too.
    // Without parameters nothing is appended to the source's text.
    ErrorException withoutParams(DIAG_GENERAL_ERROR, ODBC_ERROR, L"Failed");
    EXPECT_EQ("No message for Failed", Utf8(withoutParams.GetMessageText(&source, "")));
}

TEST(ErrorExceptionTest, NullSourceGivesAFixedTextAndStaysUnloaded)
{
    FakeMessageSource source;
    ErrorException e(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"Failed");
    EXPECT_EQ("Cannot create a message with a NULL message source",
        Utf8(e.GetMessageText(static_cast<IMessageSource*>(nullptr), "")));
    EXPECT_EQ(-1, e.GetNativeErrorCode(static_cast<IMessageSource*>(nullptr), ""));
    // A missing source does not count as a load, so a later call that has a source still asks it.
    EXPECT_FALSE(e.HasPreformattedMessage());
    // The notice itself is now what a real source looks up.
    EXPECT_EQ("No message for Cannot create a message with a NULL message source",
        Utf8(e.GetMessageText(&source, "")));
}

TEST(ErrorExceptionTest, CurrentExceptionMessageByKind)
{
    FakeMessageSource source;
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to a plain function pointer, which lets each row throw
        // a value of its own type.
        void (*raise)();
        bool withSource;
        // Without a source an ErrorException is described in its raw form. The two bytes C3 A9, an
        // é in UTF-8, must survive the way through the wide string. A type that is not recognised,
        // such as the int 17, gives a fixed text.
        const char* expected;
    } cases[] = {
        {"ErrorException with source", [] { throw ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"Failed", Params({L"a", L"b"})); }, true, "a failed in b"},
        {"ErrorException without source", [] { throw ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"K"); }, false,
            "Unformatted ErrorException: {MessageKey=\"K\" ComponentID=3' RowNumber=UNKNOWN ColumnNumber=UNKNOWN DiagState=63}"},
        {"std::exception", [] { throw std::runtime_error("broken \xC3\xA9"); }, true, "broken \xC3\xA9"},
        {"std::string", [] { throw std::string("narrow"); }, true, "narrow"},
        {"std::wstring", [] { throw std::wstring(L"wide"); }, true, "wide"},
        {"kolvo_wstring", [] { throw kolvo_wstring(L"kolvo"); }, true, "kolvo"},
        {"char pointer", [] { throw "pointer"; }, true, "pointer"},
        {"wchar_t pointer", [] { throw L"wide pointer"; }, true, "wide pointer"},
        {"other", [] { throw 17; }, true, "Unknown exception."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            c.raise();
        }
        catch (...)
        {
            // The helper receives no exception object and looks at the one being handled, so it
            // has to be called inside the handler.
            EXPECT_EQ(c.expected, Utf8(ErrorException::GetCurrentExceptionMessage(c.withSource ? &source : nullptr, "")));
        }
    }
}

TEST(ErrorExceptionTest, CurrentExceptionAsErrorException)
{
    try
    {
        throw std::runtime_error("disk on fire");
    }
    catch (...)
    {
        // For a foreign exception the argument supplies the component and what() becomes the key,
        // with the general error state.
        ErrorException e = ErrorException::GetCurrentExceptionAsErrorException(SUPPORT_ERROR);
        EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
        EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
        EXPECT_EQ("disk on fire", Utf8(e.GetMessageKeyOrText()));
        // The text counts as a key that has not been loaded: a source asked later would look up
        // "disk on fire".
        EXPECT_FALSE(e.HasPreformattedMessage());
        EXPECT_FALSE(e.HasMessageParams());
        EXPECT_EQ(-1, e.GetRowNumber());
        EXPECT_EQ(-1, e.GetColumnNumber());
    }
    try
    {
        throw ErrorException(SQLState::FromString("01S02"), DSI_ERROR, L"Kept", Params({L"p"}), 4, 5);
    }
    catch (...)
    {
        // An ErrorException comes back with its own state, key, parameters and position. The
        // argument is ignored here: the component stays DSI_ERROR although SUPPORT_ERROR was
        // passed.
        ErrorException e = ErrorException::GetCurrentExceptionAsErrorException(SUPPORT_ERROR);
        EXPECT_STREQ("01S02", e.GetCustomState().c_str());
        EXPECT_EQ(DSI_ERROR, e.GetComponentId());
        EXPECT_EQ("Kept", Utf8(e.GetMessageKeyOrText()));
        EXPECT_EQ(1u, e.GetMessageParams().size());
        EXPECT_EQ(4, e.GetRowNumber());
        EXPECT_EQ(5, e.GetColumnNumber());
    }
}

TEST(ErrorExceptionTest, LogCurrentExceptionRespectsTheLevel)
{
    // Has to exist before the first logging call, so that the check for an empty trace covers that
    // call.
    TraceCapture trace;
    RecordingLogger logger;
    // Errors lie below this threshold, so neither the logger nor the trace may receive anything.
    logger.m_level = LOG_FATAL;
    try
    {
        throw ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"K");
    }
    catch (...)
    {
        ErrorException::LogCurrentException(logger, "Kolvo::Support", "Cls", "Fn");
    }
    EXPECT_TRUE(logger.m_errors.empty());
    EXPECT_EQ("", trace.Text());

    logger.m_level = LOG_ERROR;
    try
    {
        throw ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"K");
    }
    catch (...)
    {
        // Uses the pointer overload, while the other calls with a logger use the reference one;
        // both must produce entries.
        ErrorException::LogCurrentException(&logger, "Kolvo::Support", "Cls", "Fn");
    }
    try
    {
        throw std::logic_error("plain");
    }
    catch (...)
    {
        ErrorException::LogCurrentException(logger, "Kolvo::Support", "Cls", "Fn");
        // A null logger is accepted and adds no entry, which is why two are expected below and not
        // three.
        ErrorException::LogCurrentException(static_cast<ILogger*>(nullptr), "N", "C", "F");
    }
    // Fatal on a mismatch, because the next checks index the first two entries.
    ASSERT_EQ(2u, logger.m_errors.size());
    EXPECT_EQ("Kolvo::Support|Cls|Fn|E|Unformatted ErrorException: {MessageKey=\"K\" ComponentID=3' "
              "RowNumber=UNKNOWN ColumnNumber=UNKNOWN DiagState=63}",
        logger.m_errors[0]);
    // An ErrorException goes to the logger as an object (E), other exceptions as formatted text
    // (F).
    EXPECT_EQ("Kolvo::Support|Cls|Fn|F|plain", logger.m_errors[1]);
    std::string text = trace.Text();
    // Searches for fragments, so whatever else the trace puts around them is left open.
    EXPECT_NE(std::string::npos, text.find("LogCurrentException:"));
    EXPECT_NE(std::string::npos, text.find("Exception: Unformatted ErrorException"));
    EXPECT_NE(std::string::npos, text.find("\tplain"));
}
