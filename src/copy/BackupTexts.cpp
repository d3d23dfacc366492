/*
 * Words what the user reads when backups fail: the cause, the question whether to copy without
 * them, and the count and names of the photos left without one. The causes end without a full
 * stop, because the question adds its own and the count sets them in brackets.
 */
#include "BackupTexts.h"
#include "Wording.h"

#include <cerrno>

namespace vellicot {

std::string backupFailureText(const CopyOutcome& outcome, const std::string& disk)
{
    using Step = CopyOutcome::Step;
    // These three steps decide the text by themselves, whatever errno the outcome carries; the
    // error is looked at only for the other steps.
    if (outcome.failed == Step::Mismatch)
        return translate("BackupTexts", "バックアップのコピーがコピー元と一致しません");
    if (outcome.failed == Step::ReadBack)
        return filled(translate("BackupTexts", "バックアップのコピーをバックアップ先のディスク「%1」から読み込めません"), {disk});
    if (outcome.failed == Step::NameTaken)
        return translate("BackupTexts", "バックアップ先に同じ名前のファイルが作られました");
    // A used-up quota reads as a full disk. An errno without a case of its own, 0 included, gets
    // the general text that the disk cannot be written.
    switch (outcome.error) {
    case ENODEV:
        return filled(translate("BackupTexts", "バックアップ先のディスク「%1」が接続されていません"), {disk});
    case ENOSPC:
    case EDQUOT:
        return filled(translate("BackupTexts", "バックアップ先のディスク「%1」がいっぱいです"), {disk});
    case ENOENT:
    case ENOTDIR:
        return translate("BackupTexts", "バックアップ先のフォルダがありません");
    case EROFS:
        return filled(translate("BackupTexts", "バックアップ先のディスク「%1」は読み取り専用です"), {disk});
    case EACCES:
    case EPERM:
        return translate("BackupTexts", "バックアップ先のフォルダに書き込む権限がありません");
    default:
        return filled(translate("BackupTexts", "バックアップ先のディスク「%1」に書き込めません"), {disk});
    }
}

std::string backupPulledText(const std::string& disk)
{
    return filled(translate("BackupTexts", "バックアップ先のディスク「%1」が取り外されました"), {disk});
}

std::string withoutBackupQuestion(const std::string& why)
{
    return why + translate("BackupTexts", "。\nバックアップなしでコピーしますか？");
}

std::vector<DialogChoice> withoutBackupChoices()
{
    return {
        {translate("BackupTexts", "コピーしない(&N)"), mrNo},
        {translate("BackupTexts", "バックアップなしでコピーする(&C)"), mrYes}};
}

std::string noBackupText(size_t count, const std::string& why)
{
    const int photos = static_cast<int>(count);
    return filled(translate("BackupTexts", "バックアップできなかった写真 %n個（%1）。", nullptr, photos), {why});
}

std::string noBackupNames(const std::vector<std::string>& names)
{
    std::string text;
    // The separator goes before each name but the first: "A" and "B" give "A、B". No names give an
    // empty text, without the heading.
    for (const std::string& name : names)
        text += (text.empty() ? "" : translate("BackupTexts", "、")) + name;
    return text.empty() ? text : translate("BackupTexts", "バックアップのない写真：") + text;
}

}  // namespace vellicot
