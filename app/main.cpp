#include "app/commandline.h"
#include "ui/zelpa.h"
#include "vcl/forms.h"
#include "zelpaversion.h"

#include <cstdio>

// The program: --help and --version are answered on standard output without a display;
// otherwise the platform opens the display and creates the application object, then runs the
// program's entry.
int main(int argc, char* argv[]) {
    if (const auto answer = commandline::Answer({argv, argv + argc}, ZELPA_VERSION)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    return vcl::RunProgram(argc, argv, &ProgramEntry);
}
