// Writes the calculator's manual page from its template, taking the range
// bounds and the warning texts from the calculation itself and the version
// from the project's, so the page cannot tell another story than the program.
//   quenwell_manual_page TEMPLATE OUTPUT DATE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/systems/h2o_nacl_cacl2/bounds.h"
#include "core/systems/h2o_nacl_cacl2/rules.h"
#include "res/version.h"

namespace {

/// Returns text as roff prints it literally: every '-' a minus sign (the
/// program's texts use the ASCII hyphen-minus, which \- gives back) and every
/// backslash escaped.
std::string RoffLiteral(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

/// Returns a temperature (degrees C) in the shortest form: -21.2, -52, 0.
std::string Temperature(double tempC)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", tempC);
    return RoffLiteral(buffer);
}

std::string WarningList()
{
    std::string list;
    for (const quenwell::RuleInfo& info : quenwell::kRules)
        list += ".IP \\(bu 2\n\\(lq" + RoffLiteral(info.text) + "\\(rq\n";
    list.pop_back();  // the template ends the line
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: quenwell_manual_page TEMPLATE OUTPUT DATE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
        std::cerr << "quenwell_manual_page: cannot read " << argv[1] << '\n';
        return 2;
    }
    std::string page = buffer.str();

    const std::vector<std::pair<std::string, std::string>> fields = {
        {"version", QUENWELL_VERSION_STRING},
        {"date", argv[3]},
        {"lowest-temperature", Temperature(quenwell::kLowestTemperature)},
        {"eutectic-tm-hh", Temperature(quenwell::kEutecticTmHH)},
        {"highest-tm-ice", Temperature(quenwell::kHighestTmIce)},
        {"lowest-ternary-tm-ice", Temperature(quenwell::kLowestTernaryTmIce)},
        {"warnings", WarningList()},
    };
    for (const auto& [name, value] : fields) {
        const std::string token = "{{" + name + "}}";
        for (auto at = page.find(token); at != std::string::npos;
             at = page.find(token, at + value.size()))
            page.replace(at, token.size(), value);
    }
    if (const auto left = page.find("{{"); left != std::string::npos) {
        std::cerr << "quenwell_manual_page: unknown field "
                  << page.substr(left, page.find("}}", left) + 2 - left) << '\n';
        return 2;
    }

    // Written under a temporary name and renamed, so the page is whole or absent.
    const std::string output = argv[2];
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << page;
        out.close();
        if (!out) {
            std::cerr << "quenwell_manual_page: cannot write " << temporary << '\n';
            std::remove(temporary.c_str());
            return 2;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << "quenwell_manual_page: cannot rename " << temporary << '\n';
        std::remove(temporary.c_str());
        return 2;
    }
    return 0;
}
