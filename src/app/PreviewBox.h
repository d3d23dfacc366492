#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

namespace vellicot {

class Dialogs;
class FolderCalls;
class JpegPicture;
class PixelStore;

// The preview: the start picture until a photo or video loads, then its picture
// (see previewOf): a JPEG decoded at its first paint, or one decoded as it loaded,
// drawn upright over the whole box by nearest neighbour, its aspect ratio not kept.
// A file of another kind than JPEG that gives no picture shows a neutral one with
// its kind's name.
class PreviewBox : public QWidget {
    Q_OBJECT

public:
    // A decode error at a paint is shown in dialogs' error box.
    PreviewBox(const QImage& startPicture, Dialogs& dialogs, QWidget* parent = nullptr);
    ~PreviewBox() override;

    // Loads a file of a kind the preview shows (see hasPreview) in place of the
    // picture shown. When a JPEG file fails, the picture shown stays and the error
    // is thrown; another kind's failure is only shown, by the neutral picture. The
    // file is read on a thread of its own: one on a card that does not answer in
    // time shows when it comes, unless another was asked for meanwhile.
    void loadFile(const std::string& path);

    const JpegPicture* picture() const { return picture_.get(); }
    // The kind's name the neutral picture shows, empty when it shows none.
    std::string neutralKind() const { return quiet_ && !picture_ && !decoded_ ? kind_ : std::string(); }
    // The picture of a kind decoded when it loads (HEIF, PNG, TIFF, a video's
    // frame), upright; none for others.
    const PixelStore* decodedPicture() const { return decoded_.get(); }
    // Its calls on the card, which say when a volume does not answer.
    FolderCalls& folderCalls() const { return *calls_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage scaledPicture();
    // A picture sampled upright to the box's device pixels.
    QImage sampled(const PixelStore& store, int orientation) const;

    QImage startPicture_;
    Dialogs& dialogs_;
    std::shared_ptr<JpegPicture> picture_;
    // A picture decoded as it loaded, upright.
    std::shared_ptr<PixelStore> decoded_;
    // Whether the picture shown is of a kind other than JPEG, whose failures are not boxed.
    bool quiet_ = false;
    std::string kind_;
    FolderCalls* calls_;
    bool paletteScreen_;
};

}  // namespace vellicot
