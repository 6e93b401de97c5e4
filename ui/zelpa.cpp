#include "ui/zelpa.h"

#include "counting/coincount.h"
#include "rtl/sysutils.h"
#include "ui/elapsedtime.h"

#include <cstdint>

TForm1* Form1 = nullptr;

void ProgramEntry() {
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
}

TForm1::TForm1(QWidget* parent)
    : vcl::TForm(parent) {
    setupUi(this);
}

// "pracuji..." is set but never painted: the count runs in the message loop's own thread, so the
// window paints again only once the time has replaced it. That is intended; the window does not
// paint during a count.
void TForm1::Button1Click([[maybe_unused]] vcl::TObject* Sender) {
    Label2->SetCaption("pracuji...");
    const std::int64_t start = Time();
    const auto count = RadioGroup1->ItemIndex() == 0 ? CountBruteForce : CountOptimized;
    const std::int64_t amount = rtl::StrToInt(Edit1->Text());
    Label1->SetCaption(rtl::IntToStr(count(amount)));
    const std::int64_t end = Time();
    Label2->SetCaption(ElapsedTimeText(end - start));
}
