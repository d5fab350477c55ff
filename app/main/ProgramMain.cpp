// The program file: the layer starts the window system and runs WinMain in it.

#include "app/WinMain.h"

#include "platform/Program.h"

int main(int argc, char** argv) {
    return win::RunProgram(argc, argv, WinMain);
}
