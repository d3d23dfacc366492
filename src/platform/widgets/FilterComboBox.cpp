/*
 * Turns a filter text into the box's entries and a parallel list of masks, where entry i has
 * masks_[i], and hands the chosen mask to the linked file list. Filling the box leaves the file
 * list's mask alone.
 */
#include "FilterComboBox.h"

#include "Application.h"
#include "FileListBox.h"

#include <QStringList>

namespace vellicot {

FilterComboBox::FilterComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] {
        if (fileList_)
            Application::guard([this] { fileList_->setMask(Mask()); });
    });
}

void FilterComboBox::choose(int index)
{
    // setCurrentIndex does not emit activated, so the mask is passed on here.
    setCurrentIndex(index >= 0 && index < count() ? index : 0);
    if (fileList_)
        fileList_->setMask(Mask());
}

void FilterComboBox::setFilter(const QString& filter)
{
    clear();
    masks_.clear();
    const QStringList parts = filter.split(u'|');
    // "A|*.a|B|*.b" gives entries at i = 0 and 2; a last description without a mask is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        addItem(parts[i]);
        masks_.push_back(parts[i + 1].toStdString());
    }
    setCurrentIndex(0);
}

const std::string& FilterComboBox::Mask() const
{
    static const std::string everything = "*.*";
    const int index = currentIndex();
    return index >= 0 ? masks_[static_cast<size_t>(index)] : everything;
}

}  // namespace vellicot
