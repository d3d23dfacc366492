/*
 * Copies the chosen photos of the open card folder into a folder named from the current time,
 * driving the form's controls as it goes. run() calls setUp, copyFiles and finish in that order;
 * if setUp returns false, nothing is copied and the look of the window stays. copyFiles handles
 * events between files, so a stop or a change of the list can arrive in mid-run. finish runs after
 * a stop or a failed file too, and reports what was copied until then.
 */
#include "CopyRun.h"

#include "AutoSizeLabel.h"
#include "Clock.h"
#include "CurrentLocale.h"
#include "Dialogs.h"
#include "DirectoryListBox.h"
#include "DriveReadiness.h"
#include "FileCopy.h"
#include "FileListBox.h"
#include "FolderNaming.h"
#include "Paths.h"
#include "TForm1.h"
#include "Volumes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <sys/stat.h>

namespace vellicot {

void CopyRun::run()
{
    // Tells the handler below whether the running look was put on and has to be taken off again.
    bool lookChanged = false;
    try {
        if (setUp()) {
            lookChanged = true;
            setRunningLook(true);
            copyFiles();
            finish();
        }
    } catch (...) {
        if (lookChanged)
            setRunningLook(false);
        // The form must be idle again even when an exception leaves, or it would still count as
        // running.
        form_.CopyState = RunState::Idle;
        throw;
    }
    form_.CopyState = RunState::Idle;
}

bool CopyRun::setUp()
{
    sourcePrefix_ = withTrailingSeparator(form_.DirectoryListBox2->Directory());
    if (!CheckDriveReady(driveRootOfPath(sourcePrefix_)))
        return false;
    // Counts by the same rule copyFiles uses to take a file, so the progress bar's maximum matches
    // the files visited.
    const int count = form_.CheckBox1->isChecked() ? form_.FileListBox1->count() : form_.FileListBox1->GetSelCount();
    if (count == 0) {
        form_.Label5->setText(QStringLiteral("コピーするデータがありません。"));
        return false;
    }
    form_.ProgressBar1->setMaximum(count);
    form_.ProgressBar1->setValue(0);

    // The time is read once, so all the files of a run go into one folder.
    const Moment moment = Now();
    runFolder_ = BuildRunFolderPath(form_.DirectoryListBox1->Directory(), form_.Edit1->text().toStdString(), moment,
                                    CurrentLocale::values());
    form_.Label5->setText(QString::fromStdString(runFolder_));
    // A folder already there is used again. mkdir makes just the last part of the path, so its
    // parent must exist.
    if (!isExistingFolder(runFolder_) && ::mkdir(runFolder_.c_str(), 0777) != 0) {
        tell("フォルダが作成できません");
        return false;
    }
    destinationPrefix_ = runFolder_ + "/";
    return true;
}

void CopyRun::copyFiles()
{
    // count() is asked anew each time, because processEvents can change the list.
    for (int index = 0; index < form_.FileListBox1->count(); ++index) {
        QCoreApplication::processEvents();
        if (form_.CopyState == RunState::StopRequested)
            return;
        // Another folder may have been opened meanwhile: the list can be shorter.
        if (index >= form_.FileListBox1->count())
            return;
        const bool take = form_.FileListBox1->Selected(index) || form_.CheckBox1->isChecked();
        if (take && !copyItem(index))
            return;
    }
}

// Returns false to end the whole run and true to go on, also when this file was skipped.
bool CopyRun::copyItem(int index)
{
    // Moves on before the checks, so skipped files count as progress too.
    form_.ProgressBar1->setValue(form_.ProgressBar1->value() + 1);
    const std::string name = form_.FileListBox1->itemName(index);
    const std::string source = sourcePrefix_ + name;
    const std::string destination = destinationPrefix_ + name;
    if (!isExistingFile(source)) {
        Dialogs::current().beep();
        tell(source + "が見つかりません。\n処理を中止します。");
        return false;
    }
    // The last answer is kept for the next file. After mrNoToAll or mrYesToAll no box appears
    // again; after mrYes or mrNo the next file of the same name asks anew.
    if (isExistingFile(destination)) {
        if (overwriteAnswer_ == mrNoToAll)
            return true;
        if (overwriteAnswer_ != mrYesToAll) {
            overwriteAnswer_ = askOverwrite();
            if (overwriteAnswer_ == mrAbort)
                return false;
            // Everything but the two kinds of yes keeps the existing file, including mrCancel from
            // a closed box.
            if (overwriteAnswer_ != mrYes && overwriteAnswer_ != mrYesToAll)
                return true;
        }
    }
    form_.ShowFreeSpace(runFolder_);
    // Repaints at once, since the copy below holds up the event loop.
    form_.Label2->repaint();
    if (!copyFileSafely(source, destination)) {
        tell("コピーできません。コピー先ディスクの空き容量を確認してください。");
        return false;
    }
    ++copiedCount_;
    return true;
}

void CopyRun::finish()
{
    // "N files copied" means they are on the medium.
    if (copiedCount_ > 0)
        syncFileSystemOf(runFolder_);
    // copiedCount_ leaves out skipped files, so it can be lower than the progress bar's maximum.
    form_.Label5->setText(QString::number(copiedCount_) + QStringLiteral("個のファイルをコピーしました。"));
    form_.DirectoryListBox1->Update();
    form_.ProgressBar1->setValue(0);
    setRunningLook(false);
    // A press of the button that came while the last file was copied is a late
    // stop, not the start of another run: let it find the run still going.
    QCoreApplication::processEvents();
}

void CopyRun::setRunningLook(bool running)
{
    form_.Button1->setText(running ? QStringLiteral("中止(&S)") : QStringLiteral(">> コピー(&C)"));
    form_.Button2->setEnabled(!running);
    if (running)
        form_.setCursor(Qt::WaitCursor);
    else
        form_.unsetCursor();
}

// Once the window has been asked to close, boxes answer as if closed at once.
int CopyRun::askOverwrite()
{
    // mrCancel skips the file without overwriting it, but does not end the run.
    if (form_.closeRequested())
        return mrCancel;
    return Dialogs::current().messageDlg("コピー先に同名のファイルが存在します。\n"
                                         "上書きした場合は、コピー先の同名ファイルは消去されます。\n"
                                         "上書きしますか？",
                                         DialogType::Warning, mbYes | mbNo | mbAbort | mbNoToAll | mbYesToAll);
}

// Shows a message unless the window is closing, when a box would hold up the close.
void CopyRun::tell(const std::string& text)
{
    if (!form_.closeRequested())
        Dialogs::current().showMessage(text);
}

}  // namespace vellicot
