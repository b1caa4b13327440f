#include "guard.h"

#include <regex>
#include <sstream>

namespace ir_guard {

std::string guard_ir(const std::string& text, const std::vector<Rule>& rules) {
    // A loaded byte that is also sign-extended may reach other blocks in the
    // register of its sign extension, which llc still takes as zero-extended
    // there, as a load leaves it: each function's sign-extended bytes are
    // found first, as a use may come ahead of them.
    std::vector<std::string> lines;
    std::vector<std::set<std::string>> sign_extended(1); // the lines before any function first
    static const std::regex byte_sign_extension(R"(.* = sext i8 (%[-\w.$]+) to .*)");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (line.rfind("define ", 0) == 0)
            sign_extended.emplace_back();
        if (std::regex_match(line, m, byte_sign_extension))
            sign_extended.back().insert(m[1]);
        lines.push_back(line);
    }
    Function function;
    function.sign_extended = sign_extended[0];
    std::string out;
    int guarded = 0;
    size_t functions = 0;
    for (const std::string& line : lines) {
        if (line.rfind("define ", 0) == 0) {
            function = {};
            function.sign_extended = sign_extended[++functions];
        }
        record_facts(line, function);
        const std::string name = "%ir_guard." + std::to_string(guarded + 1);
        std::optional<std::string> rewritten;
        for (const Rule& rule : rules)
            if ((rewritten = rule.rewrite(line, function, name)))
                break;
        if (rewritten) {
            out += *rewritten;
            ++guarded;
        } else {
            out += line + "\n";
        }
    }
    return out;
}

} // namespace ir_guard
