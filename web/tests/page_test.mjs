// Opens the page in headless Chromium, served from SITE on 127.0.0.1, waits for
// the DOS prompt, types each of the page's commands through key events and
// checks the screen's text after each. Prints the time to the prompt. With PNG,
// then writes a picture of the page there (the README's).
//
// Usage: node page_test.mjs SITE CHROMIUM [PNG]
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import { chromium } from "playwright-core";

const [site, executablePath, picture] = process.argv.slice(2);
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const PROMPT_SECONDS = 30;
const COMMAND_SECONDS = 15;

// Each of the page's commands, in its order, with what the screen then shows
// below it.
const STEPS = [
    ["graftdrv b: c:\\floppy", []],
    ["dir c:\\floppy", ["DOCS                 <DIR>", "README   TXT"]],
    ["type c:\\floppy\\readme.txt", ["text on B:"]],
    ["graftdrv", ["B: => C:\\FLOPPY"]],
    ["aliasdrv e: c:\\dos", []],
    ["dir e:\\sub", ["X        TXT"]],
    ["type e:\\sub\\x.txt", ["text in C:\\DOS\\SUB"]],
    ["aliasdrv", ["E: => C:\\DOS"]],
    ["graftdrv b: /d", []],
    ["aliasdrv e: /d", []],
    ["dir b:\\", ["DOCS                 <DIR>", "README   TXT"]],
    ["dir e:\\", ["Invalid drive E:."]],
];

const server = createServer((request, response) => {
    const name = new URL(request.url, "http://127.0.0.1").pathname.slice(1) || "index.html";
    try {
        const body = readFileSync(join(site, name));
        response.writeHead(200, { "Content-Type": TYPES[extname(name)] ?? "application/octet-stream" });
        response.end(body);
    } catch {
        response.writeHead(404);
        response.end();
    }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));

const profile = mkdtempSync(join(tmpdir(), "page-test-"));
const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
});
let status = 0;
try {
    const page = context.pages()[0] ?? await context.newPage();
    const started = Date.now();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    const rows = () => page.evaluate(() =>
        Array.from(document.querySelector("#screen div").children, (row) => row.textContent));
    const atPrompt = (screen) => screen.filter((row) => row.trim() !== "").at(-1)?.trimEnd() === "C:\\>";
    const waitFor = async (seconds, done) => {
        const deadline = Date.now() + seconds * 1000;
        for (;;) {
            const screen = await rows();
            if (done(screen)) return screen;
            if (Date.now() > deadline) {
                throw new Error(`screen after ${seconds} s:\n${screen.join("\n")}`);
            }
            await page.waitForTimeout(100);
        }
    };
    await waitFor(PROMPT_SECONDS, atPrompt);
    console.log(`time to the prompt: ${((Date.now() - started) / 1000).toFixed(1)} s`);
    const commands = await page.$$eval("#commands button", (buttons) => buttons.map((b) => b.textContent));
    if (JSON.stringify(commands) !== JSON.stringify(STEPS.map(([command]) => command))) {
        throw new Error(`the page's commands are ${JSON.stringify(commands)}`);
    }
    await page.click("#screen");
    for (const [command, shown] of STEPS) {
        await page.keyboard.press("Escape"); // a fresh line on the screen's last row
        for (const character of command) {
            // A ':' typed alone arrives as ';': Shift goes with its key.
            await page.keyboard.press(character === ":" ? "Shift+Semicolon" : character === " " ? "Space" : character);
            await page.waitForTimeout(20);
        }
        await page.keyboard.press("Enter");
        const echoed = `C:\\>${command}`;
        await waitFor(COMMAND_SECONDS, (screen) => {
            const at = screen.map((row) => row.trimEnd()).lastIndexOf(echoed);
            const after = screen.slice(at + 1);
            return at >= 0 && atPrompt(after) &&
                shown.every((text) => after.some((row) => row.includes(text)));
        });
    }
    console.log("the page's commands showed what they should");
    if (picture) {
        await page.screenshot({ path: picture, fullPage: true });
    }
} catch (error) {
    console.log(error.message);
    status = 1;
} finally {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
