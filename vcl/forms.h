#pragma once

#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

class QScrollBar;

namespace vcl {

/// The base of everything that can raise an event: the Sender of an event handler.
using TObject = QObject;

class TErrorBox;
class TForm;

/// An event handler: what a control calls when the event happens, given the control as Sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

/// The method `name`(TObject*) that `owner` publishes (a slot or an invokable of its class), as
/// an event handler that calls it directly, not through Qt's signals, so that an exception
/// leaving it reaches the caller through our code alone. Where `owner` is null or publishes no
/// such method, the handler throws std::invalid_argument saying so: a form description is
/// applied through Qt's property code, which no exception may cross, so the fault shows when
/// the event happens.
TNotifyEvent PublishedMethod(QObject* owner, const QString& name);

/// The height of a line of text in `font`: its ascent and descent together, rounded up so that
/// no part of a character is cut off. 13 pixels for the window's font at 96 dpi.
int TextHeight(const QFont& font);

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

// A window of the program with the platform's defaults: a sizeable frame, the window's font
// for every control, scroll bars that appear when the client area is smaller than the
// controls (moved by their arrows and the mouse wheel, and so that a control that takes the
// focus comes into view), an outer size, frame included, as designed, and a layout left to
// right under every locale.
class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(TPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(QString FontName READ fontName WRITE setFontName)
    Q_PROPERTY(int FontHeight READ FontHeight WRITE SetFontHeight)

public:
    /// Where the window appears at its first showing.
    enum TPosition {
        poDesigned,      ///< where the windowing system puts it
        poDesktopCenter, ///< centred on the desktop that spans all monitors
    };
    Q_ENUM(TPosition)

    /// An empty window; a program's window class builds its controls from its description.
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    /// Where the window appears at its first showing; poDesigned by default.
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }

    /// The font's height in pixels as the platform counts it, negative: the height of the
    /// characters. Qt sizes a font by that height alone, so a positive (cell) height is taken
    /// as a character height too.
    int FontHeight() const { return -font().pixelSize(); }
    void SetFontHeight(int height);

    /// At the first showing, takes the size as the outer size to keep once the frame is known,
    /// and places the window as Position says.
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// Scrolls the controls while scroll bars are shown.
    void wheelEvent(QWheelEvent* event) override;

private:
    QString fontName() const { return m_fontName; }
    void setFontName(const QString& name);
    void placeOnDesktop(const QMargins& beyondQtFrame = {});
    QPoint outerCornerOnDesktop(qreal scale) const;
    void placeOnDesktopExactlySoon();
    void placeOnDesktopExactly();
    void fitFrameToOuterSize();
    QSize clientSizeWithin(const QMargins& frame, qreal scale) const;
    bool isControl(const QObject* object) const;
    QList<QWidget*> controls() const;
    QSize controlsExtent() const;
    void updateScrollBars();
    QSize visibleClientSize() const;
    void scrollIntoView(const QWidget& widget);
    void scrollControlsTo(QPoint offset);

    TPosition m_position = poDesigned;
    QString m_fontName;
    bool m_shown = false;
    QSize m_outerSize;
    bool m_frameFitted = false;
    bool m_placedExactly = false;
    QScrollBar* m_horzScrollBar = nullptr;
    QScrollBar* m_vertScrollBar = nullptr;
    QPoint m_scrollOffset;
    bool m_scrolling = false;
    QMetaObject::Connection m_focusFollowing;
};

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
