/*
 * Writes a random C++ program as text, the same draws following from the same seed. It declares
 * the globals first, then draws the signatures of all functions, then writes their bodies in order
 * and last a main function that calls each one and prints the results. Statements are built from
 * expressions that shrink in depth until they end in a literal or a name. What may be named at a
 * point is kept in lists that grow with declarations and are cut back when a block closes. Masks,
 * guards and unsigned arithmetic keep the program's behavior defined, since host and DOS runs
 * could otherwise differ without a fault in the translation.
 */
#include "program_generator.h"

#include "reducer.h"

#include <random>
#include <vector>

namespace {

// A scalar type. Arithmetic is written in the unsigned type of the
// operation's width (unsigned for 8 and 16 bits, which is 16 bits on the
// MSP430 and 32 on the host; uint32_t for 32), so that it wraps alike on both
// and never overflows a signed int; the result is cast back.
struct Type {
    int bits;
    bool is_signed;

    std::string name() const {
        return std::string(is_signed ? "int" : "uint") + std::to_string(bits) + "_t";
    }
    std::string unsigned_op() const { return bits == 32 ? "uint32_t" : "unsigned"; }
    // Operations on 8 bits are done in 16, so a count up to 15 is defined for them too; 16 or more
    // would not be on the MSP430.
    int shift_mask() const { return bits == 32 ? 31 : 15; }
};

const Type all_types[] = {{8, false}, {8, true}, {16, false}, {16, true}, {32, false}, {32, true}};
const Type u8{8, false};
const Type u16{16, false};

struct Variable {
    std::string name;
    Type type;
    // False for loop counters: expressions may read them, but an assignment could keep the loop
    // from ending.
    bool assignable;
};

struct Field {
    std::string name;
    Type type;
};

// What a function looks like to its callers.
struct Function {
    std::string name;
    bool returns_record = false;
    Type result{16, false};
    bool recursive = false; // its first parameter is a depth, at most 3
    std::vector<Type> scalars;
    bool record_by_value = false;
    bool record_by_pointer = false;
    // Set once the body has been written. Callers come later in the program, so they find the real
    // value here and not the initial 1.
    long cost = 1; // a bound on the statements one call executes
};

// Holds the state of one program. The text and the lists only start out empty, so an object serves
// for a single call of program().
class Generator {
  public:
    explicit Generator(uint32_t seed)
        : random_(seed), full_(program_kind(seed) == ProgramKind::full) {}

    std::string program();

  private:
    // The standard fixes the output of mt19937, so each draw depends only on the seed and the
    // draws before it. Adding or removing a draw therefore changes the rest of the program for
    // that seed. n must be above zero, so callers check that a list is not empty before picking
    // from it.
    int below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    Type any_type() { return all_types[below(6)]; }

    std::string literal(Type type);
    std::string leaf(Type type);
    std::string expression(Type type, int depth);
    std::string binary(Type type, int depth);
    std::string comparison(int depth);
    std::string condition(int depth) { return "(" + comparison(depth) + ") != 0"; }
    std::string shift_count(Type type, int depth);

    void line(const std::string& text) { out_ += std::string(indent_ * 4, ' ') + text + "\n"; }
    void open(const std::string& text) {
        line(text);
        ++indent_;
    }
    void close(const std::string& text = "}") {
        --indent_;
        line(text);
    }

    void declarations();
    void function(Function& f);
    void block(int depth, int statements);
    void statement(int depth);
    void call_statement(const Function& f);
    std::string arguments(const Function& f);
    const Variable* assignable(Type* type);
    std::string record_name(bool* by_pointer);
    // One counter serves all prefixes. At least one global and two functions take numbers before
    // the first body is written, so an array named with "a" is a3 or later and cannot clash with
    // the parameters a0 to a2.
    std::string fresh(const char* prefix) { return prefix + std::to_string(names_++); }
    void main_function();
    // An offset into the program's area of DOS memory, at most mask above its start.
    std::string far_offset(int mask) {
        // The offset lies in the 256 bytes that main fills first, as long as mask plus the length
        // of the access stays within them.
        return "(uint16_t)(" + std::to_string(difftest_far_offset) + "U + (" + expression(u16, 1) +
               " & " + std::to_string(mask) + "U))";
    }
    const std::string far_segment = std::to_string(difftest_far_segment) + "U";

    std::mt19937 random_;
    bool full_;
    std::string out_;
    int indent_ = 0;
    int names_ = 0;
    std::vector<Field> fields_;
    std::vector<Variable> globals_;
    struct Array {
        std::string name;
        Type type;
        bool constant;
    };
    std::vector<Array> arrays_; // four elements or more each; the globals first
    // How many entries of arrays_ are global; each new function cuts the list back to this length.
    size_t global_arrays_ = 0;
    std::vector<std::pair<std::string, int>> strings_; // name, length
    std::vector<Function> functions_;
    int operations_ = 0; // functions uint16_t opN(uint16_t, uint16_t), in table ops
    // The function being written.
    std::vector<Variable> scope_;
    std::vector<std::string> records_; // records in scope, by value
    bool pointer_param_ = false;       // it has Rec* p
    size_t callable_ = 0;              // the functions it may call: those before it
    long multiplier_ = 1;              // the iterations of the loops around the statement
    // The running estimate for the function being written, which becomes its cost when the body is
    // done.
    long cost_ = 0;
};

// Three of four draws give a value near zero, near the top of the range or below 256, so that edge
// cases turn up far more often than evenly spread bits would bring them.
std::string Generator::literal(Type type) {
    uint32_t raw = random_();
    switch (below(4)) {
    case 0:
        raw &= 0xF;
        break;
    case 1:
        raw = ~(raw & 0xF);
        break;
    case 2:
        raw &= 0xFF;
        break;
    default:
        break;
    }
    // Shifting a 32-bit one by 32 is undefined, so the full mask is written out.
    uint32_t mask = type.bits == 32 ? 0xFFFFFFFFu : (1u << type.bits) - 1;
    raw &= mask;
    if (type.is_signed && (raw >> (type.bits - 1)) != 0) {
        // Negative: written as the negation of its magnitude, never as the
        // most negative value, whose magnitude has no literal of the type.
        uint32_t magnitude = (~raw & mask) + 1;
        // For int8_t the bits F3 give the magnitude 0C + 1 = 13 and the text -13. The bits 80 give
        // 128, whose top bit is set, so it is lowered to 127.
        if (magnitude >> (type.bits - 1) != 0)
            magnitude -= 1;
        return "(" + type.name() + ")-" + std::to_string(magnitude) + "L";
    }
    return "(" + type.name() + ")" + std::to_string(raw) + (type.bits == 32 ? "UL" : "U");
}

// Returns a literal or a cast read of something in scope. When the kind drawn is not available,
// the choice falls through to a plain variable.
std::string Generator::leaf(Type type) {
    std::vector<std::string> options;
    for (const Variable& v : scope_)
        options.push_back(v.name);
    for (const Variable& v : globals_)
        options.push_back(v.name);
    int choice = below(10);
    if (choice < 2 || options.empty())
        return literal(type);
    std::string cast = "(" + type.name() + ")";
    if (choice == 2 && !arrays_.empty()) {
        const Array& array = arrays_[static_cast<size_t>(below(int(arrays_.size())))];
        // The mask keeps the index from 0 to 3 even for a negative variable, as -1 & 3 is 3. This
        // is why arrays_ may hold no array shorter than four.
        return cast + array.name + "[" + options[static_cast<size_t>(below(int(options.size())))] +
               " & 3]";
    }
    if (choice == 3 && (!records_.empty() || pointer_param_)) {
        const Field& field = fields_[static_cast<size_t>(below(int(fields_.size())))];
        bool by_pointer = false;
        std::string record = record_name(&by_pointer);
        return cast + record + (by_pointer ? "->" : ".") + field.name;
    }
    if (choice == 4 && !strings_.empty()) {
        // The cast to uint16_t makes the remainder nonnegative, so the index is below the length.
        // The strings are never empty, so the divisor is not zero.
        const auto& [name, length] = strings_[static_cast<size_t>(below(int(strings_.size())))];
        return cast + "(uint8_t)" + name + "[(uint16_t)" +
               options[static_cast<size_t>(below(int(options.size())))] + " % " +
               std::to_string(length) + "U]";
    }
    return cast + options[static_cast<size_t>(below(int(options.size())))];
}

std::string Generator::shift_count(Type type, int depth) {
    // Tame programs shift only by constants; full ones use a computed count half the time, masked
    // to stay in range.
    if (!full_ || chance(50))
        return std::to_string(below(type.shift_mask() + 1));
    return "((unsigned)" + expression(u8, depth - 1) + " & " + std::to_string(type.shift_mask()) +
           "U)";
}

// Operands may appear several times in the result. That is sound only because expressions contain
// no calls, assignments or steps, so each copy has the same value.
std::string Generator::binary(Type type, int depth) {
    static const char* const operators[] = {"+", "-", "*", "&", "|", "^", "/", "%", "<<", ">>"};
    std::string op = operators[below(10)];
    std::string t = type.name();
    std::string u = "(" + type.unsigned_op() + ")";
    std::string a = expression(type, depth - 1);
    // Shifting in the unsigned type avoids signed overflow. For int8_t -1 << 4 the host gets
    // FFFFFFF0 and the MSP430 FFF0, and the cast back makes both -16.
    if (op == "<<")
        return "(" + t + ")(" + u + a + " << " + shift_count(type, depth) + ")";
    if (op == ">>") {
        // A signed value shifts arithmetically in its promoted type.
        std::string operand = type.is_signed ? a : u + a;
        return "(" + t + ")(" + operand + " >> " + shift_count(type, depth) + ")";
    }
    std::string b = expression(type, depth - 1);
    if (op == "/" || op == "%") {
        // Division by zero is undefined, so the generated code tests the divisor first and gives
        // the left operand instead: 7 / 0 and 7 % 0 both give 7.
        if (!type.is_signed)
            return "(" + t + ")(" + u + b + " == 0U ? " + u + a + " : " + u + a + " " + op + " " +
                   u + b + ")";
        // The two wider minimums are written as differences because a minus sign applies to a
        // literal that must fit first, and 2147483648 does not fit a 32-bit long.
        std::string minimum = type.bits == 8    ? "-128"
                              : type.bits == 16 ? "(-32767 - 1)"
                                                : "(-2147483647L - 1)";
        // The quotient of the minimum and -1 does not fit the type: -32768 / -1 would be 32768,
        // too large for a 16-bit int. That case gives the left operand, as a zero divisor does.
        return "((" + b + " == 0 || (" + a + " == " + minimum + " && " + b + " == -1)) ? " + a +
               " : (" + t + ")(" + a + " " + op + " " + b + "))";
    }
    return "(" + t + ")(" + u + a + " " + op + " " + u + b + ")";
}

std::string Generator::comparison(int depth) {
    static const char* const operators[] = {"==", "!=", "<", ">", "<=", ">="};
    Type type = any_type();
    int op = below(6);
    return "(" + expression(type, depth - 1) + " " + operators[op] + " " +
           expression(type, depth - 1) + ")";
}

std::string Generator::expression(Type type, int depth) {
    // Each level passes on a smaller depth, and a condition uses up two, so the recursion ends
    // here at zero or below.
    if (depth <= 0)
        return leaf(type);
    std::string t = "(" + type.name() + ")";
    switch (below(12)) {
    case 0:
    case 1:
    case 2:
    case 3:
        return binary(type, depth);
    case 4: {
        // A comparison as a value; unsigned orderings only in full programs.
        static const char* const operators[] = {"==", "!=", "<", ">", "<=", ">="};
        Type operand = any_type();
        int op = below(6);
        // The first two operators are == and !=, so this redraw rules out an ordering.
        if (!full_ && !operand.is_signed)
            op = below(2);
        return t + "(" + expression(operand, depth - 1) + " " + operators[op] + " " +
               expression(operand, depth - 1) + ")";
    }
    case 5:
        return t + "((" + condition(depth - 1) + ") " + (chance(50) ? "&&" : "||") + " (" +
               condition(depth - 1) + "))";
    case 6:
        return t + "(" + condition(depth - 1) + " ? " + expression(type, depth - 1) + " : " +
               expression(type, depth - 1) + ")";
    case 7:
        // The operand is widened to the unsigned type of the operation first, and the outer cast
        // drops the extra bits that a 32-bit host has.
        return t + "(~(" + type.unsigned_op() + ")" + expression(type, depth - 1) + ")";
    case 8:
        return t + "(-(" + type.unsigned_op() + ")" + expression(type, depth - 1) + ")";
    case 9:
        return t + "(!" + expression(any_type(), depth - 1) + ")";
    case 10:
        // The operand has a type of its own, so this gives truncations, sign extensions and zero
        // extensions.
        return t + expression(any_type(), depth - 1);
    default:
        return leaf(type);
    }
}

std::string Generator::record_name(bool* by_pointer) {
    // The pointer parameter counts as one more entry behind the records. Callers make sure that
    // there is a record or a pointer, since a count of zero cannot be drawn from.
    size_t count = records_.size() + (pointer_param_ ? 1 : 0);
    size_t pick = static_cast<size_t>(below(int(count)));
    *by_pointer = pick == records_.size();
    return *by_pointer ? "p" : records_[pick];
}

const Variable* Generator::assignable(Type* type) {
    std::vector<const Variable*> options;
    for (const Variable& v : scope_)
        if (v.assignable)
            options.push_back(&v);
    for (const Variable& v : globals_)
        options.push_back(&v);
    // There is at least one global, so the list is never empty. The pointer reaches into scope_ or
    // globals_ and must be used before that vector grows.
    const Variable* v = options[static_cast<size_t>(below(int(options.size())))];
    *type = v->type;
    return v;
}

void Generator::declarations() {
    line("#include \"dos/runtime.h\"");
    line("");
    open("struct Rec {");
    int field_count = 2 + below(3);
    for (int i = 0; i < field_count; ++i) {
        fields_.push_back({"f" + std::to_string(i), any_type()});
        line(fields_.back().type.name() + " " + fields_.back().name + ";");
    }
    close("};");
    open("void put_hex(uint32_t value) {");
    open("for (int digit = 0; digit < 8; ++digit) {");
    // The top four bits pick the digit and the next line of the loop moves the following four up,
    // so 0x12 prints as 00000012.
    line("console_write_char(\"0123456789ABCDEF\"[value >> 28]);");
    line("value <<= 4;");
    close();
    line("console_write_char(' ');");
    close();
    open("void put_text(const char* text) {");
    open("while (*text != 0) {");
    line("console_write_char(*text++);");
    close();
    line("console_write_char('\\n');");
    close();
    int global_count = 1 + below(4);
    for (int i = 0; i < global_count; ++i) {
        Type type = any_type();
        std::string name = fresh("g");
        line(type.name() + " " + name + " = " + (chance(30) ? "0" : literal(type)) + ";");
        globals_.push_back({name, type, true});
    }
    int array_count = below(3);
    for (int i = 0; i < array_count; ++i) {
        Type type = any_type();
        std::string name = fresh("ga");
        std::string values;
        for (int k = 0; k < 4; ++k)
            values += (k ? ", " : "") + literal(type);
        bool constant = chance(50);
        line(std::string(constant ? "[[maybe_unused]] const " : "") + type.name() + " " + name +
             "[4] = {" + values + "};");
        arrays_.push_back({name, type, constant});
    }
    global_arrays_ = arrays_.size();
    // A statement below copies these into a buffer of 16 characters, so a text may have at most
    // 15; the longest here has 11.
    static const char* const texts[] = {"DRIVE", "C:\\DOS", "join", "A:\\DOCS\\SUB", "x", "Hello!"};
    int string_count = below(3);
    for (int i = 0; i < string_count; ++i) {
        std::string text = texts[below(6)];
        std::string escaped;
        // The backslash is doubled for the generated source only. The length stored below is that
        // of the text itself, so C:\DOS counts as 6.
        for (char c : text)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        std::string name = fresh("s");
        line("[[maybe_unused]] const char " + name + "[] = \"" + escaped + "\";");
        strings_.push_back({name, int(text.size())});
    }
    std::string values;
    for (const Field& field : fields_)
        values += (values.empty() ? "" : ", ") + literal(field.type);
    // The record is not entered in records_, so statements reach it through copies, the pointer
    // parameter or the places that name it.
    line("Rec grec = {" + values + "};");
}

// The order of the list must match the order in which function() writes the parameters.
std::string Generator::arguments(const Function& f) {
    std::vector<std::string> list;
    // The mask limits the recursion depth to 3. Expressions contain no commas, so the first comma
    // in the finished list is the end of this argument, which the recursive call relies on.
    if (f.recursive)
        list.push_back("(uint8_t)(" + expression(u8, 1) + " & 3)");
    for (Type type : f.scalars)
        list.push_back(expression(type, 1 + below(2)));
    if (f.record_by_value)
        list.push_back(records_.empty() || chance(30)
                           ? "grec"
                           : records_[static_cast<size_t>(below(int(records_.size())))]);
    // A callee may thus get the address of grec while it also uses grec by name, so two names can
    // lead to the same object.
    if (f.record_by_pointer)
        list.push_back(records_.empty() || chance(30)
                           ? "&grec"
                           : "&" + records_[static_cast<size_t>(below(int(records_.size())))]);
    std::string text;
    for (const std::string& argument : list)
        text += (text.empty() ? "" : ", ") + argument;
    return text;
}

void Generator::call_statement(const Function& f) {
    // A call inside loops counts once for each iteration: in a loop of 6 a function of cost 10
    // adds 60.
    cost_ += multiplier_ * f.cost;
    std::string call = f.name + "(" + arguments(f) + ")";
    if (f.returns_record) {
        if (records_.empty() || chance(40)) {
            std::string name = fresh("r");
            line("[[maybe_unused]] Rec " + name + " = " + call + ";");
            // The name is entered after its initializer has been written, so the record cannot be
            // read in its own declaration.
            records_.push_back(name);
        } else {
            line(records_[static_cast<size_t>(below(int(records_.size())))] + " = " + call + ";");
        }
        return;
    }
    Type type;
    const Variable* target = assignable(&type);
    line(target->name + " = (" + type.name() + ")" + call + ";");
}

void Generator::statement(int depth) {
    // A choice that turns out impossible calls this function again and adds to the cost again, so
    // redraws only make the estimate larger.
    cost_ += multiplier_;
    int choice = below(22);
    // Choices 6 to 9 open nested code. Turning them into a declaration at depth zero bounds the
    // nesting.
    if (depth <= 0 && choice >= 6 && choice <= 9)
        choice = 0;
    Type type;
    switch (choice) {
    case 0:
    case 1: {
        Type declared = any_type();
        std::string name = fresh("v");
        line("[[maybe_unused]] " + declared.name() + " " + name + " = " +
             expression(declared, 1 + below(3)) + ";");
        // Entered only now, so that the initializer could not name the variable itself.
        scope_.push_back({name, declared, true});
        return;
    }
    case 2:
    case 3:
    case 4: {
        const Variable* target = assignable(&type);
        std::string value;
        do
            value = expression(type, 1 + below(3));
        while (value == target->name);
        line(target->name + " = " + value + ";");
        return;
    }
    case 5:
        line("put_hex((uint32_t)" + expression(any_type(), 2) + ");");
        return;
    case 6: {
        open("if (" + condition(2) + ") {");
        // The sizes mark what was in scope before the block. Cutting the lists back to them
        // afterwards keeps later statements from naming what was declared inside.
        size_t scope = scope_.size(), records = records_.size(), arrays = arrays_.size();
        block(depth - 1, 1 + below(3));
        scope_.resize(scope);
        records_.resize(records);
        arrays_.resize(arrays);
        if (chance(50)) {
            close("} else {");
            // The close above wrote the else line one level out, so the indent has to be raised
            // again for the second block.
            ++indent_;
            block(depth - 1, 1 + below(3));
            scope_.resize(scope);
            records_.resize(records);
            arrays_.resize(arrays);
        }
        close();
        return;
    }
    case 7: {
        std::string counter = fresh("i");
        int trips = 1 + below(6);
        std::string bound = std::to_string(trips);
        if (chance(40)) {
            trips = 7;
            // The generated loop evaluates this bound before each iteration, and the body may
            // change the variables in it. The mask still holds it to 7, so the cost is counted
            // with 7 trips.
            bound = "(uint8_t)(" + expression(u8, 1) + " & 7)";
        }
        open("for (uint8_t " + counter + " = 0; " + counter + " < " + bound + "; ++" + counter +
             ") {");
        size_t scope = scope_.size(), records = records_.size(), arrays = arrays_.size();
        // Entered after the bound has been written, so the bound cannot depend on the counter, and
        // marked as not assignable so that the body cannot reset it.
        scope_.push_back({counter, u8, false});
        long outer = multiplier_;
        // Nested loops multiply: a loop of 5 inside one of 6 makes a statement in it count 30
        // times.
        multiplier_ *= trips;
        block(depth - 1, 1 + below(3));
        multiplier_ = outer;
        scope_.resize(scope);
        records_.resize(records);
        arrays_.resize(arrays);
        close();
        return;
    }
    case 8: {
        open("switch ((unsigned)" + expression(u8, 2) + " & 7U) {");
        size_t scope = scope_.size(), records = records_.size(), arrays = arrays_.size();
        // Half the switches are dense enough for a jump table.
        bool dense = chance(50);
        int cases = dense ? 5 + below(3) : 1 + below(4);
        int value = 0;
        for (int i = 0; i < cases; ++i) {
            // The value always rises, so no label appears twice. Dense cases are 1, 2, 3 and so
            // on, at most 7; sparse ones may skip a value, as in 2, 3, 5. Zero has no label and
            // goes to the default.
            value += dense ? 1 : 1 + below(2);
            // Each case has braces of its own, because a jump to a later label must not pass over
            // an initialized variable in the same scope.
            open("case " + std::to_string(value) + ": {");
            block(0, 1 + below(2));
            // The last case always breaks, so control reaches the default block only by its own
            // label.
            line(chance(20) && i + 1 < cases ? "[[fallthrough]];" : "break;");
            close();
            scope_.resize(scope);
            records_.resize(records);
            arrays_.resize(arrays);
        }
        open("default: {");
        block(0, 1);
        line("break;");
        close();
        scope_.resize(scope);
        records_.resize(records);
        arrays_.resize(arrays);
        close();
        return;
    }
    case 9: {
        // A walk through an array by pointer.
        std::string name = fresh("a");
        Type element = any_type();
        std::string values;
        for (int k = 0; k < 4; ++k)
            values += (k ? ", " : "") + expression(element, 1);
        line("[[maybe_unused]] " + element.name() + " " + name + "[4] = {" + values + "};");
        const Variable* target = assignable(&type);
        std::string walker = fresh("q");
        std::string step = walker;
        if (chance(50)) {
            open("for (const " + element.name() + "* " + walker + " = " + name + "; " + walker +
                 " != " + name + " + 4; ++" + walker + ") {");
        } else {
            // A count down and a pointer read with its step, as in @rN+.
            std::string count = fresh("n");
            line("const " + element.name() + "* " + walker + " = " + name + ";");
            // The mask allows at most three reads, so the pointer stays inside the four elements.
            line("uint8_t " + count + " = (uint8_t)((unsigned)" + expression(u8, 1) + " & 3U);");
            open("while (" + count + "-- != 0) {");
            step = walker + "++";
        }
        // Multiplying by 3 before each addition makes the order of the reads matter. From 1, the
        // elements 2 and 3 give 5 and then 18, while 3 and 2 give 6 and then 20.
        line(target->name + " = (" + type.name() + ")((" + type.unsigned_op() + ")" + target->name +
             " * 3U + (" + type.unsigned_op() + ")*" + step + ");");
        close();
        arrays_.push_back({name, element, false});
        return;
    }
    case 10: {
        // Drawing again always comes to an end in practice, since declarations and assignments are
        // open at any time.
        if (arrays_.empty())
            return statement(depth);
        const Array& array = arrays_[static_cast<size_t>(below(int(arrays_.size())))];
        if (array.constant)
            return statement(depth);
        line(array.name + "[(unsigned)" + expression(u8, 1) +
             " & 3U] = " + expression(array.type, 2) + ";");
        return;
    }
    case 11: {
        if (records_.empty() && !pointer_param_) {
            std::string name = fresh("r");
            std::string values;
            for (const Field& field : fields_)
                values += (values.empty() ? "" : ", ") + expression(field.type, 1);
            line("[[maybe_unused]] Rec " + name + " = {" + values + "};");
            records_.push_back(name);
            return;
        }
        const Field& field = fields_[static_cast<size_t>(below(int(fields_.size())))];
        bool by_pointer = false;
        std::string record = record_name(&by_pointer);
        line(record + (by_pointer ? "->" : ".") + field.name + " = " + expression(field.type, 2) +
             ";");
        return;
    }
    case 12: {
        std::string name = fresh("r");
        // A record copied through a temporary between the pointer parameter,
        // which may point to grec, and grec: opt merges the two copies into
        // one memmove.
        if (pointer_param_ && chance(50)) {
            bool into_grec = chance(50);
            // The braces end the temporary's life on the same line, so it is not entered in
            // records_.
            line(std::string("{ Rec ") + name + " = " + (into_grec ? "*p" : "grec") + "; " +
                 (into_grec ? "grec" : "*p") + " = " + name + "; }");
            return;
        }
        line("[[maybe_unused]] Rec " + name + " = " +
             (records_.empty() ? std::string("grec") : records_.back()) + ";");
        records_.push_back(name);
        return;
    }
    case 13:
    case 14:
    case 15: {
        // Only functions written before this one can be picked, so calls form no cycle apart from
        // the guarded recursion, and the cost of each callee is known.
        if (callable_ == 0)
            return statement(depth);
        const Function& f = functions_[static_cast<size_t>(below(int(callable_)))];
        // Keeps run time bounded: a function of cost 10 is refused inside loops of 6 and 7 trips,
        // as 42 * 10 is 420. The test looks at this call alone and not at the sum of the function
        // so far.
        if (multiplier_ * f.cost > 400)
            return statement(depth);
        call_statement(f);
        return;
    }
    case 16: {
        // Stays zero until the table has been written, so the operations themselves cannot call
        // through it.
        if (operations_ == 0)
            return statement(depth);
        const Variable* target = assignable(&type);
        line(target->name + " = (" + type.name() + ")ops[(unsigned)" + expression(u8, 1) +
             " & 3U](" + expression(u16, 2) + ", " + expression(u16, 2) + ");");
        return;
    }
    case 17:
        line("far_poke(" + far_offset(255) + ", " + far_segment + ", " + expression(u8, 2) + ");");
        return;
    case 18: {
        const Variable* target = assignable(&type);
        line(target->name + " = (" + type.name() + ")far_peek(" + far_offset(255) + ", " +
             far_segment + ");");
        return;
    }
    case 19: {
        // Bytes to DOS memory and back, through a buffer of words.
        std::string name = fresh("w");
        std::string values;
        for (int k = 0; k < 4; ++k)
            values += (k ? ", " : "") + expression(u16, 1);
        line("[[maybe_unused]] uint16_t " + name + "[4] = {" + values + "};");
        // Eight bytes from an offset of at most 127 end at 134 or before, inside the filled area.
        line("far_poke_bytes(" + far_offset(127) + ", " + far_segment + ", " + name + ", sizeof " +
             name + ");");
        // The second offset is drawn anew, so the read may overlap the bytes just written or miss
        // them. A count such as 3 replaces one word and a single byte of the next, leaving the
        // rest of the buffer.
        line("far_peek_bytes(" + far_offset(127) + ", " + far_segment + ", " + name + ", " +
             std::to_string(1 + below(8)) + ");");
        arrays_.push_back({name, u16, false});
        return;
    }
    case 20: {
        if (strings_.empty())
            return statement(depth);
        const auto& [name, length] = strings_[static_cast<size_t>(below(int(strings_.size())))];
        const Variable* target = assignable(&type);
        std::string counter = fresh("k");
        // The loop ends at the string's closing zero. The counter is not entered in scope_, so
        // nothing else can name it.
        open("for (uint8_t " + counter + " = 0; " + name + "[" + counter + "] != 0; ++" + counter +
             ") {");
        line(target->name + " = (" + type.name() + ")((" + type.unsigned_op() + ")" + target->name +
             " + (uint8_t)" + name + "[" + counter + "]);");
        close();
        cost_ += multiplier_ * length;
        return;
    }
    default: {
        if (strings_.empty())
            return statement(depth);
        // A copy of a string, changed and written out.
        const auto& [name, length] = strings_[static_cast<size_t>(below(int(strings_.size())))];
        std::string buffer = fresh("b");
        std::string counter = fresh("k");
        // Zeroed in full, so the copy needs no terminator of its own.
        line("char " + buffer + "[16] = {};");
        open("for (uint8_t " + counter + " = 0; " + name + "[" + counter + "] != 0; ++" + counter +
             ") {");
        // Flipping at most the lowest bit cannot turn a character of these texts into zero, so
        // put_text does not stop early.
        line(buffer + "[" + counter + "] = (char)(" + name + "[" + counter + "] ^ (char)(" +
             expression(u8, 1) + " & 1U));");
        close();
        line("put_text(" + buffer + ");");
        cost_ += multiplier_ * length * 2;
        return;
    }
    }
}

void Generator::block(int depth, int statements) {
    for (int i = 0; i < statements; ++i)
        statement(depth);
}

void Generator::function(Function& f) {
    // Nothing local to the previous function may be named in this one, so every list goes back to
    // the globals.
    scope_.clear();
    records_.clear();
    arrays_.resize(global_arrays_);
    pointer_param_ = f.record_by_pointer;
    cost_ = 0;
    multiplier_ = 1;
    std::string params;
    auto add = [&](const std::string& text) { params += (params.empty() ? "" : ", ") + text; };
    // The parameter is left out of scope_, so no statement can change it and the recursion always
    // counts down to zero.
    if (f.recursive)
        add("uint8_t depth");
    for (size_t i = 0; i < f.scalars.size(); ++i) {
        std::string name = "a" + std::to_string(i);
        add("[[maybe_unused]] " + f.scalars[i].name() + " " + name);
        scope_.push_back({name, f.scalars[i], true});
    }
    if (f.record_by_value) {
        add("[[maybe_unused]] Rec rv");
        records_.push_back("rv");
    }
    if (f.record_by_pointer)
        add("[[maybe_unused]] Rec* p");
    open((f.returns_record ? std::string("Rec") : f.result.name()) + " " + f.name + "(" + params +
         ") {");
    block(2, 2 + below(6));
    if (f.recursive) {
        Type type;
        const Variable* target = assignable(&type);
        std::string list = arguments(f);
        // Replaces the first argument by depth - 1: "(uint8_t)(x & 3), y" becomes "(uint8_t)(depth
        // - 1), y". There must be a second argument for the comma to be found, which program()
        // ensures.
        std::string call = f.name + "((uint8_t)(depth - 1)" + list.substr(list.find(',')) + ")";
        line("if (depth != 0) { " + target->name + " = (" + type.name() + ")" + call + "; }");
    }
    if (f.returns_record) {
        if (records_.empty()) {
            std::string values;
            for (const Field& field : fields_)
                values += (values.empty() ? "" : ", ") + expression(field.type, 1);
            line("Rec result = {" + values + "};");
            line("return result;");
        } else {
            // Records from nested blocks have been removed by now, so each name left is visible at
            // the end of the body.
            line("return " + records_[static_cast<size_t>(below(int(records_.size())))] + ";");
        }
    } else {
        line("return " + expression(f.result, 2) + ";");
    }
    close();
    // A call at depth 3 runs the body four times, at 3, 2, 1 and 0; the factor 5 leaves one to
    // spare.
    f.cost = f.recursive ? (cost_ + 1) * 5 : cost_ + 1;
}

void Generator::main_function() {
    scope_.clear();
    records_.clear();
    arrays_.resize(global_arrays_);
    pointer_param_ = false;
    cost_ = 0;
    multiplier_ = 1;
    callable_ = functions_.size();
    open("extern \"C\" int difftest_main() {");
    // DOS memory holds other bytes in the simulated machine than on the host:
    // the reducer leaves the fill in place.
    const std::string kept = std::string(" ") + kept_line_marker;
    // This has to come before the first call, since functions may read the area without having
    // written it.
    open("for (unsigned i = 0; i < 256U; ++i) {" + kept);
    line("far_poke((uint16_t)(" + std::to_string(difftest_far_offset) + "U + i), " + far_segment +
         ", (uint8_t)(i * 7U + 3U));" + kept);
    close("}" + kept);
    // Calling each function here and printing what it returns makes a wrong result show in the
    // output, which is what the two runs are compared by.
    for (const Function& f : functions_) {
        if (f.returns_record) {
            std::string name = fresh("r");
            line("Rec " + name + " = " + f.name + "(" + arguments(f) + ");");
            for (const Field& field : fields_)
                line("put_hex((uint32_t)" + name + "." + field.name + ");");
            // Entered after the call, so later functions can be given this record as an argument.
            records_.push_back(name);
        } else {
            line("put_hex((uint32_t)" + f.name + "(" + arguments(f) + "));");
        }
    }
    block(1, 1 + below(4));
    // Globals and grec are printed last, so that a wrong store shows even if no statement read it
    // back.
    for (const Variable& v : globals_)
        line("put_hex((uint32_t)" + v.name + ");");
    for (const Field& field : fields_)
        line("put_hex((uint32_t)grec." + field.name + ");");
    line("put_text(\"\");");
    // The mask keeps the status below 128, the range the host check accepts from a program that
    // ended by itself.
    line("return (int)(" + expression(u8, 2) + " & 127U);");
    close();
}

std::string Generator::program() {
    declarations();
    int operation_count = below(4);
    for (int i = 0; i < operation_count; ++i) {
        Function f;
        f.name = "op" + std::to_string(i);
        // The operations have the parameters and the default uint16_t result that the type of the
        // table ops demands, and come first in functions_ so that all are defined before it.
        f.scalars = {u16, u16};
        functions_.push_back(f);
    }
    int count = 2 + below(5);
    for (int i = 0; i < count; ++i) {
        Function f;
        f.name = fresh("f");
        f.recursive = chance(20);
        // A recursive function returns a scalar, because its call to itself assigns the result to
        // a variable.
        f.returns_record = !f.recursive && chance(15);
        f.result = any_type();
        int scalars = below(4);
        for (int k = 0; k < scalars; ++k)
            f.scalars.push_back(any_type());
        // Gives the recursive call the second argument it needs behind the depth.
        if (f.recursive && f.scalars.empty())
            f.scalars.push_back(any_type());
        f.record_by_value = chance(25);
        f.record_by_pointer = chance(25);
        functions_.push_back(f);
    }
    // The list is complete before the first body is written, so references into it stay valid
    // while function() fills in each cost.
    for (size_t i = 0; i < functions_.size(); ++i) {
        callable_ = static_cast<size_t>(i);
        // The table of operations comes after the operations, before the rest.
        if (operation_count > 0 && i == static_cast<size_t>(operation_count)) {
            std::string table;
            for (int k = 0; k < 4; ++k)
                table +=
                    (k ? ", " : "") + std::string("op") + std::to_string(below(operation_count));
            line("[[maybe_unused]] uint16_t (*const ops[4])(uint16_t, uint16_t) = {" + table +
                 "};");
            operations_ = operation_count;
        }
        function(functions_[i]);
    }
    if (operation_count > 0 && functions_.size() == static_cast<size_t>(operation_count)) {
        line("[[maybe_unused]] uint16_t (*const ops[4])(uint16_t, uint16_t) = {op0, op0, op0, "
             "op0};");
        operations_ = operation_count;
    }
    main_function();
    return out_;
}

} // namespace

ProgramKind program_kind(uint32_t seed) {
    // Seeds 3, 7, 11 and so on give full programs, one in four. The kind follows from the seed
    // alone, so a caller can tell it without generating the program.
    return seed % 4 == 3 ? ProgramKind::full : ProgramKind::tame;
}

std::string generate_program(uint32_t seed) {
    // A new generator for each call keeps programs independent of those made before.
    return Generator(seed).program();
}
