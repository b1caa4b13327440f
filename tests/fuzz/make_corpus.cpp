// Writes the seed corpus of the tool fuzzer: the shapes of command line and
// machine that the fuzzer should start from. Run: make_corpus DIRECTORY
#include "fuzz_case.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
SetupStep step(SetupStep::Kind kind, char drive, const std::string& directory = "C:\\") {
    auto found = std::find(setup_directories.begin(), setup_directories.end(), directory);
    return SetupStep{kind, static_cast<uint8_t>(drive - 'A'),
                     static_cast<uint16_t>(found - setup_directories.begin())};
}

SetupStep edit(TableEdit what, uint8_t drive, uint16_t value) {
    return SetupStep{SetupStep::EditTables, drive, value, what};
}

struct Seed {
    const char* name;
    Tool tool;
    std::vector<std::string> arguments;
    std::vector<SetupStep> setup = {};
    MachineOptions machine = {};
};

MachineOptions machine(int last_drive, int dpbs, int dos = 5) {
    MachineOptions options;
    options.last_drive = last_drive;
    options.dpb_count = dpbs;
    options.dos_version = dos;
    return options;
}

std::vector<Seed> seeds() {
    using T = Tool;
    // The deepest directory of the fuzz machine: a full form of 66 characters.
    const std::string deep = setup_directories.back();
    const SetupStep join_a_floppy = step(SetupStep::Join, 'A', "C:\\FLOPPY");
    const SetupStep subst_e_dos = step(SetupStep::Subst, 'E', "C:\\DOS");
    std::vector<Seed> list = {
        {"join-list-empty", T::Join, {}},
        {"join-list", T::Join, {}, {join_a_floppy, step(SetupStep::Join, 'D', "C:\\DATA")}},
        {"subst-list", T::Subst, {}, {subst_e_dos, step(SetupStep::Subst, 'B', "C:\\")}},
        {"subst-list-deep", T::Subst, {}, {step(SetupStep::Subst, 'E', deep)}},
        {"join-list-deep", T::Join, {}, {step(SetupStep::Join, 'A', deep)}},
        {"join-usage-one", T::Join, {"/d"}},
        {"subst-usage-three", T::Subst, {"e:", "c:\\dos", "/d"}},
        {"join-usage-four", T::Join, {"a:", "c:\\floppy", "x", "y"}},
        {"join-dos4", T::Join, {"a:", "c:\\floppy"}, {}, machine(5, 4, 4)},
        {"subst-dos3", T::Subst, {"e:", "/d"}, {}, machine(5, 4, 3)},
        {"join-floppy", T::Join, {"a:", "c:\\floppy"}},
        {"join-upper", T::Join, {"A:", "C:\\FLOPPY\\"}},
        {"join-no-colon", T::Join, {"a", "c:\\floppy"}},
        {"join-same-drive", T::Join, {"c:", "C:\\DOS"}},
        {"join-current-lower", T::Join, {"c:", "d:\\bin"}},
        {"join-root", T::Join, {"a:", "c:\\"}},
        {"join-root-bare", T::Join, {"a:", "c:"}},
        {"join-root-dotdot", T::Join, {"a:", "C:\\DOS\\.."}},
        {"join-missing", T::Join, {"a:", "c:\\nothing\\"}},
        {"join-beyond-lastdrive", T::Join, {"q:", "c:\\floppy"}},
        {"join-z-lastdrive-z", T::Join, {"z:", "c:\\floppy"}, {}, machine(26, 7)},
        {"join-lastdrive-0", T::Join, {"a:", "c:\\floppy"}, {}, machine(0, 0)},
        {"join-again", T::Join, {"a:", "c:\\data"}, {join_a_floppy}},
        {"join-into-joined", T::Join, {"b:", "a:\\docs"}, {join_a_floppy}},
        {"join-from-subst", T::Join, {"e:", "c:\\data"}, {subst_e_dos}},
        {"join-through-subst", T::Join, {"a:", "e:\\sub"}, {subst_e_dos}},
        {"join-subst-root", T::Join, {"a:", "E:\\."}, {subst_e_dos}},
        {"join-through-join", T::Join, {"b:", "c:\\floppy\\docs"}, {join_a_floppy}},
        {"join-67", T::Join, {"a:", deep + "\\"}},
        {"join-68", T::Join, {"a:", deep + "\\\\"}},
        {"join-overlong-dots",
         T::Join,
         {"a:", "C:\\DOS\\..\\DOS\\..\\DOS\\..\\DOS\\..\\DOS\\..\\DOS\\.."
                "\\DOS\\..\\DOS\\..\\FLOPPY"}},
        {"join-drive-relative", T::Join, {"a:", "C:DOS"}},
        {"join-relative", T::Join, {"a:", "DOS"}},
        {"join-dot", T::Join, {"a:", "."}},
        {"join-dotdot", T::Join, {"a:", ".."}},
        {"join-drive-dot",
         T::Join,
         {"a:", "C:."},
         {step(SetupStep::ChangeDirectory, 'C', "C:\\DOS")}},
        {"join-nonletter-at", T::Join, {"@:", "c:\\floppy"}},
        {"join-nonletter-bracket", T::Join, {"[:", "c:\\floppy"}},
        {"join-nonletter-high", T::Join, {"\xE1:", "c:\\floppy"}},
        {"join-target-nonletter", T::Join, {"a:", "1:\\floppy"}},
        {"join-current-d", T::Join, {"c:", "d:\\bin"}, {step(SetupStep::SelectDrive, 'D')}},
        {"unjoin", T::Join, {"a:", "/d"}, {join_a_floppy}},
        {"unjoin-switch-first", T::Join, {"/D", "a:"}, {join_a_floppy}},
        {"unjoin-dash", T::Join, {"a:", "-D"}, {join_a_floppy}},
        {"unjoin-delete", T::Join, {"-delete", "a:"}, {join_a_floppy}},
        {"unjoin-dx", T::Join, {"a:", "-dx"}, {join_a_floppy}},
        {"unjoin-switch-switch", T::Join, {"/d", "/d"}},
        {"unjoin-not-joined", T::Join, {"b:", "/d"}},
        {"unjoin-beyond", T::Join, {"q:", "/d"}},
        {"unjoin-lower", T::Join, {"a", "/delete"}, {join_a_floppy}},
        {"subst-dos", T::Subst, {"e:", "c:\\dos"}},
        {"subst-root", T::Subst, {"e:", "c:"}},
        {"subst-root-slash", T::Subst, {"e:", "c:\\"}},
        {"subst-trailing", T::Subst, {"e:", "C:\\DOS\\"}},
        {"subst-two-trailing", T::Subst, {"e:", "C:\\DOS\\\\"}},
        {"subst-beyond", T::Subst, {"q:", "c:\\dos"}},
        {"subst-joined", T::Subst, {"a:", "c:\\dos"}, {join_a_floppy}},
        {"subst-again", T::Subst, {"e:", "c:\\data"}, {subst_e_dos}},
        {"subst-of-subst", T::Subst, {"b:", "e:\\sub"}, {subst_e_dos}},
        {"subst-of-subst-root", T::Subst, {"b:", "e:\\"}, {subst_e_dos}},
        {"subst-self", T::Subst, {"c:", "c:\\dos"}},
        {"subst-through-join", T::Subst, {"e:", "c:\\floppy\\docs"}, {join_a_floppy}},
        {"subst-joined-source", T::Subst, {"e:", "a:\\docs"}, {join_a_floppy}},
        {"subst-current", T::Subst, {"c:", "d:\\bin"}},
        {"subst-67", T::Subst, {"e:", deep + "\\"}},
        {"subst-68", T::Subst, {"e:", deep + "\\\\"}},
        {"subst-drive-relative", T::Subst, {"e:", "C:DOS"}},
        {"subst-relative", T::Subst, {"e:", "DOS"}},
        {"subst-dotdot", T::Subst, {"e:", "C:\\DOS\\SUB\\.."}},
        {"subst-nonletter", T::Subst, {"^:", "c:\\dos"}},
        {"subst-current-e",
         T::Subst,
         {"d:", "e:\\sub"},
         {subst_e_dos, step(SetupStep::SelectDrive, 'E'),
          step(SetupStep::ChangeDirectory, 'E', "E:\\SUB")}},
        {"unsubst", T::Subst, {"e:", "/d"}, {subst_e_dos}},
        {"unsubst-long-chain", T::Subst, {"/d", "e:"}, {subst_e_dos}, machine(8, 6)},
        {"unsubst-no-chain", T::Subst, {"e:", "-d"}, {subst_e_dos}, machine(8, 0)},
        {"unsubst-not-substed", T::Subst, {"c:", "/d"}},
        {"unsubst-beyond", T::Subst, {"q", "/d"}},
        {"unsubst-current",
         T::Subst,
         {"e:", "/d"},
         {subst_e_dos, step(SetupStep::SelectDrive, 'E')}},
        {"unsubst-joined", T::Subst, {"a:", "/d"}, {join_a_floppy}},
        {"unjoin-substed", T::Join, {"e:", "/d"}, {subst_e_dos}},
        // Tables as other software or a damaged DOS can leave them.
        {"hostile-cds-wrap-join",
         T::Join,
         {"b:", "c:\\floppy"},
         {edit(TableEdit::MoveCds, 0, 0xFFF0)}},
        {"hostile-cds-wrap-subst",
         T::Subst,
         {"a:", "c:\\dos"},
         {edit(TableEdit::MoveCds, 1, 0xFFF0)}},
        {"hostile-cds-wrap-unsubst",
         T::Subst,
         {"b:", "/d"},
         {edit(TableEdit::MoveCds, 2, 0xFF80), step(SetupStep::Subst, 'B', "C:\\DOS")}},
        {"hostile-dpb-wrap-unsubst",
         T::Subst,
         {"e:", "/d"},
         {subst_e_dos, edit(TableEdit::MoveCds, 1, 0x0000),
          edit(TableEdit::MoveDpbChain, 0, 0xFFE6)},
         machine(8, 6)},
        {"hostile-dpb-loop-unsubst",
         T::Subst,
         {"e:", "/d"},
         {subst_e_dos, edit(TableEdit::LinkDpb, 1, 0)},
         machine(8, 6)},
        {"hostile-lastdrive-255-list", T::Subst, {}, {edit(TableEdit::LastDrive, 0, 255)}},
        {"hostile-lastdrive-40-join",
         T::Join,
         {"[:", "c:\\floppy"},
         {edit(TableEdit::LastDrive, 0, 40)}},
        {"hostile-lastdrive-0-unjoin",
         T::Join,
         {"a:", "/d"},
         {join_a_floppy, edit(TableEdit::LastDrive, 0, 0)}},
        {"hostile-entry-beyond-z-list",
         T::Join,
         {},
         {edit(TableEdit::LastDrive, 0, 40), edit(TableEdit::Flags, 30, 0x6000),
          edit(TableEdit::PathByte, 30, 'C')}},
        {"hostile-root-without-colon",
         T::Subst,
         {"e:", "c:\\dos"},
         {edit(TableEdit::PathByte, 2, 0x015C), edit(TableEdit::PathByte, 2, 0x0200)}},
        {"hostile-join-count-255",
         T::Join,
         {"a:", "c:\\floppy"},
         {edit(TableEdit::JoinCount, 0, 255)}},
        {"hostile-join-count-0-unjoin",
         T::Join,
         {"a:", "/d"},
         {join_a_floppy, edit(TableEdit::JoinCount, 0, 0)}},
        {"hostile-unterminated-list",
         T::Subst,
         {},
         {subst_e_dos, edit(TableEdit::Unterminate, 4, 'Q')}},
        {"hostile-unterminated-join",
         T::Join,
         {"a:", "c:\\dos"},
         {edit(TableEdit::Unterminate, 2, 'Q')}},
        {"hostile-root-offset-0-list",
         T::Subst,
         {},
         {subst_e_dos, edit(TableEdit::RootOffset, 4, 0)}},
        {"hostile-root-offset-high-subst",
         T::Subst,
         {"b:", "e:\\sub"},
         {subst_e_dos, edit(TableEdit::RootOffset, 4, 0x9000)}},
        {"hostile-flags-all-join",
         T::Join,
         {"a:", "c:\\floppy"},
         {edit(TableEdit::Flags, 0, 0xFFFF)}},
        {"hostile-flags-none-subst",
         T::Subst,
         {"e:", "c:\\dos"},
         {edit(TableEdit::Flags, 2, 0x0000)}},
        {"hostile-path-byte-join",
         T::Join,
         {"a:", "c:\\dos"},
         {edit(TableEdit::PathByte, 2, 0x0200)}},
    };
    return list;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIRECTORY\n");
        return 2;
    }
    for (const Seed& seed : seeds()) {
        FuzzCase fuzz_case{seed.tool, seed.machine, seed.setup, seed.arguments};
        std::vector<uint8_t> bytes = encode_case(fuzz_case);
        std::optional<FuzzCase> back = decode_case(bytes.data(), bytes.size());
        if (!back || back->arguments != seed.arguments) {
            std::fprintf(stderr, "seed %s does not round-trip\n", seed.name);
            return 1;
        }
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write seed %s\n", seed.name);
            return 1;
        }
    }
    return 0;
}
