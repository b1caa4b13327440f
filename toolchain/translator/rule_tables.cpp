#include "rule_tables.h"

namespace msp430 {

// Instructions whose MSP430 form sets all four flags.
const std::set<std::string> flag_setters = {"add",  "addc", "sub", "subc", "cmp", "and",  "bit",
                                            "xor",  "rra",  "rrc", "sxt",  "inc", "incd", "dec",
                                            "decd", "tst",  "inv", "adc",  "sbc", "rla",  "rlc"};
// Instructions that read the carry.
const std::set<std::string> carry_readers = {"addc", "subc", "adc", "sbc", "rrc",
                                             "rlc",  "jhs",  "jc",  "jlo", "jnc"};

} // namespace msp430
