#pragma once

#include <QComboBox>

#include <string>
#include <vector>

namespace vellicot {

class FileListBox;

// Offers file types from a filter text of "description|mask" pairs separated by
// bars; choosing one sets the linked file list's mask.
class FilterComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit FilterComboBox(QWidget* parent = nullptr);

    void setFilter(const QString& filter);
    void setFileList(FileListBox* fileList) { fileList_ = fileList; }
    const std::string& Mask() const;
    // Chooses an entry as the user does, the first for an index it does not have.
    void choose(int index);

private:
    std::vector<std::string> masks_;
    FileListBox* fileList_ = nullptr;
};

}  // namespace vellicot
