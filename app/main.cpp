#include "forms.h"
#include "zelpa.h"

// The program's entry: the application object creates the main window and runs the message
// loop until the window is closed.
int main(int argc, char* argv[]) {
    return vcl::RunProgram(argc, argv, [] {
        vcl::Application->Initialize();
        vcl::Application->CreateForm(Form1);
        vcl::Application->Run();
    });
}
