// Reads one XML message file block by block with expat and hands every
// message it completes to a sink. A sink can ask for a pause; the next
// ParseXMLFile goes on right after the message that caused it, so a file is
// read at most once, in one pass, however many lookups it serves.
//
// The element structure is fixed: Messages holds Package elements, Package
// holds Error elements, Error holds only text. Anything else breaks the
// reading of the file.
#ifndef KOLVO_DSI_PARSERCONTEXT_H
#define KOLVO_DSI_PARSERCONTEXT_H

#include "platform/IFile.h"
#include "support/AutoPtr.h"
#include "support/kolvo_wstring.h"

#include <expat.h>

#include <map>
#include <string>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    class ParserContext
    {
    public:
        // Receives each completed message; true stops the reading there.
        class MessageSink
        {
        public:
            virtual ~MessageSink() {}
            virtual bool Add(
                int in_component, const Support::kolvo_wstring& in_key, Support::kolvo_wstring in_text, int in_nativeErrCode) = 0;
        };

        // The name/value pairs of an element's attributes, ending with a null name.
        class ExpatMap
        {
        public:
            explicit ExpatMap(const char** in_attributes) : m_attributes(in_attributes) {}
            // The value of the attribute, or null.
            const char* Find(const char* in_name) const;

        private:
            const char** m_attributes;
        };

        // Creates the parser and reads the first block. An empty file raises
        // std::runtime_error; the file is released with the context.
        ParserContext(
            Support::AutoPtr<Support::IFile> in_file,
            const std::map<int, Support::kolvo_wstring>* in_componentNames,
            bool in_componentPrefix);
        ~ParserContext();

        ParserContext(const ParserContext&) = delete;
        ParserContext& operator=(const ParserContext&) = delete;

        // True when the sink stopped the reading (it can go on); false when
        // the file was read to its end. A malformed file raises
        // std::runtime_error and cannot be read further.
        bool ParseXMLFile(MessageSink& io_sink);

        void StartElementHandler(const char* in_name, const ExpatMap& in_attributes);
        void EndElementHandler(const char* in_name);
        void CharacterDataHandler(const char* in_data, int in_length);

        // Stops the parse for good and closes the file; the running
        // XML_Parse then fails.
        void StopParser();

        // For log lines.
        unsigned long long GetCurrentLineNumber() const;
        std::string GetFileName() const;

    private:
        enum State
        {
            BEFORE_MESSAGES = 0,
            IN_MESSAGES = 1,
            IN_PACKAGE = 2,
            IN_ERROR = 3,
            FINISHED = 4
        };

        enum ParseStatus
        {
            PARSE_IDLE = 0,
            PARSE_SUSPENDED = 1
        };

        void ProcessPackage(const ExpatMap& in_attributes);
        void ProcessError(const ExpatMap& in_attributes);
        void CompleteMessage();
        void OnMissingAttribute(const char* in_function, const std::string& in_element, const std::string& in_attribute);
        void FillBuffer();
        void CreateParser();
        void SuspendParser();

        static const size_t BUFFER_SIZE = 8192;

        Support::AutoPtr<Support::IFile> m_file;
        char m_buffer[BUFFER_SIZE];
        long long m_bufferLength;
        MessageSink* m_sink;
        State m_state;
        int m_packageId;
        Support::kolvo_wstring m_messageKey;
        Support::kolvo_wstring m_errorComponent;
        int m_nativeErrCode;
        unsigned short m_paramCount;
        Support::kolvo_wstring m_defaultComponent;
        const std::map<int, Support::kolvo_wstring>* m_componentNames;
        std::vector<char> m_characterData;
        XML_Parser m_parser;
        bool m_componentPrefix;
        ParseStatus m_parseStatus;
        bool m_endOfFile;
        bool m_stopped;
        bool m_packageSeen;
    };
}
}

#endif
