// The parser of settings files in INI form: finds the file among a fixed
// list of candidate paths and turns its sections and key-value lines into
// maps.
//
// Grammar, line by line: a UTF-8 byte-order mark at the file's start is
// skipped; a line that holds a NUL byte is an error (a value must not be
// cut there on its way to the system); text from the first "#" or ";" on is
// a comment (quotes do not protect it); blank lines are skipped; "[name]"
// opens a section (upper-cased, not trimmed); anything else is
// "key = value", with "=" after the first character. A value of two or more
// characters that begins with a double quote or an apostrophe ends with the
// same character, holds it nowhere else and loses the pair. Anything else is
// an error. A value's bytes are carried as SystemPath carries a path, so
// that a path comes back from it byte for byte.
#ifndef KOLVO_PLATFORM_INIFILECONFIGURATIONREADER_H
#define KOLVO_PLATFORM_INIFILECONFIGURATIONREADER_H

#include "platform/TextFile.h"
#include "support/AutoPtr.h"
#include "support/Variant.h"
#include "support/kolvo_wstring.h"

#include <map>

namespace Kolvo
{
namespace Support
{
    class IniFileConfigurationReader
    {
    public:
        // Key to the value's text (SystemPath::ToText of its bytes); keys
        // without regard to case.
        typedef std::map<kolvo_wstring, Variant, kolvo_wstring::CaseInsensitiveComparator> KeyValueMap;
        // Section name (null before any header) to its keys.
        typedef std::map<kolvo_wstring, KeyValueMap, kolvo_wstring::CaseInsensitiveComparator> SectionMap;

        // With in_keepKeyCase false every key is upper-cased before it is stored.
        explicit IniFileConfigurationReader(bool in_keepKeyCase);
        virtual ~IniFileConfigurationReader();

        // The first candidate that opens for reading, or null:
        //   the directory followed by "/" and the name, when there is a directory;
        //   "$HOME/." followed by the name;
        //   "/etc/" followed by the name.
        // The directory "$HOME" stands for the home directory (the name in it,
        // then "/etc/"), and "$ETC" for "/etc/" alone. Without HOME, or with
        // a HOME that is not an absolute path, there is no home candidate. A
        // bare name is never looked for in the current directory: a file
        // planted there could name a library that the driver then loads.
        // Only a regular file opens: a candidate that is anything else is
        // passed over as one that cannot be opened, never waited for or read.
        // A candidate that cannot be opened for a passing reason
        // (Descriptor::IsPassingShortage) may be there: the search stops at
        // it, so that a later one does not win over it, and raises
        // "CannotOpenFile" with its name and the error number.
        AutoPtr<TextFile> OpenIniFile(const kolvo_wstring& in_directory, const kolvo_wstring& in_fileName);

        // Parses the first candidate into io_sections, only the wanted
        // section when one is given. False when no candidate opens (the map
        // untouched); "IniParseError" with the file's name and the line
        // number when the file is malformed or cannot be read; OpenIniFile's
        // "CannotOpenFile".
        bool LoadConfiguration(
            SectionMap& io_sections,
            const kolvo_wstring& in_directory,
            const kolvo_wstring& in_fileName,
            const kolvo_wstring* in_section);

        // The same for one section (null: the lines before any header); on
        // success the map holds exactly that section's pairs.
        bool LoadConfiguration(
            KeyValueMap& io_values,
            const kolvo_wstring& in_directory,
            const kolvo_wstring& in_fileName,
            const kolvo_wstring* in_section);

    private:
        // Stores the line's pair, or opens its section (io_section, null
        // before the first header); false for a malformed line. Pairs
        // outside the wanted section (when one is given) are checked and
        // dropped.
        bool ParseLine(
            std::string& io_line, kolvo_wstring& io_section, SectionMap& io_sections, const kolvo_wstring* in_wanted);

        bool m_keepKeyCase;
    };
}
}

#endif
