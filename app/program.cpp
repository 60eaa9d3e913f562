/*
 * Hands Form1 to vcl::RunApplication and passes its result back.
 */
#include "program.h"

#include "form1.h"
#include "start_up.h"

int RunProgram() { return vcl::RunApplication(u"Q.Ruvex", Form1); }
