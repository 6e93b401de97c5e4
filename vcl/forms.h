#pragma once

// A program's form file needs, besides the form, the application object that creates its
// window and the Sender of its event handlers: they come with it.
#include "vcl/application.h"
#include "vcl/methodbinding.h"

#include <QWidget>

class QScrollBar;

namespace vcl {

/// The height of a line of text in `font`: its ascent and descent together, rounded up so that
/// no part of a character is cut off. 13 pixels for the window's font at 96 dpi.
int TextHeight(const QFont& font);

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

} // namespace vcl
