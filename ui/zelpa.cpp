#include "zelpa.h"

#include "sysutils.h"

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

void TForm1::Button1Click([[maybe_unused]] vcl::TObject* Sender) {
    Label2->SetCaption("pracuji...");
    const std::int64_t start = Time();
    const auto count = RadioGroup1->ItemIndex() == 0 ? CountBruteForce : CountOptimized;
    const std::int64_t amount = vcl::StrToInt(Edit1->Text());
    Label1->SetCaption(vcl::IntToStr(count(amount)));
    const std::int64_t end = Time();
    Label2->SetCaption(vcl::ElapsedTimeText(end - start));
}
