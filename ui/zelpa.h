#pragma once

#include "counting/coincount.h"
#include "rtl/sysutils.h"
#include "ui_zelpa.h"
#include "vcl/forms.h"

#include <cstdint>

// The main window: the amount field, the choice of method, the "Pocitej" button and the labels
// that show the count and the time it took. Built from zelpa.ui; the fields carry the names of
// its controls.
class TForm1 : public vcl::TForm, public Ui::TForm1 {
    Q_OBJECT

public:
    /// Builds the window from its description.
    explicit TForm1(QWidget* parent = nullptr);

    /// What the calculate command calls besides the controls: the two counters and the clock,
    /// by default coincount's and the platform's. Tests put their own in, to tell which counter
    /// a click ran, to count past 2^63 without the wait and to set the time that a count took.
    coincount::Count (*CountBruteForce)(std::int64_t amount) = &coincount::CountBruteForce;
    coincount::Count (*CountOptimized)(std::int64_t amount) = &coincount::CountOptimized;
    std::int64_t (*Time)() = &rtl::Time;

public slots:
    /// The calculate command: counts the ways to pay the amount in Edit1 with the method chosen
    /// in RadioGroup1 and shows the count and the time it took.
    void Button1Click(vcl::TObject* Sender);
};

/// The main window, null until start-up creates it.
extern TForm1* Form1;

/// The program's entry, which the executable runs and the tests too: the application object
/// creates the main window and runs the message loop until the window is closed.
void ProgramEntry();
