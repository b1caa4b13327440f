// Boots DOS in v86 under Node, headless, from floppies A: and B: and hard disks
// C: and D:, and writes what the machine sends to COM1 to standard output until
// a line holding the end marker has come, or exits 1 after the time given.
//
// Usage: node boot_v86.mjs BIOS VGA_BIOS A B C D END_MARKER SECONDS
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { V86 } from "v86";

const [bios, vgaBios, a, b, c, d, endMarker, seconds] = process.argv.slice(2);
const image = (path) => ({ buffer: new Uint8Array(readFileSync(path)).buffer });
const wasmPath = createRequire(import.meta.url).resolve("v86/build/v86.wasm");

const emulator = new V86({
    wasm_path: wasmPath,
    bios: image(bios),
    vga_bios: image(vgaBios),
    fda: image(a),
    fdb: image(b),
    hda: image(c),
    hdb: image(d),
    boot_order: 0x321, // floppy, hard disk, CD
    memory_size: 4 * 1024 * 1024,
    autostart: true,
});

const output = [];
let text = "";
const timer = setTimeout(() => finish(1), Number(seconds) * 1000);

function finish(status) {
    clearTimeout(timer);
    process.stdout.write(Buffer.from(output), () => {
        emulator.destroy();
        process.exit(status);
    });
}

emulator.add_listener("serial0-output-byte", (byte) => {
    output.push(byte);
    text += String.fromCharCode(byte);
    const marker = text.indexOf(endMarker);
    if (marker >= 0 && text.indexOf("\n", marker) >= 0) {
        finish(0);
    }
});
