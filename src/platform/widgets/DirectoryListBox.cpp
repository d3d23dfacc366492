/*
 * Shows the way from a root down to one folder with its sub-folders beneath, and moves through
 * folders on request. A move or a re-read has two halves: work handed to FolderCalls, which reads
 * the file system and gives back a plain result, and a completion that changes the widget. Once
 * the rows are rebuilt, notifyChange() passes the folder on to the linked file list and drive box
 * and then emits the signal. The rows are derived from directory_ and volume_, so both must be up
 * to date before buildRows() runs.
 */
#include "DirectoryListBox.h"

#include "Application.h"
#include "DirectoryListing.h"
#include "DriveComboBox.h"
#include "DriveFolders.h"
#include "DrivePictures.h"
#include "FileListBox.h"
#include "FolderCalls.h"
#include "GvfsDevices.h"
#include "InOutError.h"
#include "Paths.h"
#include "SharpPicture.h"
#include "Volumes.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <cerrno>
#include <optional>

namespace vellicot {
namespace {

// Paths are kept in the items as raw bytes, not as QString, so that a name which is not valid
// UTF-8 still leads back to its folder.
constexpr int pathRole = Qt::UserRole;
constexpr int levelRole = Qt::UserRole + 1;
constexpr int dimmedRole = Qt::UserRole + 2;
constexpr int hintRole = Qt::UserRole + 3;
constexpr int indentPerLevel = 7;
constexpr int rowHeight = 16;

// Moving the left edge before the base class paints shifts icon and text together: a row at level
// 3 starts 21 pixels in.
class IndentedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + indentPerLevel * index.data(levelRole).toInt());
        // A dimmed folder is drawn as copied files are.
        if (index.data(dimmedRole).toBool())
            indented.palette.setColor(QPalette::Text, option.palette.color(QPalette::Disabled, QPalette::Text));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
    }
};

}  // namespace

// What entering a folder finds, learnt on a thread of its own.
struct DirectoryListBox::FolderLook {
    std::string entered;
    VolumeId volume;
    std::vector<std::string> subfolders;
    // Set when the folder could not be entered; the volume and the sub-folders are then left
    // empty. Carrying the error as a value lets enter() decide whether to throw it.
    std::optional<InOutError> error;
};

// A tree starts at the current directory; none when it is gone.
DirectoryListBox::DirectoryListBox(QWidget* parent)
    : QListWidget(parent),
      directory_(isExistingFolder(currentDirectory()) ? currentDirectory() : std::string()),
      volume_(volumeOf(directory_)),
      calls_(new FolderCalls(this))
{
    setItemDelegate(new IndentedRowDelegate(this));
    setIconSize(QSize(14, 14));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { openLater(item); });
    // The first listing is made directly, not through calls_, so the rows are there when the
    // constructor returns. Nothing is notified, as no control is linked yet.
    buildRows(listSubfolders(directory_));
}

// The folder opens after the view has finished with the click or key, since opening
// rebuilds the rows; the row's path is read now, while its item exists.
void DirectoryListBox::openLater(const QListWidgetItem* item)
{
    const std::string path = item->data(pathRole).toByteArray().toStdString();
    // The path is captured by value because the item may be deleted before the queued call runs.
    // With this as the context, the call is dropped if the box is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, path] { Application::guard([this, &path] { setDirectory(path); }); }, Qt::QueuedConnection);
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event)
{
    // Space with a modifier, or with no current row, is left to the base class.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentItem()) {
        openLater(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryListBox::setFileList(FileListBox* fileList)
{
    fileList_ = fileList;
    // A newly linked list is brought to the tree's folder at once instead of waiting for the next
    // move. Passing null unlinks it.
    if (fileList_)
        fileList_->setDirectory(directory_);
}

bool DirectoryListBox::setDirectory(const std::string& path, bool quietlyIfGone)
{
    // Read here and captured by value, so that a relative path is resolved against the directory
    // current at the time of the call, even if that changes while the work runs.
    const std::string from = currentDirectory();
    return calls_->run<FolderLook>(
        absolutePath(from, path),
        [from, path] {
            FolderLook look;
            try {
                look.entered = enteredFolder(from, path);
            } catch (const InOutError& error) {
                look.error = error;
                return look;
            }
            look.volume = volumeOf(look.entered);
            look.subfolders = listSubfolders(look.entered);
            return look;
        },
        [this, quietlyIfGone](FolderLook& look) { enter(look, quietlyIfGone); });
}

// The completion of setDirectory(). When it throws or returns for an error, nothing has been
// altered: the current directory, the rows and the linked controls stay as they were.
void DirectoryListBox::enter(FolderLook& look, bool quietlyIfGone)
{
    if (look.error) {
        const int why = look.error->errorNumber();
        if (quietlyIfGone && (why == ENOENT || why == ENOTDIR))
            return;
        throw *look.error;
    }
    setCurrentDirectory(look.entered);
    // Opening a folder takes its volume anew, even the folder already shown.
    volume_ = look.volume;
    // The same folder keeps its rows and their marks, and nobody is notified. Use Update() to have
    // it listed again.
    if (look.entered == directory_)
        return;
    directory_ = look.entered;
    buildRows(look.subfolders);
    notifyChange();
}

void DirectoryListBox::Update()
{
    const std::string folder = directory_;
    calls_->run<std::vector<std::string>>(
        folder, [folder] { return listSubfolders(folder); },
        [this, folder](std::vector<std::string>& subfolders) {
            // The tree may have moved on while the listing was under way; these sub-folders would
            // then be shown beneath the wrong folder, so they are dropped.
            if (folder != directory_)
                return;
            buildRows(subfolders);
            notifyChange();
        });
}

std::string DirectoryListBox::rowPath(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(pathRole).toByteArray().toStdString() : std::string();
}

// Goes by the rows, not by the marks: a path that has no row is ignored, and a row missing from
// the map keeps the mark it had.
void DirectoryListBox::markRows(const std::map<std::string, RowMark>& marks)
{
    for (int row = 0; row < count(); ++row) {
        const auto mark = marks.find(rowPath(row));
        if (mark == marks.end())
            continue;
        item(row)->setData(dimmedRole, mark->second.dimmed);
        item(row)->setData(hintRole, mark->second.hint);
    }
}

bool DirectoryListBox::isDimmed(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry && entry->data(dimmedRole).toBool();
}

QString DirectoryListBox::rowHint(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(hintRole).toString() : QString();
}

bool DirectoryListBox::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Away from the rows the index is invalid and its row is -1, for which rowHint() gives an
        // empty string, so the base class gets the event.
        const int row = indexAt(help->pos()).row();
        const QString hint = rowHint(row);
        if (!hint.isEmpty()) {
            QToolTip::showText(help->globalPos(), hint, viewport(), visualRect(model()->index(row, 0)));
            return true;
        }
    }
    return QListWidget::viewportEvent(event);
}

void DirectoryListBox::notifyChange()
{
    // Without a mount point from the volume, the drive is looked up in the mount table by the
    // folder's path.
    const std::string root =
        volume_.mountPoint.empty() ? driveRootOf(directory_, mountedVolumes()) : volume_.mountPoint;
    // Noted before the others are told, so that choosing this drive later leads back to this
    // folder.
    DriveFolders::remember(root, directory_);
    if (fileList_)
        fileList_->setDirectory(directory_);
    if (driveCombo_)
        driveCombo_->followDirectory(root);
    emit directoryChanged();
}

// Gives a root only if the volume is a gvfs one, its mount point is longer than "/", the folder
// lies within it, and the last part of the mount point is recognised as a device. For a mount at
// /a/b/c the part tested is "c".
std::string DirectoryListBox::deviceRoot() const
{
    const std::string& root = volume_.mountPoint;
    const bool device = volume_.fileSystem == gvfsFileSystem && root.size() > 1 && isSameOrInside(root, directory_) &&
                        gvfsDeviceOf(root.substr(root.rfind('/') + 1));
    return device ? root : std::string();
}

void DirectoryListBox::buildRows(const std::vector<std::string>& subfolders)
{
    // Deletes the items, so no pointer to a row may be kept across this call.
    clear();
    const QIcon open = sharpPicture(QStringLiteral(":/widgets/folder-open.png"));
    const QIcon closed = sharpPicture(QStringLiteral(":/widgets/folder.png"));
    auto addRow = [this](const QIcon& icon, const std::string& text, const std::string& path, int level) {
        // Giving the list as parent appends the row and hands over its ownership; rows therefore
        // appear in the order of the addRow calls.
        auto* row = new QListWidgetItem(icon, QString::fromStdString(text), this);
        row->setData(pathRole, QByteArray::fromStdString(path));
        row->setData(levelRole, level);
        return row;
    };

    // A device the desktop mounted is a drive of its own: its tree starts at its
    // folder, not at the system's root.
    const std::string root = deviceRoot();
    if (root.empty()) {
        addRow(sharpPicture(QStringLiteral(":/widgets/drive.png")), "/", "/", 0);
    } else {
        const std::string folderName = root.substr(root.rfind('/') + 1);
        const Volume device{root, std::string(gvfsFileSystem), folderName, gvfsDeviceOf(folderName)->name, 0};
        // The drive box's name is preferred, so that box and tree call the device the same; the
        // volume's own name serves when no box is linked or the box does not list it.
        const std::string shown = driveCombo_ ? driveCombo_->nameOf(root) : std::string();
        addRow(drivePicture(device), shown.empty() ? device.name() : shown, root, 0);
    }
    int level = 0;
    // With an empty root and /home/ann/pics the start is 1, and the rows are /home at level 1,
    // /home/ann at 2 and /home/ann/pics at 3. With root /m/dev and /m/dev/DCIM the start is 7,
    // leaving just DCIM at level 1. For "/" the loop does not run.
    for (size_t start = root.size() + 1; start < directory_.size();) {
        size_t end = directory_.find('/', start);
        if (end == std::string::npos)
            end = directory_.size();
        addRow(open, directory_.substr(start, end - start), directory_.substr(0, end), ++level);
        start = end + 1;
    }
    // Must come before the sub-folders are added: at this point the last row is the open folder
    // itself.
    setCurrentRow(count() - 1);
    for (const std::string& name : subfolders)
        addRow(closed, name, joinPath(directory_, name), level + 1);
}

}  // namespace vellicot
