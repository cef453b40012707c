// The value of SQL GUID: the four fields of SQLGUID and a validity flag.
#ifndef KOLVO_TYPEDDATA_TDWGUID_H
#define KOLVO_TYPEDDATA_TDWGUID_H

#include <sqltypes.h>

#include <cstddef>
#include <string>

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring;

    class TDWGuid
    {
    public:
        // Characters of the text form, without braces.
        static constexpr size_t TEXT_LENGTH = 36;

        // All zero, not valid.
        TDWGuid();
        TDWGuid(const TDWGuid& in_other) = default;
        TDWGuid& operator=(const TDWGuid& in_other) = default;

        // Valid.
        TDWGuid(unsigned int in_data1, unsigned short in_data2, unsigned short in_data3, const unsigned char* in_data4);

        // All zero, then Set.
        TDWGuid(const char* in_text, bool in_throwOnError);
        TDWGuid(const char* in_text, size_t in_length, bool in_throwOnError);
        TDWGuid(const std::string& in_text, bool in_throwOnError);
        TDWGuid(const kolvo_wstring& in_text, bool in_throwOnError);

        // Five groups of 8, 4, 4, 4 and 12 hexadecimal digits of either case
        // separated by '-', optionally in braces, with blanks around. A
        // failure throws "InvalidGuidValue" with in_throwOnError; either way it
        // clears the valid flag, and groups read before the failure stay.
        void Set(const char* in_text, bool in_throwOnError);
        void Set(const char* in_text, size_t in_length, bool in_throwOnError);
        void Set(const std::string& in_text, bool in_throwOnError);
        void Set(const kolvo_wstring& in_text, bool in_throwOnError);

        bool IsValid() const
        {
            return Valid;
        }

        // The 36 upper-case characters, and a NUL when in_nulTerminate is set.
        void ToCharArray(char* out_buffer, bool in_nulTerminate) const;
        // The 36 characters and a NUL; the length is 36.
        void ToCharArray(char* out_buffer, size_t& out_length) const;
        // The same in a new array of 37 that the caller deletes with delete[].
        char* ToCharArray(size_t& out_length) const;
        std::string ToString() const;

        // Equality includes the valid flag; the ordering does not.
        bool operator==(const TDWGuid& in_other) const;
        bool operator!=(const TDWGuid& in_other) const;
        bool operator<(const TDWGuid& in_other) const;
        bool operator<=(const TDWGuid& in_other) const;
        bool operator>(const TDWGuid& in_other) const;
        bool operator>=(const TDWGuid& in_other) const;

        unsigned int Data1;
        unsigned short Data2;
        unsigned short Data3;
        unsigned char Data4[8];
        // The value holds a GUID.
        bool Valid;

    private:
        // -1, 0 or 1 over the four fields.
        int CompareFields(const TDWGuid& in_other) const;
    };

    static_assert(sizeof(TDWGuid) == 20 && offsetof(TDWGuid, Valid) == 16, "TDWGuid record");
    static_assert(offsetof(TDWGuid, Data2) == offsetof(SQLGUID, Data2)
                      && offsetof(TDWGuid, Data3) == offsetof(SQLGUID, Data3)
                      && offsetof(TDWGuid, Data4) == offsetof(SQLGUID, Data4) && sizeof(SQLGUID) == 16,
                  "TDWGuid record");
}
}

#endif
