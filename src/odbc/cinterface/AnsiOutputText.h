// The text an ANSI getter hands back to its application. The getter lends
// its wide operation the application's own buffer, which the operation never
// writes: the text it writes there is handed over as text
// (CallOutput::TakeText), whole, whatever the wide operation's length types
// can hold. The text is converted into the application encoding, cut at a
// character boundary and terminated when it does not fit, and the length
// reported is the whole text's in bytes of that encoding, as far as the
// length's type holds it, for a null buffer too. A cut posts one 01004, from
// here: the wide operation only learns of it.
#ifndef KOLVO_ODBC_ANSIOUTPUTTEXT_H
#define KOLVO_ODBC_ANSIOUTPUTTEXT_H

#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/diagnostics/CallOutput.h"

#include <sql.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace Kolvo
{
namespace ODBC
{
    // How an ANSI getter calls its wide operation.
    struct AnsiGetterRules
    {
        // The wide operation counts its buffer in bytes, else in code units.
        bool m_lengthInBytes;
        // A negative buffer length is refused even without a buffer.
        bool m_refuseNegativeWithoutBuffer;
        // SQL_NEED_DATA also hands text back.
        bool m_textWithNeedData;
    };

    class AnsiOutputText
    {
    public:
        AnsiOutputText() = delete;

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
            Output<LengthT> output(io_buffer, in_bufferLength, io_length, in_rules.m_textWithNeedData);
            return output.FinishOnce(output.Call(in_rules, in_call), &io_diagnostics);
        }

        // The same for a read of diagnostics, which never posts; out_cut
        // tells whether the text was cut.
        template <typename LengthT, typename WideCall>
        static SQLRETURN Read(void* io_buffer,
            int64_t in_bufferLength,
            LengthT* io_length,
            const AnsiGetterRules& in_rules,
            WideCall&& in_call,
            bool& out_cut)
        {
            Output<LengthT> output(io_buffer, in_bufferLength, io_length, in_rules.m_textWithNeedData);
            const SQLRETURN result = output.FinishOnce(output.Call(in_rules, in_call), nullptr);
            out_cut = output.IsCut();
            return result;
        }

    private:
        // The room the wide call is told of: never more than the
        // application's buffer holds, should anything write there; the
        // application's length as it is without a buffer.
        static int32_t LentLength(const void* in_buffer, int64_t in_bufferLength, bool in_lengthInBytes);

        // The text the wide call wrote, in the application encoding.
        class Text
        {
        public:
            Text() : m_fitting(0), m_taken(false), m_cut(false) {}

            // For an application buffer (null too) of in_bufferLength bytes:
            // whether the text is cut there, and its whole byte length.
            bool Take(const Support::kolvo_wstring& in_text, const void* in_buffer, int64_t in_bufferLength, int64_t& out_length);

            // Into the application's buffer, terminated; the empty text when
            // the wide call wrote none. Whether it was cut.
            bool Return(SQLCHAR* out_buffer, int64_t in_bufferLength) const;

            bool IsTaken() const { return m_taken; }
            int64_t GetLength() const { return static_cast<int64_t>(m_encoded.size()); }

        private:
            std::string m_encoded;
            // How much of it the application's buffer holds.
            size_t m_fitting;
            bool m_taken;
            bool m_cut;
        };

        // Run's text on its way back, for the wide call's frame to finish.
        template <typename LengthT>
        class Output final : public CallOutput
        {
        public:
            Output(void* io_buffer, int64_t in_bufferLength, LengthT* io_length, bool in_textWithNeedData) :
                CallOutput(io_buffer),
                m_buffer(static_cast<SQLCHAR*>(io_buffer)),
                m_bufferLength(in_bufferLength),
                m_length(io_length),
                m_textWithNeedData(in_textWithNeedData),
                m_cut(false)
            {
            }

            // The wide call with this output installed, lent the
            // application's buffer.
            template <typename WideCall>
            SQLRETURN Call(const AnsiGetterRules& in_rules, WideCall& in_call)
            {
                const CallOutput::Installed installed(*this);
                return in_call(reinterpret_cast<SQLWCHAR*>(m_buffer), LentLength(m_buffer, m_bufferLength, in_rules.m_lengthInBytes));
            }

            bool IsCut() const { return m_cut; }

            bool TakeText(const Support::kolvo_wstring& in_text, int64_t& out_length) override
            {
                return m_text.Take(in_text, m_buffer, m_bufferLength, out_length);
            }

        protected:
            SQLRETURN Finish(SQLRETURN in_result, DiagManager* io_records) override
            {
                const bool hasText = CInterfaceUtilities::HasOutput(in_result) || (m_textWithNeedData && in_result == SQL_NEED_DATA);
                if (!hasText)
                {
                    return in_result;
                }
                m_cut = m_text.Return(m_buffer, m_bufferLength);
                if (m_length != nullptr && m_text.IsTaken())
                {
                    *m_length = static_cast<LengthT>(std::min<int64_t>(m_text.GetLength(), std::numeric_limits<LengthT>::max()));
                }
                return m_cut ? CInterfaceUtilities::PostTruncationWarning(io_records, in_result) : in_result;
            }

        private:
            Text m_text;
            SQLCHAR* m_buffer;
            int64_t m_bufferLength;
            LengthT* m_length;
            bool m_textWithNeedData;
            bool m_cut;
        };
    };
}
}

#endif
