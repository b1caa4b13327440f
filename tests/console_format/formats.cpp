// One call of print_formatted, picked by FORMAT_CASE, for the build's check of
// literal formats: the console would misprint each format of a refused case.
#include "core/console.h"

void print_one([[maybe_unused]] const char* text, [[maybe_unused]] const char* format) {
#if FORMAT_CASE == 1 // the text and its first character
    print_formatted("drive [%s] is [%c:].\n", text);
#elif FORMAT_CASE == 2 // no conversion
    print_formatted("This program requires DOS-5.\n");
#elif FORMAT_CASE == 3 // a format chosen at run time, not known to the build
    print_formatted(format, text);
#elif FORMAT_CASE == 4 // refused: a '%' at the end
    print_formatted("done: 100%", text);
#elif FORMAT_CASE == 5 // refused: a conversion other than %s and %c
    print_formatted("drive [%d].\n", text);
#elif FORMAT_CASE == 6 // refused: "%%", which the console does not take as '%'
    print_formatted("100%%\n", text);
#elif FORMAT_CASE == 7 // refused: a conversion with no text to convert
    print_formatted("drive [%s].\n");
#endif
}
