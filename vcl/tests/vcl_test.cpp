#include "extctrls.h"
#include "forms.h"
#include "stdctrls.h"
#include "sysutils.h"
#include "widgettesting.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTranslator>
#include <QWindow>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>
#include <stdexcept>
#ifndef _WIN32
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#endif

namespace {

using widgettesting::clickThroughWindow;
using widgettesting::recordInto;
using widgettesting::ShownBox;

// A window with two edit fields around a radio group and a button after them, built in code as
// the program's description builds its own.
struct TestForm {
    TestForm() {
        form.setProperty("FontName", "MS Sans Serif");
        form.setProperty("FontHeight", -11);
        form.resize(392, 102);
        before->setGeometry(8, 16, 57, 21);
        group->setGeometry(72, 6, 105, 41);
        group->setProperty("Caption", "choice");
        group->setProperty("Items", QStringList{"first", "second"});
        after->setGeometry(184, 16, 57, 21);
        button->setGeometry(260, 14, 75, 25);
        label->move(8, 60);
    }

    void show() {
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    QScrollBar* scrollBar(Qt::Orientation orientation) const {
        const auto bars = form.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
        return *std::find_if(bars.begin(), bars.end(), [orientation](const QScrollBar* bar) {
            return bar->orientation() == orientation;
        });
    }

    /// How far the controls are scrolled, left and up.
    QPoint scrolled() const {
        return {scrollBar(Qt::Horizontal)->value(), scrollBar(Qt::Vertical)->value()};
    }

    vcl::TForm form;
    vcl::TEdit* before = new vcl::TEdit(&form);
    vcl::TRadioGroup* group = new vcl::TRadioGroup(&form);
    vcl::TEdit* after = new vcl::TEdit(&form);
    vcl::TButton* button = new vcl::TButton(&form);
    vcl::TLabel* label = new vcl::TLabel(&form);
};

// Everything drawn scaled by `factor`, as QT_SCALE_FACTOR does, for as long as it lives.
class ScaledBy {
public:
    explicit ScaledBy(qreal factor) { QHighDpiScaling::setGlobalFactor(factor); }
    ~ScaledBy() { QHighDpiScaling::setGlobalFactor(1); }

    ScaledBy(const ScaledBy&) = delete;
    ScaledBy& operator=(const ScaledBy&) = delete;
};

#ifndef _WIN32
// The offscreen platform's screens replaced by `screens` for as long as it lives, the first of
// them the primary. The platform keeps a screen that is in both layouts where it stands in its
// list, so the new screens, named apart from the old, come before the old ones go.
class ScreenLayout {
public:
    explicit ScreenLayout(const QList<QRect>& screens)
        : m_previous(configuration()["screens"].toArray()) {
        QJsonArray layout;
        for (const QRect& screen : screens) {
            layout.append(QJsonObject{{"name", QString("layout %1").arg(layout.size())},
                                      {"x", screen.x()},
                                      {"y", screen.y()},
                                      {"width", screen.width()},
                                      {"height", screen.height()}});
        }
        replaceScreensBy(layout);
    }
    ~ScreenLayout() { replaceScreensBy(m_previous); }

    ScreenLayout(const ScreenLayout&) = delete;
    ScreenLayout& operator=(const ScreenLayout&) = delete;

private:
    using Configuration = QJsonObject (*)(QPlatformNativeInterface*);
    using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);

    static void* platformFunction(const char* name) {
        return QGuiApplication::platformNativeInterface()->nativeResourceForIntegration(name);
    }
    static QJsonObject configuration() {
        const auto read = reinterpret_cast<Configuration>(platformFunction("configuration"));
        return read(QGuiApplication::platformNativeInterface());
    }
    static void setConfiguration(const QJsonObject& configuration) {
        const auto write = reinterpret_cast<SetConfiguration>(platformFunction("setConfiguration"));
        write(configuration, QGuiApplication::platformNativeInterface());
    }
    static void replaceScreensBy(const QJsonArray& screens) {
        QJsonObject changed = configuration();
        QJsonArray both = changed["screens"].toArray();
        for (const auto& screen : screens) {
            both.append(screen);
        }
        changed["screens"] = both;
        setConfiguration(changed);
        changed["screens"] = screens;
        setConfiguration(changed);
    }

    QJsonArray m_previous;
};
#endif

// Where the style draws the indicator of `item`, within the item.
QRect indicatorOf(const QRadioButton& item) {
    QStyleOptionButton option;
    option.initFrom(&item);
    option.text = item.text();
    return item.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &item);
}

// A window whose construction fails.
class FailingForm : public vcl::TForm {
public:
    FailingForm() { throw std::runtime_error("no room for the window"); }
};

// Raises an exception of the kind named.
void raise(const QString& kind) {
    if (kind == "conversion error") {
        static_cast<void>(vcl::StrToInt(std::string("<b>x</b>") + '\0'));
    } else if (kind == "standard exception") {
        throw std::runtime_error("no room");
    }
    throw 42;
}

#ifndef _WIN32
QString demangled(const char* name) {
    if (!name) {
        return QStringLiteral("?");
    }
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(readable ? readable.get() : name);
}

// The functions of the calling frames, innermost first, up to the first frame in a Qt library.
// The test program exports its symbols, so that its own frames have names too.
QStringList framesBeforeQt() {
    std::array<void*, 64> frames{};
    const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    QStringList names;
    for (int i = 0; i < count; ++i) {
        Dl_info info{};
        if (dladdr(frames[static_cast<std::size_t>(i)], &info) != 0 &&
            QByteArray(info.dli_fname).contains("libQt6")) {
            break;
        }
        names << demangled(info.dli_sname);
    }
    return names;
}
#else
// Qt is linked statically into the program for Windows, and its frames bear no names there.
QStringList framesBeforeQt() {
    return {};
}
#endif

} // namespace

// A form that publishes a click handler, which notes who called it and through which frames,
// then raises something that is not a standard exception.
class PublishingForm : public vcl::TForm {
    Q_OBJECT

public slots:
    void Clicked(vcl::TObject* Sender) {
        senders.push_back(Sender);
        framesBeforeQt = ::framesBeforeQt();
        throw 42;
    }

public:
    std::vector<vcl::TObject*> senders;
    QStringList framesBeforeQt;
};

// The platform layer on Qt: the application object, the form and the controls.
class VclTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void titleIsTheExecutableNameCutAtItsFirstDot_data();
    void titleIsTheExecutableNameCutAtItsFirstDot();
    void applicationIsNamedByItsTitle();
    void applicationKeepsTheStyleThatQtStyleOverrideNames_data();
    void applicationKeepsTheStyleThatQtStyleOverrideNames();

    void labelSizesItselfToItsCaptionWithItsLeftEdgeFixed_data();
    void labelSizesItselfToItsCaptionWithItsLeftEdgeFixed();
    void labelFollowsAFontChange();
    void selectableLabelOffersCopyAndSelectAll();
    void labelIsNamedByItsCaptionAndLabelledByTheLabelWhoseBuddyItIs();

    void buttonFiresOnClickFor_data();
    void buttonFiresOnClickFor();
    void exceptionLeavingOnClickGoesToTheErrorDisplay_data();
    void exceptionLeavingOnClickGoesToTheErrorDisplay();
    void buttonCallsTheMethodItsFormPublishesWithNoQtFrameBetween();
    void buttonBoundToAMethodNotPublishedSaysSoWhenClicked_data();
    void buttonBoundToAMethodNotPublishedSaysSoWhenClicked();
    void errorBoxBlocksTheWindowAndGivesTheFocusBack();
    void errorBoxBreaksLinesAtSpacesElseAnywhere_data();
    void errorBoxBreaksLinesAtSpacesElseAnywhere();
    void errorBoxShowsTheWholeMessageWithinTheScreen_data();
    void errorBoxShowsTheWholeMessageWithinTheScreen();
    void errorBoxClosesWithEnterOnOkAndScrollsAfterTab();
    void errorBoxHasAFixedFrameWithACloseButtonOnly();
    void errorBoxBelongsToTheActiveWindowElseToTheMainWindow_data();
    void errorBoxBelongsToTheActiveWindowElseToTheMainWindow();
    void errorBoxCopiesTheSelectionElseTheWholeMessage_data();
    void errorBoxCopiesTheSelectionElseTheWholeMessage();
    void errorBoxClosesByItsKeysAfterASelection_data();
    void errorBoxClosesByItsKeysAfterASelection();
    void editPastesTheFirstLineOnly_data();
    void editPastesTheFirstLineOnly();
    void windowStaysLeftToRightUnderARightToLeftTranslation();

    void radioGroupStacksItsItemsInOneColumn_data();
    void radioGroupStacksItsItemsInOneColumn();
    void radioGroupSelectsOnlyItemsItHas_data();
    void radioGroupSelectsOnlyItemsItHas();
    void tabIntoRadioGroupLandsOnTheSelectedItem_data();
    void tabIntoRadioGroupLandsOnTheSelectedItem();
    void arrowKeysMoveTheSelectionAndTheTabStop();

    void formTakesItsFontFromNameAndHeight();
    void formIsCentredOnTheDesktopAtItsFirstShowing_data();
    void formIsCentredOnTheDesktopAtItsFirstShowing();
    void formIsPlacedOnlyAtItsFirstShowing();
    void formFitsItsFrameToTheDesignedSize_data();
    void formFitsItsFrameToTheDesignedSize();
    void scrollBarsAppearWhenTheClientAreaIsSmallerThanTheControls_data();
    void scrollBarsAppearWhenTheClientAreaIsSmallerThanTheControls();
    void scrollingMovesTheControls();
    void formIsAWindowToScreenReadersWithItsScrollBarsOnlyWhileShown();
    void scrollBarArrowMovesTheControlsByEightPixels_data();
    void scrollBarArrowMovesTheControlsByEightPixels();
    void mouseWheelScrollsTheControls_data();
    void mouseWheelScrollsTheControls();
    void controlTakingTheFocusIsScrolledIntoView_data();
    void controlTakingTheFocusIsScrolledIntoView();

    void createFormStoresTheWindowBeforeConstructingIt();
    void failedConstructionLeavesTheReferenceNull_data();
    void failedConstructionLeavesTheReferenceNull();
    void runEntryShowsAnEscapedErrorAsApplicationError();
    void closingTheMainWindowEndsTheMessageLoop();

private:
    // Declared first, so that it outlives the application whose displays record into it.
    std::vector<ShownBox> m_shown;
    std::unique_ptr<vcl::TApplication> m_application;
};

void VclTest::init() {
    m_application = std::make_unique<vcl::TApplication>();
}

void VclTest::cleanup() {
    m_application.reset();
    m_shown.clear();
}

void VclTest::titleIsTheExecutableNameCutAtItsFirstDot_data() {
    QTest::addColumn<QString>("exePath");
    QTest::addColumn<QString>("title");
    QTest::newRow("MyTool.Final.exe") << "MyTool.Final.exe"
                                      << "Mytool";
    QTest::newRow("/usr/bin/zelpa") << "/usr/bin/zelpa"
                                    << "zelpa";
    QTest::newRow("ZELPA") << "ZELPA"
                           << "Zelpa";
    QTest::newRow("Čaj.exe") << "Čaj.exe"
                             << "Čaj";
    QTest::newRow("ČAJ.EXE") << "ČAJ.EXE"
                             << "Čaj";
    QTest::newRow("dot in the folder") << "/opt/v1.2/Zelpa"
                                       << "Zelpa";
    QTest::newRow("name starting with a dot") << "/tmp/.zelpa"
                                              << "";
}

void VclTest::titleIsTheExecutableNameCutAtItsFirstDot() {
    QFETCH(QString, exePath);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(vcl::TitleFromExeName(exePath.toStdString())), title);
}

void VclTest::applicationIsNamedByItsTitle() {
    QCOMPARE(QString::fromStdString(m_application->Title()), "vcl_test");
    QCOMPARE(QCoreApplication::applicationName(), "vcl_test");
    QCOMPARE(vcl::Application, m_application.get());
}

void VclTest::applicationKeepsTheStyleThatQtStyleOverrideNames_data() {
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("style");
    QTest::newRow("none") << ""
                          << "windows";
    QTest::newRow("Fusion") << "Fusion"
                            << "fusion";
    QTest::newRow("fusion, in lower case") << "fusion"
                                           << "fusion";
    QTest::newRow("Windows") << "Windows"
                             << "windows";
    QTest::newRow("a style Qt does not have") << "nosuchstyle"
                                              << "windows";
}

void VclTest::applicationKeepsTheStyleThatQtStyleOverrideNames() {
    QFETCH(QString, requested);
    QFETCH(QString, style);
    m_application.reset();
    // What QApplication took at its start: the style requested if Qt has it, else the
    // platform's default.
    QStyle* atStart = QStyleFactory::create(requested);
    QApplication::setStyle(atStart ? atStart : QStyleFactory::create("Fusion"));
    qputenv("QT_STYLE_OVERRIDE", requested.toUtf8());
    m_application = std::make_unique<vcl::TApplication>();
    qunsetenv("QT_STYLE_OVERRIDE");
    QCOMPARE(QApplication::style()->name(), style);
}

void VclTest::labelSizesItselfToItsCaptionWithItsLeftEdgeFixed_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("measured");
    QTest::newRow("empty") << ""
                           << " ";
    QTest::newRow("0") << "0"
                       << "0";
    QTest::newRow("long count") << "6794128501234567890123"
                                << "6794128501234567890123";
    QTest::newRow("diacritics") << "Možností:"
                                << "Možností:";
    QTest::newRow("markup stays text") << "<b>x</b>"
                                       << "<b>x</b>";
}

void VclTest::labelSizesItselfToItsCaptionWithItsLeftEdgeFixed() {
    QFETCH(QString, caption);
    QFETCH(QString, measured);
    TestForm window;
    window.label->SetCaption("a wide caption to shrink from");
    window.label->SetCaption(caption.toStdString());

    QCOMPARE(window.label->geometry(),
             QRect(8, 60, window.label->fontMetrics().horizontalAdvance(measured), 13));
    QCOMPARE(QString::fromStdString(window.label->Caption()), caption);
    QCOMPARE(window.label->textFormat(), Qt::PlainText);
}

void VclTest::labelFollowsAFontChange() {
    TestForm window;
    window.label->SetCaption("12345");
    QFont larger = window.form.font();
    larger.setPixelSize(30);
    window.form.setFont(larger);
    QCOMPARE(window.label->size(),
             QSize(QFontMetrics(larger).horizontalAdvance("12345"), vcl::TextHeight(larger)));
    QVERIFY(window.label->height() > 30);
}

void VclTest::selectableLabelOffersCopyAndSelectAll() {
    TestForm window;
    window.label->SetCaption("6794128501");
    window.show();
    QVERIFY(!widgettesting::openContextMenu(window.label));

    window.label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QMenu* menu = widgettesting::openContextMenu(window.label);
    QVERIFY(menu);
    const QAction* copy = widgettesting::menuItem(menu, "&Copy");
    QVERIFY(copy);
    QCOMPARE(copy->text(), "&Copy\t" + QKeySequence(QKeySequence::Copy).toString());
    QVERIFY(!copy->isEnabled());
    menu->close();

    QGuiApplication::clipboard()->clear();
    widgettesting::chooseFromContextMenu(window.label, "Select All");
    QCOMPARE(window.label->selectedText(), "6794128501");
    widgettesting::chooseFromContextMenu(window.label, "&Copy");
    QCOMPARE(QGuiApplication::clipboard()->text(), "6794128501");
}

void VclTest::labelIsNamedByItsCaptionAndLabelledByTheLabelWhoseBuddyItIs() {
    TestForm window;
    auto* caption = new vcl::TLabel(&window.form);
    caption->SetCaption("Možností:");
    caption->setBuddy(window.label);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(window.label);
    QAccessibleInterface* captionShown = QAccessible::queryAccessibleInterface(caption);

    QCOMPARE(shown->role(), QAccessible::StaticText);
    QCOMPARE(shown->text(QAccessible::Name), "");
    window.label->SetCaption("801451");
    QCOMPARE(shown->text(QAccessible::Name), "801451");
    const auto labelledBy = shown->relations(QAccessible::Label);
    QCOMPARE(labelledBy.size(), 1);
    QCOMPARE(labelledBy.front().first, captionShown);
    const auto labelFor = captionShown->relations(QAccessible::Labelled);
    QCOMPARE(labelFor.size(), 1);
    QCOMPARE(labelFor.front().first, shown);
}

void VclTest::buttonFiresOnClickFor_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers() << 1;
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << 1;
    QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers() << 0;
    QTest::newRow("Ctrl+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << 0;
    QTest::newRow("letter") << Qt::Key_A << Qt::KeyboardModifiers() << 0;
}

void VclTest::buttonFiresOnClickFor() {
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, clicks);
    TestForm window;
    window.show();
    std::vector<vcl::TObject*> senders;
    window.button->OnClick = [&senders](vcl::TObject* Sender) { senders.push_back(Sender); };
    window.button->setFocus();
    QTest::keyClick(window.form.windowHandle(), key, modifiers);
    QCOMPARE(senders, std::vector<vcl::TObject*>(static_cast<std::size_t>(clicks), window.button));

    senders.clear();
    clickThroughWindow(window.button);
    QCOMPARE(senders, std::vector<vcl::TObject*>{window.button});
    QVERIFY(window.form.isVisible());
}

void VclTest::exceptionLeavingOnClickGoesToTheErrorDisplay_data() {
    QTest::addColumn<QString>("raised");
    QTest::addColumn<QString>("text");
    QTest::newRow("conversion error, NUL and all")
        << "conversion error"
        << QStringLiteral("'<b>x</b>") + QChar(u'\0') +
               QStringLiteral("' is not a valid integer value.");
    QTest::newRow("standard exception") << "standard exception"
                                        << "no room.";
    QTest::newRow("not a standard exception") << "int"
                                              << "Unknown error.";
}

void VclTest::exceptionLeavingOnClickGoesToTheErrorDisplay() {
    QFETCH(QString, raised);
    QFETCH(QString, text);
    TestForm window;
    window.show();
    m_application->ShowErrorBox = recordInto(m_shown);
    window.button->OnClick = [raised](vcl::TObject*) { raise(raised); };

    clickThroughWindow(window.button);
    clickThroughWindow(window.button);

    QCOMPARE(m_shown.size(), 2U);
    const ShownBox& box = m_shown.front();
    QCOMPARE(box.caption, "vcl_test");
    QCOMPARE(box.text, text);
    QCOMPARE(box.format, Qt::PlainText);
    QVERIFY(box.stopIcon);
    QCOMPARE(box.buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    QCOMPARE(box.modality, Qt::ApplicationModal);
}

void VclTest::buttonCallsTheMethodItsFormPublishesWithNoQtFrameBetween() {
    PublishingForm form;
    auto* button = new vcl::TButton(new QWidget(&form));
    button->setProperty("OnClick", "Clicked");
    button->resize(75, 25);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    m_application->ShowErrorBox = recordInto(m_shown);

    clickThroughWindow(button);

    QCOMPARE(button->property("OnClick").toString(), "Clicked");
    QCOMPARE(form.senders, std::vector<vcl::TObject*>{button});
    QCOMPARE(m_shown.size(), 1U);
    QCOMPARE(m_shown.front().text, "Unknown error.");
#ifdef _WIN32
    QSKIP("the frames of a program for Windows bear no names to tell Qt's from ours");
#endif
    QVERIFY2(!form.framesBeforeQt.filter("vcl::TButton").isEmpty(),
             qPrintable(form.framesBeforeQt.join('\n')));
}

void VclTest::buttonBoundToAMethodNotPublishedSaysSoWhenClicked_data() {
    QTest::addColumn<bool>("owned");
    QTest::addColumn<QString>("text");
    QTest::newRow("owned by a form")
        << true << "PublishingForm publishes no method Unknown(vcl::TObject*)";
    QTest::newRow("owned by no form")
        << false << "no owner publishes no method Unknown(vcl::TObject*)";
}

void VclTest::buttonBoundToAMethodNotPublishedSaysSoWhenClicked() {
    QFETCH(bool, owned);
    QFETCH(QString, text);
    PublishingForm form;
    QWidget window;
    auto* button = new vcl::TButton(owned ? static_cast<QWidget*>(&form) : &window);
    button->setProperty("OnClick", "Unknown");
    button->window()->show();
    QVERIFY(QTest::qWaitForWindowActive(button->window()));
    m_application->ShowErrorBox = recordInto(m_shown);

    clickThroughWindow(button);

    QVERIFY(form.senders.empty());
    QCOMPARE(m_shown.size(), 1U);
    QCOMPARE(m_shown.front().text, text);
}

void VclTest::errorBoxBlocksTheWindowAndGivesTheFocusBack() {
    TestForm window;
    window.show();
    window.after->setFocus();
    int clicks = 0;
    window.button->OnClick = [&clicks](vcl::TObject*) {
        ++clicks;
        throw std::runtime_error("failed");
    };
    QTest::keyClick(window.form.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.button);

    bool blocked = false;
    const widgettesting::WhenBoxOpens clickWindowThenOk([&](vcl::TErrorBox* box) {
        clickThroughWindow(window.button);
        blocked = clicks == 1;
        clickThroughWindow(box->Buttons()->button(QDialogButtonBox::Ok));
    });
    QTest::keyClick(window.form.windowHandle(), Qt::Key_Space);

    QVERIFY(blocked);
    QCOMPARE(clicks, 1);
    QVERIFY(QTest::qWaitForWindowActive(&window.form));
    QCOMPARE(QApplication::focusWidget(), window.button);
}

void VclTest::errorBoxBreaksLinesAtSpacesElseAnywhere_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("lines");
    const QString digits = QStringLiteral("9").repeated(1000);
    QTest::newRow("short") << "'' is not a valid integer value." << 1;
    QTest::newRow("line feeds") << "a\nb\n\nc" << 4;
    QTest::newRow("1000 digits") << digits << 0;
    QTest::newRow("1000 characters of words") << QStringLiteral("abcdefghi ").repeated(100) << 0;
    QTest::newRow("words around 1000 digits") << "a b " + digits + " c d" << 0;
    QTest::newRow("a megabyte of digits") << QStringLiteral("9").repeated(1 << 20) << 0;
    QTest::newRow("a megabyte of words") << QStringLiteral("99 ").repeated(1 << 18) << 0;
}

// Every line but the last ends at a space or a line feed, or holds none: a word is broken only
// where it is longer than a line. `lines` 0: more than one, however many.
void VclTest::errorBoxBreaksLinesAtSpacesElseAnywhere() {
    QFETCH(QString, message);
    QFETCH(int, lines);
    const vcl::TErrorBox box(QStringLiteral("caption"), message, nullptr);
    const QStringList laidOut = box.MessageText()->Lines();

    QCOMPARE(laidOut.join(QString()), message);
    if (lines > 0) {
        QCOMPARE(laidOut.size(), lines);
    } else {
        QVERIFY(laidOut.size() > 1);
    }
    for (qsizetype i = 0; i + 1 < laidOut.size(); ++i) {
        const QString& line = laidOut[i];
        const bool atABreak = line.back().isSpace();
        const bool noPlaceToBreak =
            !std::any_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
        QVERIFY2(atABreak || noPlaceToBreak, qPrintable(QString::number(i) + ": " + line));
    }
}

void VclTest::errorBoxShowsTheWholeMessageWithinTheScreen_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("short") << "'' is not a valid integer value." << false;
    QTest::newRow("1000 digits") << QStringLiteral("9").repeated(1000) << false;
    QTest::newRow("300 lines") << QStringLiteral("9\n").repeated(300) << true;
    QTest::newRow("a megabyte of digits") << QStringLiteral("9").repeated(1 << 20) << true;
}

// The box over a window on the primary screen of 800 x 600: its frame within that screen, the
// message as wide as the area that shows it and scrolled, to its last line, where it is taller.
void VclTest::errorBoxShowsTheWholeMessageWithinTheScreen() {
    QFETCH(QString, message);
    QFETCH(bool, scrolls);
    TestForm window;
    window.show();
    vcl::TErrorBox box(QStringLiteral("caption"), message, &window.form);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QWidget* text = box.MessageText();
    const QScrollArea* area = box.MessageArea();
    const QScrollBar* bar = area->verticalScrollBar();

    const QRect screen = window.form.screen()->availableGeometry();
    QVERIFY2(box.frameGeometry().width() <= screen.width(),
             qPrintable(QString::number(box.frameGeometry().width())));
    QVERIFY2(box.frameGeometry().height() <= screen.height(),
             qPrintable(QString::number(box.frameGeometry().height())));
    QCOMPARE(text->width(), area->viewport()->width());
    QCOMPARE(bar->isVisible(), scrolls);
    QCOMPARE(bar->maximum(), text->height() - area->viewport()->height());
    QCOMPARE(box.Text(), message);
}

void VclTest::errorBoxClosesWithEnterOnOkAndScrollsAfterTab() {
    vcl::TErrorBox box(QStringLiteral("caption"), QStringLiteral("9\n").repeated(300), nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    const QWidget* ok = box.Buttons()->button(QDialogButtonBox::Ok);
    const QScrollBar* bar = box.MessageArea()->verticalScrollBar();
    QCOMPARE(QApplication::focusWidget(), ok);

    QTest::keyClick(box.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box.MessageArea());
    QTest::keyClick(box.windowHandle(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->pageStep());
    QTest::keyClick(box.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void VclTest::errorBoxHasAFixedFrameWithACloseButtonOnly() {
    vcl::TErrorBox box(QStringLiteral("caption"), QStringLiteral("message"), nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const Qt::WindowFlags flags = box.windowFlags();

    QCOMPARE(box.windowType(), Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QCOMPARE(box.minimumSize(), box.maximumSize());
}

void VclTest::errorBoxBelongsToTheActiveWindowElseToTheMainWindow_data() {
    QTest::addColumn<bool>("otherActive");
    QTest::newRow("no window active") << false;
    QTest::newRow("another window active") << true;
}

void VclTest::errorBoxBelongsToTheActiveWindowElseToTheMainWindow() {
    QFETCH(bool, otherActive);
    vcl::TForm* main = nullptr;
    m_application->CreateForm(main);
    vcl::TForm* other = nullptr;
    m_application->CreateForm(other);
    if (otherActive) {
        other->show();
        QVERIFY(QTest::qWaitForWindowActive(other));
    }
    QCOMPARE(QApplication::activeWindow(), otherActive ? other : nullptr);
    m_application->ShowErrorBox = recordInto(m_shown);

    m_application->HandleException(std::make_exception_ptr(std::runtime_error("failed")));

    QCOMPARE(m_shown.size(), 1U);
    QCOMPARE(m_shown.front().owner, otherActive ? other : main);
}

namespace {

const QString kTwoLines = QStringLiteral("first line\nsecond line");

// Drags the mouse over the message's first line, from its left end to beyond its right end.
void dragOverFirstLine(vcl::TErrorBox& box) {
    const QWidget* text = box.MessageText();
    const int middle = box.MessageText()->fontMetrics().height() / 2;
    const QPoint from = text->mapTo(&box, QPoint(0, middle));
    const QPoint to = text->mapTo(&box, QPoint(text->width() - 1, middle));
    QTest::mousePress(box.windowHandle(), Qt::LeftButton, {}, from);
    QTest::mouseMove(box.windowHandle(), to);
    QTest::mouseRelease(box.windowHandle(), Qt::LeftButton, {}, to);
}

// Presses the keys of `sequence` on the box, as the platform binds them.
void press(vcl::TErrorBox& box, QKeySequence::StandardKey sequence, int times = 1) {
    const QKeyCombination keys = QKeySequence(sequence)[0];
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(box.windowHandle(), keys.key(), keys.keyboardModifiers());
    }
}

using Selecting = std::function<void(vcl::TErrorBox&)>;

} // namespace

void VclTest::errorBoxCopiesTheSelectionElseTheWholeMessage_data() {
    QTest::addColumn<Selecting>("selecting");
    QTest::addColumn<QString>("copied");
    QTest::newRow("nothing selected") << Selecting([](vcl::TErrorBox&) {}) << kTwoLines;
    QTest::newRow("the mouse over the first line")
        << Selecting(&dragOverFirstLine) << QStringLiteral("first line");
    QTest::newRow("Select All") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::SelectAll);
    }) << kTwoLines;
    QTest::newRow("Shift+Right twice")
        << Selecting([](vcl::TErrorBox& box) { press(box, QKeySequence::SelectNextChar, 2); })
        << QStringLiteral("fi");
    QTest::newRow("to the end of the line")
        << Selecting([](vcl::TErrorBox& box) { press(box, QKeySequence::SelectEndOfLine); })
        << QStringLiteral("first line");
    QTest::newRow("to the end, then back a character") << Selecting([](vcl::TErrorBox& box) {
        press(box, QKeySequence::SelectEndOfDocument);
        press(box, QKeySequence::SelectPreviousChar);
    }) << QStringLiteral("first line\nsecond lin");
}

// Ctrl+C copies what the mouse or the keys selected, the whole message where nothing is, and
// OK keeps the focus throughout.
void VclTest::errorBoxCopiesTheSelectionElseTheWholeMessage() {
    QFETCH(Selecting, selecting);
    QFETCH(QString, copied);
    vcl::TErrorBox box(QStringLiteral("caption"), kTwoLines, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    const QWidget* ok = box.Buttons()->button(QDialogButtonBox::Ok);
    QGuiApplication::clipboard()->clear();

    selecting(box);
    QCOMPARE(QApplication::focusWidget(), ok);
    press(box, QKeySequence::Copy);

    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QCOMPARE(QApplication::focusWidget(), ok);
    QVERIFY(box.isVisible());
}

void VclTest::errorBoxClosesByItsKeysAfterASelection_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << Qt::Key_Return << int(QDialog::Accepted);
    QTest::newRow("keypad Enter") << Qt::Key_Enter << int(QDialog::Accepted);
    QTest::newRow("Space") << Qt::Key_Space << int(QDialog::Accepted);
    QTest::newRow("Escape") << Qt::Key_Escape << int(QDialog::Rejected);
}

void VclTest::errorBoxClosesByItsKeysAfterASelection() {
    QFETCH(Qt::Key, key);
    QFETCH(int, result);
    vcl::TErrorBox box(QStringLiteral("caption"), kTwoLines, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    dragOverFirstLine(box);
    press(box, QKeySequence::SelectAll);

    QTest::keyClick(box.windowHandle(), key);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), result);
}

namespace {

using Pasting = std::function<void(vcl::TEdit&)>;

} // namespace

void VclTest::editPastesTheFirstLineOnly_data() {
    QTest::addColumn<Pasting>("pasting");
    QTest::newRow("Paste keys") << Pasting([](vcl::TEdit& edit) {
        const QKeyCombination keys = QKeySequence(QKeySequence::Paste)[0];
        QTest::keyClick(&edit, keys.key(), keys.keyboardModifiers());
    });
    QTest::newRow("Shift+Insert") << Pasting(
        [](vcl::TEdit& edit) { QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier); });
    QTest::newRow("the context menu's Paste") << Pasting([](vcl::TEdit& edit) {
        widgettesting::chooseFromContextMenu(&edit, QStringLiteral("&Paste"));
    });
}

// What the clipboard holds goes in at the cursor up to its first line break; what the field
// held around the cursor stays.
void VclTest::editPastesTheFirstLineOnly() {
    QFETCH(Pasting, pasting);
    TestForm window;
    window.show();
    window.before->setText(QStringLiteral("1|5"));
    window.before->setFocus();
    window.before->setCursorPosition(1);
    window.before->cursorForward(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("00\r\n9\r\n"));

    pasting(*window.before);

    QCOMPARE(window.before->text(), QStringLiteral("1005"));
    QCOMPARE(window.before->cursorPosition(), 3);
}

namespace {

// What Qt's translations into right-to-left languages (Hebrew, Arabic) say of the direction,
// which turns an application whose direction is not set around; nothing else is translated.
class RightToLeftTranslation : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        const bool direction = QByteArray(context) == "QGuiApplication" &&
                               QByteArray(sourceText) == "QT_LAYOUT_DIRECTION";
        return direction ? QStringLiteral("RTL") : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

// The window, its radio items and the error box stay left to right.
void VclTest::windowStaysLeftToRightUnderARightToLeftTranslation() {
    TestForm window;
    window.show();
    RightToLeftTranslation translation;
    QCoreApplication::installTranslator(&translation);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION"), "RTL");

    const vcl::TErrorBox box(QStringLiteral("caption"), QStringLiteral("message"), &window.form);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QList<const QWidget*> widgets{&window.form, &box};
    for (const QWidget* parent :
         {static_cast<const QWidget*>(&window.form), static_cast<const QWidget*>(&box)}) {
        widgets.append(parent->findChildren<const QWidget*>());
    }
    for (const QWidget* widget : widgets) {
        QVERIFY2(widget->isLeftToRight(), widget->metaObject()->className());
    }
    QCoreApplication::removeTranslator(&translation);
}

void VclTest::radioGroupStacksItsItemsInOneColumn_data() {
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("groupSize");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<QRect>>("geometries");
    // Below the caption's line and inside the frame: 25 of the designed 41 pixels.
    QTest::newRow("designed 105x41") << 1.0 << QSize(105, 41) << -11 << QStringList{"a", "b"}
                                     << QList<QRect>{{8, 14, 95, 12}, {8, 26, 95, 12}};
#ifndef _WIN32
    QTest::newRow("designed, scaled by 1.5")
        << 1.5 << QSize(105, 41) << -11 << QStringList{"a", "b"}
        << QList<QRect>{{8, 14, 95, 12}, {8, 26, 95, 12}};
    QTest::newRow("designed, scaled by 2") << 2.0 << QSize(105, 41) << -11 << QStringList{"a", "b"}
                                           << QList<QRect>{{8, 14, 95, 12}, {8, 26, 95, 12}};
#endif
    QTest::newRow("taller 105x62") << 1.0 << QSize(105, 62) << -11 << QStringList{"a", "b"}
                                   << QList<QRect>{{8, 14, 95, 23}, {8, 37, 95, 23}};
    QTest::newRow("three in 120x55")
        << 1.0 << QSize(120, 55) << -11 << QStringList{"a", "b", "c"}
        << QList<QRect>{{8, 14, 110, 13}, {8, 27, 110, 13}, {8, 40, 110, 13}};
    QTest::newRow("too low for its items") << 1.0 << QSize(105, 30) << -11 << QStringList{"a", "b"}
                                           << QList<QRect>{{8, 14, 95, 12}, {8, 26, 95, 12}};
    QTest::newRow("too low for two 20 pixel lines")
        << 1.0 << QSize(105, 41) << -20 << QStringList{"a", "b"}
        << QList<QRect>{{8, 24, 95, 22}, {8, 46, 95, 22}};
    QTest::newRow("20 pixel font in 105x80")
        << 1.0 << QSize(105, 80) << -20 << QStringList{"a", "b"}
        << QList<QRect>{{8, 24, 95, 27}, {8, 51, 95, 27}};
}

void VclTest::radioGroupStacksItsItemsInOneColumn() {
    QFETCH(qreal, scale);
    QFETCH(QSize, groupSize);
    QFETCH(int, fontHeight);
    QFETCH(QStringList, items);
    QFETCH(QList<QRect>, geometries);
    const ScaledBy scaled(scale);
    TestForm window;
    window.show();
    QCOMPARE(window.form.devicePixelRatio(), scale);
    window.form.setProperty("FontHeight", fontHeight);
    window.group->resize(groupSize);
    window.group->setProperty("Items", items);

    const auto buttons = window.group->findChildren<QRadioButton*>();
    QCOMPARE(window.group->property("Items").toStringList(), items);
    QCOMPARE(buttons.size(), geometries.size());
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->text(), items[i]);
        QCOMPARE(buttons[i]->geometry(), geometries[i]);
        QVERIFY(buttons[i]->rect().contains(indicatorOf(*buttons[i])));
        QVERIFY(buttons[i]->height() >= buttons[i]->fontMetrics().height());
    }
}

void VclTest::radioGroupSelectsOnlyItemsItHas_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("selected");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2, past the last") << 2 << 1;
    QTest::newRow("-1") << -1 << 1;
}

void VclTest::radioGroupSelectsOnlyItemsItHas() {
    QFETCH(int, index);
    QFETCH(int, selected);
    TestForm window;
    QCOMPARE(window.group->ItemIndex(), -1);
    window.group->SetItemIndex(1);
    window.group->SetItemIndex(index);
    QCOMPARE(window.group->ItemIndex(), selected);
    QCOMPARE(window.group->property("ItemIndex").toInt(), selected);
}

void VclTest::tabIntoRadioGroupLandsOnTheSelectedItem_data() {
    QTest::addColumn<int>("selected");
    QTest::newRow("first selected") << 0;
    QTest::newRow("second selected") << 1;
}

void VclTest::tabIntoRadioGroupLandsOnTheSelectedItem() {
    QFETCH(int, selected);
    TestForm window;
    window.group->SetItemIndex(selected);
    window.show();
    const auto items = window.group->findChildren<QRadioButton*>();
    QWindow* handle = window.form.windowHandle();

    window.before->setFocus();
    QTest::keyClick(handle, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), items[selected]);
    QTest::keyClick(handle, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.after);
    QTest::keyClick(handle, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), items[selected]);
}

void VclTest::arrowKeysMoveTheSelectionAndTheTabStop() {
    TestForm window;
    window.group->SetItemIndex(1);
    window.show();
    const auto items = window.group->findChildren<QRadioButton*>();
    QWindow* handle = window.form.windowHandle();

    window.before->setFocus();
    QTest::keyClick(handle, Qt::Key_Tab);
    QTest::keyClick(handle, Qt::Key_Up);
    QCOMPARE(window.group->ItemIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), items[0]);

    window.before->setFocus();
    QTest::keyClick(handle, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), items[0]);
}

// The face named where Qt can show it at the height, else one that stands in for it at that
// height: under Wine with Windows' own MS Sans Serif, bitmaps that Qt cannot size right, and
// on Linux, where it is missing.
void VclTest::formTakesItsFontFromNameAndHeight() {
    vcl::TForm form;
    form.setProperty("FontName", "MS Sans Serif");
    form.setProperty("FontHeight", -11);
    QCOMPARE(form.property("FontName").toString(), "MS Sans Serif");
    QCOMPARE(form.property("FontHeight").toInt(), -11);
    const QFontInfo shown(form.font());
    QCOMPARE(shown.pixelSize(), 11);
    QCOMPARE(vcl::TextHeight(form.font()), 13);
    QVERIFY2(QStringList({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans"})
                 .contains(shown.family()),
             qPrintable(shown.family()));
}

void VclTest::formIsCentredOnTheDesktopAtItsFirstShowing_data() {
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("corner");
#ifdef _WIN32
    // Under Wine, on the one screen of the virtual X server, which the test cannot lay out.
    const QList<QRect> wineScreen{{0, 0, 800, 600}};
    QTest::newRow("392x102") << wineScreen << QSize(392, 102) << QPoint(204, 249);
    QTest::newRow("odd 391x101") << wineScreen << QSize(391, 101) << QPoint(204, 249);
    QTest::newRow("wider than the desktop") << wineScreen << QSize(900, 102) << QPoint(0, 249);
    QTest::newRow("higher than the desktop") << wineScreen << QSize(392, 700) << QPoint(204, 0);
#else
    // The primary screen first; the desktop spans them all.
    const QList<QRect> sideBySide{{0, 0, 800, 600}, {800, 0, 1024, 768}};
    const QList<QRect> primaryRight{{1920, 0, 1280, 1024}, {0, 0, 1920, 1080}};
    const QList<QRect> primaryBelow{{0, 1080, 1920, 1024}, {0, 0, 1920, 1080}};
    QTest::newRow("392x102") << sideBySide << QSize(392, 102) << QPoint(716, 333);
    QTest::newRow("odd 391x101") << sideBySide << QSize(391, 101) << QPoint(716, 333);
    QTest::newRow("wider than the desktop") << sideBySide << QSize(1900, 102) << QPoint(0, 333);
    QTest::newRow("higher than the desktop") << sideBySide << QSize(392, 800) << QPoint(716, 0);
    QTest::newRow("primary right of another")
        << primaryRight << QSize(392, 102) << QPoint(1404, 489);
    QTest::newRow("primary below another") << primaryBelow << QSize(392, 102) << QPoint(764, 1001);
    QTest::newRow("higher than a desktop with the primary right")
        << primaryRight << QSize(392, 1200) << QPoint(1404, 0);
#endif
}

void VclTest::formIsCentredOnTheDesktopAtItsFirstShowing() {
    QFETCH(QList<QRect>, screens);
    QFETCH(QSize, size);
    QFETCH(QPoint, corner);
#ifdef _WIN32
    const QSize desktop = screens.front().size();
    if (size.width() > desktop.width() || size.height() > desktop.height()) {
        QSKIP("under Wine the X window manager moves a window larger than the screen onto it");
    }
#else
    const ScreenLayout layout(screens);
#endif
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), screens.front());
    QCOMPARE(QGuiApplication::screens().size(), screens.size());
    vcl::TForm form;
    form.setProperty("Position", vcl::TForm::poDesktopCenter);
    form.move(366, 256);
    form.resize(size);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.frameGeometry().topLeft(), corner);
}

void VclTest::formIsPlacedOnlyAtItsFirstShowing() {
    vcl::TForm form;
    form.SetPosition(vcl::TForm::poDesktopCenter);
    form.resize(392, 102);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.hide();
    form.move(10, 20);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(10, 20));
}

void VclTest::formFitsItsFrameToTheDesignedSize_data() {
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<QSize>("outerDevicePixels");
    QTest::newRow("framed") << 1.0 << true << QSize(392, 102);
    QTest::newRow("frameless") << 1.0 << false << QSize(392, 102);
    // Offscreen, the frame stays 2 device pixels on each side whatever the scale. Under Wine
    // the caption bar is 23, which leaves no whole client height that scales to 130 or 181.
#ifndef _WIN32
    QTest::newRow("framed, scaled by 1.25") << 1.25 << true << QSize(490, 128);
    QTest::newRow("framed, scaled by 1.5") << 1.5 << true << QSize(588, 153);
    QTest::newRow("framed, scaled by 2") << 2.0 << true << QSize(784, 204);
    QTest::newRow("frameless, scaled by 1.5") << 1.5 << false << QSize(588, 153);
#endif
}

// The outer size in device pixels, with the frame as the windowing system reports it, is the
// designed one scaled.
void VclTest::formFitsItsFrameToTheDesignedSize() {
    QFETCH(qreal, scale);
    QFETCH(bool, framed);
    QFETCH(QSize, outerDevicePixels);
    const ScaledBy scaled(scale);
    TestForm window;
    window.form.setWindowFlag(Qt::FramelessWindowHint, !framed);
    window.show();
    QCOMPARE(window.form.devicePixelRatio(), scale);
    const QPlatformWindow* native = window.form.windowHandle()->handle();
    QCOMPARE(native->frameMargins().isNull(), !framed);
    QTRY_COMPARE(native->geometry().marginsAdded(native->frameMargins()).size(), outerDevicePixels);
}

void VclTest::scrollBarsAppearWhenTheClientAreaIsSmallerThanTheControls_data() {
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("designed size") << QSize(392, 102) << false << false;
    QTest::newRow("exactly the controls") << QSize(335, 73) << false << false;
    QTest::newRow("too narrow") << QSize(300, 102) << true << false;
    QTest::newRow("too low") << QSize(392, 50) << false << true;
    QTest::newRow("too small") << QSize(200, 50) << true << true;
    QTest::newRow("narrow bar takes the bottom") << QSize(300, 80) << true << true;
}

void VclTest::scrollBarsAppearWhenTheClientAreaIsSmallerThanTheControls() {
    QFETCH(QSize, clientSize);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    TestForm window;
    window.label->SetCaption("label");
    window.label->resize(20, 13);
    window.show();
    window.form.resize(clientSize);

    const auto bars = window.form.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(bars.size(), 2);
    for (const QScrollBar* bar : bars) {
        const bool expected = bar->orientation() == Qt::Horizontal ? horizontal : vertical;
        QCOMPARE(bar->isVisible(), expected);
    }
}

void VclTest::scrollingMovesTheControls() {
    TestForm window;
    window.show();
    window.form.resize(200, 102);
    const auto bars = window.form.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
    QScrollBar* horizontal = bars[0]->orientation() == Qt::Horizontal ? bars[0] : bars[1];
    QVERIFY(horizontal->isVisible());
    QCOMPARE(horizontal->maximum(), 335 - 200);

    horizontal->setValue(100);
    QCOMPARE(window.button->pos(), QPoint(160, 14));
    QCOMPARE(window.before->pos(), QPoint(-92, 16));

    window.form.resize(392, 102);
    QVERIFY(!horizontal->isVisible());
    QCOMPARE(window.button->pos(), QPoint(260, 14));
}

void VclTest::formIsAWindowToScreenReadersWithItsScrollBarsOnlyWhileShown() {
    TestForm window;
    window.show();
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(&window.form);
    const auto childRoles = [form] {
        QList<QAccessible::Role> roles;
        for (int index = 0; index < form->childCount(); ++index) {
            const bool indexed = form->indexOfChild(form->child(index)) == index;
            roles.append(indexed ? form->child(index)->role() : QAccessible::NoRole);
        }
        return roles;
    };

    QCOMPARE(form->role(), QAccessible::Window);
    QCOMPARE(childRoles().size(), 5);
    QVERIFY(!childRoles().contains(QAccessible::ScrollBar));
    window.form.resize(100, 30);
    QCOMPARE(childRoles().count(QAccessible::ScrollBar), 2);
    QCOMPARE(childRoles().size(), 7);
    QVERIFY(!childRoles().contains(QAccessible::NoRole));
    window.form.resize(392, 102);
    QVERIFY(!childRoles().contains(QAccessible::ScrollBar));
}

// The client size that leaves `visible` in sight beside and above the scroll bars `bars`,
// however thick the style draws them (16 px here, 17 px on Windows).
static QSize clientSizeShowing(QSize visible, Qt::Orientations bars) {
    const int thickness = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return visible + QSize(bars.testFlag(Qt::Vertical) ? thickness : 0,
                           bars.testFlag(Qt::Horizontal) ? thickness : 0);
}

// Too small for the controls (335 x 73): 184 x 34 of the client area stay visible beside and
// above the scroll bars.
static void showTooSmall(TestForm& window) {
    window.show();
    window.form.resize(clientSizeShowing({184, 34}, Qt::Horizontal | Qt::Vertical));
    QVERIFY(window.scrollBar(Qt::Horizontal)->isVisible());
    QVERIFY(window.scrollBar(Qt::Vertical)->isVisible());
}

void VclTest::scrollBarArrowMovesTheControlsByEightPixels_data() {
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QStyle::SubControl>("arrow");
    QTest::addColumn<QPoint>("scrolled");
    QTest::newRow("right") << Qt::Horizontal << QStyle::SC_ScrollBarAddLine << QPoint(28, 10);
    QTest::newRow("left") << Qt::Horizontal << QStyle::SC_ScrollBarSubLine << QPoint(12, 10);
    QTest::newRow("down") << Qt::Vertical << QStyle::SC_ScrollBarAddLine << QPoint(20, 18);
    QTest::newRow("up") << Qt::Vertical << QStyle::SC_ScrollBarSubLine << QPoint(20, 2);
}

void VclTest::scrollBarArrowMovesTheControlsByEightPixels() {
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QStyle::SubControl, arrow);
    QFETCH(QPoint, scrolled);
    TestForm window;
    showTooSmall(window);
    window.scrollBar(Qt::Horizontal)->setValue(20);
    window.scrollBar(Qt::Vertical)->setValue(10);
    QScrollBar* bar = window.scrollBar(orientation);

    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = orientation;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->value();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    const QRect place = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar);
    QTest::mouseClick(window.form.windowHandle(), Qt::LeftButton, {},
                      bar->mapTo(&window.form, place.center()));

    QCOMPARE(window.scrolled(), scrolled);
    QCOMPARE(window.button->pos(), QPoint(260, 14) - scrolled);
}

void VclTest::mouseWheelScrollsTheControls_data() {
    QTest::addColumn<QSize>("visible");
    QTest::addColumn<Qt::Orientations>("bars");
    QTest::addColumn<QPoint>("turn");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("scrolled");
    const QSize tooSmall(184, 34);
    const Qt::Orientations both = Qt::Horizontal | Qt::Vertical;
    const Qt::KeyboardModifiers none;
    // From 20, 10 of at most 151, 39; a notch is 120 and scrolls three steps of 8 pixels.
    QTest::newRow("a notch towards the user")
        << tooSmall << both << QPoint(0, -120) << none << QPoint(20, 34);
    QTest::newRow("a notch away, past the top")
        << tooSmall << both << QPoint(0, 120) << none << QPoint(20, 0);
    QTest::newRow("half a notch") << tooSmall << both << QPoint(0, -60) << none << QPoint(20, 22);
    QTest::newRow("two notches past the bottom")
        << tooSmall << both << QPoint(0, -240) << none << QPoint(20, 39);
    QTest::newRow("with Shift: sideways")
        << tooSmall << both << QPoint(0, -120) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QPoint(44, 10);
    QTest::newRow("a horizontal wheel right")
        << tooSmall << both << QPoint(-120, 0) << none << QPoint(44, 10);
    QTest::newRow("a horizontal wheel left")
        << tooSmall << both << QPoint(120, 0) << none << QPoint(0, 10);
    QTest::newRow("wide enough for the controls and a bar: nothing sideways")
        << QSize(335, 50) << Qt::Orientations(Qt::Vertical) << QPoint(-120, 0) << none
        << QPoint(0, 10);
    QTest::newRow("as designed: nothing to scroll")
        << QSize(392, 102) << Qt::Orientations() << QPoint(0, -120) << none << QPoint(0, 0);
}

void VclTest::mouseWheelScrollsTheControls() {
    QFETCH(QSize, visible);
    QFETCH(Qt::Orientations, bars);
    QFETCH(QPoint, turn);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, scrolled);
    TestForm window;
    window.show();
    window.form.resize(clientSizeShowing(visible, bars));
    window.scrollBar(Qt::Horizontal)->setValue(20);
    window.scrollBar(Qt::Vertical)->setValue(10);
    QCOMPARE(QApplication::wheelScrollLines(), 3);

    // Over a control, which passes the wheel on to the window.
    const QPointF over = window.before->mapTo(&window.form, QPoint(30, 10));
    QWindowSystemInterface::handleWheelEvent(
        window.form.windowHandle(), over, window.form.mapToGlobal(over), QPoint(), turn, modifiers);
    QWindowSystemInterface::flushWindowSystemEvents();

    QCOMPARE(window.scrolled(), scrolled);
    QCOMPARE(window.button->pos(), QPoint(260, 14) - scrolled);
}

void VclTest::controlTakingTheFocusIsScrolledIntoView_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QPoint>("scrolled");
    // In tab order: the first edit, the selected item, the second edit, the button.
    QTest::newRow("down to the item") << "before"
                                      << "item" << QPoint(0, 10);
    QTest::newRow("right to the edit") << "item"
                                       << "after" << QPoint(57, 10);
    QTest::newRow("right to the button") << "after"
                                         << "button" << QPoint(151, 5);
    QTest::newRow("back left to the first edit") << "button"
                                                 << "before" << QPoint(8, 5);
}

void VclTest::controlTakingTheFocusIsScrolledIntoView() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QPoint, scrolled);
    TestForm window;
    window.group->SetItemIndex(1);
    const std::map<QString, QWidget*> controls{
        {"before", window.before},
        {"item", window.group->findChildren<QRadioButton*>().at(1)},
        {"after", window.after},
        {"button", window.button}};
    showTooSmall(window);
    controls.at(from)->setFocus();

    QTest::keyClick(window.form.windowHandle(), Qt::Key_Tab);

    QWidget* focused = controls.at(to);
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(window.scrolled(), scrolled);
    const QRect visible(0, 0, 184, 34);
    QVERIFY(visible.contains(QRect(focused->mapTo(&window.form, QPoint(0, 0)), focused->size())));
}

void VclTest::createFormStoresTheWindowBeforeConstructingIt() {
    vcl::TForm* form = nullptr;
    vcl::TForm* seenDuringConstruction = nullptr;
    m_application->OnFormConstruction = [&] { seenDuringConstruction = form; };

    m_application->CreateForm(form);
    QVERIFY(form);
    QCOMPARE(seenDuringConstruction, form);
    QCOMPARE(m_application->MainForm(), form);
    QCOMPARE(form->windowIconText(), "vcl_test");

    vcl::TForm* second = nullptr;
    m_application->CreateForm(second);
    QCOMPARE(m_application->MainForm(), form);
}

void VclTest::failedConstructionLeavesTheReferenceNull_data() {
    QTest::addColumn<bool>("failInHook");
    QTest::newRow("hook throws") << true;
    QTest::newRow("constructor throws") << false;
}

void VclTest::failedConstructionLeavesTheReferenceNull() {
    QFETCH(bool, failInHook);
    FailingForm* failing = nullptr;
    vcl::TForm* form = nullptr;
    bool storedAtOnce = false;
    m_application->OnFormConstruction = [&] {
        storedAtOnce = form || failing;
        if (failInHook) {
            throw std::runtime_error("no room for the window");
        }
    };

    if (failInHook) {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_application->CreateForm(form));
    } else {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_application->CreateForm(failing));
    }
    QVERIFY(storedAtOnce);
    QVERIFY(!form);
    QVERIFY(!failing);
    QVERIFY(!m_application->MainForm());
}

void VclTest::runEntryShowsAnEscapedErrorAsApplicationError() {
    m_application->ShowFatalErrorBox = recordInto(m_shown);
    QCOMPARE(m_application->RunEntry([] {}), 0);
    QVERIFY(m_shown.empty());

    QCOMPARE(m_application->RunEntry([] { throw std::runtime_error("no room for the window"); }),
             1);
    QCOMPARE(m_shown.size(), 1U);
    QCOMPARE(m_shown.front().caption, "Application Error");
    QCOMPARE(m_shown.front().text, "no room for the window.");
    QVERIFY(m_shown.front().stopIcon);
}

void VclTest::closingTheMainWindowEndsTheMessageLoop() {
    vcl::TForm* form = nullptr;
    m_application->CreateForm(form);
    vcl::TForm* other = nullptr;
    m_application->CreateForm(other);
    bool loopWentOn = false;
    const widgettesting::Soon closeOther([&] {
        other->show();
        other->close();
    });
    const widgettesting::Soon closeMain(
        [&] {
            loopWentOn = true;
            form->close();
        },
        10);
    m_application->Run();
    QVERIFY(loopWentOn);
    QVERIFY(!form->isVisible());
}

QTEST_MAIN(VclTest)
#include "vcl_test.moc"
