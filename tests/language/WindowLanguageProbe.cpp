#include "DesktopLanguage.h"

#include <cstdio>

// Prints the language the program chooses in this environment, and a text in it.
int main()
{
    const vellicot::DesktopLanguage language;
    std::printf("%s %s\n", language.language().toUtf8().constData(),
                vellicot::translate("CopyRun", "コピーするデータがありません。").c_str());
    return 0;
}
