// A temporary SQLWCHAR buffer that stands between the wide operation and an
// ANSI application's output buffer, and the way back: the wide text is
// converted into the application encoding, cut at a character boundary and
// terminated when it does not fit, and the length reported is the larger of
// the wide operation's and the converted byte length.
#ifndef KOLVO_ODBC_ANSIOUTPUTTEXT_H
#define KOLVO_ODBC_ANSIOUTPUTTEXT_H

#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/diagnostics/CallOutput.h"
#include "support/AutoArrayPtr.h"

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    // How an ANSI getter calls its wide operation.
    struct AnsiGetterRules
    {
        // The wide operation counts the text in bytes (and reports its
        // length in bytes, which becomes code units), else in code units.
        bool m_lengthInBytes;
        // The largest buffer length the wide operation takes.
        int32_t m_largest;
        // A negative buffer length is refused even without a buffer.
        bool m_refuseNegativeWithoutBuffer;
        // SQL_NEED_DATA also hands text back.
        bool m_textWithNeedData;
    };

    class AnsiOutputText
    {
    public:
        // For an application buffer of in_bufferLength bytes (not negative),
        // room for that many characters of the driver manager's encoding,
        // counted in bytes or code units as the wide operation counts them,
        // but never above in_largest (the widest length it accepts). No
        // buffer for a null application buffer.
        AnsiOutputText(const void* in_appBuffer, int64_t in_bufferLength, bool in_lengthInBytes, int32_t in_largest);

        AnsiOutputText(const AnsiOutputText&) = delete;
        AnsiOutputText& operator=(const AnsiOutputText&) = delete;

        // Null without an application buffer.
        SQLWCHAR* Get() const { return reinterpret_cast<SQLWCHAR*>(m_buffer.Get()); }
        // The room to hand to the wide operation; the application's buffer
        // length when there is no temporary buffer.
        int32_t GetLength() const { return m_length; }

        // After a successful wide call: the text into the application's
        // buffer; true when it was cut. The length pointer (may be null) ends
        // holding at least the converted byte length.
        bool Return(SQLCHAR* out_buffer, int64_t in_bufferLength, SQLSMALLINT* io_length) const;
        bool Return(SQLCHAR* out_buffer, int64_t in_bufferLength, SQLINTEGER* io_length) const;

        // An ANSI getter around its wide call, in_call(SQLWCHAR* buffer,
        // int32_t length) returning SQLRETURN: a negative buffer length is
        // HY090 ("InvalidStrOrBuffLen") without a call; the text comes back
        // into the application's buffer, and a cut there posts 01004. The
        // wide call's frame does both under its lock (see CallOutput); a
        // call that no frame took them from has them done here.
        template <typename LengthT, typename WideCall>
        static SQLRETURN Run(DiagManager& io_diagnostics,
            void* io_buffer,
            int64_t in_bufferLength,
            LengthT* io_length,
            const AnsiGetterRules& in_rules,
            WideCall&& in_call)
        {
            if (in_bufferLength < 0 && (io_buffer != nullptr || in_rules.m_refuseNegativeWithoutBuffer))
            {
                CInterfaceUtilities::ThrowInvalidLength();
            }
            AnsiOutputText text(io_buffer, in_bufferLength, in_rules.m_lengthInBytes, in_rules.m_largest);
            Cut<LengthT> cut(text, io_buffer, in_bufferLength, io_length, in_rules);
            SQLRETURN result = SQL_ERROR;
            {
                const CallOutput::Installed installed(cut);
                result = in_call(text.Get(), text.GetLength());
            }
            return cut.FinishOnce(result, &io_diagnostics);
        }

        // Divides a length the wide call reported in bytes into code units.
        static void BytesToCodeUnits(SQLSMALLINT* io_length);
        static void BytesToCodeUnits(SQLINTEGER* io_length);

    private:
        // The way back of Run's text, for the wide call's frame to finish.
        template <typename LengthT>
        class Cut final : public CallOutput
        {
        public:
            Cut(const AnsiOutputText& in_text, void* io_buffer, int64_t in_bufferLength, LengthT* io_length, const AnsiGetterRules& in_rules) :
                m_text(in_text), m_buffer(io_buffer), m_bufferLength(in_bufferLength), m_length(io_length), m_rules(in_rules)
            {
            }

        protected:
            SQLRETURN Finish(SQLRETURN in_result, DiagManager* io_records) override
            {
                if (m_rules.m_lengthInBytes)
                {
                    BytesToCodeUnits(m_length);
                }
                const bool hasText = CInterfaceUtilities::HasOutput(in_result) || (m_rules.m_textWithNeedData && in_result == SQL_NEED_DATA);
                if (!hasText || m_buffer == nullptr || !m_text.Return(static_cast<SQLCHAR*>(m_buffer), m_bufferLength, m_length))
                {
                    return in_result;
                }
                return CInterfaceUtilities::PostTruncationWarning(io_records, in_result);
            }

        private:
            const AnsiOutputText& m_text;
            void* m_buffer;
            int64_t m_bufferLength;
            LengthT* m_length;
            const AnsiGetterRules& m_rules;
        };

        // The converted byte length, and whether it was cut.
        bool Convert(SQLCHAR* out_buffer, int64_t in_bufferLength, int64_t& out_length) const;

        Support::AutoArrayPtr<unsigned char> m_buffer;
        int32_t m_length;
    };
}
}

#endif
