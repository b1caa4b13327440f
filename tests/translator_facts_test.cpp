// The translator's facts pass: tiny programs, and for each statement the
// fact expected of it, one character a statement ('y' where it holds, '.'
// where not; for status words after cmp #0, 's' where rra shifts one, 'r'
// where one is read).
#include "toolchain/translator/facts.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace {

struct FactCase {
    const char* name;
    const char* program;
    std::function<char(const msp430::Facts&, size_t)> fact;
    const char* expected;
};

std::function<char(const msp430::Facts&, size_t)> yes_if(bool (*holds)(const msp430::Facts&,
                                                                       size_t)) {
    return [holds](const msp430::Facts& facts, size_t i) { return holds(facts, i) ? 'y' : '.'; };
}

std::function<char(const msp430::Facts&, size_t)> high_byte_of(int reg) {
    return [reg](const msp430::Facts& facts, size_t i) {
        return (facts.high_byte_read_later[i] >> reg) & 1 ? 'y' : '.';
    };
}

char zero_compare(const msp430::Facts& facts, size_t i) {
    switch (facts.zero_compare_status[i]) {
    case msp430::ZeroCompareStatus::unused:
        break;
    case msp430::ZeroCompareStatus::shifted:
        return 's';
    case msp430::ZeroCompareStatus::read:
        return 'r';
    }
    return '.';
}

bool carry_read(const msp430::Facts& facts, size_t i) {
    return facts.carry_read_later[i];
}
bool flag_read(const msp430::Facts& facts, size_t i) {
    return facts.flag_read_later[i];
}

TEST(TranslatorFacts, EachStatementGetsTheFactsOfTheCodeAfterIt) {
    const FactCase cases[] = {
        // Flags: along the straight line, up to an instruction that sets
        // them, a label, or a jump away.
        {"a flag read past a move, not past a label",
         "\tcmp\tr12, r13\n\tmov\tr12, r14\n\tjeq\t.L1\n.L1:\n\tret\n", yes_if(flag_read), "yy..."},
        {"a carry read by addc, not past a compare",
         "\tadd\tr12, r13\n\taddc\tr14, r15\n"
         "\tadd\tr12, r13\n\tcmp\tr12, r14\n"
         "\taddc\tr14, r15\n",
         yes_if(carry_read), "y..y."},
        {"the status word read as a register", "\tsub\tr12, r13\n\tmov\tr2, r14\n\tret\n",
         yes_if(flag_read), "y.."},
        {"no flags read across an unconditional jump",
         "\tcmp\tr12, r13\n\tjmp\t.L1\n\tjeq\t.L1\n.L1:\n\tret\n", yes_if(flag_read), ".y..."},
        // High bytes: along every path, a byte write defining the high
        // byte, a word read or a return's result reading it.
        {"a word read after a byte write",
         "\tmov.b\t@r12, r13\n\tmov.b\tr13, r14\n\tmov\tr13, r15\n\tret\n", high_byte_of(13),
         "yyy."},
        {"a byte read only, then the register written",
         "\tmov.b\t@r12, r11\n\tmov.b\tr11, r14\n\tmov\t#1, r11\n\tret\n", high_byte_of(11),
         "...."},
        {"through a jump to a later label",
         "\tmov.b\t@r12, r10\n\tjmp\t.L2\n.L1:\n\tmov.b\tr10, r12\n\tret\n.L2:\n"
         "\tmov\tr10, r12\n\tret\n",
         high_byte_of(10), "y...yy.."},
        {"on the way a branch does not take",
         "\tmov.b\t@r12, r10\n\tjeq\t.L1\n\tpush\tr10\n.L1:\n\tclr\tr10\n\tret\n", high_byte_of(10),
         "yy...."},
        {"round a loop, back to its start",
         ".L1:\n\tmov\tr10, r12\n\tmov.b\t@r13, r10\n\tjeq\t.L1\n\tret\n", high_byte_of(10),
         "y.y.."},
        {"a call writes r11: read after it, not before it",
         "\tmov.b\t@r12, r11\n\tcall\t#f\n\tmov\tr11, r12\n\tret\n", high_byte_of(11), ".y.."},
        {"a call reads the arguments", "\tmov.b\t@r12, r14\n\tcall\t#f\n\tret\n", high_byte_of(14),
         "yy."},
        {"a data directive counts as a read", "\tmov.b\t@r12, r9\n\t.short\t1\n", high_byte_of(9),
         "y."},
        // Across calls: what a callee with every caller in sight reads of
        // its arguments, and its callers of its result; the runtime's
        // entries as their comments say.
        {"a callee that reads a byte of its argument",
         "\tmov.b\t@r10, r12\n\tcall\t#f\n\tclr\tr12\n\t.type\tf,@function\nf:\n"
         "\tmov.b\tr12, r13\n\tret\n",
         high_byte_of(12), "..y...."},
        {"a callee named otherwise too reads all of it",
         "\tmov.b\t@r10, r12\n\tcall\t#f\n\tclr\tr12\n\t.type\tf,@function\nf:\n"
         "\tmov.b\tr12, r13\n\tret\n\t.short\tf\n",
         high_byte_of(12), "y.yyyyy."},
        {"callers that read a byte of the result",
         "\tcall\t#f\n\tmov.b\tr12, r13\n\tclr\tr12\n\tret\n\t.type\tf,@function\nf:\n"
         "\tmov.b\t@r14, r12\n\tret\n",
         high_byte_of(12), "..yy...."},
        {"a global function's result is read",
         "\t.globl\tf\n\t.type\tf,@function\nf:\n\tmov.b\t@r14, r12\n\tret\n"
         "\tcall\t#f\n\tclr\tr12\n",
         high_byte_of(12), "y..yy.."},
        {"the runtime's entry that takes a byte, and one that takes a word",
         "\tmov.b\t@r10, r12\n\tcall\t#console_write_char\n\tmov.b\t@r10, r12\n"
         "\tcall\t#console_print_bounded\n\tclr\tr12\n",
         high_byte_of(12), "..y.."},
        // A word operation whose high byte and flags nothing reads.
        {"a word add of which a byte is read",
         "\tmov.b\t@r10, r12\n\tadd\t#1, r12\n\tmov.b\tr12, r13\n\tclr\tr12\n", high_byte_of(12),
         "...."},
        {"but not where its flags are read",
         "\tmov.b\t@r10, r12\n\tadd\t#1, r12\n\tjeq\t.L1\n.L1:\n\tclr\tr12\n", high_byte_of(12),
         "y...."},
        {"nor a shift, which brings the high byte down",
         "\tmov.b\t@r10, r12\n\trra\tr12\n\tmov.b\tr12, r13\n\tclr\tr12\n", high_byte_of(12),
         "y..."},
        // Status words copied after cmp #0, along every path.
        {"shifted past a branch, at a label",
         "\ttst\tr14\n\tmov\tr2, r15\n\tjeq\t.L1\n\tclr\tr13\n.L1:\n\trra\tr15\n"
         "\tand\t#1, r15\n",
         zero_compare, ".....s."},
        {"read through a copy", "\ttst\tr14\n\tmov\tr2, r15\n\tmov\tr15, r11\n\tpush\tr11\n",
         zero_compare, "...r"},
        {"read at the start of a loop its end jumps back to",
         ".L1:\n\tand\t#1, r15\n\ttst\tr14\n\tmov\tr2, r15\n\tjmp\t.L1\n", zero_compare, ".r..."},
        {"through each entry of a jump table",
         "\ttst\tr12\n\tmov\tr2, r13\n\tbr\t.LT(r14)\n.L4:\n\trra\tr13\n.L5:\n\tand\t#1, r13\n"
         "\t.section\t.rodata,\"a\",@progbits\n.LT:\n\t.short\t.L4\n\t.short\t.L5\n",
         zero_compare, "....s.r...."},
        {"not after another compare", "\tcmp\t#1, r14\n\tmov\tr2, r15\n\tpush\tr15\n", zero_compare,
         "..."},
        {"a call ends the copies in r11 to r15 only",
         "\ttst\tr14\n\tmov\tr2, r15\n\tmov\tr2, r10\n\tcall\t#f\n\tpush\tr15\n\tpush\tr10\n",
         zero_compare, ".....r"},
        {"one bit of the status word read makes no copy",
         "\ttst\tr14\n\tmov\tr2, r15\n\trra\tr15\n\tand\t#1, r15\n\tpush\tr15\n", zero_compare,
         "....."},
    };
    for (const FactCase& test : cases) {
        std::vector<msp430::Statement> statements = msp430::parse(test.program);
        msp430::Facts facts = msp430::analyse(statements);
        std::string found;
        for (size_t i = 0; i < statements.size(); ++i)
            found += test.fact(facts, i);
        EXPECT_EQ(found, test.expected) << test.name;
    }
}

// The loop starts: labels (in their nasm names) that a jump after them may
// reach, through a jump table too; a forward jump's label is not one.
TEST(TranslatorFacts, LabelsAJumpBelowThemReaches) {
    const std::pair<const char*, std::set<std::string>> cases[] = {
        {".L1:\n\tjeq\t.L2\n\tjmp\t.L1\n.L2:\n\tret\n", {"_.L1"}},
        {".L1:\n\tclr\tr12\n.L2:\n\tbr\t.LT(r14)\n.L3:\n\tret\n"
         "\t.section\t.rodata,\"a\",@progbits\n.LT:\n\t.short\t.L2\n\t.short\t.L3\n",
         {"_.L2"}},
    };
    for (const auto& [program, expected] : cases)
        EXPECT_EQ(msp430::analyse(msp430::parse(program)).jumped_to_from_below, expected)
            << program;
}

} // namespace
