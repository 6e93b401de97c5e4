#pragma once

#include <QDialog>
#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QTextLayout>
#include <optional>

class QDialogButtonBox;
class QScrollArea;

namespace vcl {

// The text of an error box, plain: a label that lays its text out once, in lines no wider than
// it is given, breaking at a space where one offers and at any character where none does. Qt's
// own wrapping looks for a space to the end of the text for every line, which for a megabyte
// without one takes minutes; here each line costs about its own length. Its text is selected
// as a desktop's read-only text is, while it takes no focus: with the mouse (a double-click
// takes a word), by the keys that SelectByKey takes, and from its context menu (Copy, Select
// All); on X11 every selection is the windowing system's selection too.
class TMessageText : public QLabel {
    Q_OBJECT

public:
    /// `text` laid out in lines of at most `maxWidth` pixels in the label's font; the label
    /// is as wide as its widest line and as high as all of them.
    TMessageText(const QString& text, int maxWidth, QWidget* parent);

    /// The lines as laid out, in order; together they are the text.
    QStringList Lines() const;

    /// The part of the text selected, empty where none is.
    QString SelectedText() const;

    /// Puts the selection on the clipboard, or the whole text where nothing is selected.
    void Copy() const;

    /// Moves the caret for a key of the platform's that moves it (an arrow, Home, End, with
    /// Ctrl by words or to the text's ends), or extends the selection for one that selects
    /// (Select All, the same with Shift); false for any other key.
    bool SelectByKey(const QKeyEvent& event);

    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void layOut(int maxWidth);
    int positionAt(QPointF point,
                   QTextLine::CursorPosition at = QTextLine::CursorBetweenCharacters) const;
    int lineIndexOf(int position) const;
    int targetOf(QKeySequence::StandardKey move) const;
    void select(int anchor, int cursor);
    void selectAll();
    void offerSelection() const;

    QTextLayout m_layout;
    QSize m_size;
    int m_anchor = 0;
    int m_cursor = 0;
};

/// The font that windows are titled in, as the platform's theme tells it (Windows' caption
/// font); where it tells none (on X the window manager draws the titles), the application's
/// font in bold, as window managers mostly draw them.
QFont CaptionFont();

// The error box: a stop icon, the message and an OK button, in a fixed frame with a close
// button only, and the platform's error sound as it appears. The message is shown whole and
// exactly, as plain text, within the screen: wrapped to half the screen's width and scrolled
// where it is taller than two thirds of its height. The box is wide enough for its caption too,
// within the screen, and opens centred on the monitor of the window it belongs to (the primary
// one where it belongs to none), as Windows' message box does. OK keeps the focus while the
// message is selected; Ctrl+C copies the selection, or the whole message where nothing is
// selected.
class TErrorBox : public QDialog {
    Q_OBJECT

public:
    /// A box captioned `caption` that shows `message`, over `parent` (may be null).
    TErrorBox(const QString& caption, const QString& message, QWidget* parent);

    /// The message, exactly as given.
    QString Text() const { return m_text->text(); }

    /// The label that shows the message.
    const TMessageText* MessageText() const { return m_text; }

    /// What scrolls the message where it is taller than the box may be.
    const QScrollArea* MessageArea() const { return m_area; }

    /// The box's buttons: OK alone.
    const QDialogButtonBox* Buttons() const { return m_buttons; }

    /// The label that shows the icon.
    const QLabel* Icon() const { return m_icon; }

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool takeKey(const QKeyEvent& event);
    void showStopIcon();
    void fitAreaToMessage(int maxHeight);
    void widenForCaption(int screenWidth);
    void centreOnScreen(const QMargins& frame);
    void centreAgainOnceFramed();
    void limitWindowSize(QSize minimum, QSize maximum);
    QMargins expectedFrame() const;
    QMargins ownFrame() const;
    QMargins bordersBeyondOwnFrame() const;

    QLabel* m_icon;
    QScrollArea* m_area;
    TMessageText* m_text;
    QDialogButtonBox* m_buttons;
    /// The frame the box was centred by before it had one; null once centred by its own.
    std::optional<QMargins> m_centredBy;
};

} // namespace vcl
