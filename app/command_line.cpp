/*
 * Turns argv into a CommandLine in one left-to-right pass and supplies the texts for help and
 * version. The first help, version or faulty argument ends the pass at once, so whatever follows
 * it is not looked at. Nothing is printed and no file is touched here: plandex_main acts on the
 * action field and shows the error text itself.
 */
#include "app/command_line.h"

#include <cstring>

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine cl;
    bool options = true;
    // Counted separately because level_file already holds the default name, so its content cannot
    // tell whether a name was given.
    int names = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Only the first "--" is dropped. With options off a second one falls through and becomes
        // the level file name.
        if (options && std::strcmp(a, "--") == 0) {
            options = false;
            continue;
        }
        // A lone "-" fails the second test and is taken as a file name.
        if (options && a[0] == '-' && a[1] != '\0') {
            if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
                cl.action = CommandAction::Help;
                return cl;
            }
            if (std::strcmp(a, "--version") == 0) {
                cl.action = CommandAction::Version;
                return cl;
            }
            if (std::strcmp(a, "--mode") == 0 || std::strncmp(a, "--mode=", 7) == 0) {
                // Index 6 is the byte just after "--mode": '=' in "--mode=2", the closing zero in
                // "--mode 2". The second form consumes the next argument through ++i, whatever it
                // looks like. As the last argument it yields "", which the check below refuses.
                const char* n = a[6] == '=' ? a + 7 : (i + 1 < argc ? argv[++i] : "");
                // The second character is read only when the first is 1 to 3, so an empty string
                // is not read past its end. "12" fails on its second character, and "0" fails on
                // its first, which keeps mode 0 for "not given".
                if (n[0] < '1' || n[0] > '3' || n[1] != '\0') {
                    cl.action = CommandAction::Bad;
                    cl.error =
                        std::string("--mode takes 1 (640 x 480), 2 (800 x 600) or 3 (1024 x 768), not \"") +
                        n + "\"";
                    return cl;
                }
                cl.mode = n[0] - '0';
                continue;
            }
            cl.action = CommandAction::Bad;
            cl.error = std::string("unknown option \"") + a + "\"";
            return cl;
        }
        if (*a == '\0') {
            cl.action = CommandAction::Bad;
            cl.error = "the level file name is empty";
            return cl;
        }
        if (++names > 1) {
            cl.action = CommandAction::Bad;
            cl.error = "only one level file can be opened";
            return cl;
        }
        cl.level_file = a;
    }
    return cl;
}

// The default file name, the mode sizes and the exit codes are typed out here as plain text. A
// change to CommandLine, the mode table or the EXIT_ constants has to be repeated in it.
std::string help_text() {
    return "Usage: plandex [--mode N] [LEVEL_FILE]\n"
           "       plandex --help | -h | --version\n"
           "\n"
           "A level editor for the levels of a 3-D action game: 100 level slots of three\n"
           "128 x 128 planes each, painted with the mouse and the keyboard.\n"
           "\n"
           "LEVEL_FILE is the level file to open (default \"velkrin.rtl\"). A bare name is\n"
           "read from the game directory (\"game_path\" in plandex.ini); a name with a\n"
           "directory part, such as ./mine.rtl or /home/me/levels/mine.rtl, is used as given.\n"
           "\n"
           "--mode N starts on the main screen in screen mode N (1 640 x 480, 2 800 x 600,\n"
           "3 1024 x 768), without the notice, the mode screen and the title picture. The\n"
           "mode last chosen is remembered, and Enter on the mode screen takes it.\n"
           "\n"
           "The editor works in the folder it is started in and reads there: the definition\n"
           "files mapdata.kvr, objdata.kvr and infodata.kvr, the fonts pc6x8.fnt, pc6x14.fnt,\n"
           "pc8x14.fnt and draw.fnt, palette.def, title.bmp, the help files *.hhh and\n"
           "plandex.ini; velkrin.wad from the game directory. An installed editor started in\n"
           "a folder without them works in $XDG_DATA_HOME/plandex (~/.local/share/plandex),\n"
           "made from the installed data set on first use.\n"
           "\n"
           "Environment:\n"
           "  PLANDEX_DISPLAY=sdl|headless  the window (default) or none, with input from\n"
           "                                PLANDEX_EVENTS\n"
           "  PLANDEX_EVENTS=FILE           the event script of the headless display\n"
           "  PLANDEX_SCALE=N               the window's scale, 1 to 16 (at most what fits)\n"
           "  PLANDEX_TRACE_KEYS=1, PLANDEX_TRACE_TONE=1, PLANDEX_TRACE_DIALOGS=1\n"
           "                                print keys, tones and dialogs on standard error\n"
           "  PLANDEX_DEBUG=1               the developer's tests: T runs the dialogs, F2 and\n"
           "                                F3 change the cursor\n"
           "  XDG_CONFIG_HOME               plandex.conf lies in its plandex/ folder (the\n"
           "                                mode, recent files and F9's play_command)\n"
           "\n"
           "Exit status: 0 after a quit, 1 after a fatal error or without a display,\n"
           "2 for a bad command line (3: a headless event script ran out).\n";
}

std::string version_text() { return "Plandex Version 1.0a\n"; }
