// The guard on llc's input, rule by rule: IR text in, with only that rule in
// force, and the whole text that comes out; then the rules together, where
// one rule's output is another's input.
#include "toolchain/ir_guard/guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

struct RuleCase {
    const char* rule;
    const char* in;
    const char* out; // nullptr: the text comes out as it went in
};

const ir_guard::Rule& rule_named(const char* name) {
    const auto& rules = ir_guard::guard_rules();
    auto found = std::find_if(rules.begin(), rules.end(), [&](const ir_guard::Rule& rule) {
        return !std::strcmp(rule.name, name);
    });
    if (found == rules.end())
        throw std::invalid_argument(name);
    return *found;
}

const RuleCase rule_cases[] = {
    // Operands truncated from words are masked words; a constant is zero-extended.
    {"byte_division", R"(define i8 @f(i16 %x, i32 %y) {
  %a = trunc i16 %x to i8
  %b = trunc i32 %y to i8
  %q = udiv i8 %a, %b
  %r = urem exact i8 %q, 7
  ret i8 %r
}
)",
     R"(define i8 @f(i16 %x, i32 %y) {
  %a = trunc i16 %x to i8
  %b = trunc i32 %y to i8
  %ir_guard.1.a = and i16 %x, 255
  %ir_guard.1.b.word = trunc i32 %y to i16
  %ir_guard.1.b = and i16 %ir_guard.1.b.word, 255
  %ir_guard.1 = udiv i16 %ir_guard.1.a, %ir_guard.1.b
  %q = trunc i16 %ir_guard.1 to i8
  %ir_guard.2.a = and i16 %ir_guard.1, 255
  %ir_guard.2.b = zext i8 7 to i16
  %ir_guard.2 = urem exact i16 %ir_guard.2.a, %ir_guard.2.b
  %r = trunc i16 %ir_guard.2 to i8
  ret i8 %r
}
)"},
    // A byte operation on a truncated byte is done on its word; a byte of
    // unknown origin is zero-extended.
    {"byte_select", R"(define i8 @f(i1 %c, i16 %x, i8 %k) {
  %a = trunc i16 %x to i8
  %s = add i8 %a, 1
  %v = select i1 %c, i8 %s, i8 %k
  ret i8 %v
}
)",
     R"(define i8 @f(i1 %c, i16 %x, i8 %k) {
  %a = trunc i16 %x to i8
  %s = add i8 %a, 1
  %ir_guard.1.a.w1 = add i16 %x, 1
  %ir_guard.1.a = and i16 %ir_guard.1.a.w1, 255
  %ir_guard.1.b = zext i8 %k to i16
  %ir_guard.1 = select i1 %c, i16 %ir_guard.1.a, i16 %ir_guard.1.b
  %v = trunc i16 %ir_guard.1 to i8
  ret i8 %v
}
)"},
    // Loaded bytes and constants are held zero-extended.
    {"byte_select", R"(define i8 @f(i1 %c, ptr %p) {
  %a = load i8, ptr %p
  %v = select i1 %c, i8 %a, i8 3
  ret i8 %v
}
)",
     nullptr},
    // But not a loaded byte that is sign-extended too, even further on.
    {"byte_select", R"(define i16 @f(i1 %c, ptr %p) {
  %a = load i8, ptr %p
  %v = select i1 %c, i8 %a, i8 3
  %e = sext i8 %a to i16
  ret i16 %e
}
)",
     R"(define i16 @f(i1 %c, ptr %p) {
  %a = load i8, ptr %p
  %ir_guard.1.a = zext i8 %a to i16
  %ir_guard.1.b = zext i8 3 to i16
  %ir_guard.1 = select i1 %c, i16 %ir_guard.1.a, i16 %ir_guard.1.b
  %v = trunc i16 %ir_guard.1 to i8
  %e = sext i8 %a to i16
  ret i16 %e
}
)"},
    // A shift by a computed count: on words, sign-extended for ashr.
    {"byte_shift", R"(define i8 @f(i16 %x, i8 %n) {
  %a = trunc i16 %x to i8
  %l = lshr i8 %a, %n
  %r = ashr exact i8 %l, %n
  ret i8 %r
}
)",
     R"(define i8 @f(i16 %x, i8 %n) {
  %a = trunc i16 %x to i8
  %ir_guard.1.a = and i16 %x, 255
  %ir_guard.1.b = zext i8 %n to i16
  %ir_guard.1 = lshr i16 %ir_guard.1.a, %ir_guard.1.b
  %l = trunc i16 %ir_guard.1 to i8
  %ir_guard.2.a = sext i8 %l to i16
  %ir_guard.2.b = zext i8 %n to i16
  %ir_guard.2 = ashr i16 %ir_guard.2.a, %ir_guard.2.b
  %r = trunc i16 %ir_guard.2 to i8
  ret i8 %r
}
)"},
    // By a constant, or of a zero-extended byte, the shift stays.
    {"byte_shift", R"(define i8 @f(i16 %x, i8 %n, ptr %p) {
  %a = trunc i16 %x to i8
  %l = shl i8 %a, 3
  %b = load i8, ptr %p
  %r = lshr i8 %b, %n
  ret i8 %r
}
)",
     nullptr},
    // A truncated byte's extension masks its word; a phi's masks the phi
    // zero-extended, frozen.
    {"byte_extension", R"(define i32 @f(i16 %x, i1 %c) {
a:
  %b = trunc i16 %x to i8
  br i1 %c, label %d, label %e
d:
  %p = phi i8 [ %b, %a ], [ 0, %e ]
  %z = zext i8 %b to i32
  %y = zext i8 %p to i16
  ret i32 %z
e:
  br label %d
}
)",
     R"(define i32 @f(i16 %x, i1 %c) {
a:
  %b = trunc i16 %x to i8
  br i1 %c, label %d, label %e
d:
  %p = phi i8 [ %b, %a ], [ 0, %e ]
  %ir_guard.1.word = and i16 %x, 255
  %z = zext i16 %ir_guard.1.word to i32
  %ir_guard.2.w1.z = zext i8 %p to i16
  %ir_guard.2.w1 = freeze i16 %ir_guard.2.w1.z
  %y = and i16 %ir_guard.2.w1, 255
  ret i32 %z
e:
  br label %d
}
)"},
    {"byte_extension", R"(define i16 @f(ptr %p) {
  %b = load i8, ptr %p
  %z = zext i8 %b to i16
  ret i16 %z
}
)",
     nullptr},
    // Each and in an unsigned order frozen, unless the other side is a constant.
    {"unsigned_order_of_an_and", R"(define i1 @f(i16 %x, i16 %y, i16 %z) {
  %a = and i16 %x, %y
  %b = and i16 %x, 6
  %c = icmp ult i16 %a, %z
  %d = icmp uge i16 %z, %b
  %e = icmp ugt i16 %a, 3
  %f = icmp ult i16 %x, %z
  ret i1 %c
}
)",
     R"(define i1 @f(i16 %x, i16 %y, i16 %z) {
  %a = and i16 %x, %y
  %b = and i16 %x, 6
  %ir_guard.1.a = freeze i16 %a
  %c = icmp ult i16 %ir_guard.1.a, %z
  %ir_guard.2.b = freeze i16 %b
  %d = icmp uge i16 %z, %ir_guard.2.b
  %e = icmp ugt i16 %a, 3
  %f = icmp ult i16 %x, %z
  ret i1 %c
}
)"},
    // Tests against zero of a byte and of a word that is a byte; not of a
    // loaded byte, nor of a word of other origin.
    {"zero_test", R"(define i1 @f(i16 %x, ptr %p) {
  %b = trunc i16 %x to i8
  %t = icmp ne i8 %b, 0
  %w = and i16 %x, 255
  %u = icmp eq i16 %w, 0
  %l = load i8, ptr %p
  %v = icmp eq i8 %l, 0
  %o = or i16 %x, 5
  %s = icmp eq i16 %o, 0
  ret i1 %t
}
)",
     R"(define i1 @f(i16 %x, ptr %p) {
  %b = trunc i16 %x to i8
  %ir_guard.1 = freeze i8 %b
  %t = icmp ne i8 %ir_guard.1, 0
  %w = and i16 %x, 255
  %ir_guard.2 = freeze i16 %w
  %u = icmp eq i16 %ir_guard.2, 0
  %l = load i8, ptr %p
  %v = icmp eq i8 %l, 0
  %o = or i16 %x, 5
  %s = icmp eq i16 %o, 0
  ret i1 %t
}
)"},
    // A frozen truncated byte is its word frozen; a frozen loaded byte stays.
    {"byte_freeze", R"(define i8 @f(i16 %x, ptr %p) {
  %a = trunc i16 %x to i8
  %f = freeze i8 %a
  %l = load i8, ptr %p
  %g = freeze i8 %l
  ret i8 %f
}
)",
     R"(define i8 @f(i16 %x, ptr %p) {
  %a = trunc i16 %x to i8
  %ir_guard.1 = freeze i16 %x
  %f = trunc i16 %ir_guard.1 to i8
  %l = load i8, ptr %p
  %g = freeze i8 %l
  ret i8 %f
}
)"},
    // A subtraction from a loaded byte or word takes the value frozen; one
    // from any other value, or of a loaded one, stays.
    {"minuend_load", R"(define i16 @f(ptr %p, i16 %x, i8 %y) {
  %a = load i16, ptr %p
  %s = sub nsw i16 %a, %x
  %t = sub i16 %x, %a
  %b = load i8, ptr %p
  %u = sub i8 %b, %y
  %w = sub i16 %x, 1
  ret i16 %s
}
)",
     R"(define i16 @f(ptr %p, i16 %x, i8 %y) {
  %a = load i16, ptr %p
  %ir_guard.1 = freeze i16 %a
  %s = sub nsw i16 %ir_guard.1, %x
  %t = sub i16 %x, %a
  %b = load i8, ptr %p
  %ir_guard.2 = freeze i8 %b
  %u = sub i8 %ir_guard.2, %y
  %w = sub i16 %x, 1
  ret i16 %s
}
)"},
};

class GuardRule : public testing::TestWithParam<RuleCase> {};

TEST_P(GuardRule, RewritesWhatItCovers) {
    const RuleCase& c = GetParam();
    EXPECT_EQ(ir_guard::guard_ir(c.in, {rule_named(c.rule)}), c.out ? c.out : c.in);
}

INSTANTIATE_TEST_SUITE_P(Rules, GuardRule, testing::ValuesIn(rule_cases),
                         [](const testing::TestParamInfo<RuleCase>& info) {
                             return std::string(info.param.rule) + "_" + std::to_string(info.index);
                         });

// Together: a shift's word serves the select of its result and the freeze of
// that, which keeps the word; a new function forgets the last one's values.
TEST(Guard, RulesBuildOnEachOthersWords) {
    const char* in = R"(define i8 @f(i1 %c, i16 %x, i8 %n) {
  %a = trunc i16 %x to i8
  %s = shl i8 %a, %n
  %v = select i1 %c, i8 %s, i8 %n
  %f = freeze i8 %v
  ret i8 %f
}
define i8 @g(i1 %c, i8 %a) {
  %f = freeze i8 %a
  ret i8 %f
}
)";
    EXPECT_EQ(ir_guard::guard_ir(in), R"(define i8 @f(i1 %c, i16 %x, i8 %n) {
  %a = trunc i16 %x to i8
  %ir_guard.1.a = and i16 %x, 255
  %ir_guard.1.b = zext i8 %n to i16
  %ir_guard.1 = shl i16 %ir_guard.1.a, %ir_guard.1.b
  %s = trunc i16 %ir_guard.1 to i8
  %ir_guard.2.a = and i16 %ir_guard.1, 255
  %ir_guard.2.b = zext i8 %n to i16
  %ir_guard.2 = select i1 %c, i16 %ir_guard.2.a, i16 %ir_guard.2.b
  %v = trunc i16 %ir_guard.2 to i8
  %ir_guard.3 = freeze i16 %ir_guard.2
  %f = trunc i16 %ir_guard.3 to i8
  ret i8 %f
}
define i8 @g(i1 %c, i8 %a) {
  %f = freeze i8 %a
  ret i8 %f
}
)");
}

} // namespace
