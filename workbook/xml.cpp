/*
 * Drives expat and passes its events to an XmlHandler as string views. Parse takes the document in
 * pieces, and a handler can end it from inside an event: Stop for an error, Finish when it has
 * what it needs. Both make the running Parse return false, and so do later calls. LocalName and
 * Attribute read the names that expat joins from namespace and local part.
 */
#include "workbook/xml.h"

#include <expat.h>

#include <climits>

namespace quenwell::workbook::detail {
namespace {

XML_Parser Of(void* p) { return static_cast<XML_Parser>(p); }

}  // namespace

// With '|' as separator, expat reports a name in a namespace as the namespace, a bar and the local
// name. A failed allocation is left for Parse to report.
XmlParser::XmlParser(XmlHandler& handler)
    : parser_(XML_ParserCreateNS("UTF-8", '|')), handler_(handler)
{
    if (!parser_)
        return;
    XML_Parser p = Of(parser_);
    XML_SetUserData(p, this);
    XML_SetElementHandler(
        p,
        [](void* self, const XML_Char* name, const XML_Char** attributes) {
            static_cast<XmlParser*>(self)->handler_.Start(name, attributes);
        },
        [](void* self, const XML_Char* name) { static_cast<XmlParser*>(self)->handler_.End(name); });
    XML_SetCharacterDataHandler(p, [](void* self, const XML_Char* text, int size) {
        static_cast<XmlParser*>(self)->handler_.Text(
            std::string_view(text, static_cast<std::size_t>(size)));
    });
    XML_SetStartDoctypeDeclHandler(
        p, [](void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            static_cast<XmlParser*>(self)->Stop("a document type declaration, which no workbook "
                                                "part has (it could declare entities)");
        });
    XML_SetEntityDeclHandler(p, [](void* self, const XML_Char*, int, const XML_Char*, int,
                                   const XML_Char*, const XML_Char*, const XML_Char*,
                                   const XML_Char*) {
        static_cast<XmlParser*>(self)->Stop("an entity declaration");
    });
    // Neither external entities nor parameter entities are ever read.
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlParser::~XmlParser()
{
    if (parser_)
        XML_ParserFree(Of(parser_));
}

void XmlParser::Stop(std::string message)
{
    // The first message is kept, so a later Stop cannot hide the cause.
    if (message_.empty())
        message_ = std::move(message);
    XML_StopParser(Of(parser_), XML_FALSE);
}

void XmlParser::Finish()
{
    finished_ = true;
    XML_StopParser(Of(parser_), XML_FALSE);
}

bool XmlParser::Parse(std::string_view bytes, bool last)
{
    if (!parser_) {
        message_ = "out of memory for the XML parser";
        return false;
    }
    if (!message_.empty() || finished_)
        return false;
    while (true) {
        // XML_Parse takes its length as an int, so larger input goes in slices, and only the slice
        // that reaches the end of the input carries the final flag.
        const int piece = static_cast<int>(bytes.size() > INT_MAX / 2 ? INT_MAX / 2 : bytes.size());
        const bool end = last && static_cast<std::size_t>(piece) == bytes.size();
        if (XML_Parse(Of(parser_), bytes.data(), piece, end ? 1 : 0) == XML_STATUS_ERROR) {
            // A stop also surfaces as an error status; expat's own text is used only when neither
            // Stop nor Finish explains it.
            if (message_.empty() && !finished_)
                message_ = std::string("malformed XML on its line ") +
                           std::to_string(XML_GetCurrentLineNumber(Of(parser_))) + ": " +
                           XML_ErrorString(XML_GetErrorCode(Of(parser_)));
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(piece));
        if (bytes.empty())
            return true;
    }
}

std::string_view LocalName(std::string_view name)
{
    const std::size_t bar = name.rfind('|');
    return bar == std::string_view::npos ? name : name.substr(bar + 1);
}

const char* Attribute(const char** attributes, std::string_view name)
{
    // A plain name matches only an attribute without a namespace, so "id" does not find r:id.
    const bool whole = Namespaced(name);
    for (const char** a = attributes; *a; a += 2) {
        const std::string_view n = a[0];
        if (whole ? n == name : (!Namespaced(n) && n == name))
            return a[1];
    }
    return nullptr;
}

}  // namespace quenwell::workbook::detail
