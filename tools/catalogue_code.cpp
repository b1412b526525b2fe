// Build tool: turns the sample catalogues' data file into C++ tables, so
// that the programs carry the catalogues as values and parse nothing when
// they start.
//   catalogue_code DATA.json OUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "handover/handover.h"
#include "handover/layout_values.h"

namespace {

// A C++ string literal of any bytes: printable ASCII as it is, the rest as
// three-digit octal escapes (which never run into the next character).
std::string literal(const std::string& bytes) {
    std::string out = "\"";
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out += ch;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

template <class T, class Text>
void table(std::ostream& out, const char* type, const char* name, const std::vector<T>& values, Text text) {
    out << "const " << type << " " << name << "[] = {";
    for (std::size_t i = 0; i < values.size(); ++i) out << (i % 8 == 0 ? "\n    " : " ") << text(values[i]) << ",";
    // A table is never empty in C++: one unused value stands in.
    if (values.empty()) out << "{}";
    out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: catalogue_code DATA.json OUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << "catalogue_code: cannot read " << argv[1] << "\n";
        return 1;
    }
    pd::handover::LayoutValueLists v;
    try {
        v = pd::handover::layoutValuesOf(pd::stateFromJson(text.str(), argv[1]));
    } catch (const std::exception& e) {
        std::cerr << "catalogue_code: " << e.what() << "\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Generated from the sample catalogues' data file when the program is built; do not edit.\n"
           "#include \"handover/layout_values.h\"\n\n"
           "namespace pd::handover {\n\nnamespace {\n\n";
    table(out, "std::uint32_t", "singleBits", v.singleBits, [](std::uint32_t b) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08xu", b);
        return std::string(hex);
    });
    table(out, "std::int16_t", "wholes", v.wholes, [](std::int16_t w) { return std::to_string(w); });
    table(out, "std::string_view", "texts", v.texts, [](const std::string& t) {
        return "std::string_view(" + literal(t) + ", " + std::to_string(t.size()) + ")";
    });
    table(out, "std::uint32_t", "lengths", v.lengths, [](std::uint32_t n) { return std::to_string(n) + "u"; });
    out << "\n}  // namespace\n\n"
           "const LayoutValues& builtInSampleValues() {\n"
           "    static const LayoutValues values{singleBits, "
        << v.singleBits.size() << ", wholes, " << v.wholes.size() << ", texts, " << v.texts.size() << ", lengths, "
        << v.lengths.size()
        << "};\n"
           "    return values;\n"
           "}\n\n"
           "}  // namespace pd::handover\n";

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::cerr << "catalogue_code: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
