#include "BackupTexts.h"

#include <cerrno>

namespace vellicot {

std::string backupFailureText(const CopyOutcome& outcome, const std::string& disk)
{
    using Step = CopyOutcome::Step;
    const std::string named = "バックアップ先のディスク「" + disk + "」";
    if (outcome.failed == Step::Mismatch)
        return "バックアップのコピーがコピー元と一致しません";
    if (outcome.failed == Step::ReadBack)
        return "バックアップのコピーを" + named + "から読み込めません";
    if (outcome.failed == Step::NameTaken)
        return "バックアップ先に同じ名前のファイルが作られました";
    switch (outcome.error) {
    case ENODEV:
        return named + "が接続されていません";
    case ENOSPC:
    case EDQUOT:
        return named + "がいっぱいです";
    case ENOENT:
    case ENOTDIR:
        return "バックアップ先のフォルダがありません";
    case EROFS:
        return named + "は読み取り専用です";
    case EACCES:
    case EPERM:
        return "バックアップ先のフォルダに書き込む権限がありません";
    default:
        return named + "に書き込めません";
    }
}

std::string backupPulledText(const std::string& disk)
{
    return "バックアップ先のディスク「" + disk + "」が取り外されました";
}

std::string withoutBackupQuestion(const std::string& why)
{
    return why + "。\nバックアップなしでコピーしますか？";
}

const std::vector<DialogChoice>& withoutBackupChoices()
{
    static const std::vector<DialogChoice> choices = {{"コピーしない(&N)", mrNo},
                                                      {"バックアップなしでコピーする(&C)", mrYes}};
    return choices;
}

std::string noBackupText(size_t count, const std::string& why)
{
    return "バックアップできなかった写真 " + std::to_string(count) + "個（" + why + "）。";
}

std::string noBackupNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : "、") + name;
    return text.empty() ? text : "バックアップのない写真：" + text;
}

}  // namespace vellicot
