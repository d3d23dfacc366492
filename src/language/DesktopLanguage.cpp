/*
 * Settles the window's language once, when the object is built, and then hands out texts in it.
 * The constructor passes the locale variables, the desktop's languages and the languages found in
 * the resources to windowLanguageFor, loads the translator that fits and registers itself through
 * speakWith. Japanese has no program texts to load, so texts_ stays empty for it.
 */
#include "DesktopLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>

namespace vellicot {
namespace {

const QString japanese = QStringLiteral("ja");
const QString english = QStringLiteral("en");
const QString textsFolder = QStringLiteral(":/i18n");

// "pt-BR" is the program's "pt_BR" or, failing that, its "pt".
QString translationFor(const QString& desktopLanguage, const QStringList& translated)
{
    QString tag = desktopLanguage;
    tag.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString language = tag.section(QLatin1Char('_'), 0, 0).toLower();
    // Answered before the list is looked at, since Japanese has no file there: "ja-JP" gives "ja".
    if (language == japanese)
        return japanese;
    if (translated.contains(tag))
        return tag;
    return translated.contains(language) ? language : QString();
}

QString messagesLocale()
{
    // A variable set to nothing counts as unset, so an empty LC_ALL lets LC_MESSAGES decide.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QStringList programTranslations()
{
    QStringList languages;
    const QString prefix = QStringLiteral("vellicot_");
    // "vellicot_pt_BR.qm" loses its prefix and the three characters of ".qm", leaving "pt_BR".
    for (const QString& name : QDir(textsFolder).entryList({prefix + QStringLiteral("*.qm")}))
        languages.append(name.mid(prefix.size()).chopped(3));
    return languages;
}

}  // namespace

QString windowLanguageFor(const QString& messagesLocale, const QStringList& desktopLanguages,
                          const QStringList& translated)
{
    // The encoding is cut off first, so that "C.UTF-8" counts as "C".
    const QString base = messagesLocale.section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX") || desktopLanguages.isEmpty())
        return japanese;
    for (const QString& desktopLanguage : desktopLanguages) {
        const QString found = translationFor(desktopLanguage, translated);
        if (!found.isEmpty())
            return found;
    }
    return english;
}

DesktopLanguage::DesktopLanguage()
    : language_(windowLanguageFor(messagesLocale(), QLocale::system().uiLanguages(), programTranslations()))
{
    if (language_ == japanese) {
        // The toolkit's English is its own; its Japanese is loaded as the window's is.
        (void)toolkitTexts_.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    } else {
        (void)texts_.load(QStringLiteral("vellicot_") + language_, textsFolder);
    }
    speakWith(this);
}

DesktopLanguage::~DesktopLanguage()
{
    // Runs before the members are destroyed, so the translators still exist at this call.
    speakWith(nullptr);
}

void DesktopLanguage::install()
{
    // A translator that was not loaded, or failed to load, is empty and is skipped.
    if (!toolkitTexts_.isEmpty())
        QCoreApplication::installTranslator(&toolkitTexts_);
    if (!texts_.isEmpty())
        QCoreApplication::installTranslator(&texts_);
}

std::string DesktopLanguage::translated(const char* context, const char* source, const char* disambiguation,
                                        int n) const
{
    // Gives an empty string when texts_ holds no such text, as always under Japanese.
    return texts_.translate(context, source, disambiguation, n).toStdString();
}

}  // namespace vellicot
