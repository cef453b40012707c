// What an ErrorException that a call raises says: its key (or text), state,
// component and parameters.
#ifndef KOLVO_TESTS_DSI_BASES_TESTERRORS_H
#define KOLVO_TESTS_DSI_BASES_TESTERRORS_H

#include "support/ErrorException.h"

#include <string>
#include <vector>

namespace KolvoTest
{
    struct RaisedError
    {
        std::string m_key; // "no error" when the call returned
        Kolvo::Support::DiagState m_state = Kolvo::Support::DIAG_GENERAL_ERROR;
        int m_component = -1;
        std::vector<std::string> m_params;
    };

    template <typename Call>
    RaisedError ErrorOf(Call in_call)
    {
        RaisedError raised;
        raised.m_key = "no error";
        try
        {
            in_call();
        }
        catch (const Kolvo::Support::ErrorException& e)
        {
            raised.m_key = e.GetMessageKeyOrText().GetAsAnsiString(Kolvo::Support::ENC_UTF8);
            raised.m_state = e.GetStateKey();
            raised.m_component = e.GetComponentId();
            for (const Kolvo::Support::kolvo_wstring& param : e.GetMessageParams())
            {
                raised.m_params.push_back(param.GetAsAnsiString(Kolvo::Support::ENC_UTF8));
            }
        }
        return raised;
    }
}

#endif
