/*
 * Holds one backup folder and its on/off box, and checks the folder again when it is chosen, when
 * the box is ticked and when a run asks for it. Presses and saved settings change that state, then
 * refresh draws it. The volume last seen under the folder is remembered, so that a disk gone since
 * is not mistaken for the one beneath; it has to be cleared whenever the folder changes.
 */
#include "BackupRow.h"

#include "Application.h"
#include "AwayDisks.h"
#include "BackupFolder.h"
#include "SlowCall.h"
#include "Wording.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace vellicot {
namespace {

constexpr int rowTop = 262;

}  // namespace

BackupRow::BackupRow(QWidget* form, Dialogs& dialogs, Drives& drives, FileSystem& files, Around around)
    : QObject(form), dialogs_(dialogs), drives_(drives), files_(files), around_(std::move(around)),
      box_(new QCheckBox(QCoreApplication::translate("BackupRow", "バックアップ(&B)"), form)),
      chooser_(new QPushButton(QCoreApplication::translate("BackupRow", "選ぶ(&F)..."), form)), line_(new QLabel(form))
{
    line_->setGeometry(110, rowTop + 4, 228, 12);
    box_->setGeometry(344, rowTop + 1, 100, 17);
    chooser_->setGeometry(446, rowTop - 1, 83, 21);
    chooser_->setAutoDefault(true);
    box_->setAccessibleName(QCoreApplication::translate("BackupRow", "バックアップ"));
    chooser_->setAccessibleName(QCoreApplication::translate("BackupRow", "バックアップ先のフォルダを選ぶ"));
    line_->setAccessibleName(QCoreApplication::translate("BackupRow", "バックアップ先"));
    // The clicked signal comes from a press, not from setChecked, so the code can tick or untick
    // the box without re-entering boxClicked.
    connect(box_, &QCheckBox::clicked, this, &BackupRow::boxClicked);
    connect(chooser_, &QPushButton::clicked, this, &BackupRow::chooseFolder);
    refresh();
}

void BackupRow::restore(const std::string& folder, bool on)
{
    folder_ = folder;
    // Cleared before volumeForRun, which would otherwise return the previous folder's volume when
    // the new folder lies on another disk.
    known_ = {};
    if (!folder_.empty())
        volumeForRun();
    box_->setChecked(on && !folder_.empty());
    refresh();
}

bool BackupRow::on() const
{
    return box_->isChecked();
}

std::optional<std::string> BackupRow::folderForRun()
{
    if (!on())
        return std::nullopt;
    if (!mayTake(folder_)) {
        box_->setChecked(false);
        refresh();
        emit changed();
        return std::nullopt;
    }
    return folder_;
}

VolumeId BackupRow::volumeForRun()
{
    if (const std::optional<std::string> away = awayDiskOfFolder(files_, folder_)) {
        // Cuts the folder down to its mount point: "/media/u/DISK/b" with "DISK" away gives at = 8
        // and the first 8 + 4 + 1 characters, "/media/u/DISK".
        const size_t at = folder_.find("/" + *away);
        VolumeId gone;
        gone.mountPoint = at == std::string::npos ? "/" + *away : folder_.substr(0, at + away->size() + 1);
        return gone;
    }
    // A disk of its own that has left its mount point leaves the folder on the disk beneath.
    const VolumeId now = drives_.volumeHolding(folder_);
    // With "/media/u/DISK" remembered and "/" found now, the remembered volume is returned and
    // kept. A remembered "/" gives way, so a disk mounted later is taken up.
    if (!known_.mountPoint.empty() && known_.mountPoint != "/" && now.mountPoint != known_.mountPoint)
        return known_;
    known_ = now;
    return known_;
}

void BackupRow::refresh()
{
    const QString chosen =
        folder_.empty() ? QCoreApplication::translate("BackupRow", "（未選択）") : QString::fromStdString(folder_);
    box_->setToolTip(QCoreApplication::translate("BackupRow", "バックアップ先：%1").arg(chosen));
    chooser_->setToolTip(QCoreApplication::translate("BackupRow", "バックアップ先のフォルダを選びます。いま：%1").arg(chosen));
    if (!on()) {
        line_->clear();
        line_->setToolTip({});
        return;
    }
    // Asked on a thread of its own, as the destination's: a disk that does not answer shows no figure.
    const VolumeId volume = volumeForRun();
    SlowCall<std::int64_t> asked([&drives = drives_, volume] {
        // An unmounted volume gives -1, the same as no answer, so the disk beneath is never
        // measured in its place.
        return volume.device == 0 || !drives.isMounted(volume) ? std::int64_t(-1) : drives.diskFree(volume);
    });
    const std::optional<std::int64_t> bytes = asked.waitFor(answerDeadline, Application::letEventsMeanwhile);
    const std::vector<std::string> texts = backupPlaceTexts(folder_, bytes ? *bytes : -1);
    line_->setToolTip(QString::fromStdString(texts.front()));
    // The longest form that fits, else the shortest with its folder's middle left out.
    const QFontMetrics metrics(line_->font());
    for (const std::string& text : texts) {
        const QString shown = QString::fromStdString(text);
        if (metrics.horizontalAdvance(shown) <= line_->width()) {
            line_->setText(shown);
            return;
        }
    }
    line_->setText(metrics.elidedText(QString::fromStdString(texts.back()), Qt::ElideMiddle, line_->width()));
}

void BackupRow::boxClicked()
{
    // The box has already toggled here. Ticking it without a folder unticks it and opens the
    // chooser, which ticks it again and emits changed() only if a folder is taken.
    if (box_->isChecked() && (folder_.empty() || !mayTake(folder_))) {
        box_->setChecked(false);
        if (folder_.empty())
            chooseFolder();
        else
            refresh();
        return;
    }
    refresh();
    emit changed();
}

void BackupRow::chooseFolder()
{
    const std::string chosen =
        dialogs_.chooseFolder(translate("BackupRow", "バックアップ先のフォルダ"), folder_.empty() ? around_.home : folder_);
    if (chosen.empty() || !mayTake(chosen))
        return;
    folder_ = chosen;
    known_ = {};
    volumeForRun();
    // Ticked before refresh, which clears the line while backups are off.
    box_->setChecked(true);
    refresh();
    emit changed();
}

bool BackupRow::mayTake(const std::string& folder)
{
    // Destination and card are asked for at each call, so a change in either since the folder was
    // chosen is noticed.
    const std::string problem = backupFolderProblem(folder, around_.destination(), around_.card());
    if (!problem.empty())
        dialogs_.showMessage(problem);
    return problem.empty();
}

}  // namespace vellicot
