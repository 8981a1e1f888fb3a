// Writes the calculator's help from its guide in docs/: the guide as one
// HTML page, index.html, and the file "contexts", which gives the page and
// section of each help context F1 asks for (the help engine of the window
// layer reads it: AfxHelpTopic). The contexts are those of the dialogs, from
// their template IDs: the calculator, the About box and each warning.
//   quenwell_help_pages GUIDE.md OUTDIR
// The guide is Markdown of a small kind, which is all this page needs:
// headings (#, ##), paragraphs, lists of "- " items (continued by indented
// lines), `code`, **bold**.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/types.h"
#include "res/resource_ids.h"
#include "res/warning_templates.h"
#include "res/version.h"

namespace {

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// `code` and **bold**, the text between them escaped.
std::string Inline(const std::string& text)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const bool code = text[at] == '`';
        const bool bold = text.compare(at, 2, "**") == 0;
        if (code || bold) {
            const std::string mark = code ? "`" : "**";
            const std::size_t end = text.find(mark, at + mark.size());
            if (end != std::string::npos) {
                const std::string inner = text.substr(at + mark.size(), end - at - mark.size());
                out += code ? "<code>" + Escaped(inner) + "</code>"
                            : "<strong>" + Escaped(inner) + "</strong>";
                at = end + mark.size();
                continue;
            }
        }
        out += Escaped(std::string(1, text[at]));
        ++at;
    }
    return out;
}

// A heading's anchor: its words in lower case, joined by hyphens.
std::string Anchor(const std::string& heading)
{
    std::string out;
    for (char c : heading) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
        else if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if ((c == ' ' || c == '-') && !out.empty() && out.back() != '-')
            out += '-';
    }
    return out;
}

struct Page {
    std::string title;
    std::string body;
    std::vector<std::string> anchors;
};

Page ToHtml(std::istream& in)
{
    Page page;
    std::vector<std::string> paragraph, items;
    const auto endParagraph = [&] {
        if (paragraph.empty())
            return;
        std::string text;
        for (const std::string& l : paragraph)
            text += (text.empty() ? "" : " ") + l;
        page.body += "<p>" + Inline(text) + "</p>\n";
        paragraph.clear();
    };
    const auto endList = [&] {
        if (items.empty())
            return;
        page.body += "<ul>\n";
        for (const std::string& item : items)
            page.body += "<li>" + Inline(item) + "</li>\n";
        page.body += "</ul>\n";
        items.clear();
    };
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            endParagraph();
            endList();
        } else if (line[0] == '#') {
            endParagraph();
            endList();
            const std::size_t level = line.find_first_not_of('#');
            const std::string text = line.substr(line.find_first_not_of(' ', level));
            const std::string h = "h" + std::to_string(level);
            if (level == 1 && page.title.empty())
                page.title = text;
            const std::string id = Anchor(text);
            page.anchors.push_back(id);
            page.body += "<" + h + " id=\"" + id + "\">" + Inline(text) + "</" + h + ">\n";
        } else if (line.compare(0, 2, "- ") == 0) {
            endParagraph();
            items.push_back(line.substr(2));
        } else if (!items.empty() && line.compare(0, 2, "  ") == 0) {
            items.back() += " " + line.substr(line.find_first_not_of(' '));
        } else {
            endList();
            paragraph.push_back(line);
        }
    }
    endParagraph();
    endList();
    return page;
}

bool Has(const std::vector<std::string>& list, const std::string& item)
{
    for (const std::string& i : list)
        if (i == item)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: quenwell_help_pages GUIDE.md OUTDIR\n";
        return 2;
    }
    std::ifstream guide(argv[1]);
    if (!guide) {
        std::cerr << "quenwell_help_pages: cannot read " << argv[1] << "\n";
        return 1;
    }
    const Page page = ToHtml(guide);
    const std::string dir = argv[2];
    // Each dialog's topic: a section of the guide, which must be there.
    struct Topic {
        unsigned templateId;
        const char* anchor;  // empty: the top of the page
    };
    std::vector<Topic> topics = {{IDD_CALCULATOR_DIALOG, ""}, {IDD_ABOUTBOX, "about-quenwell"}};
    for (const quenwell::res::RuleTemplate& w : quenwell::res::kWarningTemplates)
        topics.push_back({w.templateId, "warnings"});
    std::ostringstream contexts;
    for (const Topic& t : topics) {
        if (*t.anchor && !Has(page.anchors, t.anchor)) {
            std::cerr << "quenwell_help_pages: " << argv[1] << " has no section #" << t.anchor << "\n";
            return 1;
        }
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(HID_BASE_RESOURCE + t.templateId));
        contexts << hex << " index.html" << (*t.anchor ? std::string("#") + t.anchor : "") << "\n";
    }
    std::ofstream html(dir + "/index.html");
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<title>" << Escaped(page.title) << " " << QUENWELL_VERSION_STRING << "</title>\n"
         << "<style>body{font-family:sans-serif;max-width:42em;margin:2em auto;padding:0 1em;"
            "line-height:1.45}code{background:#eee;padding:0 .2em}</style>\n"
         << "</head>\n<body>\n"
         << page.body << "</body>\n</html>\n";
    std::ofstream map(dir + "/contexts");
    map << contexts.str();
    html.close();
    map.close();
    if (!html || !map) {
        std::cerr << "quenwell_help_pages: cannot write " << dir << "\n";
        return 1;
    }
    return 0;
}
