#include "ui/zelpa.h"
#include "vcl/forms.h"

// The program: the platform opens the display and creates the application object, then runs
// the program's entry.
int main(int argc, char* argv[]) {
    return vcl::RunProgram(argc, argv, &ProgramEntry);
}
