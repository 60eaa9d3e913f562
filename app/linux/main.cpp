/*
 * Linux entry point: RunProgram's result becomes the process's exit code.
 */
#include "program.h"

int main() { return RunProgram(); }
