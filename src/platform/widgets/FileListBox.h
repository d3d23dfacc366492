#pragma once

#include <QListWidget>

#include <functional>
#include <string>
#include <vector>

namespace vellicot {

class FolderCalls;

// The files of one folder that match a mask, sorted without regard to case.
// Each click of the left button toggles the clicked item's selection and makes it
// the focus item, as Space does for the focus item; nothing else selects.
// Rows can be dimmed (drawn in the disabled text colour) and have hints of their own.
class FileListBox : public QListWidget {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    const std::string& Directory() const { return directory_; }
    // Lists another folder, making it the current directory; nothing happens when
    // the folder is the one already listed. Throws InOutError. Returns whether it
    // is listed: a folder whose volume does not answer in time is listed when its
    // answer comes.
    bool setDirectory(const std::string& folder);

    const std::string& Mask() const { return mask_; }
    void setMask(const std::string& mask);

    // Makes the folder the current directory and reads its names again; on an
    // error the old entries stay. Throws InOutError.
    void Update();
    // Its calls on the file system, which say when a volume does not answer.
    FolderCalls& folderCalls() const { return *calls_; }

    // The full path of the focus item when it is selected, else empty.
    std::string FileName() const;
    // The stored name of an item, as bytes.
    std::string itemName(int index) const;
    // The names of all rows, in order.
    const std::vector<std::string>& names() const { return names_; }
    bool Selected(int index) const;
    int GetSelCount() const;

    // The hint shown over a row; where it is empty, the list's own.
    void setRowHint(std::function<QString(int row)> hint) { rowHint_ = std::move(hint); }
    bool isDimmed(int row) const;
    // Dims exactly the rows set.
    void setDimmed(std::vector<bool> rows);
    // Selects (or deselects) the rows set, in one step; the others stay as they are.
    void selectRows(const std::vector<bool>& rows, bool selected);

signals:
    // A click or a key that moved or toggled the focus item.
    void clicked();
    // The rows were read again; none is dimmed.
    void filled();

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Lists folder with the mask, asked on a thread of its own.
    bool list(const std::string& folder);

    FolderCalls* calls_;
    std::string directory_;
    std::string mask_ = "*.jpg";
    std::function<QString(int row)> rowHint_;
    std::vector<std::string> names_;
    std::vector<bool> dimmed_;
};

}  // namespace vellicot
