/*
 * Checks the text an error box shows and how an exception thrown inside an event handler, a paint
 * or a button's slot ends up in such a box. ScriptedDialogs takes the place of real boxes and
 * records them, and errorsShown reads the record back.
 */
#include "Application.h"
#include "ScriptedDialogs.h"

#include <QPaintEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellicot {
namespace {

TEST(ErrorBox, AppendsAFullStopAfterCharactersThatSortAfterIt)
{
    // The test is on the last byte: 2 and the bytes of Japanese text lie above the full stop
    // (0x2E) and get one added, while ) is 0x29 and ! is 0x21, so they stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"ファイルが見つかりません", "ファイルが見つかりません."},
        {"JPEG エラー #52", "JPEG エラー #52."},
        {"I/O エラー (5)", "I/O エラー (5)"},
        {"done.", "done."},
        {"stop!", "stop!"},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(errorBoxText(message), shown) << message;
}

class ThrowingWidget : public QWidget {
protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("ファイルが見つかりません");
        // A paint takes this way and reaches paintEvent, which throws as well.
        return QWidget::event(event);
    }
    void paintEvent(QPaintEvent*) override { throw std::runtime_error("JPEG エラー #41"); }
};

std::vector<std::string> errorsShown()
{
    std::vector<std::string> texts;
    for (const auto& shown : test::ScriptedDialogs::instance().shown()) {
        EXPECT_EQ(shown.kind, test::ScriptedDialogs::Shown::Kind::Error);
        texts.push_back(shown.text);
    }
    return texts;
}

TEST(ErrorBox, AnExceptionThatEscapesAHandlerOrAPaintIsShownAndTheProgramGoesOn)
{
    ThrowingWidget widget;
    QEvent custom(QEvent::User);
    QPaintEvent paint(QRect(0, 0, 10, 10));
    // A handler that threw counts as one that did not accept the event.
    EXPECT_FALSE(QCoreApplication::sendEvent(&widget, &custom));
    QCoreApplication::sendEvent(&widget, &paint);
    EXPECT_EQ(errorsShown(), (std::vector<std::string>{"ファイルが見つかりません.", "JPEG エラー #41."}));
}

TEST(ErrorBox, AGuardedHandlerReportsItsErrorAndTheButtonWorksAgain)
{
    QPushButton button;
    int presses = 0;
    QObject::connect(&button, &QPushButton::clicked, [&presses] {
        Application::guard([&presses] {
            // The first press throws and the second passes, which gives two presses but one
            // message.
            if (++presses == 1)
                throw std::runtime_error("I/O エラー (5)");
        });
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(errorsShown(), std::vector<std::string>{"I/O エラー (5)"});
}

}  // namespace
}  // namespace vellicot
