// The installer's program file: the layer starts the window system and runs SetupWinMain in
// it, telling it of a copy that runs already.

#include "setup/ui/Setup.h"

#include "platform/Program.h"

int main(int argc, char** argv) {
    return win::RunProgram(argc, argv, SetupWinMain, "zentor-setup");
}
