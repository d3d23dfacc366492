#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

namespace vellicot {

class Dialogs;
class FolderCalls;
class JpegPicture;

// The preview: the start picture until a JPEG file loads, then that picture,
// decoded at its first paint and drawn over the whole box by nearest neighbour,
// its aspect ratio not kept.
class PreviewBox : public QWidget {
    Q_OBJECT

public:
    // A decode error at a paint is shown in dialogs' error box.
    PreviewBox(const QImage& startPicture, Dialogs& dialogs, QWidget* parent = nullptr);
    ~PreviewBox() override;

    // Loads a JPEG file in place of the picture shown. On failure the picture
    // shown stays and the error is thrown. The file is read on a thread of its own:
    // one on a card that does not answer in time shows when it comes, unless
    // another was asked for meanwhile.
    void loadFile(const std::string& path);

    const JpegPicture* picture() const { return picture_.get(); }
    // Its calls on the card, which say when a volume does not answer.
    FolderCalls& folderCalls() const { return *calls_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage scaledPicture();

    QImage startPicture_;
    Dialogs& dialogs_;
    std::shared_ptr<JpegPicture> picture_;
    FolderCalls* calls_;
    bool paletteScreen_;
};

}  // namespace vellicot
