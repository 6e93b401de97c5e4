#pragma once

#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace vcl {

class TErrorBox;
class TForm;

/// The title of an application whose executable is at `exePath` (UTF-8): the file name without
/// its folder, cut before its first ".", every character after the first in lower case.
std::string TitleFromExeName(const std::string& exePath);

// The application object: creates and owns the windows, runs the message loop and shows the
// errors that leave event handlers. One exists while the program runs; `Application` is it.
class TApplication : public QObject {
    Q_OBJECT

public:
    /// What shows an error box that has been built: by default it runs the box modally.
    /// Tests replace it to read the box without a modal loop.
    using TErrorDisplay = std::function<void(TErrorBox& box)>;

    /// Needs a QApplication. Derives the title from the executable's name, gives the
    /// application the platform's look (unless QT_STYLE_OVERRIDE names another) and becomes
    /// `Application`.
    TApplication();
    ~TApplication() override;

    /// Runs the initialisation that the platform has registered; there is none.
    void Initialize() {}

    /// Allocates a `T`, stores it into `reference` at once, then constructs it. If the
    /// construction fails, `reference` is set back to null and the error passes on. The first
    /// window so created becomes the main window. The application owns the window.
    template <class T> void CreateForm(T*& reference);

    /// Shows the main window and processes messages until termination is requested.
    void Run();

    /// Requests termination: the message loop ends at its next turn.
    void Terminate();

    /// The application's title: the caption of its error boxes and its name to the desktop.
    const std::string& Title() const { return m_title; }

    /// The window that the first CreateForm created, or null.
    TForm* MainForm() const { return m_mainForm; }

    /// Shows an exception that left an event handler (see ExceptionMessage) in the error box,
    /// captioned with the title; the message loop goes on afterwards.
    void HandleException(const std::exception_ptr& error) const;

    /// Shows `message` in the last-resort box captioned "Application Error".
    void ShowFatalError(const std::string& message) const;

    /// Shows the error boxes of HandleException; replaceable.
    TErrorDisplay ShowErrorBox;
    /// Shows the "Application Error" box of ShowFatalError; replaceable.
    TErrorDisplay ShowFatalErrorBox;
    /// Called as each window's construction begins, once it has been stored; an exception
    /// thrown here fails the construction. Empty by default; tests use it to make the
    /// creation of the main window fail.
    std::function<void()> OnFormConstruction;

    /// Runs the program's entry: 0 when it returns, 1 after the "Application Error" box when
    /// an exception, of whatever kind, leaves it.
    int RunEntry(const std::function<void()>& entry) const;

private:
    static void keepOrSetWindowStyle();
    void adoptForm(TForm* form);
    static void showModally(TErrorBox& box);
    void showBox(const TErrorDisplay& display, const std::string& caption,
                 const std::string& message) const;

    std::string m_title;
    std::vector<std::unique_ptr<TForm>> m_forms;
    TForm* m_mainForm = nullptr;
};

/// The application object while the program runs, null before and after.
extern TApplication* Application;

/// The platform's start of a program: opens the display (or says in one line on standard
/// error that there is none and returns 1), creates the application object, runs `entry` and
/// returns the process's exit code. Of the arguments, only the program's name reaches Qt.
int RunProgram(int argc, char** argv, const std::function<void()>& entry);

template <class T> void TApplication::CreateForm(T*& reference) {
    m_forms.reserve(m_forms.size() + 1);
    void* storage = ::operator new(sizeof(T));
    reference = static_cast<T*>(storage);
    T* form = nullptr;
    try {
        if (OnFormConstruction) {
            OnFormConstruction();
        }
        form = new (storage) T();
    } catch (...) {
        reference = nullptr;
        ::operator delete(storage);
        throw;
    }
    adoptForm(form);
}

} // namespace vcl
