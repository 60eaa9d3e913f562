/*
 * Windows GUI entry point: ignores its arguments, returns RunProgram's result.
 */
#include <windows.h>

#include "program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunProgram(); }
