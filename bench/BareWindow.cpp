// A bare Qt 6 window with the widgets of the program's, plainly made, with the same
// texts, in a program that links Qt Widgets alone: what the toolkit costs a window
// before its first paint, where it ends.
#include "FirstPaint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include <cstdlib>

namespace {

template <typename Widget>
Widget* place(QWidget* parent, Widget* widget, int left, int top, int width, int height)
{
    widget->setParent(parent);
    widget->setGeometry(left, top, width, height);
    return widget;
}

int showBare(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vellicot ver.0.11"));
    window.setFixedSize(529, 259);
    place(&window, new QComboBox, 344, 40, 185, 18)->addItem(QStringLiteral("/"));
    place(&window, new QComboBox, 0, 40, 121, 18)->addItem(QStringLiteral("/"));
    for (const int left : {0, 344})
        place(&window, new QListWidget, left, 56, 185, 145)->addItems({QStringLiteral("/"), QStringLiteral("home")});
    place(&window, new QListWidget, 136, 40, 113, 161)->addItems({QStringLiteral("IMG_0001.JPG")});
    place(&window, new QComboBox, 0, 202, 137, 20)->addItem(QStringLiteral("JPEGファイル(*.jpg)"));
    const char* texts[] = {"メモリカードフォルダ", "ディスク空き：1,234 KB.", "コピー先フォルダ", "フォルダ書式：", "", ""};
    int top = 0;
    for (const char* text : texts)
        place(&window, new QLabel(QString::fromUtf8(text)), 72, top += 16, 135, 15);
    place(&window, new QPushButton(QStringLiteral(">> コピー(&C)")), 256, 144, 81, 25);
    place(&window, new QPushButton(QStringLiteral("終了(&Q)")), 256, 176, 81, 25);
    place(&window, new QLineEdit(QStringLiteral("yyyymmdd-hhnnss")), 416, 221, 112, 20);
    place(&window, new QCheckBox(QStringLiteral("全てコピーする")), 144, 205, 97, 17);
    place(&window, new QCheckBox(QStringLiteral("Preview")), 264, 112, 65, 17);
    place(&window, new QProgressBar, 0, 243, 529, 16);
    for (int i = 0; i < 4; ++i) {
        QPixmap picture(33, 33);
        picture.fill(Qt::gray);
        place(&window, new QLabel, 26 + 40 * i, 5, 33, 33)->setPixmap(picture);
    }
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return showBare(argc, argv);
}
