/*
 * Lists the files of one folder that match a mask, in low rows selected by single left clicks or
 * the keyboard. Every refill goes through list(): the folder is read in work handed to
 * FolderCalls, and the completion replaces the folder, names, marks and rows together. Row numbers
 * tie these together, row n showing names_[n] and taking its dimming from dimmed_[n]. The filled
 * signal says that the rows are new and their marks gone; clicked follows a click on a row or a
 * navigation key.
 */
#include "FileListBox.h"

#include "DirectoryListing.h"
#include "FolderCalls.h"
#include "InOutError.h"
#include "Paths.h"

#include <QApplication>
#include <QHelpEvent>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <optional>

namespace vellicot {
namespace {

constexpr int rowHeight = 12;

// Rows of the designed height, lower than the face's ascent and descent together:
// a name sits on a baseline that leaves room for its descenders, so that every
// character shows (the underscore of IMG_0001.JPG, the tail of a g).
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString text = item.text;
        // With the text taken out, the style draws only the rest of the row, such as the
        // highlight; the name is drawn by hand below.
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QFontMetrics metrics(item.font);
        const bool selected = (item.state & QStyle::State_Selected) != 0;
        // Null when the delegate paints for no widget or for one of another class; the row then
        // counts as not dimmed.
        const auto* list = qobject_cast<const FileListBox*>(widget);
        const bool dimmed = list && list->isDimmed(index.row());
        painter->save();
        painter->setFont(item.font);
        // The highlight wins over dimming: a selected dimmed row is written in the highlight's
        // text colour.
        painter->setPen(selected ? item.palette.color(QPalette::HighlightedText)
                                 : item.palette.color(dimmed ? QPalette::Disabled : QPalette::Active, QPalette::Text));
        // QRect's bottom() is the last row of pixels, so adding 1 gives the lower edge. For a row
        // at 24 that is 12 high, bottom() is 35 and the edge 36; a descent of 3 puts the baseline
        // at 33.
        painter->drawText(QPoint(item.rect.left() + textMargin, item.rect.bottom() + 1 - metrics.descent()), text);
        painter->restore();
    }

private:
    static constexpr int textMargin = 2;
};

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

}  // namespace

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent), calls_(new FolderCalls(this))
{
    // In this mode a click toggles one row and leaves the others as they are, with no modifier
    // held.
    setSelectionMode(QAbstractItemView::MultiSelection);
    setItemDelegate(new FixedHeightDelegate(this));
    setUniformItemSizes(true);
}

// The folder already shown is not read again; Update() does that.
bool FileListBox::setDirectory(const std::string& folder)
{
    return folder == directory_ || list(folder);
}

void FileListBox::setMask(const std::string& mask)
{
    if (mask == mask_)
        return;
    // Must be set before Update(), because list() copies the mask when it starts the work.
    mask_ = mask;
    Update();
}

void FileListBox::Update()
{
    list(directory_);
}

bool FileListBox::list(const std::string& folder)
{
    struct Listing {
        std::string entered;
        std::vector<std::string> names;
        std::optional<InOutError> error;
    };
    const std::string from = currentDirectory();
    // The work gets copies of the folder and the mask and touches no member, so the box can change
    // while it runs.
    return calls_->run<Listing>(
        absolutePath(from, folder),
        [from, folder, mask = mask_] {
            Listing listing;
            try {
                listing.entered = enteredFolder(from, folder);
                listing.names = listFiles(listing.entered, mask);
            } catch (const InOutError& error) {
                listing.error = error;
            }
            return listing;
        },
        [this](Listing& listing) {
            // Thrown before anything is replaced, so the box goes on showing the previous folder
            // and its rows.
            if (listing.error)
                throw *listing.error;
            setCurrentDirectory(listing.entered);
            directory_ = listing.entered;
            // The names are kept as bytes beside the rows, since a name that is not valid UTF-8
            // would not survive the trip through QString; itemName() and FileName() read them from
            // here.
            names_ = std::move(listing.names);
            // The marks go by row number and would otherwise fall on unrelated files of the new
            // listing.
            dimmed_.clear();
            clear();
            // Holds back painting until all the rows are in; it is on again before filled is
            // emitted.
            setUpdatesEnabled(false);
            for (const std::string& name : names_)
                addItem(new QListWidgetItem(QString::fromStdString(name)));
            setUpdatesEnabled(true);
            emit filled();
        });
}

// Rows beyond the end of the marks are not dimmed, so an empty vector means that none is.
bool FileListBox::isDimmed(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < dimmed_.size() && dimmed_[static_cast<size_t>(row)];
}

void FileListBox::setDimmed(std::vector<bool> rows)
{
    dimmed_ = std::move(rows);
    // The marks are not part of the model, so the view would not repaint for them unasked.
    viewport()->update();
}

// Gathers neighbouring rows into ranges and applies them in one call, which is far less work than
// a change for each row. With rows 1, 1, 0, 1 the ranges are 0 to 1 and 3 to 3. Rows not flagged
// keep their state, and flags beyond the last row are ignored.
void FileListBox::selectRows(const std::vector<bool>& rows, bool selected)
{
    QItemSelection selection;
    const int last = std::min(count(), static_cast<int>(rows.size()));
    for (int row = 0; row < last;) {
        if (!rows[static_cast<size_t>(row)]) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < last && rows[static_cast<size_t>(row)])
            ++row;
        selection.select(model()->index(first, 0), model()->index(row - 1, 0));
    }
    selectionModel()->select(selection, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

bool FileListBox::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && rowHint_) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int row = indexAt(help->pos()).row();
        // The hint function is not called with -1, the row of a point below the last item.
        const QString hint = row >= 0 ? rowHint_(row) : QString();
        if (!hint.isEmpty()) {
            QToolTip::showText(help->globalPos(), hint, viewport(), visualRect(model()->index(row, 0)));
            return true;
        }
    }
    return QListWidget::viewportEvent(event);
}

std::string FileListBox::FileName() const
{
    const QListWidgetItem* focus = currentItem();
    // The focus can rest on a row that is not selected, for instance one just toggled off; there
    // is no file name then.
    if (!focus || !focus->isSelected())
        return {};
    return joinPath(directory_, itemName(row(focus)));
}

// at() throws std::out_of_range for a row that does not exist, whereas Selected() requires an
// existing row.
std::string FileListBox::itemName(int index) const
{
    return names_.at(static_cast<size_t>(index));
}

bool FileListBox::Selected(int index) const
{
    return item(index)->isSelected();
}

int FileListBox::GetSelCount() const
{
    return static_cast<int>(selectedItems().size());
}

// Only the left button selects, one item a click: a right or middle click changes
// nothing, and a drag selects no rows it passes.
void FileListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The base class goes first, so that whoever hears clicked finds the selection already
    // changed. A click on the empty space below the rows is not reported.
    QListWidget::mousePressEvent(event);
    if (itemAt(event->position().toPoint()))
        emit clicked();
}

void FileListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

// Space toggles the focus item and the arrows move it; nothing selects all.
void FileListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
    // Reported for the key itself, even if the focus could not move, as with Up on the first row.
    if (isNavigationKey(event->key()))
        emit clicked();
}

}  // namespace vellicot
