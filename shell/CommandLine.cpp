#include "shell/CommandLine.h"

#include <cstring>

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine result{CommandLineRequest::Run, nullptr};
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            if (result.request == CommandLineRequest::Run) result.request = CommandLineRequest::Help;
        } else if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-V") == 0) {
            if (result.request == CommandLineRequest::Run) result.request = CommandLineRequest::Version;
        } else {
            return {CommandLineRequest::Invalid, argument};
        }
    }
    return result;
}

void printUsage(std::FILE* stream, const char* installedDataDir) {
    std::fprintf(stream,
                 "Usage: velorbis [--help | --version]\n"
                 "\n"
                 "VELORBIS computes astrometric J2000.0 positions of the Sun, the Moon, the\n"
                 "planets, a minor planet or a comet and saves them in \".STR\" position files\n"
                 "for the star-chart program CELGRAPH. It runs full-screen in a terminal of\n"
                 "at least 80 x 25 characters.\n"
                 "\n"
                 "Keys:\n"
                 "  Tab, Enter        next field (Enter also chooses an item or a button)\n"
                 "  Shift-Tab         previous field\n"
                 "  Arrow keys        field to the left, right, above or below\n"
                 "  Space             step a toggle (schedules, months)\n"
                 "  Left, Right, Home, End, Delete, Backspace\n"
                 "                    edit a text or number field; typing a number\n"
                 "                    first replaces the old one\n"
                 "  Esc               restore the field being edited; at the title screen,\n"
                 "                    quit; during a calculation, abort it\n"
                 "  \"Previous Menu\", \"Quit program\"   leave a form, leave the program\n"
                 "\n"
                 "Data files: the planetary theory PLANETS.NDX and PLANETS.DAT, looked for\n"
                 "in the working directory, then in the folder named by the environment\n"
                 "variable VELORBIS_DATA, then in %s.\n"
                 "Position files are written relative to the working directory.\n"
                 "\n"
                 "Options:\n"
                 "  -h, --help        show this text and exit\n"
                 "  -V, --version     show the version and exit\n",
                 installedDataDir);
}
