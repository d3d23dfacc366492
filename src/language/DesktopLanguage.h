#pragma once

#include "Wording.h"

#include <QString>
#include <QStringList>
#include <QTranslator>

namespace vellicot {

// The language the window speaks, from the locale that messages follow (LC_ALL,
// else LC_MESSAGES, else LANG) and the desktop's languages in their order (QLocale's
// uiLanguages): Japanese under the C or POSIX locale, whatever LANGUAGE says (as
// for gettext's programs), and when the first language is Japanese; otherwise the
// first one the program has texts for (among `translated`, such as "en" or
// "pt_BR"), and English when it has none of them.
QString windowLanguageFor(const QString& messagesLocale, const QStringList& desktopLanguages,
                          const QStringList& translated);

// Loads the texts of the desktop's language, the program's and the toolkit's own
// (message boxes' buttons, the edit box's menu), and speaks them from the start;
// install() hands them to the application once it exists.
class DesktopLanguage : public Wording {
public:
    DesktopLanguage();
    ~DesktopLanguage() override;
    DesktopLanguage(const DesktopLanguage&) = delete;
    DesktopLanguage& operator=(const DesktopLanguage&) = delete;

    const QString& language() const { return language_; }
    void install();
    std::string translated(const char* context, const char* source, const char* disambiguation,
                           int n) const override;

private:
    QString language_;
    QTranslator texts_;
    QTranslator toolkitTexts_;
};

}  // namespace vellicot
