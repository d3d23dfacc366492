/*
 * Turns the program's arguments into an action, a folder to open or a notice. A lone option is
 * answered first; a lone folder argument goes through localPathOf, is made absolute and is then
 * opened once as a test. Failures do not stop the program: the action stays OpenWindow, the folder
 * stays empty and the notice says why.
 */
#include "CommandLine.h"

#include "AsciiText.h"
#include "FileDescriptor.h"
#include "Paths.h"
#include "Wording.h"

#include <cerrno>
#include <fcntl.h>

namespace vellicot {
namespace {

constexpr std::string_view uriScheme = "file://";

bool hasScheme(std::string_view argument)
{
    const size_t colon = argument.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = argument[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

std::string quoted(const std::string& path)
{
    return filled(translate("CommandLine", "「%1」"), {path});
}

std::string savedFoldersOpen()
{
    return translate("CommandLine", "\n保存されているフォルダを開きます。");
}

}  // namespace

std::string usageText()
{
    return translate("CommandLine",
        "使い方: vellicot [フォルダ]\n"
        "メモリカードの写真を、日時から名付けたフォルダにコピーします。\n"
        "\n"
        "  フォルダ   カードのフォルダ（パスまたは file:// で始まる URI）。\n"
        "             カードのルートか DCIM なら、DCIM の中で写真のある最後のフォルダを開き、\n"
        "             新しい写真の残る一番古いフォルダがあれば、そこを開きます。\n"
        "             カメラのフォルダは、そのまま開きます。\n"
        "             このユーザーの Vellicot のウィンドウが開いていれば、そこで開きます。\n"
        "             ケーブルでつないだカメラやスマートフォン（gvfs のフォルダ）は、\n"
        "             その一つ下のストレージの DCIM も探します。\n"
        "  --help     この説明を表示して終了します。\n"
        "  --version  版を表示して終了します。\n"
        "\n"
        "フォルダ名の書式（右下の欄。英字は大文字でも小文字でも同じ）:\n"
        "  y yy 年の下二桁      yyyy 四桁の年      g gg 元号（令 令和）  e ee 元号の年（8 08）\n"
        "  m mm 月   mmm mmmm 月の名前   d dd 日   ddd dddd 曜日   ddddd dddddd 日付\n"
        "  h hh 時（am/pm a/p ampm が続けば12時間制）  n nn 分  s ss 秒\n"
        "  t tt 時刻   c 日付と時刻   / : 日付と時刻の区切り   '…' \"…\" そのまま書く文字\n"
        "  時の直後の m は分。日本語の文字は連続を区切る（hh時nn分 と書く）。名前は最大255バイト。\n"
        "  / はフォルダの中のフォルダ（c、ddddd、空の書式の日付にも / が入る。日付だけなら yyyy-mm-dd）。\n"
        "  例: yyyymmdd-hhnnss → 20261215-230916、gge年m月d日 → 令和8年12月15日\n"
        "「撮影日ごと」にチェックすると、撮影した日ごとのフォルダに分け、その日の最初の写真の\n"
        "撮影日時からこの書式で名付けます（設定 DayStartHour で一日の始まりの時刻を変えられます）。\n"
        "詳しくは man vellicot（日本語: man -L ja vellicot）。\n");
}

// The literals are joined at compile time, so VELLICOT_VERSION has to expand to a string literal.
const char* const versionText = "vellicot " VELLICOT_VERSION "\n";

std::optional<std::string> localPathOf(std::string_view argument)
{
    if (argument.substr(0, uriScheme.size()) == uriScheme) {
        const std::string_view rest = argument.substr(uriScheme.size());
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost")
            return std::nullopt;
        // A NUL byte ends the path where the system reads it, and nowhere else:
        // such a path names no folder.
        std::string path = percentDecoded(rest.substr(slash));
        if (path.find('\0') != std::string::npos)
            return std::nullopt;
        return path;
    }
    if (hasScheme(argument))
        return std::nullopt;
    // A plain path is not percent-decoded: "a%20b" names a folder with those very characters.
    return std::string(argument);
}

CommandLine readCommandLine(const std::vector<std::string>& arguments, FileSystem& files,
                            const std::string& currentFolder)
{
    CommandLine line;
    if (arguments.empty())
        return line;
    // Options count only when alone; "--help x" is answered below as too many folders.
    if (arguments.size() == 1 && arguments[0] == "--help") {
        line.action = CommandLine::Action::PrintHelp;
        return line;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        line.action = CommandLine::Action::PrintVersion;
        return line;
    }
    if (arguments.size() > 1) {
        line.notice = translate("CommandLine", "開くフォルダは1つだけ指定してください：");
        for (const std::string& argument : arguments)
            line.notice += quoted(argument);
        line.notice += savedFoldersOpen();
        return line;
    }
    const std::optional<std::string> path = localPathOf(arguments[0]);
    // An empty argument comes back from localPathOf as an empty path, not as none, so both are
    // tested.
    if (!path || path->empty()) {
        line.notice = filled(translate("CommandLine", "%1はフォルダではありません。"), {quoted(arguments[0])}) +
                      savedFoldersOpen();
        return line;
    }
    const std::string folder = absolutePath(currentFolder, *path);
    // Opening tests existence, kind and read permission in one call; O_DIRECTORY makes a regular
    // file fail with ENOTDIR.
    const CallResult opened = files.openAt(AT_FDCWD, folder, O_RDONLY | O_DIRECTORY);
    const FileDescriptor held(opened, files);
    if (!opened.ok()) {
        const int error = opened.error;
        // A missing path or a file is reported as no folder; another error, such as EACCES, as a
        // folder that cannot be read.
        line.notice = filled(error == ENOTDIR || error == ENOENT ? translate("CommandLine", "%1はフォルダではありません。")
                                                                 : translate("CommandLine", "%1を読み込めません。"),
                             {quoted(folder)}) +
                      savedFoldersOpen();
        return line;
    }
    // Set only after the open succeeded, so a folder that is not empty was readable at that
    // moment.
    line.cardFolder = folder;
    return line;
}

}  // namespace vellicot
