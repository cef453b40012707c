/*
 * Turns an XML message file into finished message texts. The constructor makes an expat parser and
 * loads the first block; ParseXMLFile feeds blocks to expat, whose C callbacks pass events to the
 * context's handlers. These follow the element depth in m_state, gather the attributes and text of
 * the current Error element, and at its end tag give the text to the sink of the running call. A
 * sink that answers true suspends expat, often in mid-block, and the rest of the block is resumed
 * before FillBuffer runs again. A failure inside a callback stops the parser and leaves
 * ParseXMLFile as std::runtime_error.
 */
#include "dsi/messages/ParserContext.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/exceptions/DSIException.h"
#include "dsi/messages/MessageLocale.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <cstring>
#include <stdexcept>

KOLVO_TRACE_FILE("dsi/messages/ParserContext");

namespace Kolvo
{
namespace DSI
{
    using Support::ErrorException;
    using Support::ILogger;
    using Support::kolvo_wstring;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::DSI";
        const char* const g_messagesTag = "Messages";
        const char* const g_packageTag = "Package";
        const char* const g_errorTag = "Error";
        const char* const g_keyAttr = "Key";
        const char* const g_nativeErrorCodeAttr = "NativeErrorCode";
        const char* const g_componentAttr = "Component";
        const char* const g_paramsAttr = "Params";
        const char* const g_defaultComponentAttr = "DefaultComponent";
        const char* const g_idAttr = "ID";

        // The driver log when it writes lines of the level, else null.
        ILogger* LogAt(Support::LogLevel in_level)
        {
            ILogger* log = DSIDriverSingleton::GetDriverLog();
            return (log != nullptr && log->GetLogLevel() >= in_level) ? log : nullptr;
        }

        // No exception may cross the parser: a failure inside a handler is
        // logged and ends the reading of the file. The text is the
        // exception's own form: loading it through the message source could
        // re-enter this very parse.
        void HandleCallbackFailure(ParserContext* in_context, const char* in_function)
        {
            const kolvo_wstring reason = ErrorException::GetCurrentExceptionMessage(nullptr, g_defaultLocale);
            if (ILogger* log = LogAt(Support::LOG_ERROR))
            {
                log->LogError(
                    "<GLOBAL NAMESPACE DSIXmlMessageReader>",
                    "",
                    in_function,
                    "Exception occured at line %lld of file '%s': %s",
                    static_cast<long long>(in_context->GetCurrentLineNumber()),
                    in_context->GetFileName().c_str(),
                    reason.GetAsAnsiString(Support::ENC_UTF8).c_str());
            }
            // The stop makes the running XML_Parse or XML_ResumeParser return an error, so
            // ParseXMLFile can raise its own exception once expat's frames are gone.
            in_context->StopParser();
        }

        // Expat calls only plain functions, so the context travels as the user data set in
        // CreateParser. The two callbacks below work the same way.
        void StartElementHandler(void* in_userData, const char* in_name, const char** in_attributes)
        {
            ParserContext* context = static_cast<ParserContext*>(in_userData);
            try
            {
                context->StartElementHandler(in_name, ParserContext::ExpatMap(in_attributes));
            }
            catch (...)
            {
                HandleCallbackFailure(context, "StartElementHandler");
            }
        }

        void EndElementHandler(void* in_userData, const char* in_name)
        {
            ParserContext* context = static_cast<ParserContext*>(in_userData);
            try
            {
                context->EndElementHandler(in_name);
            }
            catch (...)
            {
                HandleCallbackFailure(context, "EndElementHandler");
            }
        }

        void CharacterDataHandler(void* in_userData, const char* in_data, int in_length)
        {
            ParserContext* context = static_cast<ParserContext*>(in_userData);
            try
            {
                context->CharacterDataHandler(in_data, in_length);
            }
            catch (...)
            {
                HandleCallbackFailure(context, "CharacterDataHandler");
            }
        }
    }

    const char* ParserContext::ExpatMap::Find(const char* in_name) const
    {
        // Expat lays the pairs out flat, as in Key, E1, Component, Core, null, so names sit at
        // even positions and the step is two. It rejects an element that repeats an attribute, so
        // the first match is the only one. The value belongs to expat and lasts only for the
        // callback; handlers must convert it before they return.
        for (const char** attribute = m_attributes; attribute != nullptr && *attribute != nullptr; attribute += 2)
        {
            if (std::strcmp(attribute[0], in_name) == 0)
            {
                return attribute[1];
            }
        }
        return nullptr;
    }

    ParserContext::ParserContext(
        Support::AutoPtr<Support::IFile> in_file,
        const std::map<int, kolvo_wstring>* in_componentNames,
        bool in_componentPrefix) :
        m_file(std::move(in_file)),
        m_bufferLength(0),
        m_sink(nullptr),
        m_state(BEFORE_MESSAGES),
        m_packageId(0),
        m_nativeErrCode(0),
        m_paramCount(0),
        m_componentNames(in_componentNames),
        m_parser(nullptr),
        m_componentPrefix(in_componentPrefix),
        m_parseStatus(PARSE_IDLE),
        m_endOfFile(false),
        m_stopped(false),
        m_packageSeen(false)
    {
        KOLVO_ENTRANCE();
        CreateParser();
        // A constructor that throws gets no destructor call, so the parser has to be freed here
        // and again on the empty-file path below.
        try
        {
            FillBuffer();
        }
        catch (...)
        {
            XML_ParserFree(m_parser);
            throw;
        }
        if (m_endOfFile && m_bufferLength == 0)
        {
            if (ILogger* log = LogAt(Support::LOG_ERROR))
            {
                log->LogError(
                    LOG_NAMESPACE,
                    "ParserContext",
                    "ParserContext",
                    "Error message file '%s' was empty.",
                    GetFileName().c_str());
            }
            XML_ParserFree(m_parser);
            KOLVO_THROW(std::runtime_error("Error message file was empty."));
        }
    }

    ParserContext::~ParserContext()
    {
        // A parse paused by a sink may still have its file open; StopParser ends it for good and
        // closes the file before the parser goes.
        if (m_parseStatus == PARSE_SUSPENDED)
        {
            StopParser();
        }
        XML_ParserFree(m_parser);
    }

    void ParserContext::CreateParser()
    {
        m_parser = XML_ParserCreate(nullptr);
        if (m_parser == nullptr)
        {
            KOLVO_THROW(DSIException(
                true, kolvo_wstring("Cannot create XML parser (XML_ParserCreate() returned NULL)."), DSI_INVALID_ERRORCODE, -1, -1));
        }
        XML_SetUserData(m_parser, this);
        // The DSI:: is needed: inside a member the bare names would find the member functions of
        // the same name, which expat cannot call.
        XML_SetElementHandler(m_parser, &DSI::StartElementHandler, &DSI::EndElementHandler);
        XML_SetCharacterDataHandler(m_parser, &DSI::CharacterDataHandler);
    }

    void ParserContext::FillBuffer()
    {
        long long count = m_file->Read(m_buffer, BUFFER_SIZE);
        if (count < 0)
        {
            KOLVO_THROW(std::runtime_error("Failed to read file in Kolvo::DSI::ParserContext::FillBuffer()"));
        }
        // Only a read of zero bytes marks the end. A file of exactly 8192 bytes fills the first
        // block without it, so the next call finds zero and the last XML_Parse gets an empty final
        // block.
        if (count == 0)
        {
            m_endOfFile = true;
        }
        else if (count < static_cast<long long>(BUFFER_SIZE))
        {
            // A short read need not mean the end: try to fill the block.
            const long long more = m_file->Read(m_buffer + count, static_cast<long long>(BUFFER_SIZE) - count);
            if (more == 0)
            {
                m_endOfFile = true;
            }
            else if (more > 0)
            {
                count += more;
            }
        }
        m_bufferLength = count;
        if (m_endOfFile)
        {
            m_file->Close();
        }
    }

    bool ParserContext::ParseXMLFile(MessageSink& io_sink)
    {
        // Sets m_sink back to null however this method is left, by return or by throw, because the
        // sink is borrowed for one call and may be gone before the next.
        struct SinkScope
        {
            MessageSink*& m_slot;
            ~SinkScope() { m_slot = nullptr; }
        } sinkScope{ m_sink };
        m_sink = &io_sink;

        // After the end, or after a parsing error, expat takes no more input, so later calls
        // answer false: the error itself is raised only once.
        if (m_state == FINISHED)
        {
            return false;
        }
        // With full reads, a file of 20000 bytes takes three rounds: 8192 bytes from the
        // constructor, 8192 more, then 3616. The last read comes up short, the second try gives
        // zero, and that block goes out as the final one.
        for (;;)
        {
            // A suspended parse still has unread bytes of the block it was given, so it is
            // resumed; expat would refuse a new XML_Parse in that state. The final flag goes with
            // the last block only, and lets expat report elements left open.
            const XML_Status status = (m_parseStatus == PARSE_SUSPENDED)
                ? XML_ResumeParser(m_parser)
                : XML_Parse(m_parser, m_buffer, static_cast<int>(m_bufferLength), m_endOfFile ? 1 : 0);
            if (status == XML_STATUS_SUSPENDED)
            {
                m_parseStatus = PARSE_SUSPENDED;
                return true;
            }
            m_parseStatus = PARSE_IDLE;
            if (status == XML_STATUS_ERROR)
            {
                m_state = FINISHED;
                if (ILogger* log = LogAt(Support::LOG_ERROR))
                {
                    // When a handler stopped the parse, the code here is XML_ERROR_ABORTED; the
                    // cause is in the line logged just before the stop.
                    const XML_Error code = XML_GetErrorCode(m_parser);
                    log->LogError(
                        LOG_NAMESPACE,
                        "DSIXmlMessageReader",
                        "ParseXMLFile",
                        "Parsing error occurred at line %llu of file \"%s\": (%d) %s",
                        GetCurrentLineNumber(),
                        GetFileName().c_str(),
                        static_cast<int>(code),
                        XML_ErrorString(code));
                }
                KOLVO_THROW(std::runtime_error("XML_Parse() failed while parsing error message file."));
            }
            if (m_endOfFile)
            {
                m_state = FINISHED;
                if (!m_packageSeen)
                {
                    KOLVO_THROW(std::runtime_error("Error message file contained no package tag."));
                }
                return false;
            }
            FillBuffer();
        }
    }

    void ParserContext::StartElementHandler(const char* in_name, const ExpatMap& in_attributes)
    {
        // A stopped parse may still deliver the end of an empty element.
        if (m_stopped)
        {
            return;
        }
        // Only the element expected at the current depth moves the state inward. Other names are
        // passed over at their start, but their end tags still count in EndElementHandler.
        switch (m_state)
        {
            case BEFORE_MESSAGES:
                if (std::strcmp(in_name, g_messagesTag) == 0)
                {
                    m_state = IN_MESSAGES;
                }
                break;
            case IN_MESSAGES:
                if (std::strcmp(in_name, g_packageTag) == 0)
                {
                    m_state = IN_PACKAGE;
                    m_packageSeen = true;
                    ProcessPackage(in_attributes);
                }
                break;
            case IN_PACKAGE:
                if (std::strcmp(in_name, g_errorTag) == 0)
                {
                    m_state = IN_ERROR;
                    ProcessError(in_attributes);
                }
                break;
            case IN_ERROR:
                if (ILogger* log = LogAt(Support::LOG_ERROR))
                {
                    log->LogError(
                        LOG_NAMESPACE,
                        "ParserContext",
                        "StartElementHandler",
                        "Unexpected nested element '%s' found under '%s' element in file '%s' line %llu",
                        in_name,
                        g_errorTag,
                        GetFileName().c_str(),
                        GetCurrentLineNumber());
                }
                StopParser();
                break;
            case FINISHED:
                KOLVO_ABORT("Shouldn't be stopped at this point.");
        }
    }

    void ParserContext::EndElementHandler(const char* in_name)
    {
        if (m_stopped)
        {
            return;
        }
        switch (m_state)
        {
            // Reached when an element is closed whose start did not move the state. A root not
            // named Messages does it at its own end tag; an unknown element inside Messages takes
            // the state out at its end, and the end of Messages then lands here.
            case BEFORE_MESSAGES:
            {
                if (ILogger* log = LogAt(Support::LOG_ERROR))
                {
                    const XML_Error code = XML_GetErrorCode(m_parser);
                    log->LogError(
                        LOG_NAMESPACE,
                        "DSIXmlMessageReader",
                        "EndElementHandler",
                        "Unexpected end tag '%s' occurred on line %llu of file \"%s\": (%d) %s",
                        in_name,
                        GetCurrentLineNumber(),
                        GetFileName().c_str(),
                        static_cast<int>(code),
                        XML_ErrorString(code));
                }
                KOLVO_THROW(std::runtime_error("Unexpected end tag."));
            }
            case IN_MESSAGES:
                m_state = BEFORE_MESSAGES;
                break;
            case IN_PACKAGE:
                m_state = IN_MESSAGES;
                break;
            case IN_ERROR:
                m_state = IN_PACKAGE;
                CompleteMessage();
                break;
            case FINISHED:
                KOLVO_ABORT("Shouldn't be stopped at this point.");
        }
    }

    void ParserContext::CharacterDataHandler(const char* in_data, int in_length)
    {
        // Expat may deliver one text in several pieces, for instance around line breaks and
        // entities, so they are appended here and decoded together in CompleteMessage. Text
        // between elements, such as indentation, falls outside IN_ERROR and is dropped.
        if (!m_stopped && m_state == IN_ERROR && in_length > 0)
        {
            m_characterData.insert(m_characterData.end(), in_data, in_data + in_length);
        }
    }

    void ParserContext::ProcessPackage(const ExpatMap& in_attributes)
    {
        const char* defaultComponent = in_attributes.Find(g_defaultComponentAttr);
        if (defaultComponent == nullptr)
        {
            OnMissingAttribute("ProcessPackage", g_packageTag, g_defaultComponentAttr);
            // Stopping the parser does not leave this handler, so the return keeps a null value
            // from being converted.
            return;
        }
        m_defaultComponent.SetFromUTF8(defaultComponent);
        const char* id = in_attributes.Find(g_idAttr);
        if (id == nullptr)
        {
            OnMissingAttribute("ProcessPackage", g_packageTag, g_idAttr);
            return;
        }
        m_packageId = Support::NumberConverter::ConvertStringToInt32(id, true);
    }

    void ParserContext::ProcessError(const ExpatMap& in_attributes)
    {
        // CompleteMessage leaves the text in place, so it is dropped here; otherwise an Error
        // would begin with the text of the one before.
        m_characterData.clear();
        const char* key = in_attributes.Find(g_keyAttr);
        if (key == nullptr)
        {
            OnMissingAttribute("ProcessError", g_errorTag, g_keyAttr);
            return;
        }
        m_messageKey.SetFromUTF8(key);
        const char* nativeErrCode = in_attributes.Find(g_nativeErrorCodeAttr);
        if (nativeErrCode == nullptr)
        {
            OnMissingAttribute("ProcessError", g_errorTag, g_nativeErrorCodeAttr);
            return;
        }
        m_nativeErrCode = Support::NumberConverter::ConvertStringToInt32(nativeErrCode, true);
        const char* component = in_attributes.Find(g_componentAttr);
        if (component == nullptr)
        {
            // Without the reset the component of the previous Error would count for this one, as
            // CompleteMessage tests for null.
            m_errorComponent.Clear();
        }
        else
        {
            m_errorComponent.SetFromUTF8(component);
        }
        const char* params = in_attributes.Find(g_paramsAttr);
        m_paramCount = (params == nullptr) ? 0 : Support::NumberConverter::ConvertStringToUInt16(params, true);
    }

    // Builds the stored text. The name in brackets is the first one found of three: the entry for
    // the package id in the component names, the Component of the Error, the DefaultComponent of
    // the Package. For a package id with no entry, DefaultComponent Core, no Component,
    // NativeErrorCode 1020 and the text Bad value, the result is "[Core] (1020) Bad value";
    // without the component prefix it is "(1020) Bad value".
    void ParserContext::CompleteMessage()
    {
        kolvo_wstring text;
        if (m_componentPrefix)
        {
            const kolvo_wstring* name = &m_defaultComponent;
            std::map<int, kolvo_wstring>::const_iterator named;
            if (m_componentNames != nullptr && (named = m_componentNames->find(m_packageId)) != m_componentNames->end())
            {
                name = &named->second;
            }
            else if (!m_errorComponent.IsNull())
            {
                name = &m_errorComponent;
            }
            text = kolvo_wstring(L"[") + *name + kolvo_wstring(L"] ");
        }
        text += kolvo_wstring(L"(") + Support::NumberConverter::ConvertInt32ToWString(m_nativeErrCode) + kolvo_wstring(L") ");
        // An empty Error is still handed to the sink, its text being just the code in parentheses
        // after any component name, so a lookup of its key can succeed.
        if (m_characterData.empty())
        {
            if (ILogger* log = LogAt(Support::LOG_DEBUG))
            {
                log->LogDebug(
                    LOG_NAMESPACE,
                    "DSIXmlMessageReader",
                    "EndElementHandler",
                    "Message for messagekey '%s' in file '%s' is empty.",
                    m_messageKey.GetAsAnsiString(Support::ENC_UTF8).c_str(),
                    GetFileName().c_str());
            }
        }
        else
        {
            kolvo_wstring body;
            body.SetFromUTF8(m_characterData.data(), static_cast<int>(m_characterData.size()));
            text += body;
        }
        if (m_sink != nullptr && m_sink->Add(m_packageId, m_messageKey, std::move(text), m_nativeErrCode))
        {
            SuspendParser();
        }
    }

    void ParserContext::OnMissingAttribute(
        const char* in_function, const std::string& in_element, const std::string& in_attribute)
    {
        if (ILogger* log = LogAt(Support::LOG_ERROR))
        {
            log->LogError(
                LOG_NAMESPACE,
                "ParserContext",
                in_function,
                "'%s' element with no '%s' attribute found in file '%s' line %llu",
                in_element.c_str(),
                in_attribute.c_str(),
                GetFileName().c_str(),
                GetCurrentLineNumber());
        }
        StopParser();
    }

    void ParserContext::StopParser()
    {
        // Expat refuses to stop a parser that is already finished, and the refusal would end in
        // the abort below.
        if (m_stopped)
        {
            return;
        }
        // XML_FALSE rules out a later resume. The call is valid only from inside a callback or
        // while the parse is suspended, so a new caller must keep to these two cases.
        if (XML_StopParser(m_parser, XML_FALSE) != XML_STATUS_OK)
        {
            KOLVO_ABORT("Should never fail.");
        }
        m_file->Close();
        m_stopped = true;
    }

    void ParserContext::SuspendParser()
    {
        if (XML_StopParser(m_parser, XML_TRUE) != XML_STATUS_OK)
        {
            KOLVO_ABORT("Should never fail.");
        }
    }

    unsigned long long ParserContext::GetCurrentLineNumber() const
    {
        // Widened to fit the %llu of the log formats, since the width of expat's own type depends
        // on how the library was built.
        return static_cast<unsigned long long>(XML_GetCurrentLineNumber(m_parser));
    }

    std::string ParserContext::GetFileName() const
    {
        return m_file->GetName().GetAsAnsiString(Support::ENC_UTF8);
    }
}
}
