#include "lowering.h"

#include "emitter.h"
#include "flags.h"
#include "register_map.h"
#include "rule_tables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

namespace msp430 {
namespace {

class Lowerer {
  public:
    explicit Lowerer(const std::vector<Statement>& statements) : statements_(statements) {}

    // Two passes: the first finds the labels that every way in reaches with
    // BX holding SP, the second writes the code and uses that.
    std::string run() {
        for (size_t i = 0; i < statements_.size(); ++i)
            if (statements_[i].kind == Statement::Kind::label)
                labels_at_[statements_[i].name] = i;
        lower_all();
        for (const auto& [label, holds] : bx_sp_into_)
            if (holds && !functions_.count(label) && !referenced_.count(label))
                bx_sp_at_.insert(label);
        std::vector<std::string> out = lower_all();
        if (!slots_.empty()) {
            out.push_back("section .bss");
            out.push_back("alignb 2");
            for (int reg : slots_)
                out.push_back(slot_name(reg) + ": resw 1");
        }
        std::string text;
        for (const std::string& line : out)
            text += line + "\n";
        return text;
    }

  private:
    std::vector<std::string> lower_all() {
        std::vector<std::string> out;
        for (const std::string& name : undefined_names())
            out.push_back("%define USES_" + name);
        std::string section = "code";
        out.push_back("section .text");
        bx_sp_into_.clear();
        labels_ = 0;
        bool falls_through = false;
        // Rules that take several instructions move at_ past them.
        for (at_ = 0; at_ < statements_.size(); ++at_) {
            const Statement& statement = statements_[at_];
            if (statement.kind == Statement::Kind::directive) {
                directive(statement, section, out);
                continue;
            }
            if (statement.kind == Statement::Kind::label) {
                if (functions_.count(statement.name))
                    map_ = RegisterMap::for_function(function_body(at_));
                out.push_back(statement.name + ":");
                if (falls_through)
                    reaches(statement.name, bx_is_sp_);
                flags_ = {};
                bx_is_sp_ = bx_sp_at_.count(statement.name) > 0;
                continue;
            }
            if (section != "code")
                fail(statement.line, "instruction outside the code", statement.text);
            Emitter e(bx_is_sp_);
            instruction(statement, e);
            bx_is_sp_ = e.bx_is_sp();
            const Instruction& in = statement.instruction;
            if (find_rule(jump_rules, in.opcode) && !in.operands.empty())
                reaches(in.operands[0].value, bx_is_sp_);
            falls_through = in.opcode != "jmp" && in.opcode != "ret" && in.opcode != "br";
            out.insert(out.end(), e.lines.begin(), e.lines.end());
        }
        return out;
    }

    // One way into a label, with BX holding SP or not.
    void reaches(const std::string& label, bool bx_is_sp) {
        auto [entry, first] = bx_sp_into_.emplace(label, bx_is_sp);
        if (!first)
            entry->second = entry->second && bx_is_sp;
    }

    // ---- Functions and directives ----

    // The names the code refers to that it does not define: the runtime's.
    std::set<std::string> undefined_names() {
        std::set<std::string> defined, used;
        auto names_in = [&](const std::string& expression) {
            for (size_t i = 0; i < expression.size();) {
                size_t end = i;
                while (end < expression.size() && expression[end] != '+' &&
                       expression[end] != '-' && expression[end] != '(' && expression[end] != ')')
                    ++end;
                std::string term = expression.substr(i, end - i);
                if (!term.empty() && !std::isdigit(static_cast<unsigned char>(term[0])))
                    used.insert(term);
                i = end + 1;
            }
        };
        for (const Statement& statement : statements_) {
            if (statement.kind == Statement::Kind::label)
                defined.insert(statement.name);
            else if (statement.kind == Statement::Kind::directive && statement.name == ".comm")
                defined.insert(nasm_name(statement.rest.substr(0, statement.rest.find(','))));
            else if (statement.kind == Statement::Kind::directive &&
                     (statement.name == ".short" || statement.name == ".long" ||
                      statement.name == ".byte"))
                names_in(nasm_expression(statement.rest, statement.line));
            else if (statement.kind == Statement::Kind::instruction &&
                     !find_rule(jump_rules, statement.instruction.opcode))
                for (const Operand& operand : statement.instruction.operands)
                    names_in(operand.value);
        }
        referenced_ = used;
        for (const Statement& statement : statements_)
            if (statement.kind == Statement::Kind::instruction &&
                find_rule(jump_rules, statement.instruction.opcode))
                for (const Operand& operand : statement.instruction.operands)
                    used.insert(operand.value);
        std::set<std::string> undefined;
        for (const std::string& name : used)
            if (!defined.count(name))
                undefined.insert(name);
        return undefined;
    }

    // The statements from a function's label to its .size, or to the next
    // function's label.
    std::vector<Statement> function_body(size_t label) {
        std::vector<Statement> body;
        for (size_t i = label + 1; i < statements_.size(); ++i) {
            const Statement& statement = statements_[i];
            if (statement.kind == Statement::Kind::directive && statement.name == ".size")
                break;
            if (statement.kind == Statement::Kind::label && functions_.count(statement.name))
                break;
            body.push_back(statement);
        }
        return body;
    }

    void directive(const Statement& statement, std::string& section,
                   std::vector<std::string>& out) {
        const std::string& name = statement.name;
        const std::string& rest = statement.rest;
        if (name == ".file" || name == ".ident" || name == ".globl" || name == ".local" ||
            name == ".size")
            return;
        if (name == ".type") {
            size_t comma = rest.find(',');
            if (comma != std::string::npos && rest.substr(comma + 1) == "@function")
                functions_.insert(nasm_name(rest.substr(0, comma)));
            else if (comma == std::string::npos || rest.substr(comma + 1) != "@object")
                fail(statement.line, "unknown directive", statement.text);
            return;
        }
        if (name == ".text" || name == ".section") {
            std::string target = name == ".text" ? ".text" : rest.substr(0, rest.find(','));
            if (target == ".text") {
                section = "code";
                out.push_back("section .text");
            } else if (target.rfind(".rodata", 0) == 0) {
                section = "rodata";
                out.push_back("section .text");
            } else if (target == ".data" || target.rfind(".data.", 0) == 0) {
                section = "data";
                out.push_back("section .data");
            } else if (target == ".bss" || target.rfind(".bss.", 0) == 0) {
                section = "bss";
                out.push_back("section .bss");
            } else if (target == "\".note.GNU-stack\"") {
                section = "none";
            } else {
                fail(statement.line, "unknown section", statement.text);
            }
            return;
        }
        if (section == "none")
            fail(statement.line, "content in a section that is not kept", statement.text);
        if (name == ".p2align") {
            // Code needs no alignment on x86; data keeps what it asks for.
            if (section != "code")
                out.push_back(std::string(section == "bss" ? "alignb " : "align ") +
                              std::to_string(1 << std::stoi(rest)));
            return;
        }
        if (name == ".comm") {
            std::vector<std::string> parts;
            size_t start = 0;
            for (size_t comma; (comma = rest.find(',', start)) != std::string::npos;
                 start = comma + 1)
                parts.push_back(rest.substr(start, comma - start));
            parts.push_back(rest.substr(start));
            if (parts.size() != 3)
                fail(statement.line, "unknown directive form", statement.text);
            out.push_back("section .bss");
            out.push_back("alignb " + parts[2]);
            out.push_back(nasm_name(parts[0]) + ": resb " + parts[1]);
            out.push_back(section == "data"  ? "section .data"
                          : section == "bss" ? "section .bss"
                                             : "section .text");
            return;
        }
        if (name == ".zero") {
            out.push_back(section == "bss" ? "resb " + rest : "times " + rest + " db 0");
            return;
        }
        if (section == "bss")
            fail(statement.line, "initialised data in .bss", statement.text);
        if (name == ".asciz" || name == ".ascii") {
            out.push_back("db " + string_bytes(statement, name == ".asciz"));
            return;
        }
        const std::map<std::string, std::string> data = {
            {".byte", "db"}, {".short", "dw"}, {".long", "dd"}};
        auto found = data.find(name);
        if (found == data.end())
            fail(statement.line, "unknown directive", statement.text);
        out.push_back(found->second + " " + nasm_expression(rest, statement.line));
    }

    // The bytes of a quoted string, as numbers for db.
    static std::string string_bytes(const Statement& statement, bool terminated) {
        const std::string& rest = statement.rest;
        if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
            fail(statement.line, "unknown string form", statement.text);
        std::vector<int> bytes;
        for (size_t i = 1; i + 1 < rest.size(); ++i) {
            char c = rest[i];
            if (c != '\\') {
                bytes.push_back(static_cast<unsigned char>(c));
                continue;
            }
            if (i + 2 >= rest.size())
                fail(statement.line, "unknown string escape", statement.text);
            char escape = rest[++i];
            const std::map<char, int> simple = {{'n', 10},  {'t', 9},  {'r', 13},
                                                {'\\', 92}, {'"', 34}, {'\'', 39}};
            if (auto found = simple.find(escape); found != simple.end()) {
                bytes.push_back(found->second);
            } else if (escape >= '0' && escape <= '7') {
                int value = 0;
                for (int digits = 0; digits < 3 && rest[i] >= '0' && rest[i] <= '7'; ++digits)
                    value = value * 8 + (rest[i++] - '0');
                --i;
                bytes.push_back(value & 0xFF);
            } else {
                fail(statement.line, "unknown string escape", statement.text);
            }
        }
        if (terminated)
            bytes.push_back(0);
        std::string text;
        for (size_t i = 0; i < bytes.size(); ++i)
            text += (i ? "," : "") + std::to_string(bytes[i]);
        return text.empty() ? "0" : text;
    }

    // ---- Places ----

    std::string reg_of(int reg, const Statement& statement) {
        if (reg == 0 || reg == sr || reg == 3)
            fail(statement.line, "unknown use of a special register", statement.text);
        if (map_.in_register(reg))
            return map_.x86[static_cast<size_t>(reg)];
        slots_.insert(reg);
        return "";
    }

    Place place(const Operand& operand, const Statement& statement) {
        Place p;
        switch (operand.mode) {
        case Mode::imm:
            p.kind = Place::Kind::imm;
            p.value = operand.value;
            return p;
        case Mode::absolute:
            p.kind = Place::Kind::mem;
            p.value = operand.value;
            return p;
        case Mode::reg: {
            std::string x86 = reg_of(operand.reg, statement);
            if (!x86.empty()) {
                p.kind = Place::Kind::reg;
                p.reg = x86;
                p.refs = {x86};
            } else {
                p.kind = Place::Kind::mem;
                p.value = slot_name(operand.reg);
                p.slot_reg = operand.reg;
            }
            return p;
        }
        case Mode::indexed:
        case Mode::autoinc: {
            std::string x86 = reg_of(operand.reg, statement);
            p.kind = Place::Kind::mem;
            p.value = operand.value;
            p.stack = operand.reg == sp;
            if (can_be_base(x86)) {
                p.base = x86;
            } else {
                p.bx_source = x86.empty() ? "word [" + slot_name(operand.reg) + "]" : x86;
                p.refs.push_back("bx");
            }
            if (!x86.empty())
                p.refs.push_back(x86);
            if (operand.mode == Mode::autoinc) {
                p.increment = statement.instruction.width == Width::byte ? 1 : 2;
                p.increment_reg = operand.reg;
            }
            return p;
        }
        case Mode::label:
            break;
        }
        fail(statement.line, "unknown operand form", statement.text);
    }

    // The text of a register or immediate operand at a width.
    static std::string direct_text(const Place& p, Width width) {
        if (p.kind == Place::Kind::imm)
            return p.value;
        return width == Width::byte ? low_byte(p.reg) : p.reg;
    }

    // After a byte write to a register, the MSP430 clears its high byte; not
    // done where nothing reads it before all of the register is written.
    void clear_high_byte(const Place& d, Emitter& e) {
        if (!high_byte_needed_)
            return;
        if (d.kind == Place::Kind::reg)
            e.emit("mov " + high_byte(d.reg) + ", 0");
        else if (d.slot_reg >= 0)
            e.emit("mov byte [" + slot_name(d.slot_reg) + "+1], 0");
    }

    // @rN+: the register steps past what was read. LEA keeps the flags; any
    // other step leaves them unknown.
    void step_autoincrement(const Place& s, Emitter& e) {
        if (s.increment == 0)
            return;
        std::string x86 = map_.x86[static_cast<size_t>(s.increment_reg)];
        if (can_be_base(x86)) {
            e.emit("lea " + x86 + ", [" + x86 + "+" + std::to_string(s.increment) + "]");
            return;
        }
        std::string target = x86.empty() ? "word [" + slot_name(s.increment_reg) + "]" : x86;
        e.emit("add " + target + ", " + std::to_string(s.increment));
        flags_ = {};
    }

    // ---- Flags ----

    // True when some later instruction reads the flag the test names before
    // an instruction sets the flags again or control leaves the straight line.
    template <typename Reads> bool read_later(Reads reads) const {
        for (size_t i = at_ + 1; i < statements_.size(); ++i) {
            const Statement& statement = statements_[i];
            if (statement.kind == Statement::Kind::label)
                return false;
            if (statement.kind != Statement::Kind::instruction)
                continue;
            const Instruction& next = statement.instruction;
            if (reads(next))
                return true;
            if (flag_setters.count(next.opcode) || next.opcode == "jmp" || next.opcode == "ret" ||
                next.opcode == "call" || next.opcode == "br")
                return false;
        }
        return false;
    }
    static bool reads_status(const Instruction& next) {
        for (const Operand& operand : next.operands)
            if (operand.reg == sr)
                return true;
        return false;
    }
    bool carry_read_later() const {
        return read_later([](const Instruction& next) {
            return carry_readers.count(next.opcode) > 0 || reads_status(next);
        });
    }
    bool any_flag_read_later() const {
        return read_later([](const Instruction& next) {
            return find_rule(jump_rules, next.opcode) != nullptr ||
                   carry_readers.count(next.opcode) > 0 || reads_status(next);
        });
    }

    void require_carry(CarryIn carry_in, const Statement& statement, Emitter& e) {
        if (carry_in == CarryIn::none)
            return;
        if (flags_.c == Carry::unknown)
            fail(statement.line, "the carry it reads is not known here", statement.text);
        Carry wanted = carry_in == CarryIn::same ? Carry::same : Carry::inverted;
        if (flags_.c != wanted)
            e.emit("cmc");
    }

    // ---- Instructions ----

    // An emulated instruction as the core instruction it stands for.
    static Instruction canonical(Instruction in) {
        const AliasRule* alias = find_rule(alias_rules, in.opcode);
        if (alias == nullptr || in.operands.size() != 1)
            return in;
        Operand source = std::string(alias->source) == "dst"
                             ? in.operands[0]
                             : Operand{Mode::imm, -1, alias->source + 1};
        in.opcode = alias->core;
        in.operands.insert(in.operands.begin(), source);
        return in;
    }

    // How an instruction uses the high byte of a register.
    enum class HighByte { unused, read, defined };
    static HighByte high_byte_use(const Instruction& raw, int reg) {
        Instruction in = canonical(raw);
        for (const Operand& operand : in.operands)
            if ((operand.mode == Mode::indexed || operand.mode == Mode::autoinc) &&
                operand.reg == reg)
                return HighByte::read;
        bool byte = in.width == Width::byte;
        auto is_reg = [&](const Operand& operand) {
            return operand.mode == Mode::reg && operand.reg == reg;
        };
        if (const BinaryRule* rule = find_rule(binary_rules, in.opcode);
            rule && in.operands.size() == 2) {
            if (is_reg(in.operands[0]) && !byte)
                return HighByte::read;
            if (!is_reg(in.operands[1]))
                return HighByte::unused;
            if (byte)
                return rule->writes ? HighByte::defined : HighByte::unused;
            return rule->reads ? HighByte::read : HighByte::defined;
        }
        if (in.opcode == "pop" && in.operands.size() == 1 && is_reg(in.operands[0]))
            return HighByte::defined;
        if (in.opcode == "sxt" && in.operands.size() == 1 && is_reg(in.operands[0]))
            return HighByte::defined;
        if (find_rule(unary_rules, in.opcode) && in.operands.size() == 1 && byte)
            return is_reg(in.operands[0]) ? HighByte::defined : HighByte::unused;
        if (find_rule(jump_rules, in.opcode) || in.opcode == "call" || in.opcode == "ret") {
            for (const Operand& operand : in.operands)
                if (is_reg(operand))
                    return HighByte::read;
            return HighByte::unused;
        }
        for (const Operand& operand : in.operands)
            if (is_reg(operand))
                return HighByte::read;
        return in.opcode == "push" ? HighByte::unused : HighByte::read;
    }

    // Whether some path from the next statement may read the high byte of a
    // register before an instruction defines all of it; calls read r12-r15
    // and return r12-r15, and anything not understood counts as a read.
    bool high_byte_read_later(int reg) const {
        std::set<size_t> seen;
        std::vector<size_t> work{at_ + 1};
        while (!work.empty()) {
            size_t i = work.back();
            work.pop_back();
            while (i < statements_.size() && seen.insert(i).second) {
                const Statement& statement = statements_[i];
                if (statement.kind == Statement::Kind::directive)
                    return true;
                if (statement.kind == Statement::Kind::label) {
                    ++i;
                    continue;
                }
                const Instruction& in = statement.instruction;
                HighByte use = high_byte_use(in, reg);
                if (use == HighByte::read)
                    return true;
                if (use == HighByte::defined)
                    break;
                bool argument = reg >= 12 && reg <= 15;
                if (in.opcode == "ret")
                    return argument;
                if (in.opcode == "call") {
                    if (argument)
                        return true;
                    if (reg == 11)
                        break;
                } else if (find_rule(jump_rules, in.opcode)) {
                    auto target = labels_at_.find(in.operands[0].value);
                    if (target == labels_at_.end())
                        return true;
                    if (in.opcode == "jmp") {
                        i = target->second;
                        continue;
                    }
                    work.push_back(target->second);
                }
                ++i;
            }
        }
        return false;
    }

    void instruction(const Statement& statement, Emitter& e) {
        Instruction in = canonical(statement.instruction);
        if (find_rule(alias_rules, in.opcode))
            fail(statement.line, "unknown operand form", statement.text);
        const Operand* destination = in.operands.empty() ? nullptr : &in.operands.back();
        high_byte_needed_ = in.width == Width::word || destination == nullptr ||
                            destination->mode != Mode::reg ||
                            high_byte_read_later(destination->reg);
        if (in.opcode == "pop" && in.operands.size() == 1 && in.width == Width::word) {
            pop(statement, in.operands[0], e);
            return;
        }
        if (in.opcode == "mov" && in.operands.size() == 2 && in.operands[0].mode == Mode::reg &&
            in.operands[0].reg == sr) {
            if (!read_status_bit(statement, in.operands[1], e))
                read_status(statement, in.operands[1], e);
            return;
        }
        if (stack_address(statement, in, e))
            return;
        if (const BinaryRule* rule = find_rule(binary_rules, in.opcode)) {
            if (in.operands.size() != 2)
                fail(statement.line, "unknown operand form", statement.text);
            binary(*rule, statement, in, e);
            return;
        }
        if (const UnaryRule* rule = find_rule(unary_rules, in.opcode)) {
            if (in.operands.size() != 1 || (!rule->bytes && in.width == Width::byte))
                fail(statement.line, "unknown operand form", statement.text);
            require_carry(rule->carry_in, statement, e);
            unary(rule->x86, statement, in.operands[0], in.width, e);
            flags_ = flags_after(rule->effect, flags_);
            return;
        }
        if (const JumpRule* rule = find_rule(jump_rules, in.opcode)) {
            jump(*rule, statement, in, e);
            return;
        }
        if (in.opcode == "swpb" && in.operands.size() == 1 && in.width == Width::word) {
            swap_bytes(statement, in.operands[0], e);
            return;
        }
        if (in.opcode == "sxt" && in.operands.size() == 1 && in.width == Width::word) {
            sign_extend(statement, in.operands[0], e);
            return;
        }
        if (in.opcode == "push" && in.operands.size() == 1 && in.width == Width::word) {
            push(statement, in.operands[0], e);
            return;
        }
        if (in.opcode == "call" && in.operands.size() == 1 && in.width == Width::word) {
            call(statement, in.operands[0], e);
            return;
        }
        if (in.opcode == "ret" && in.operands.empty()) {
            e.emit("ret");
            flags_ = {};
            return;
        }
        fail(statement.line, "unknown instruction", statement.text);
    }

    void binary(const BinaryRule& rule, const Statement& statement, const Instruction& in,
                Emitter& e) {
        Width width = in.width;
        Place s = place(in.operands[0], statement);
        Place d = place(in.operands[1], statement);
        if (in.operands[1].mode == Mode::imm || in.operands[1].mode == Mode::autoinc)
            fail(statement.line, "unknown operand form", statement.text);
        std::string op = rule.x86;
        require_carry(rule.carry_in, statement, e);
        Flags after = flags_after(rule.effect, flags_);
        std::string opcode = rule.opcode;

        if (opcode == "bic") {
            // dst &= ~src: an immediate is inverted by nasm, anything else in BX.
            if (s.kind == Place::Kind::imm) {
                s.value = "~(" + s.value + ")";
            } else {
                s = load_into_bx(s, d, width, statement, e);
                e.emit("not bx");
            }
        }
        if (s.kind == Place::Kind::imm && shortcut(opcode, s.value, d, width, e, after)) {
            flags_ = after;
            return;
        }
        bool byte = width == Width::byte;
        bool d_lacks_byte = byte && d.kind == Place::Kind::reg && !has_byte_form(d.reg);
        bool s_lacks_byte = byte && s.kind == Place::Kind::reg && !has_byte_form(s.reg);

        if (opcode == "mov" && byte && d.kind == Place::Kind::reg && !d_lacks_byte) {
            // A byte moved into a register: the high byte is cleared.
            if (s.kind == Place::Kind::imm && high_byte_needed_) {
                e.emit("mov " + d.reg + ", (" + s.value + ") & 0xFF");
            } else if (s.kind == Place::Kind::imm) {
                e.emit("mov " + low_byte(d.reg) + ", " + s.value);
            } else if (s.kind == Place::Kind::reg && s_lacks_byte) {
                e.emit("mov " + d.reg + ", " + s.reg);
                clear_high_byte(d, e);
            } else {
                if (s.kind != Place::Kind::reg || s.reg != d.reg)
                    e.emit(
                        "mov " + low_byte(d.reg) + ", " +
                        (s.kind == Place::Kind::reg ? low_byte(s.reg) : e.memory(s, Width::byte)));
                clear_high_byte(d, e);
            }
            step_autoincrement(s, e);
            flags_ = after;
            return;
        }

        if (d_lacks_byte) {
            // A byte operation on SI, DI, BP or SP goes through BL.
            std::string spare;
            std::string source;
            if (s.needs_bx() || s_lacks_byte) {
                spare = spare_register(s, d, Width::byte, statement.line, statement.text);
                e.push(spare);
                e.emit("mov " + (s_lacks_byte ? spare : low_byte(spare)) + ", " +
                       (s_lacks_byte ? s.reg : e.memory(s, Width::byte)));
                source = low_byte(spare);
            } else {
                source = s.is_mem() ? e.memory(s, Width::byte) : direct_text(s, width);
            }
            if (rule.reads)
                e.emit("mov bx, " + d.reg);
            e.emit(op + " bl, " + source);
            if (rule.writes) {
                if (high_byte_needed_)
                    e.emit("mov bh, 0");
                e.emit("mov " + d.reg + ", bx");
            }
            if (!spare.empty())
                e.pop(spare);
            step_autoincrement(s, e);
            flags_ = after;
            return;
        }

        if (d.kind == Place::Kind::reg) {
            std::string source;
            if (s_lacks_byte) {
                e.emit("mov bx, " + s.reg);
                source = "bl";
            } else {
                source = s.is_mem() ? e.memory(s, width) : direct_text(s, width);
            }
            e.emit(op + " " + direct_text(d, width) + ", " + source);
            if (byte && rule.writes)
                clear_high_byte(d, e);
            step_autoincrement(s, e);
            flags_ = after;
            return;
        }

        // The destination is memory.
        std::string value_reg = byte ? "bl" : "bx";
        if (s.kind == Place::Kind::imm || (s.kind == Place::Kind::reg && !s_lacks_byte)) {
            std::string target = e.memory(d, width);
            e.emit(op + " " + target + ", " + direct_text(s, width));
        } else if (opcode == "mov" && !byte && s.is_mem()) {
            // As short as a move through BX, and BX keeps what it holds.
            e.push(e.memory(s, width));
            std::string target = e.memory(d, width);
            e.pop(target);
        } else if (!d.needs_bx()) {
            // The source goes through BX.
            e.emit("mov " + (s_lacks_byte ? "bx" : value_reg) + ", " +
                   (s_lacks_byte ? s.reg : e.memory(s, width)));
            std::string target = e.memory(d, width);
            e.emit(op + " " + target + ", " + value_reg);
        } else {
            std::string spare = spare_register(s, d, width, statement.line, statement.text);
            e.push(spare);
            std::string spare_text = byte ? low_byte(spare) : spare;
            e.emit("mov " + (s_lacks_byte ? spare : spare_text) + ", " +
                   (s_lacks_byte ? s.reg : e.memory(s, width)));
            std::string target = e.memory(d, width);
            e.emit(op + " " + target + ", " + spare_text);
            e.pop(spare);
        }
        if (byte && rule.writes)
            clear_high_byte(d, e);
        step_autoincrement(s, e);
        flags_ = after;
    }

    // The source's word in BX (for bic), where the destination does not need BX.
    Place load_into_bx(const Place& s, const Place& d, Width width, const Statement& statement,
                       Emitter& e) {
        if (d.needs_bx() || s.increment != 0)
            fail(statement.line, "unknown operand form", statement.text);
        if (s.kind == Place::Kind::reg)
            e.emit("mov bx, " + s.reg);
        else
            e.emit("mov " + std::string(width == Width::byte ? "bl" : "bx") + ", " +
                   e.memory(s, width));
        Place bx;
        bx.kind = Place::Kind::reg;
        bx.reg = "bx";
        bx.refs = {"bx"};
        return bx;
    }

    // mov r1, rX then add #n, rX, whose flags nothing reads: the address of
    // a stack slot, one LEA. False when the instructions are not so.
    bool stack_address(const Statement& statement, const Instruction& in, Emitter& e) {
        if (in.opcode != "mov" || in.width != Width::word || in.operands.size() != 2 ||
            in.operands[0].mode != Mode::reg || in.operands[0].reg != sp ||
            in.operands[1].mode != Mode::reg || at_ + 1 >= statements_.size())
            return false;
        const Statement& next_statement = statements_[at_ + 1];
        if (next_statement.kind != Statement::Kind::instruction)
            return false;
        const Instruction& next = next_statement.instruction;
        int reg = in.operands[1].reg;
        std::string x86 = reg_of(reg, statement);
        if (x86.empty() || next.opcode != "add" || next.width != Width::word ||
            next.operands.size() != 2 || next.operands[0].mode != Mode::imm ||
            next.operands[1].mode != Mode::reg || next.operands[1].reg != reg)
            return false;
        ++at_;
        if (any_flag_read_later()) {
            --at_;
            return false;
        }
        Place slot;
        slot.kind = Place::Kind::mem;
        slot.value = next.operands[0].value;
        slot.stack = true;
        slot.bx_source = "sp";
        std::string address = e.memory(slot, Width::word);
        e.emit("lea " + x86 + ", " + address.substr(address.find('[')));
        flags_ = {};
        return true;
    }

    // Shorter x86 forms of some immediate operations, where the flags they
    // leave otherwise are not read. False when none applies.
    bool shortcut(const std::string& opcode, const std::string& value, const Place& d, Width width,
                  Emitter& e, Flags& after) {
        bool reg = d.kind == Place::Kind::reg && (width == Width::word || has_byte_form(d.reg));
        if (!reg || (width == Width::byte && opcode != "cmp" && opcode != "mov"))
            return false;
        std::string target = direct_text(d, width);
        if (opcode == "cmp" && value == "0") {
            e.emit("test " + target + ", " + target);
            return true;
        }
        if (opcode == "mov" && value == "0" && !any_flag_read_later()) {
            if (width == Width::byte && !high_byte_needed_)
                return false;
            e.emit("xor " + d.reg + ", " + d.reg);
            after = {};
            return true;
        }
        int steps = 0;
        if (opcode == "add" && (value == "1" || value == "2"))
            steps = std::stoi(value);
        else if ((opcode == "add" && (value == "-1" || value == "-2")) ||
                 (opcode == "sub" && (value == "1" || value == "2")))
            steps = -std::abs(std::stoi(value));
        if (steps == 0 || carry_read_later())
            return false;
        for (int i = 0; i < std::abs(steps); ++i)
            e.emit((steps > 0 ? "inc " : "dec ") + target);
        // INC and DEC leave the carry alone; two of them may hide an overflow.
        after = {Carry::unknown, true, true, std::abs(steps) == 1};
        return true;
    }

    // A one-operand instruction on a destination, in its x86 form.
    void unary(const std::string& pattern, const Statement& statement, const Operand& operand,
               Width width, Emitter& e) {
        Place d = place(operand, statement);
        if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc)
            fail(statement.line, "unknown operand form", statement.text);
        auto with = [&](const std::string& target) {
            std::string text = pattern;
            text.replace(text.find("%s"), 2, target);
            e.emit(text);
        };
        bool byte = width == Width::byte;
        if (d.kind == Place::Kind::reg && byte && !has_byte_form(d.reg)) {
            e.emit("mov bx, " + d.reg);
            with("bl");
            if (high_byte_needed_)
                e.emit("mov bh, 0");
            e.emit("mov " + d.reg + ", bx");
            return;
        }
        with(d.kind == Place::Kind::reg ? direct_text(d, width) : e.memory(d, width));
        if (byte)
            clear_high_byte(d, e);
    }

    void swap_bytes(const Statement& statement, const Operand& operand, Emitter& e) {
        Place d = place(operand, statement);
        if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc)
            fail(statement.line, "unknown operand form", statement.text);
        if (d.kind == Place::Kind::reg && has_byte_form(d.reg)) {
            e.emit("xchg " + low_byte(d.reg) + ", " + high_byte(d.reg));
        } else if (d.kind == Place::Kind::reg) {
            e.emit("mov bx, " + d.reg);
            e.emit("xchg bl, bh");
            e.emit("mov " + d.reg + ", bx");
        } else if (!d.needs_bx()) {
            std::string target = e.memory(d, Width::word);
            e.emit("mov bx, " + target);
            e.emit("xchg bl, bh");
            e.emit("mov " + target + ", bx");
        } else {
            std::string spare = spare_register(d, d, Width::byte, statement.line, statement.text);
            e.push(spare);
            std::string target = e.memory(d, Width::word);
            e.emit("mov " + spare + ", " + target);
            e.emit("xchg " + low_byte(spare) + ", " + high_byte(spare));
            e.emit("mov " + target + ", " + spare);
            e.pop(spare);
        }
    }

    // SXT sets the flags from the result; CBW sets none, so none are known.
    void sign_extend(const Statement& statement, const Operand& operand, Emitter& e) {
        Place d = place(operand, statement);
        if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc)
            fail(statement.line, "unknown operand form", statement.text);
        if (d.kind == Place::Kind::reg && d.reg == "ax") {
            e.emit("cbw");
        } else {
            std::string target = d.kind == Place::Kind::reg ? d.reg : e.memory(d, Width::word);
            e.emit("xchg ax, " + target);
            e.emit("cbw");
            e.emit("xchg ax, " + target);
        }
        flags_ = {};
    }

    // The 8086 pushes SP as it is after the decrement, later CPUs as before:
    // push r1 is refused, so is a pop into an SP-relative place, whose
    // address the MSP430 forms after the increment.
    void push(const Statement& statement, const Operand& operand, Emitter& e) {
        Place s = place(operand, statement);
        if (operand.mode == Mode::reg && operand.reg == sp)
            fail(statement.line, "unknown operand form", statement.text);
        if (s.kind == Place::Kind::reg) {
            e.emit("push " + s.reg);
        } else if (s.kind == Place::Kind::imm) {
            e.emit("mov bx, " + s.value);
            e.emit("push bx");
        } else {
            e.emit("push " + e.memory(s, Width::word));
        }
        step_autoincrement(s, e);
    }

    void pop(const Statement& statement, const Operand& operand, Emitter& e) {
        Place d = place(operand, statement);
        if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc || d.stack)
            fail(statement.line, "unknown operand form", statement.text);
        e.emit("pop " + (d.kind == Place::Kind::reg ? d.reg : e.memory(d, Width::word)));
    }

    void call(const Statement& statement, const Operand& operand, Emitter& e) {
        if (operand.mode == Mode::imm) {
            e.emit("call " + operand.value);
        } else {
            Place s = place(operand, statement);
            if (operand.mode == Mode::autoinc)
                fail(statement.line, "unknown operand form", statement.text);
            e.emit("call " + (s.kind == Place::Kind::reg ? s.reg : e.memory(s, Width::word)));
        }
        flags_ = {};
    }

    void jump(const JumpRule& rule, const Statement& statement, const Instruction& in, Emitter& e) {
        if (in.operands.size() != 1 || in.operands[0].mode != Mode::label)
            fail(statement.line, "unknown operand form", statement.text);
        if ((rule.c && flags_.c == Carry::unknown) || (rule.z && !flags_.z) ||
            (rule.n && !flags_.n) || (rule.v && !flags_.v))
            fail(statement.line, "the flags it reads are not known here", statement.text);
        const char* x86 = flags_.c == Carry::inverted ? rule.when_inverted : rule.when_same;
        e.emit(std::string(x86) + " " + in.operands[0].value);
    }

    // mov r2, rX, then rra rX k times and and #1, rX: rX is bit k of the
    // status word, C, Z or N. The x86 flags then are not the MSP430's, which
    // sets them from the and. False when the instructions are not so.
    bool read_status_bit(const Statement& statement, const Operand& operand, Emitter& e) {
        if (operand.mode != Mode::reg)
            return false;
        auto is = [&](size_t i, const char* opcode, bool with_one) {
            if (i >= statements_.size() || statements_[i].kind != Statement::Kind::instruction)
                return false;
            const Instruction& next = statements_[i].instruction;
            size_t count = with_one ? 2 : 1;
            return next.opcode == opcode && next.width == Width::word &&
                   next.operands.size() == count && next.operands.back().mode == Mode::reg &&
                   next.operands.back().reg == operand.reg &&
                   (!with_one ||
                    (next.operands[0].mode == Mode::imm && next.operands[0].value == "1"));
        };
        size_t shifts = 0;
        while (shifts < 2 && is(at_ + 1 + shifts, "rra", false))
            ++shifts;
        if (!is(at_ + 1 + shifts, "and", true))
            return false;
        const char* skip = nullptr;
        if (shifts == 0 && flags_.c != Carry::unknown)
            skip = flags_.c == Carry::same ? "jnc" : "jc";
        else if (shifts == 1 && flags_.z)
            skip = "jnz";
        else if (shifts == 2 && flags_.n)
            skip = "jns";
        if (skip == nullptr)
            fail(statement.line, "the flags it reads are not known here", statement.text);
        Place d = place(operand, statement);
        std::string target = d.kind == Place::Kind::reg ? d.reg : e.memory(d, Width::word);
        std::string label = "_.status" + std::to_string(++labels_);
        e.emit("mov " + target + ", 0");
        e.emit(std::string(skip) + " " + label);
        e.emit("inc " + target);
        e.lines.push_back(label + ":");
        at_ += shifts + 1;
        flags_ = {};
        return true;
    }

    // mov r2, rX: the MSP430 status word, C in bit 0, Z in 1, N in 2, V in 8,
    // built in BX by LEA, which leaves the flags as they are.
    void read_status(const Statement& statement, const Operand& operand, Emitter& e) {
        if (flags_.c == Carry::unknown || !flags_.z || !flags_.n || !flags_.v)
            fail(statement.line, "the flags it reads are not known here", statement.text);
        Place d = place(operand, statement);
        if (d.kind == Place::Kind::imm || operand.mode == Mode::autoinc)
            fail(statement.line, "unknown operand form", statement.text);
        e.emit("mov bx, 0");
        const std::pair<std::string, int> bits[] = {
            {flags_.c == Carry::same ? "jnc" : "jc", 1},
            {"jnz", 2},
            {"jns", 4},
            {"jno", 256},
        };
        for (const auto& [skip, bit] : bits) {
            std::string label = "_.status" + std::to_string(++labels_);
            e.emit(skip + " " + label);
            e.emit("lea bx, [bx+" + std::to_string(bit) + "]");
            e.lines.push_back(label + ":");
        }
        e.emit("mov " + (d.kind == Place::Kind::reg ? d.reg : e.memory(d, Width::word)) + ", bx");
    }

    const std::vector<Statement>& statements_;
    size_t at_ = 0;
    std::set<std::string> functions_;
    std::set<int> slots_;
    RegisterMap map_ = RegisterMap::for_function({});
    Flags flags_;
    bool bx_is_sp_ = false;
    bool high_byte_needed_ = true; // a byte written to the destination clears its high byte
    std::map<std::string, size_t> labels_at_;
    std::set<std::string> referenced_;       // names used other than as jump targets
    std::map<std::string, bool> bx_sp_into_; // label: every way in so far has BX = SP
    std::set<std::string> bx_sp_at_;         // labels reached only with BX = SP
    int labels_ = 0;
};

} // namespace

std::string lower(const std::vector<Statement>& statements) {
    return Lowerer(statements).run();
}

} // namespace msp430
