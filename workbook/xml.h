// XML parts of a workbook, parsed with expat, piece by piece: names come as
// "NAMESPACE|local" (or "local" outside any namespace), so that a format's
// handler matches what an element is, not the prefix a file chose for it.
// A document type declaration is refused before anything in it is read, so
// no entity of a file's own is ever declared, let alone expanded.
#pragma once

#include <string>
#include <string_view>

namespace quenwell::workbook::detail {

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    /// `attributes`: name, value, name, value..., then a null.
    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
};

class XmlParser {
public:
    explicit XmlParser(XmlHandler& handler);
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    /// Parses the next piece of the document (`last` for its end); false
    /// once there is an error (message()) or a handler stopped it.
    bool Parse(std::string_view bytes, bool last);
    /// From a handler: stops the parsing with this message.
    void Stop(std::string message);
    /// Stops without an error (the handler has what it wanted).
    void Finish();
    bool finished() const { return finished_; }
    const std::string& message() const { return message_; }

private:
    void* parser_;  // XML_Parser
    XmlHandler& handler_;
    std::string message_;
    bool finished_ = false;
};

/// The part of a name after its namespace.
std::string_view LocalName(std::string_view name);
/// Whether the name is in a namespace.
inline bool Namespaced(std::string_view name) { return name.find('|') != std::string_view::npos; }
/// The value of the attribute whose whole name (with its namespace) is
/// `name`, or whose local name is `name` when `name` has no '|'; null when
/// there is none.
const char* Attribute(const char** attributes, std::string_view name);

}  // namespace quenwell::workbook::detail
