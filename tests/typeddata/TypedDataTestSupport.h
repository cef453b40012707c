// Helpers of the typed-data tests: wide text as UTF-8, and the key,
// parameters and state of an exception of an expected kind.
#ifndef KOLVO_TESTS_TYPEDDATA_TYPEDDATATESTSUPPORT_H
#define KOLVO_TESTS_TYPEDDATA_TYPEDDATATESTSUPPORT_H

#include "support/ErrorException.h"
#include "support/SingletonWrapperT.h"
#include "support/kolvo_wstring.h"
#include "typeddata/TypeMetadata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KolvoTest
{
    // Installs an object as the process singleton of its class for a scope;
    // the holder is empty again afterwards, also when the test fails.
    template <typename T>
    class InstalledSingleton
    {
    public:
        explicit InstalledSingleton(T& in_object) { Kolvo::Support::SingletonWrapperT<T>::s_instance = &in_object; }
        ~InstalledSingleton() { Kolvo::Support::SingletonWrapperT<T>::s_instance = nullptr; }
        InstalledSingleton(const InstalledSingleton&) = delete;
        InstalledSingleton& operator=(const InstalledSingleton&) = delete;
    };

    // The type-class flags as TypeMetadata's bits, for table expectations.
    constexpr unsigned int AP = Kolvo::Support::TypeMetadata::TF_APPROXIMATE_NUMERIC;
    constexpr unsigned int BI = Kolvo::Support::TypeMetadata::TF_BINARY;
    constexpr unsigned int CH = Kolvo::Support::TypeMetadata::TF_CHARACTER;
    constexpr unsigned int DT = Kolvo::Support::TypeMetadata::TF_DATETIME;
    constexpr unsigned int EX = Kolvo::Support::TypeMetadata::TF_EXACT_NUMERIC;
    constexpr unsigned int IN = Kolvo::Support::TypeMetadata::TF_INTEGER;
    constexpr unsigned int IV = Kolvo::Support::TypeMetadata::TF_INTERVAL;
    constexpr unsigned int LO = Kolvo::Support::TypeMetadata::TF_LOB;
    constexpr unsigned int TI = Kolvo::Support::TypeMetadata::TF_TIME;
    constexpr unsigned int WI = Kolvo::Support::TypeMetadata::TF_WIDE_CHARACTER;

    inline unsigned int FlagsOf(const Kolvo::Support::TypeMetadata& in_metadata)
    {
        return (in_metadata.IsApproximateNumericType() ? AP : 0) | (in_metadata.IsBinaryType() ? BI : 0) |
            (in_metadata.IsCharacterType() ? CH : 0) | (in_metadata.IsDatetimeType() ? DT : 0) |
            (in_metadata.IsExactNumericType() ? EX : 0) | (in_metadata.IsIntegerType() ? IN : 0) |
            (in_metadata.IsIntervalType() ? IV : 0) | (in_metadata.IsLOBType() ? LO : 0) |
            (in_metadata.IsTimeType() ? TI : 0) | (in_metadata.IsWideCharacterType() ? WI : 0);
    }

    inline std::string Utf8(const Kolvo::Support::kolvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string("<null>") : in_text.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
    }

    struct Raised
    {
        bool thrown = false;
        std::string key;
        std::vector<std::string> params;
        int state = -2;
        int component = -2;
        std::string customState;
        long long row = -2;
        int column = -2;
        bool preformatted = false;
    };

    inline Raised Describe(const Kolvo::Support::ErrorException& in_error)
    {
        Raised raised;
        raised.thrown = true;
        raised.key = Utf8(in_error.GetMessageKeyOrText());
        for (const Kolvo::Support::kolvo_wstring& param : in_error.GetMessageParams())
        {
            raised.params.push_back(Utf8(param));
        }
        raised.state = in_error.GetStateKey();
        raised.component = in_error.GetComponentId();
        raised.customState = in_error.HasCustomState() ? in_error.GetCustomState().c_str() : "";
        raised.row = in_error.GetRowNumber();
        raised.column = in_error.GetColumnNumber();
        raised.preformatted = in_error.HasPreformattedMessage();
        return raised;
    }

    // Runs the call and describes the exception of kind E it raises; a
    // result with thrown false (and a test failure) when it raises none.
    template <typename E, typename F>
    Raised Catch(F&& in_call)
    {
        try
        {
            in_call();
        }
        catch (const E& e)
        {
            return Describe(e);
        }
        ADD_FAILURE() << "nothing raised";
        return Raised();
    }
}

#endif
