#include "WindowFont.h"

#include <QStringList>

#include <mutex>

namespace vellicot {
namespace {

const QString face = QStringLiteral("ＭＳ Ｐゴシック");

QStringList standIns()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic")};
}

}  // namespace

QFont windowFont()
{
    // The Windows Gothic face is asked for by name; fontconfig's metric twin and
    // then any Japanese Gothic face stand in for it. The table of stand-ins is the
    // toolkit's and knows no lock: it is filled once.
    static std::once_flag substituted;
    std::call_once(substituted, [] { QFont::insertSubstitutions(face, standIns()); });
    QFont font(face);
    font.setPixelSize(12);
    return font;
}

QFont headingFont(const QFont& windowFont)
{
    QFont font = windowFont;
    font.setBold(true);
    font.setPixelSize(15);
    return font;
}

}  // namespace vellicot
