// The message source of the process: every diagnostic's text and native
// error code, looked up through the message manager and completed with the
// caller's parameters ('%1%', '%2%' ... replaced by position). Shared by
// reference count; follows the setting "ERRORMESSAGESPATH".
#ifndef KOLVO_DSI_DSIMESSAGESOURCE_H
#define KOLVO_DSI_DSIMESSAGESOURCE_H

#include "platform/KolvoSettingReader.h"
#include "support/AutoPtr.h"
#include "support/IMessageSource.h"

#include <string>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSIMessageManager;

    class DSIMessageSource : public Support::IMessageSource, public Support::KolvoSettingReader::Listener
    {
    public:
        // Sets the vendor name "Kolvo"; the data store replaces it.
        explicit DSIMessageSource(bool in_vendorStringPrefixed);
        ~DSIMessageSource() override;

        DSIMessageSource(const DSIMessageSource&) = delete;
        DSIMessageSource& operator=(const DSIMessageSource&) = delete;

        // In the default locale; -1 when no message was found.
        int GetNativeErrorCode(const Support::kolvo_wstring& in_key, int in_componentId) override;

        void LoadMessage(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_componentId,
            Support::kolvo_wstring& out_text) override;
        void LoadMessage(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_componentId,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode) override;
        // A text whose code is -1 (no message found) is returned without
        // substitution.
        void LoadMessage(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_componentId,
            const std::vector<Support::kolvo_wstring>& in_params,
            Support::kolvo_wstring& out_text) override;
        void LoadMessage(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_componentId,
            const std::vector<Support::kolvo_wstring>& in_params,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode) override;

        // Any change of the message directory drops every cached text.
        void OnSettingChanged(const std::string& in_key, const std::string& in_oldValue, const std::string& in_newValue) override;

        void RegisterMessages(const std::string& in_fileName, const std::vector<int>& in_components);
        void RegisterMessages(const std::string& in_fileName, int in_component);
        void SetVendorName(const Support::kolvo_wstring& in_name);
        void SetComponentName(int in_component, const Support::kolvo_wstring& in_name);
        void SetVendorStringPrefixed(bool in_prefixed);

        // Replaces each marker '%n%' (n from 1) by parameter n; a marker that
        // fits no parameter stays as written. Never fails: on any error the
        // text comes back unchanged. Mismatches are logged as warnings.
        Support::kolvo_wstring GetParameterizedMessage(
            const Support::kolvo_wstring& in_text, const std::vector<Support::kolvo_wstring>& in_params) const;

        // The next marker at or after in_start: its two '%' positions
        // (out_markerEnd -1 when there is no complete marker) and the number
        // between them minus 1, or -1 when that is no number.
        long long GetParameterIndex(
            const Support::kolvo_wstring& in_text, long long in_start, long long& out_markerStart, long long& out_markerEnd) const;

    private:
        // The manager's answer; a failure of the manager itself is logged
        // (with the parameters when given) and passed on.
        void FetchMessage(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_componentId,
            const std::vector<Support::kolvo_wstring>* in_params,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode);

        Support::AutoPtr<DSIMessageManager> m_manager;
    };
}
}

#endif
