// A bare Qt 6 window with the controls of the program's, at their places, with
// their texts, plainly made in the toolkit's own fonts and looks, in a program that
// links Qt Widgets alone: what the toolkit costs that window before its first paint.
#include "FirstPaint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>

#include <cstdlib>
#include <initializer_list>

namespace {

// The text is UTF-8 and is only borrowed. The string literals passed in showBare live as long as
// the program, so nothing has to be freed.
struct Placed {
    const char* text;
    QRect frame;
};

// Hands the widget to its parent, which then owns and deletes it, so the callers keep no pointer.
// The concrete type is returned so that a call such as addItem or setPixmap can follow directly.
template <typename Widget>
Widget* place(QWidget* parent, Widget* widget, const QRect& frame)
{
    widget->setParent(parent);
    widget->setGeometry(frame);
    return widget;
}

// The widget type must be named at the call, since the list of texts and frames does not give it
// away. It needs a constructor that takes a QString.
template <typename Widget>
void placeEach(QWidget* parent, std::initializer_list<Placed> controls)
{
    for (const Placed& control : controls)
        place(parent, new Widget(QString::fromUtf8(control.text)), control.frame);
}

int showBare(int argc, char** argv)
{
    // Widgets and pixmaps need the application object, so it is built first and, being declared
    // first, destroyed last.
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vellicot ver.0.11"));
    window.setFixedSize(529, 285);
    for (const QRect& frame : {QRect(345, 203, 184, 17), QRect(254, 40, 86, 70)})
        place(&window, new QFrame, frame)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (const QRect& frame : {QRect(344, 40, 185, 18), QRect(0, 40, 121, 18)})
        place(&window, new QComboBox, frame)->addItem(QStringLiteral("/"));
    for (const QRect& frame : {QRect(344, 56, 185, 145), QRect(0, 56, 137, 145)})
        place(&window, new QListWidget, frame)->addItems({QStringLiteral("/"), QStringLiteral("home")});
    place(&window, new QListWidget, {136, 40, 113, 161})->addItems({QStringLiteral("IMG_0001.JPG")});
    place(&window, new QComboBox, {0, 202, 137, 20})->addItem(QStringLiteral("JPEGファイル(*.jpg)"));
    placeEach<QLabel>(&window, {{"メモリカードフォルダ", {72, 16, 135, 15}},
                                {"ディスク空き：1,234 KB.", {348, 206, 180, 12}},
                                {"コピー先フォルダ", {392, 16, 115, 15}},
                                {"フォルダ書式：", {344, 226, 73, 12}},
                                {"Label5", {2, 227, 33, 12}},
                                {"", {110, 266, 228, 12}}});
    // In a button's text, an ampersand makes the next letter its shortcut: Alt+C presses the copy
    // button.
    placeEach<QPushButton>(&window, {{">> コピー(&C)", {256, 144, 81, 25}},
                                     {"終了(&Q)", {256, 176, 81, 25}},
                                     {"カードを消去(&E)...", {2, 261, 104, 21}},
                                     {"取り出す(&J)", {256, 12, 81, 23}},
                                     {"選ぶ(&F)...", {446, 261, 83, 21}}});
    placeEach<QLineEdit>(&window, {{"yyyymmdd-hhnnss", {416, 221, 112, 20}}});
    placeEach<QCheckBox>(&window, {{"全てコピーする", {144, 205, 97, 17}},
                                   {"Preview", {264, 112, 65, 17}},
                                   {"撮影日ごと", {256, 205, 85, 17}},
                                   {"バックアップ(&B)", {344, 263, 100, 17}}});
    place(&window, new QProgressBar, {0, 243, 529, 16});
    // Each pixmap is as large as its label, so no scaling enters the cost. A new pixmap holds
    // undefined pixels until it is filled.
    for (const QRect& frame : {QRect(26, 5, 33, 33), QRect(344, 8, 33, 33), QRect(120, 40, 16, 16), QRect(259, 45, 75, 60)}) {
        QPixmap picture(frame.size());
        picture.fill(Qt::gray);
        place(&window, new QLabel, frame)->setPixmap(picture);
    }
    // Installed before show(), so that the first paint cannot pass unseen. Declared after the
    // window, the filter is destroyed before it.
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication is built in this call and picks its platform then, so the variable has to be
    // set already. The 1 replaces a value set by the user.
    return showBare(argc, argv);
}
