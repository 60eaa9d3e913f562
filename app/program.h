#pragma once

// The program: start-up, the main window's life, and the exit code.
int RunProgram();
