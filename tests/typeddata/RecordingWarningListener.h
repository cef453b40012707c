// A warning listener that records every post, for the tests of conversion
// outcomes and converters.
#ifndef KOLVO_TESTS_TYPEDDATA_RECORDINGWARNINGLISTENER_H
#define KOLVO_TESTS_TYPEDDATA_RECORDINGWARNINGLISTENER_H

#include "support/ErrorException.h"
#include "support/IWarningListener.h"

#include <string>
#include <vector>

namespace KolvoTest
{
    using Kolvo::Support::DiagState;
    using Kolvo::Support::ErrorException;
    using Kolvo::Support::kolvo_wstring;
    using Kolvo::Support::SQLState;

    // One recorded post. The defaults stand for what an overload does not supply, so a test can
    // tell an absent component from component 0.
    struct Post
    {
        std::string kind; // "error", "warning", "preformatted error", "preformatted warning"
        int state = -1;   // the diagnostic state, or -1 with a custom state
        std::string customState;
        // Stays -1 for preformatted posts, whose overloads take no component.
        int component = -1;
        // Set by the preformatted overloads only; the others record 0.
        int nativeCode = 0;
        // A message key, or the finished text of a preformatted post, converted to UTF-8.
        std::string keyOrText;
        // Empty both when the overload has no parameters and when it was given an empty list.
        std::vector<std::string> params;
        long long row = 0;
        int column = 0;
    };

    // Every Post overload passes its arguments to Add, which appends one entry, so m_posts keeps
    // the order of the calls. Nothing is filtered or merged, and repeated posts give repeated
    // entries. There is no lock, so posts must come from one thread at a time.
    class RecordingWarningListener : public Kolvo::Support::IWarningListener
    {
    public:
        std::vector<Post> m_posts;

        const std::string& GetLocale() override { return m_locale; }
        void SetLocale(const std::string& in_locale) override { m_locale = in_locale; }

        void PostError(DiagState s, int c, const kolvo_wstring& k, const std::vector<kolvo_wstring>& p, long long r, int col)
            override
        {
            // The null pointer says that there is no custom state; the state goes in as its
            // integer value.
            Add("error", s, nullptr, c, 0, k, &p, r, col);
        }
        void PostError(DiagState s, int c, const kolvo_wstring& k, long long r, int col) override
        {
            Add("error", s, nullptr, c, 0, k, nullptr, r, col);
        }
        void PostError(
            const SQLState& s, int c, const kolvo_wstring& k, const std::vector<kolvo_wstring>& p, long long r, int col)
            override
        {
            // With a custom state the numeric state is -1, so exactly one of the two describes the
            // post.
            Add("error", -1, &s, c, 0, k, &p, r, col);
        }
        void PostError(const SQLState& s, int c, const kolvo_wstring& k, long long r, int col) override
        {
            Add("error", -1, &s, c, 0, k, nullptr, r, col);
        }
        void PostError(ErrorException& e) override
        {
            // The kind "exception" keeps this overload apart from the plain error overloads. Only
            // the state key is taken from the exception, so customState stays empty.
            Add("exception", e.GetStateKey(), nullptr, e.GetComponentId(), 0, e.GetMessageKeyOrText(),
                &e.GetMessageParams(), e.GetRowNumber(), e.GetColumnNumber());
        }
        void PostPreformattedError(DiagState s, int n, const kolvo_wstring& t, long long r, int col) override
        {
            // The native code takes the place of a component id here, and the text is recorded
            // without parameters.
            Add("preformatted error", s, nullptr, -1, n, t, nullptr, r, col);
        }
        void PostPreformattedError(const SQLState& s, int n, const kolvo_wstring& t, long long r, int col) override
        {
            Add("preformatted error", -1, &s, -1, n, t, nullptr, r, col);
        }
        void PostPreformattedWarning(DiagState s, int n, const kolvo_wstring& t, long long r, int col) override
        {
            Add("preformatted warning", s, nullptr, -1, n, t, nullptr, r, col);
        }
        void PostPreformattedWarning(const SQLState& s, int n, const kolvo_wstring& t, long long r, int col) override
        {
            Add("preformatted warning", -1, &s, -1, n, t, nullptr, r, col);
        }
        void PostWarning(DiagState s, int c, const kolvo_wstring& k, long long r, int col) override
        {
            Add("warning", s, nullptr, c, 0, k, nullptr, r, col);
        }
        void PostWarning(const SQLState& s, int c, const kolvo_wstring& k, long long r, int col) override
        {
            Add("warning", -1, &s, c, 0, k, nullptr, r, col);
        }
        void PostWarning(
            DiagState s, int c, const kolvo_wstring& k, const std::vector<kolvo_wstring>& p, long long r, int col) override
        {
            Add("warning", s, nullptr, c, 0, k, &p, r, col);
        }
        void PostWarning(
            const SQLState& s, int c, const kolvo_wstring& k, const std::vector<kolvo_wstring>& p, long long r, int col)
            override
        {
            Add("warning", -1, &s, c, 0, k, &p, r, col);
        }
        void PostWarning(ErrorException& e, DiagState s) override
        {
            // The state comes from the caller, not from the exception, so a test can see an error
            // downgraded to a warning under another state. Row, column, key and parameters still
            // come from the exception.
            Add("warning", s, nullptr, e.GetComponentId(), 0, e.GetMessageKeyOrText(), &e.GetMessageParams(),
                e.GetRowNumber(), e.GetColumnNumber());
        }
        void PostWarning(ErrorException& e, const SQLState& s) override
        {
            Add("warning", -1, &s, e.GetComponentId(), 0, e.GetMessageKeyOrText(), &e.GetMessageParams(),
                e.GetRowNumber(), e.GetColumnNumber());
        }

    private:
        // Common end of all overloads. A null custom means a numeric state was given, and a null
        // params means the overload has no parameter list.
        void Add(const char* kind, int state, const SQLState* custom, int component, int native, const kolvo_wstring& text,
            const std::vector<kolvo_wstring>* params, long long row, int column)
        {
            Post post;
            post.kind = kind;
            post.state = state;
            // The text is copied into the record, so the entry stays valid after the caller's
            // SQLState is gone.
            post.customState = custom == nullptr ? "" : custom->c_str();
            post.component = component;
            post.nativeCode = native;
            post.keyOrText = text.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
            if (params != nullptr)
            {
                for (const kolvo_wstring& param : *params)
                {
                    // Parameters keep their order, so tests can compare them by position.
                    post.params.push_back(param.GetAsAnsiString(Kolvo::Support::ENC_UTF8));
                }
            }
            post.row = row;
            post.column = column;
            m_posts.push_back(post);
        }

        // Only returned and replaced through the locale methods; recording does not depend on it.
        std::string m_locale = "en-US";
    };
}

#endif
