#include "calls.h"

namespace msp430 {

namespace {

// The direct call's target: call #name.
const std::string* call_target(const Statement& statement) {
    const Instruction& in = statement.instruction;
    if (statement.kind != Statement::Kind::instruction || in.opcode != "call" ||
        in.operands.size() != 1 || in.operands[0].mode != Mode::imm)
        return nullptr;
    return &in.operands[0].value;
}

} // namespace

size_t Calls::callee(const Statement& call) const {
    const std::string* target = call_target(call);
    if (target == nullptr)
        return none;
    auto entry = entries.find(*target);
    return entry == entries.end() ? none : entry->second;
}

Calls find_calls(const std::vector<Statement>& statements) {
    Calls calls;
    std::set<std::string>& functions = calls.functions;
    std::set<std::string> named_otherwise;
    std::map<std::string, std::vector<size_t>> called_at;
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& statement = statements[i];
        if (statement.kind == Statement::Kind::directive && statement.name == ".type") {
            size_t comma = statement.rest.find(',');
            if (comma != std::string::npos && statement.rest.substr(comma + 1) == "@function")
                functions.insert(nasm_name(statement.rest.substr(0, comma)));
        } else if (statement.kind == Statement::Kind::directive && statement.name == ".globl") {
            named_otherwise.insert(nasm_name(statement.rest));
        } else if (is_data(statement)) {
            add_names(nasm_expression(statement.rest, statement.line), named_otherwise);
        } else if (const std::string* target = call_target(statement)) {
            called_at[*target].push_back(i);
        } else if (statement.kind == Statement::Kind::instruction) {
            for (const Operand& operand : statement.instruction.operands)
                add_names(operand.value, named_otherwise);
        }
    }
    calls.function_of.assign(statements.size(), Calls::none);
    size_t function = Calls::none;
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& statement = statements[i];
        if (statement.kind == Statement::Kind::label && functions.count(statement.name)) {
            function = i;
            auto called = called_at.find(statement.name);
            if (called != called_at.end() && !named_otherwise.count(statement.name)) {
                calls.callers[i] = called->second;
                calls.entries[statement.name] = i;
            }
        } else if (statement.kind == Statement::Kind::directive && statement.name == ".size") {
            function = Calls::none;
        }
        calls.function_of[i] = function;
    }
    return calls;
}

} // namespace msp430
