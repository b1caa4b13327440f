/*
 * Writes LLVM IR text that widens i8 values by way of the wider words they came from, where those
 * are known. Arithmetic is rebuilt on i16 values whose high byte may hold anything, and a single
 * and with 255 clears it at the end. guard_operand has word_of build such a word, or goes through
 * zero_extend if the byte is truncated or already zero-extended; a plain zext remains for the
 * rest. The lines come out with definitions before their uses, so their order must be kept.
 */
#include "byte_words.h"

namespace ir_guard {

std::string mask_to_byte(const std::string& indent, const std::string& result,
                         const std::string& word_type, const std::string& word,
                         const std::string& type, const std::string& name) {
    if (word_type == type)
        return indent + result + " = and " + type + " " + word + ", 255\n";
    // LLVM does not read %5.word as one name, so for a numbered result the temporary is built on
    // name instead.
    std::string narrow = (result.rfind(name, 0) == 0 ? result : name) + ".word";
    if (word_type == "i32")
        return indent + narrow + " = trunc i32 " + word + " to i16\n" + indent + result +
               " = and i16 " + narrow + ", 255\n";
    return indent + narrow + " = and i16 " + word + ", 255\n" + indent + result + " = zext i16 " +
           narrow + " to i32\n";
}

// Returns an i16 whose low byte equals byte, or an empty string if none can be built. The high
// byte is not cleared, so the caller has to mask it.
std::string word_of(const std::string& indent, const std::string& byte, const Function& function,
                    const std::string& name, int& words, std::string& out) {
    if (is_number(byte))
        return byte;
    std::string word = name + ".w" + std::to_string(++words);
    if (auto found = function.guard_words.find(byte); found != function.guard_words.end())
        return found->second;
    if (auto found = function.truncated.find(byte); found != function.truncated.end()) {
        if (found->second.first == "i16")
            return found->second.second;
        out += indent + word + " = trunc i32 " + found->second.second + " to i16\n";
        return word;
    }
    if (function.byte_phis.count(byte) > 0) {
        // A phi of bytes may hold a byte truncated in another block, with its
        // word's high byte: its zero extension, frozen, has unknown high bits.
        out += indent + word + ".z = zext i8 " + byte + " to i16\n" + indent + word +
               " = freeze i16 " + word + ".z\n";
        return word;
    }
    if (zero_extended(byte, function)) {
        out += indent + word + " = zext i8 " + byte + " to i16\n";
        return word;
    }
    auto found = function.operations.find(byte);
    if (found == function.operations.end())
        return "";
    // This holds only for operations whose low byte depends on nothing but the operands' low
    // bytes, such as add: 0x12C8 + 0x0064 = 0x132C, and 0x2C is also what the bytes 200 and 100
    // add up to.
    const Function::Operation& operation = found->second;
    std::string a = word_of(indent, operation.a, function, name, words, out);
    std::string b = word_of(indent, operation.b, function, name, words, out);
    // By now out may hold lines for one operand; guard_operand drops them when it gets the empty
    // string.
    if (a.empty() || b.empty())
        return "";
    out += indent + word + " = " + operation.op + " i16 " + a + ", " + b + "\n";
    return word;
}

std::string zero_extend(const std::string& indent, const std::string& result,
                        const std::string& byte, const std::string& type, const Function& function,
                        const std::string& name) {
    if (auto found = function.truncated.find(byte); found != function.truncated.end()) {
        const auto& [word_type, word] = found->second;
        return mask_to_byte(indent, result, word_type, word, type, name);
    }
    if (function.byte_phis.count(byte) > 0) {
        // A phi of bytes gets a word in any case, so the result needs no test for an empty string
        // here.
        int words = 0;
        std::string lines;
        const std::string word = word_of(indent, byte, function, name, words, lines);
        return lines + mask_to_byte(indent, result, "i16", word, type, name);
    }
    return indent + result + " = zext i8 " + byte + " to " + type + "\n";
}

std::string guard_operand(const std::string& indent, const std::string& result,
                          const std::string& byte, const Function& function,
                          const std::string& name) {
    if (zero_extended(byte, function) || function.truncated.count(byte) > 0)
        return zero_extend(indent, result, byte, "i16", function, name);
    int words = 0;
    std::string lines;
    std::string word = word_of(indent, byte, function, result, words, lines);
    if (word.empty())
        return indent + result + " = zext i8 " + byte + " to i16\n";
    return lines + indent + result + " = and i16 " + word + ", 255\n";
}

} // namespace ir_guard
