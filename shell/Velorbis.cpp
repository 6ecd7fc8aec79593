#include "shell/Velorbis.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "system/DeviceError.h"
#include "console/Screen.h"
#include "forms/FieldBuffers.h"
#include "forms/FormLoop.h"
#include "forms/FormTables.h"
#include "jobs/DataFolders.h"
#include "jobs/FieldActions.h"
#include "jobs/JobSettings.h"
#include "jobs/SettingSchema.h"
#include "jobs/StartupChecks.h"
#include "runs/RunActions.h"
#include "shell/CommandLine.h"
#include "shell/CommandNames.h"
#include "shell/FieldActionSetup.h"
#include "shell/EphemerisCommand.h"
#include "shell/EventsCommand.h"
#include "shell/ScriptedRun.h"
#include "shell/SitesCommand.h"
#include "shell/TonightCommand.h"
#include "shell/TitleScreen.h"

namespace {

// The state a terminal expects from a program that ends early: a fresh text
// mode, wrap on, the usual cursor.
void resetScreenForEarlyEnd() {
    selectTextMode();
    clearWindow();
    setAutoWrap(true);
    setCursorShape(CursorShape::Underline);
}

void shutdownScreen() {
    setCursorShape(CursorShape::Underline);
    setForeground(15);
    setBackground(0);
    setTextWindow(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
    setAutoWrap(true);
    clearWindow();
}

void endProgram(const ShellPlatform& platform) {
    releaseFieldBuffers();
    if (platform.giveBackTerminal) platform.giveBackTerminal();
}

// The exit status after --help or --version: what was asked for must have
// reached standard output.
int answered(const char* what) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    const int error = errno;
    std::fprintf(stderr, "velorbis: the %s could not be written to standard output: %s\n", what, std::strerror(error));
    return 1;
}

}  // namespace

const char* installedDataDirectory() { return VELORBIS_DATA_INSTALL_DIR; }

std::vector<std::string> installedDataFolders(const ShellPlatform& platform) {
    return installedDataFolders(platform.executable ? platform.executable : "",
                                platform.installedDataDir ? platform.installedDataDir : "");
}

int runVelorbis(int argc, char** argv, const ShellPlatform& platform, const SystemDate& today) {
    const std::vector<std::string> installed = installedDataFolders(platform);
    // The line is read against the settings a user finds today, the same the
    // forms start from.
    const CommandLineParse commandLine =
        parseCommandLine(argc, argv, defaultJobSettings(today.year, today.month, today.day));
    if (!commandLine.ok) {
        std::fprintf(stderr, "%s\n", commandLine.error.c_str());
        if (commandLine.showShortUsage) {
            printShortUsage(stderr);
        } else if (commandLine.showUsage) {
            std::fputc('\n', stderr);
            printUsage(stderr, dataFolderSearchList(installed));
        }
        return 2;
    }
    switch (commandLine.command.kind) {
        case CommandKind::Help:
            printUsage(stdout, dataFolderSearchList(installed));
            return answered("help");
        case CommandKind::Version:
            std::printf("velorbis %s\n", VELORBIS_VERSION);
            return answered("version");
        case CommandKind::Planets:
        case CommandKind::MinorPlanet:
        case CommandKind::Comet:
            return runScripted(commandLine.command, dataFolderSearchList(installed), platform.runs);
        case CommandKind::Ephemeris: return runEphemeris(commandLine.command, dataFolderSearchList(installed), today);
        case CommandKind::Events: return runEvents(commandLine.command, dataFolderSearchList(installed), today);
        case CommandKind::Sites: return runSites(commandLine.command);
        case CommandKind::Tonight:
            return runTonight(commandLine.command, dataFolderSearchList(installed), today,
                              platform.executable ? platform.executable : "", platform.runs);
        case CommandKind::FullScreen:
            break;
    }

    // Device errors reach criticalErrorHandler through the file
    // layer (system/), which makes the failing call fail; nothing asks the user.
    ioErrorFlag = 0;
    if (platform.takeTerminal && !platform.takeTerminal()) {
        const char* why = platform.whyNoTerminal ? platform.whyNoTerminal() : nullptr;
        std::fprintf(stderr, "velorbis: %s\n", why && *why ? why : "standard input and output must be a terminal");
        return 1;
    }
    setAutoWrap(false);

    const bool buffersAllocated =
        platform.allocateFieldBuffers ? platform.allocateFieldBuffers() : allocFieldBuffers();
    if (!buffersAllocated) {
        // A silent end: the user gets the screen back and nothing else.
        resetScreenForEarlyEnd();
        endProgram(platform);
        return 1;
    }

    const StartupResult startup =
        initJobSettings(today.year, today.month, today.day, dataFolderSearchList(installed));
    if (startup.failure != StartupFailure::None) {
        resetScreenForEarlyEnd();
        endProgram(platform);
        for (const std::string& reason : startup.reasons) std::fprintf(stderr, "velorbis: %s\n", reason.c_str());
        return 1;
    }

    // A pasted MPC line fills its form; it was checked before the terminal
    // was taken.
    jobSettings = commandLine.command.jobs;
    for (const GivenSetting& setting : commandLine.command.given) showGivenSetting(setting);

    if (showTitleScreen()) {
        resetScreenForEarlyEnd();
        endProgram(platform);
        return 0;
    }

    setForeground(15);
    setBackground(1);
    installFieldActions(startup.theory, platform.runs);
    // A user who gave a line lands on its form, ready to run it.
    const MpcLineKind pasted = commandLine.command.pastedLine;
    if (pasted == MpcLineKind::Unknown) {
        openForm(MainMenu);
    } else {
        const int form = pasted == MpcLineKind::Comet ? CometSetup : MinorPlanetSetup;
        openFormThrough(MainMenu, form, commandFieldOf(form));
    }

    shutdownScreen();
    endProgram(platform);
    // A run stopped by bad theory data showed only the error box.
    const std::vector<std::string> theoryFailures = takeTheoryFailures();
    for (const std::string& reason : theoryFailures) std::fprintf(stderr, "velorbis: %s\n", reason.c_str());
    return theoryFailures.empty() ? 0 : 1;
}
