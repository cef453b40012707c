/*
 * Finds a settings file along a list of candidate paths and parses the first that opens into maps
 * of sections and key-value pairs. The LoadConfiguration that fills a section map drives the work:
 * OpenIniFile yields the file, ParseLine takes each line with the current section carried from
 * call to call, and the pairs gather in a local map until the whole file has parsed. The overload
 * for one section calls it and takes that section's pairs out of the result. The object itself
 * holds only the key-case choice, so nothing carries over from one load to the next.
 */
#include "platform/IniFileConfigurationReader.h"

#include "support/Descriptor.h"
#include "support/ErrorException.h"
#include "support/NarrowStringUtilities.h"
#include "support/NumberConverter.h"
#include "support/ProductException.h"
#include "support/SystemPath.h"
#include "support/Trace.h"

#include <cstdlib>
#include <exception>
#include <vector>

KOLVO_TRACE_FILE("platform/IniFileConfigurationReader");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // An array rather than a pointer, so that sizeof gives its length; the count includes the
        // terminating NUL, hence the - 1 at each use.
        const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

        // The name as a section name compares: upper case, null kept.
        kolvo_wstring UpperName(const kolvo_wstring* in_name)
        {
            kolvo_wstring name;
            if (in_name != nullptr)
            {
                name = *in_name;
                name.ToUpper();
            }
            return name;
        }

        // A quoted value loses its quotes; false when they do not pair up.
        bool Unquote(std::string& io_value)
        {
            // A lone quote character is too short to be a pair and stays as the value.
            if ((io_value.size() < 2) || ((io_value[0] != '"') && (io_value[0] != '\'')))
            {
                return true;
            }
            char quote = io_value[0];
            // The first repeat of the quote must be the last character: "a"b" has it at 2, not at
            // 4, and fails, while "" passes and becomes empty.
            if ((io_value.back() != quote) || (io_value.find(quote, 1) != io_value.size() - 1))
            {
                return false;
            }
            io_value = io_value.substr(1, io_value.size() - 2);
            return true;
        }
    }

    IniFileConfigurationReader::IniFileConfigurationReader(bool in_keepKeyCase) : m_keepKeyCase(in_keepKeyCase)
    {
    }

    IniFileConfigurationReader::~IniFileConfigurationReader()
    {
    }

    AutoPtr<TextFile> IniFileConfigurationReader::OpenIniFile(
        const kolvo_wstring& in_directory, const kolvo_wstring& in_fileName)
    {
        KOLVO_ENTRANCE();
        std::vector<kolvo_wstring> candidates;
        // A relative HOME would name a file in the working directory.
        const char* home = secure_getenv("HOME");
        // secure_getenv also returns null when the process runs in secure-execution mode, such as
        // set-user-ID, so there is no home candidate then either.
        const bool hasHome = (home != nullptr) && (home[0] == '/');
        const kolvo_wstring homeDirectory = SystemPath::ToText(hasHome ? home : "");
        kolvo_wstring etcCandidate = kolvo_wstring(L"/etc/") + in_fileName;
        if (in_directory == kolvo_wstring(L"$HOME"))
        {
            if (hasHome)
            {
                candidates.push_back(homeDirectory + kolvo_wstring(L"/") + in_fileName);
            }
            candidates.push_back(etcCandidate);
        }
        else if (in_directory == kolvo_wstring(L"$ETC"))
        {
            candidates.push_back(etcCandidate);
        }
        else
        {
            // With the directory "/opt/x", the name "a.ini" and HOME "/home/u" the order is
            // "/opt/x/a.ini", "/home/u/.a.ini", "/etc/a.ini". The leading dot belongs to this
            // branch alone; "$HOME" looks for the plain name.
            if (!in_directory.IsEmpty())
            {
                kolvo_wstring directory = in_directory;
                if (directory.CodeUnitAt(directory.GetLength() - 1) != u'/')
                {
                    directory += kolvo_wstring(L"/");
                }
                candidates.push_back(directory + in_fileName);
            }
            if (hasHome)
            {
                candidates.push_back(homeDirectory + kolvo_wstring(L"/.") + in_fileName);
            }
            candidates.push_back(etcCandidate);
        }
        for (const kolvo_wstring& candidate : candidates)
        {
            int error = 0;
            AutoPtr<TextFile> file = TextFile::OpenForReading(candidate, error);
            if (!file.IsNull())
            {
                return file;
            }
            KOLVO_TRACE("Cannot open %s (%d)", candidate.GetAsAnsiString(ENC_UTF8).c_str(), error);
            if (Descriptor::IsPassingShortage(error))
            {
                std::vector<kolvo_wstring> msgParams;
                msgParams.push_back(candidate);
                msgParams.push_back(NumberConverter::ConvertInt32ToWString(error));
                KOLVO_THROW(ProductException(L"CannotOpenFile", msgParams));
            }
        }
        // Reached when no candidate opened and none failed for a passing reason; LoadConfiguration
        // turns the null into false.
        return AutoPtr<TextFile>();
    }

    bool IniFileConfigurationReader::LoadConfiguration(
        SectionMap& io_sections,
        const kolvo_wstring& in_directory,
        const kolvo_wstring& in_fileName,
        const kolvo_wstring* in_section)
    {
        KOLVO_ENTRANCE();
        // Called outside the try block, so that its "CannotOpenFile" reaches the caller and is not
        // turned into a parse error.
        AutoPtr<TextFile> file = OpenIniFile(in_directory, in_fileName);
        if (file.IsNull())
        {
            return false;
        }
        kolvo_wstring wanted = UpperName(in_section);
        int lineNumber = 0;
        try
        {
            std::string line;
            kolvo_wstring section;
            // Filled in place of io_sections, so that a malformed line further down leaves the
            // caller's map untouched.
            SectionMap parsed;
            while (file->ReadLine(line))
            {
                // Counted before parsing, so an error names the line at fault, starting from 1.
                // When ReadLine itself raises, the number is that of the last line read, or 0.
                ++lineNumber;
                // As some editors begin a UTF-8 file.
                if ((lineNumber == 1) && (line.compare(0, sizeof(BYTE_ORDER_MARK) - 1, BYTE_ORDER_MARK) == 0))
                {
                    line.erase(0, sizeof(BYTE_ORDER_MARK) - 1);
                }
                if (!ParseLine(line, section, parsed, (in_section != nullptr) ? &wanted : nullptr))
                {
                    // Caught by the handler below, which raises it again with the file name and
                    // line number.
                    KOLVO_THROW(ProductException(L"IniParseError"));
                }
            }
            for (SectionMap::value_type& entry : parsed)
            {
                KeyValueMap& target = io_sections[entry.first];
                for (KeyValueMap::value_type& pair : entry.second)
                {
                    // insert leaves an existing key alone, so the old pair goes first. The file's
                    // value then replaces the caller's, and so does its spelling of the key; other
                    // keys of the section stay.
                    target.erase(pair.first);
                    target.insert(pair);
                }
            }
        }
        catch (...)
        {
            std::vector<kolvo_wstring> msgParams;
            msgParams.push_back(file->GetName());
            msgParams.push_back(NumberConverter::ConvertInt32ToWString(lineNumber));
            KOLVO_THROW(ProductException(L"IniParseError", msgParams));
        }
        return true;
    }

    bool IniFileConfigurationReader::LoadConfiguration(
        KeyValueMap& io_values,
        const kolvo_wstring& in_directory,
        const kolvo_wstring& in_fileName,
        const kolvo_wstring* in_section)
    {
        KOLVO_ENTRANCE();
        kolvo_wstring wanted = UpperName(in_section);
        SectionMap sections;
        // A null section is passed on as null, which parses every section; the lookup below then
        // picks the one with the null name.
        if (!LoadConfiguration(sections, in_directory, in_fileName, (in_section != nullptr) ? &wanted : nullptr))
        {
            return false;
        }
        SectionMap::iterator found = sections.find(wanted);
        if (found == sections.end())
        {
            // A file without the section still counts as success, so earlier values must not
            // remain.
            io_values.clear();
        }
        else
        {
            io_values.swap(found->second);
        }
        return true;
    }

    bool IniFileConfigurationReader::ParseLine(
        std::string& io_line, kolvo_wstring& io_section, SectionMap& io_sections, const kolvo_wstring* in_wanted)
    {
        if (io_line.find('\0') != std::string::npos)
        {
            return false;
        }
        // Cut before the quotes are looked at: K="a#b" becomes K="a and is then rejected as
        // unpaired. Cutting before the trim also removes the blanks in front of a comment.
        std::string::size_type comment = io_line.find_first_of("#;");
        if (comment != std::string::npos)
        {
            io_line.erase(comment);
        }
        LTrim(io_line);
        RTrim(io_line);
        if (io_line.empty())
        {
            return true;
        }
        // Tested before the search for "=", so "[a=b]" opens a section and is not a pair.
        if ((io_line[0] == '[') && (io_line.back() == ']') && (io_line.size() >= 2))
        {
            std::string section = io_line.substr(1, io_line.size() - 2);
            StrToUpper(section);
            io_section = kolvo_wstring(section);
            return true;
        }
        std::string::size_type equals = io_line.find('=');
        if ((equals == std::string::npos) || (equals == 0))
        {
            return false;
        }
        // Split at the first "=", so "K=a=b" gives the value "a=b", and "K=" an empty one. The
        // outer ends are trimmed already, which leaves only the blanks around the "=".
        std::string key = io_line.substr(0, equals);
        std::string value = io_line.substr(equals + 1);
        RTrim(key);
        LTrim(value);
        if (!Unquote(value))
        {
            return false;
        }
        if ((in_wanted != nullptr) && !io_section.IsEqual(*in_wanted, false))
        {
            return true;
        }
        if (!m_keepKeyCase)
        {
            StrToUpper(key);
        }
        // The section's map is created here, not at its header, so a section without pairs leaves
        // no entry. A header that appears twice adds to the same map.
        KeyValueMap& values = io_sections[io_section];
        kolvo_wstring wideKey(key);
        // Erased first so that the last of several equal keys in a section wins, as insert would
        // keep the first.
        values.erase(wideKey);
        values.insert(KeyValueMap::value_type(wideKey, Variant(SystemPath::ToText(value))));
        return true;
    }
}
}
