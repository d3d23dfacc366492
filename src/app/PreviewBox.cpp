#include "PreviewBox.h"

#include "AsciiText.h"
#include "Dialogs.h"
#include "FolderCalls.h"
#include "JpegPicture.h"
#include "Orientation.h"
#include "PreviewPicture.h"
#include "Wording.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <new>
#include <stdexcept>

namespace vellicot {

PreviewBox::PreviewBox(const QImage& startPicture, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), startPicture_(startPicture), dialogs_(dialogs), calls_(new FolderCalls(this)),
      paletteScreen_(QGuiApplication::primaryScreen() && QGuiApplication::primaryScreen()->depth() <= 8)
{
}

PreviewBox::~PreviewBox() = default;

namespace {

// A kind's name as the neutral picture shows it: its extension, in capitals.
std::string kindName(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : foldedAscii(std::string_view(path).substr(dot + 1));
}

}  // namespace

void PreviewBox::loadFile(const std::string& path)
{
    // The box's device pixels, which a HEIF file's thumbnail or a video's frame is to cover.
    const int boxWidth = qRound(width() * devicePixelRatioF());
    const int boxHeight = qRound(height() * devicePixelRatioF());
    calls_->run<PreviewPicture>(
        path, [path, boxWidth, boxHeight] { return previewOf(path, boxWidth, boxHeight); },
        [this, path](PreviewPicture& loaded) {
            if (!loaded.failure.empty())
                throw std::runtime_error(loaded.failure);
            picture_ = std::move(loaded.jpeg);
            decoded_ = std::move(loaded.decoded);
            quiet_ = loaded.quiet;
            kind_ = kindName(path);
            update();
        });
}

// The first paint after a load decodes; a failure is reported once, after the
// paint, and the box shows what the decode reached.
QImage PreviewBox::scaledPicture()
{
    if (decoded_)
        return sampled(*decoded_, 1);
    if (!picture_->decoded()) {
        std::string failure;
        try {
            picture_->decode(paletteScreen_);
        } catch (const std::bad_alloc&) {
            failure = translate("PixelStore", "メモリが不足しています");
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (!failure.empty() && quiet_) {
            picture_.reset();
            return {};
        }
        if (!failure.empty())
            QMetaObject::invokeMethod(
                this, [this, failure] { dialogs_.showError(failure); }, Qt::QueuedConnection);
    }
    return sampled(picture_->store(), picture_->orientation());
}

QImage PreviewBox::sampled(const PixelStore& store, int orientation) const
{
    if (store.width() == 0 || store.height() == 0)
        return {};
    // Sampled upright: the box's pixels are those of the picture turned as it says.
    const int uprightWidth = swapsSides(orientation) ? store.height() : store.width();
    const int uprightHeight = swapsSides(orientation) ? store.width() : store.height();
    // Sampled to the box's device pixels, so that a scaled screen gets a sharp picture
    // (at a scale of 1 they are its logical pixels).
    const qreal ratio = devicePixelRatioF();
    QImage scaled(qRound(width() * ratio), qRound(height() * ratio), QImage::Format_RGB32);
    scaled.setDevicePixelRatio(ratio);
    for (int y = 0; y < scaled.height(); ++y) {
        const int uprightY = static_cast<int>(static_cast<long>(y) * uprightHeight / scaled.height());
        auto* target = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        for (int x = 0; x < scaled.width(); ++x) {
            const int uprightX = static_cast<int>(static_cast<long>(x) * uprightWidth / scaled.width());
            const StoredPixel at = storedPixel(orientation, uprightX, uprightY, store.width(), store.height());
            const std::uint8_t* source = store.row(at.y) + static_cast<size_t>(store.bytesPerPixel()) * at.x;
            target[x] = store.bytesPerPixel() == 1 ? 0xFF000000u | store.palette[source[0]]
                                                   : qRgb(source[0], source[1], source[2]);
        }
    }
    return scaled;
}

void PreviewBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (quiet_ && !picture_ && !decoded_) {
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(kind_));
        return;
    }
    if (!picture_ && !decoded_) {
        painter.drawImage(rect(), startPicture_);
        return;
    }
    const QImage scaled = scaledPicture();
    if (!scaled.isNull())
        painter.drawImage(0, 0, scaled);
    else if (!picture_)
        update();  // a preview that failed: the neutral picture
}

}  // namespace vellicot
