#pragma once
// The ids of the installer's texts in its string table (setup/setup.rsrc).

#include "platform/WinTypes.h"

#include <string>

enum SetupText : win::UINT {
    kTextProduct = 1,
    kTextInstallerClass = 2,
    kTextSetupTitle = 3,
    kCaptionSetupLower = 4,
    kCaptionSetup = 5,
    kCaptionError = 6,

    kTextAlreadyRunning = 10,
    kTextCompleted = 11,
    kTextPartFailed = 12,
    kTextNoMeter = 13,
    kTextNoScript = 14,

    kTextInvalidDrive = 20,
    kTextSpaceTooLow = 21,
    kTextNoDestination = 22,

    kTextAbortInstall = 30,
    kTextNoDirectories = 31,
    kTextNotAllCopied = 32,
    kTextNoProjectsFile = 33,
    kTextNoGroup = 34,
    kTextNoFonts = 35,

    kTextMakingDirectories = 40,
    kTextCannotMakeDirectory = 41,
    kTextCopyingFiles = 42,
    kTextReallyAbort = 43,
    kTextLowMemory = 44,
    kTextCannotOpenDestination = 45,
    kTextCannotUnpack = 46,
    kTextCopyingFonts = 47,

    kTextUpdatingProjects = 50,
    kTextProjectExists = 51,
    kTextProjectTooLong = 52,
    kTextCreatingGroup = 53,
};

// The text of the id.
std::string Text(win::UINT id);
// The text of the id with its %s replaced by the argument.
std::string TextWith(win::UINT id, const std::string& argument);
