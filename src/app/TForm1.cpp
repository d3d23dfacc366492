#include "TForm1.h"

#include "AccessibleRoles.h"
#include "Announcer.h"
#include "Application.h"
#include "AutoSizeLabel.h"
#include "BackupRow.h"
#include "AwayDisks.h"
#include "CardFolder.h"
#include "CardNews.h"
#include "CentreOnScreen.h"
#include "ClickableImage.h"
#include "Clock.h"
#include "CopyRun.h"
#include "CurrentLocale.h"
#include "DestinationReadiness.h"
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "DriveReadiness.h"
#include "FileListBox.h"
#include "FilterComboBox.h"
#include "FolderCalls.h"
#include "FolderNaming.h"
#include "FreeSpace.h"
#include "IniFile.h"
#include "InOutError.h"
#include "NamedFiles.h"
#include "Paths.h"
#include "PhotoKinds.h"
#include "PhotoPairs.h"
#include "PreviewBox.h"
#include "PreviewPicture.h"
#include "ProvenErase.h"
#include "PushButton.h"
#include "SavedSettings.h"
#include "SettingText.h"
#include "SettingsLocation.h"
#include "SharpPicture.h"
#include "SlowCall.h"
#include "StatusLine.h"
#include "Volumes.h"
#include "WindowFont.h"
#include "Wording.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QTextDocument>
#include <QToolTip>

#include <cerrno>
#include <fcntl.h>
#include <utility>

// The pictures are compiled into this library; a static library needs them
// registered by hand.
static void registerPictures()
{
    Q_INIT_RESOURCE(resources);
}

namespace vellicot {
namespace {

// The drive root of a path, asked on a thread of its own: a stalled device would
// hold the window. One that has not answered in time is the volume the path names.
std::string driveRootInTime(const std::string& path)
{
    const std::string from = currentDirectory();
    SlowCall<std::string> asked([absolute = absolutePath(from, path)] { return driveRootOfPath(absolute); });
    const std::optional<std::string> root =
        asked.waitFor(answerDeadline, Application::letEventsMeanwhile);
    return root ? *root : rootNamedBy(from, path);
}

constexpr int clientWidth = 529;
// With a row for the backups below the progress bar.
constexpr int clientHeight = 285;
constexpr int freeSpaceLabelWidth = 180;

template <typename Control>
Control* place(Control* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

AutoSizeLabel* heading(QWidget* parent, const QString& text)
{
    auto* label = new AutoSizeLabel(text, parent);
    label->setFont(headingFont(parent->font()));
    return label;
}

// At the scale of the screen the window opens on.
template <typename Label = QLabel>
Label* picture(QWidget* parent, const char* resource)
{
    auto* label = new Label(parent);
    const QIcon drawn = sharpPicture(QString::fromUtf8(resource));
    label->setPixmap(drawn.pixmap(drawn.availableSizes().first(), label->devicePixelRatioF()));
    return label;
}

QFrame* bevel(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    return frame;
}

bool isPlainKey(const QKeyEvent* key)
{
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Alt with a letter or digit: a button's accelerator, which the button takes before
// any control sees the key, or nothing at all.
bool isAltLetter(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers held = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return held == Qt::AltModifier && ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) ||
                                       (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9));
}

}  // namespace

TForm1::TForm1(const Services& services, const DesktopServices& desktop, AppFolders folders,
               std::string cardFolder, QWidget* parent)
    : QWidget(parent), services_(services), desktop_(desktop), folders_(std::move(folders)),
      lookUp_([this](const EarlierCopies& copies, int tag) {
          Application::guard([&] { earlierCopiesFound(copies, static_cast<LookUpFor>(tag)); });
      }),
      cardLookUp_([this](const CardNews& news, int) { Application::guard([&] { cardNewsFound(news); }); }),
      cardFolder_(std::move(cardFolder))
{
    // Before the accessibility bus first asks of the window.
    giveAccessibleRole(staticMetaObject.className(), QAccessible::Window);
    // Every control asks for the volumes while the window is built: one reading serves.
    const MountTableSnapshot oneReading;
    setWindowTitle(QString::fromUtf8(Application::title));
    setFont(windowFont());
    setFixedSize(clientWidth, clientHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);

    registerPictures();
    createControls();
    nameControls();
    linkControls();
    Application::guard([this] { FormCreate(); });
}

void TForm1::createControls()
{
    Label1 = place(heading(this, QCoreApplication::translate("TForm1", "メモリカードフォルダ")), 72, 16, 135, 15);
    // The free-space figure changes before every copied file: a label as wide as
    // its frame holds any figure without measuring the text again each time.
    Label2 = place(new QLabel(QCoreApplication::translate("TForm1", "ディスク空き："), this), 348, 206, freeSpaceLabelWidth, 12);
    Label3 = place(heading(this, QCoreApplication::translate("TForm1", "コピー先フォルダ")), 392, 16, 115, 15);
    Label4 = place(new AutoSizeLabel(QCoreApplication::translate("TForm1", "フォルダ書式："), this), 344, 226, 73, 12);
    Label5 = place(new AutoSizeLabel(QStringLiteral("Label5"), this), 2, 227, 33, 12);
    Image1 = place(picture(this, ":/images/card.png"), 26, 5, 33, 33);
    Bevel1 = place(bevel(this), 345, 203, 184, 17);
    Image2 = place(picture(this, ":/images/disk.png"), 344, 8, 33, 33);
    Image3 = place(picture<ClickableImage>(this, ":/images/refresh.bmp"), 120, 40, 16, 16);
    Image3->setToolTip(QCoreApplication::translate("TForm1", "リスト更新"));
    Image4 = place(new PreviewBox(ownPicture(QStringLiteral(":/images/start.bmp")), services_.dialogs, this), 259, 45, 75, 60);
    Image4->setToolTip(QCoreApplication::translate("TForm1", "画像プレビュー"));
    Bevel2 = place(bevel(this), 254, 40, 86, 70);
    Bevel1->lower();
    Bevel2->lower();

    DriveComboBox1 = place(new DriveComboBox(this), 344, 40, 185, 18);
    DirectoryListBox1 = place(new DirectoryListBox(this), 344, 56, 185, 145);
    DriveComboBox2 = place(new DriveComboBox(this), 0, 40, 121, 18);
    Button1 = place(new PushButton(QCoreApplication::translate("TForm1", ">> コピー(&C)"), this), 256, 144, 81, 25);
    Button1->setDefault(true);
    Button2 = place(new PushButton(QCoreApplication::translate("TForm1", "終了(&Q)"), this), 256, 176, 81, 25);
    for (QPushButton* button : {Button1, Button2})
        button->setAutoDefault(true);
    DirectoryListBox2 = place(new DirectoryListBox(this), 0, 56, 137, 145);
    FileListBox1 = place(new FileListBox(this), 136, 40, 113, 161);
    FileListBox1->setToolTip(QCoreApplication::translate("TForm1", "部分コピー時に選択（複数選択可）"));
    FilterComboBox1 = place(new FilterComboBox(this), 0, 202, 137, 20);
    FilterComboBox1->setFilter(QCoreApplication::translate("TForm1", "JPEGファイル(*.jpg)") + QStringLiteral("|*.jpg|") +
                               QCoreApplication::translate("TForm1", "すべてのファイル (*.*)") + QStringLiteral("|*.*|") +
                               QCoreApplication::translate("TForm1", "写真と動画") + QLatin1Char('|') +
                               QString::fromStdString(photoAndVideoMask()));
    ProgressBar1 = place(new QProgressBar(this), 0, 243, 529, 16);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    CheckBox1 = place(new QCheckBox(QCoreApplication::translate("TForm1", "全てコピーする"), this), 144, 205, 97, 17);
    CheckBox1->setChecked(true);
    CheckBox2 = place(new QCheckBox(QCoreApplication::translate("TForm1", "Preview"), this), 264, 112, 65, 17);
    CheckBox2->setChecked(true);
    CheckBox3 = place(new QCheckBox(QCoreApplication::translate("TForm1", "撮影日ごと"), this), 256, 205, 85, 17);
    CheckBox3->setToolTip(QCoreApplication::translate("TForm1", "撮影した日ごとのフォルダに分けてコピーします。\n"
                                                                "フォルダ名は、その日の最初の写真の撮影日時からフォルダ書式で付けます。"));

    Button4 = place(new PushButton(QCoreApplication::translate("TForm1", "カードを消去(&E)..."), this), 2, 261, 104, 21);
    Button4->setAutoDefault(true);
    Button4->setToolTip(
        QCoreApplication::translate("TForm1", "検証済みのコピーがある写真を、コピーを読み直して確かめてからカードから消去します"));
    Button5 = place(new PushButton(QCoreApplication::translate("TForm1", "取り出す(&J)"), this), 256, 12, 81, 23);
    Button5->setAutoDefault(true);
    Button5->setToolTip(QCoreApplication::translate("TForm1", "カードをシステムから外して、抜いても大丈夫な状態にします"));
    // A line edit lays its text out as it is made, which waits for the fonts.
    Edit1 = place(new QLineEdit(QStringLiteral("yyyymmdd-hhnnss"), this), 416, 221, 112, 20);
    // A label that fits its text shows all of its design text, in whatever face.
    // Measured once the controls that need no text measured are made: the fonts
    // may still be being found.
    for (QLabel* label : std::initializer_list<QLabel*>{Label1, Label3, Label4, Label5})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    backupRow_ = new BackupRow(this, services_.dialogs, services_.drives, services_.files,
                               {[this] { return DirectoryListBox1->Directory(); },
                                [this] { return DirectoryListBox2->volume(); }, folders_.homeFolder});
    CheckBox4 = backupRow_->box();
    Button3 = backupRow_->chooser();
    Label6 = backupRow_->line();

    QWidget* tabOrder[] = {DriveComboBox1,    DirectoryListBox1, DriveComboBox2,  Button1,
                           Button2,           CheckBox3,         Edit1,           CheckBox4,
                           Button3,           DirectoryListBox2, FileListBox1,    FilterComboBox1,
                           Button4,           Button5,           ProgressBar1,    CheckBox1,
                           CheckBox2};
    for (size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    for (QWidget* control : tabOrder)
        control->installEventFilter(this);
    installEventFilter(this);
}

// What a screen reader says of each control: the texts beside them say it only to
// the eye, and a list would be read by its current item alone.
void TForm1::nameControls()
{
    const std::pair<QWidget*, const char*> names[] = {
        {DirectoryListBox2, QT_TRANSLATE_NOOP("TForm1", "カードのフォルダ")},
        {FileListBox1, QT_TRANSLATE_NOOP("TForm1", "ファイル一覧")},
        {DirectoryListBox1, QT_TRANSLATE_NOOP("TForm1", "コピー先のフォルダ")},
        {Edit1, QT_TRANSLATE_NOOP("TForm1", "フォルダ書式")},
        {ProgressBar1, QT_TRANSLATE_NOOP("TForm1", "コピーの進み具合")},
        {Image1, QT_TRANSLATE_NOOP("TForm1", "メモリカード")},
        {Image2, QT_TRANSLATE_NOOP("TForm1", "コピー先ディスク")},
        {Image3, QT_TRANSLATE_NOOP("TForm1", "リスト更新")},
        {Image4, QT_TRANSLATE_NOOP("TForm1", "画像プレビュー")},
        {CheckBox2, QT_TRANSLATE_NOOP("TForm1", "プレビュー")},
        {CheckBox3, QT_TRANSLATE_NOOP("TForm1", "撮影日ごとのフォルダに分ける")},
        {Button4, QT_TRANSLATE_NOOP("TForm1", "カードから消去")},
        {Button5, QT_TRANSLATE_NOOP("TForm1", "カードを取り出す")},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(QCoreApplication::translate("TForm1", name));
    Label4->setBuddy(Edit1);
    // A drop-down box's name is its current item, which screen readers follow as
    // it changes: what it is comes from a label, one no eye needs.
    const std::pair<QComboBox*, const char*> labels[] = {
        {DriveComboBox2, QT_TRANSLATE_NOOP("TForm1", "カードのドライブ")},
        {FilterComboBox1, QT_TRANSLATE_NOOP("TForm1", "ファイルの種類")},
        {DriveComboBox1, QT_TRANSLATE_NOOP("TForm1", "コピー先のドライブ")},
    };
    for (const auto& [box, text] : labels) {
        auto* label = new QLabel(QCoreApplication::translate("TForm1", text), this);
        label->setBuddy(box);
        label->hide();
    }
    announcer_ = new Announcer(this);
}

void TForm1::linkControls()
{
    DriveComboBox1->setDeviceNames(&desktop_.deviceNames);
    DriveComboBox2->setDeviceNames(&desktop_.deviceNames);
    DriveComboBox1->setDirList(DirectoryListBox1);
    DriveComboBox2->setDirList(DirectoryListBox2);
    DirectoryListBox2->setFileList(FileListBox1);
    FilterComboBox1->setFileList(FileListBox1);
    for (const FolderCalls* calls :
         {&DirectoryListBox1->folderCalls(), &DirectoryListBox2->folderCalls(), &FileListBox1->folderCalls(),
          &Image4->folderCalls()}) {
        connect(calls, &FolderCalls::silent, this,
                [this, calls](const QString& root) { volumeSilent(calls, root.toStdString()); });
        connect(calls, &FolderCalls::answered, this, [this, calls] { volumeSilent(calls, {}); });
    }
    connect(Button1, &QPushButton::clicked, this, [this] { Application::guard([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Application::guard([this] { Button2Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { Application::guard([this] { Button4Click(); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { Application::guard([this] { Button5Click(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Application::guard([this] { Edit1Change(); }); });
    connect(DriveComboBox1, &DriveComboBox::changed, this,
            [this] { Application::guard([this] { DriveComboBox1Change(); }); });
    connect(FileListBox1, &FileListBox::clicked, this,
            [this] { Application::guard([this] { FileListBox1Click(); }); });
    // Connected after the lists are linked: the folder they open first is no one's choice.
    FileListBox1->setRowHint([this](int row) { return fileHint(row); });
    connect(FileListBox1, &FileListBox::filled, this, [this] { Application::guard([this] { FileListBox1Filled(); }); });
    // The user's own choice of the box is never undone.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] {
        uncheckedForNewOnes_ = false;
        userChoseMeanwhile_ = true;
    });
    connect(Image3, &ClickableImage::clicked, this, [this] { Application::guard([this] { Image3Click(); }); });
    // Which photos count as copied depends on where the backups go.
    connect(backupRow_, &BackupRow::changed, this, [this] {
        Application::guard([this] {
            lookUpEarlierCopies(LookUpFor::Listing);
            lookAtCard();
        });
    });
}

void TForm1::FormCreate()
{
    SettingsPath = settingsPathFor(folders_.executableFolder, folders_.configFolder);
    const IniFile settings(SettingsPath);
    // Never opened: a FIFO would hold the start for ever.
    if (settings.unusable())
        services_.dialogs.showMessage(
            filled(translate("TForm1", "%1 は設定ファイルとして読めません。\n既定の設定で始めます。"), {SettingsPath}));
    const SavedSettings saved = readSettings(settings);
    savedFolders_ = {saved.saveFolder, saved.loadFolder};
    savedPattern_ = saved.folderNameFormat;
    savedBackupFolder_ = saved.backupFolder;
    Edit1->setText(QString::fromStdString(settingText(saved.folderNameFormat)));
    CheckBox2->setChecked(saved.preview);
    CheckBox3->setChecked(saved.byShootingDay);
    DayStartHour = saved.dayStartHour;
    Verify = saved.verify;
    AscMhl = saved.ascMhl;
    AskToErase = saved.askToErase;
    EjectAfterRun = saved.ejectAfterRun;
    NewOnly = saved.newOnly;
    // Chosen before any folder is listed, so that each is listed once, with its mask.
    FilterComboBox1->choose(saved.filterIndex);
    savedPlace_ = QPoint(saved.left, saved.top);
    placeWindow(saved.left, saved.top);
    // Before any folder is listed: which photos count as copied depends on the backups.
    backupRow_->restore(settingText(saved.backupFolder), saved.backup);
    const int fillsBefore = fills_;
    const std::string saveFolder = settingText(saved.saveFolder);
    const std::string loadFolder = settingText(saved.loadFolder);
    // A source whose drive was not made ready (a card not in, a device that does
    // not answer) is not opened.
    const bool sourceReady =
        !cardFolder_.empty() || !saved.hasSavedSourceFolder() ||
        CheckDriveReady(services_.dialogs, services_.drives, driveRootInTime(loadFolder),
                        Application::letEventsMeanwhile);
    // A folder on a disk not connected now is no place to copy to, least of all the
    // empty folder it was mounted on.
    if (!saved.saveFolder.empty())
        awayDestination_ = awayDiskOfFolder(services_.files, saveFolder);
    // A first start (no folder saved) copies into the user's Pictures and reads the
    // first card found, else shows the home folder.
    const bool firstStart = saved.saveFolder == SavedSettings::defaultFolder && !saved.hasSavedSourceFolder() &&
                            !folders_.picturesFolder.empty();
    if (firstStart)
        services_.files.makeFolderAt(AT_FDCWD, folders_.picturesFolder, 0755);
    if (!awayDestination_)
        DirectoryListBox1->setDirectory(firstStart ? folders_.picturesFolder : saveFolder, true);
    if (firstStart && cardFolder_.empty()) {
        const std::string card = firstCard();
        if (card.empty())
            DirectoryListBox2->setDirectory(folders_.homeFolder, true);
        else
            cardFolder_ = card;
    }
    if (!cardFolder_.empty())
        openCardFolder(std::exchange(cardFolder_, {}));
    else if (sourceReady)
        DirectoryListBox2->setDirectory(loadFolder, true);
    // The saved folder was the one listed already: its files are looked up now.
    if (fills_ == fillsBefore)
        FileListBox1Filled();
    // A tree that never opened a folder (the one started in is gone) has none.
    if (DirectoryListBox1->Directory().empty())
        throw InOutError::fromErrno(ENOENT, {});
    setCurrentDirectory(DirectoryListBox1->Directory());
    ShowFreeSpace();
    if (awayDestination_)
        status_.set(StatusLine::Fact::DestinationAway, {destinationAwayText(*awayDestination_)});
    showStatusLine();
    ShowFormatExample();
    // Another folder chosen is the user's destination from then on.
    connect(DirectoryListBox1, &DirectoryListBox::directoryChanged, this, [this] {
        if (std::exchange(awayDestination_, std::nullopt)) {
            status_.clear(StatusLine::Fact::DestinationAway);
            showStatusLine();
        }
    });
}

void TForm1::placeWindow(int left, int top)
{
    // A first start, or a place no screen shows now: centred.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    if ((left == -1 && top == -1) || !placeIsSeen(QRect(QPoint(left, top), size()), screenAreas(), titleBar))
        centreOnScreen(*this);
    else
        move(left, top);
}

void TForm1::openCard(const std::string& folder)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // Any program on the bus may hand a folder over: one with a NUL byte, which the
    // system would read only up to it, is no folder.
    if (folder.find('\0') != std::string::npos) {
        std::string shown;
        for (const char c : folder)
            shown += c == '\0' ? std::string("%00") : std::string(1, c);
        services_.dialogs.showMessage(filled(translate("TForm1", "「%1」はフォルダではありません。"), {shown}));
        return;
    }
    if (CopyState != RunState::Idle)
        cardFolder_ = folder;
    else
        openCardFolder(folder);
}

void TForm1::openCardFolder(const std::string& folder)
{
    const std::string root = driveRootInTime(folder);
    if (!CheckDriveReady(services_.dialogs, services_.drives, root, Application::letEventsMeanwhile))
        return;
    // A camera or phone keeps its DCIM folders in storages of its own.
    const auto photoFolder = isGvfsDeviceFolder(root) ? devicePhotoFolder : cardPhotoFolder;
    DirectoryListBox2->folderCalls().run<std::string>(
        folder,
        [photoFolder, folder, mask = FileListBox1->Mask()] {
            const std::string photos = photoFolder(folder, mask);
            return isExistingFolder(photos) ? photos : std::string();
        },
        [this, folder](const std::string& photos) {
            if (photos.empty())
                return;
            // The newest photos show at once; once the card's other folders are known,
            // an older one that still holds new photos is opened instead. A camera
            // folder handed over opens as named.
            openedCard_ = NewOnly && photos != folder ? photos : std::string();
            const int fillsBefore = fills_;
            DirectoryListBox2->setDirectory(photos);
            if (fills_ == fillsBefore)
                FileListBox1Filled();
        });
}

void TForm1::volumeSilent(const QObject* control, const std::string& root)
{
    if (root.empty())
        silentVolumes_.erase(control);
    else
        silentVolumes_[control] = root;
    if (silentVolumes_.empty())
        status_.clear(StatusLine::Fact::VolumeSilent);
    else {
        // By the name its drive box gives it: a device's folder is a long name of the desktop's making.
        const std::string& silent = silentVolumes_.begin()->second;
        std::string name = DriveComboBox2->nameOf(silent);
        if (name.empty())
            name = DriveComboBox1->nameOf(silent);
        status_.set(StatusLine::Fact::VolumeSilent,
                    {filled(translate("TForm1", "%1 が応答しません。"), {name.empty() ? silent : name}),
                     translate("TForm1", "カメラやディスクが応答しません。")});
    }
    showStatusLine();
}

void TForm1::FormDestroy()
{
    SavedSettings current;
    // A tree that never opened a folder (the current folder was gone at start-up)
    // leaves the saved one as it was, and so does one still at the saved folder.
    const auto opened = [](const DirectoryListBox* tree, const std::string& saved) {
        return tree->Directory().empty() ? saved : settingBytes(saved, tree->Directory());
    };
    current.saveFolder = awayDestination_ ? savedFolders_.first : opened(DirectoryListBox1, savedFolders_.first);
    current.loadFolder = opened(DirectoryListBox2, savedFolders_.second);
    current.folderNameFormat = settingBytes(savedPattern_, Edit1->text().toStdString());
    current.preview = CheckBox2->isChecked();
    current.verify = Verify;
    current.newOnly = NewOnly;
    current.filterIndex = FilterComboBox1->currentIndex();
    current.byShootingDay = CheckBox3->isChecked();
    current.dayStartHour = DayStartHour;
    current.backupFolder = settingBytes(savedBackupFolder_, backupRow_->folder());
    current.backup = backupRow_->on();
    // Where the window's place is not known, the last known one is kept.
    const QPoint place = windowsArePlaced() ? pos() : savedPlace_;
    current.left = place.x();
    current.top = place.y();
    IniFile settings(SettingsPath);
    // The copies the record could not take during a run get a last try.
    if (!notRecorded_.empty() && services_.record.add(notRecorded_))
        notRecorded_.clear();
    writeSettings(settings, current);
}

void TForm1::Button1Click()
{
    if (CopyState != RunState::Idle) {
        CopyState = RunState::StopRequested;
        return;
    }
    // Not from a card on its way out.
    if (ejecting_)
        return;
    if (waitingToRun_) {
        stopBeforeRun_ = true;
        return;
    }
    // What is offered is known before the run reads the list: the folder a card
    // opens at, then the marks of its files. They are waited for as a run waits,
    // letting events through: the window paints and answers, and a second press
    // (or a close) stops before anything starts.
    waitingToRun_ = true;
    stopBeforeRun_ = false;
    while (((!openedCard_.empty() || atTopOfCard()) && cardLookUp_.pending()) || lookUp_.pending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waitingToRun_ = false;
    if (stopBeforeRun_ || closeRequested_) {
        if (closeRequested_)
            close();
        return;
    }
    if (awayDestination_) {
        const std::string saved = settingText(savedFolders_.first);
        // Never into the folder shown meanwhile: a disk that does not answer is not back.
        if (!WaitForDestinationDisk(services_.dialogs, services_.files, saved, *awayDestination_) ||
            !DirectoryListBox1->setDirectory(saved))
            return;
        ShowFreeSpace();
    }
    // Backups asked for and not possible now (the destination moved into their folder,
    // say): told, and nothing runs.
    const bool backupWanted = backupRow_->on();
    const std::optional<std::string> backup = backupRow_->folderForRun();
    if (backupWanted && !backup)
        return;
    CopyState = RunState::Copying;
    runSource_ = DirectoryListBox2->Directory();
    runOfAll_ = CheckBox1->isChecked();
    status_.clear(StatusLine::Fact::LeftBehind);
    status_.clear(StatusLine::Fact::Erase);
    status_.clear(StatusLine::Fact::Eject);
    const CopyRequest request{DirectoryListBox2->Directory(),
                              DirectoryListBox2->volume(),
                              DirectoryListBox1->Directory(),
                              DirectoryListBox1->volume(),
                              Edit1->text().toStdString(),
                              Verify,
                              CheckBox3->isChecked(),
                              DayStartHour,
                              AscMhl,
                              QSysInfo::machineHostName().toStdString(),
                              Application::version,
                              backup.value_or(std::string()),
                              backup ? backupRow_->volumeForRun() : VolumeId()};
    // At the card's root or DCIM, which list no photos, the press means the new
    // photos of every camera folder.
    NamedFiles wholeCard = newPhotosOfTheCard();
    pressCopied_ = false;
    CopySource& list = wholeCard.itemCount() > 0 ? static_cast<CopySource&>(wholeCard) : *this;
    try {
        CopyRun(services_, list, *this, CurrentLocale::values()).run(request);
    } catch (...) {
        CopyState = RunState::Idle;
        throw;
    }
    const bool completed = CopyState != RunState::StopRequested;
    CopyState = RunState::Idle;
    backupRow_->refresh();
    lookUpEarlierCopies(LookUpFor::RunEnd);
    // A card without a serial cannot be told from another: nothing of it is erased.
    const VolumeId& card = DirectoryListBox2->volume();
    if (AskToErase && pressCopied_ && !card.serial.empty())
        askToEraseFor_ = cardIdentity(card);
    ejectAfterTheLook_ = EjectAfterRun && pressCopied_ && completed;
    lookAtCard();
    if (closeRequested_)
        close();
    else if (!cardFolder_.empty())
        openCardFolder(std::exchange(cardFolder_, {}));
}

bool TForm1::atTopOfCard() const
{
    const std::string& shown = DirectoryListBox2->Directory();
    return NewOnly && !news_.dcim.empty() && (shown == news_.dcim || shown == DirectoryListBox2->volume().mountPoint);
}

NamedFiles TForm1::newPhotosOfTheCard() const
{
    const std::vector<std::string> listed = FileListBox1->names();
    if (!atTopOfCard() || std::any_of(listed.begin(), listed.end(), [](const std::string& name) {
            return isPhotoOrVideo(name);
        }))
        return NamedFiles({});
    const std::string& shown = DirectoryListBox2->Directory();
    std::vector<std::string> names;
    std::vector<std::optional<OneCopyOnly>> oneCopy;
    for (const FolderNews& folder : news_.folders) {
        if (!isSameOrInside(shown, folder.path) || folder.path.size() <= shown.size())
            continue;
        const std::string below = folder.path.substr(withTrailingSeparator(shown).size());
        for (const std::string& name : folder.freshNames)
            names.push_back(below + "/" + name);
        oneCopy.insert(oneCopy.end(), folder.freshOneCopy.begin(), folder.freshOneCopy.end());
    }
    return NamedFiles(std::move(names), std::move(oneCopy));
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A run goes on to its end, and a press waiting for the marks to its stop; the
    // window closes after it.
    if (CopyState != RunState::Idle || waitingToRun_) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::Button2Click()
{
    close();
}

void TForm1::DriveComboBox1Change()
{
    ShowFreeSpace();
}

void TForm1::ShowFreeSpace()
{
    // Asked on a thread of its own: a disk that does not answer (a share that hangs)
    // shows no figure.
    SlowCall<std::int64_t> asked(
        [&drives = services_.drives, volume = DirectoryListBox1->volume()] { return drives.diskFree(volume); });
    const std::optional<std::int64_t> bytes =
        asked.waitFor(answerDeadline, Application::letEventsMeanwhile);
    Label2->setText(QString::fromStdString(freeSpaceCaption(bytes ? *bytes : -1)));
}

void TForm1::Button4Click()
{
    if (CopyState != RunState::Idle || waitingToRun_)
        return;
    // The last look is of the folder shown once no other is on its way.
    const std::optional<CardCopies> whole = lookingAtCard() ? std::nullopt : news_.wholeCard;
    if (whole && whole->copied == 0) {
        services_.dialogs.showMessage(translate("TForm1", "このカードには、検証済みのコピーがある写真がありません。"));
        return;
    }
    eraseCard(whole ? std::optional<int>(whole->copied) : std::nullopt);
}

void TForm1::eraseCard(std::optional<int> copied)
{
    if (services_.dialogs.ask(eraseQuestion(copied), DialogType::Warning, eraseChoices(), mrNo) != mrYes)
        return;
    const std::string shown = DirectoryListBox2->Directory();
    const VolumeId card = DirectoryListBox2->volume();
    const bool backupOn = backupRow_->on();
    // While it goes, as during a run, no copy starts and the window closes after it.
    CopyState = RunState::Copying;
    status_.clear(StatusLine::Fact::Run);
    status_.set(StatusLine::Fact::Erase, {translate("TForm1", "コピーを確かめて、カードから消去しています…")}, shown);
    showStatusLine();
    std::future<EraseOutcome> erasing = std::async(std::launch::async, [&, services = services_] {
        return eraseProvenPhotos(services.files, services.drives, services.record, card, shown, backupOn);
    });
    while (erasing.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const EraseOutcome outcome = erasing.get();
    CopyState = RunState::Idle;
    leftByErase_ = outcome.left.empty() ? std::string() : cardIdentity(card);
    status_.set(StatusLine::Fact::Erase, eraseResultTexts(outcome), shown, eraseLeftDetail(outcome));
    status_.clear(StatusLine::Fact::CardCopied);
    showStatusLine();
    announcer_->announce(QString::fromStdString(status_.whole()));
    FileListBox1->Update();
    if (closeRequested_)
        close();
}

void TForm1::Button5Click()
{
    if (CopyState != RunState::Idle || waitingToRun_)
        return;
    ejectCard();
}

void TForm1::ejectCard()
{
    if (ejecting_)
        return;
    const std::string& mountPoint = DirectoryListBox2->volume().mountPoint;
    if (mountPoint.empty() || mountPoint == "/") {
        services_.dialogs.showMessage(translate("TForm1", "表示しているフォルダはカードにありません。"));
        return;
    }
    ejecting_ = true;
    const std::string shown = DirectoryListBox2->Directory();
    status_.set(StatusLine::Fact::Eject, {translate("TForm1", "カードを取り出しています…")}, shown);
    showStatusLine();
    desktop_.ejector.eject(mountPoint, [this, shown](const EjectOutcome& outcome) {
        Application::guard([&] {
            ejecting_ = false;
            const std::string told = ejectOutcomeText(outcome);
            status_.set(StatusLine::Fact::Eject, {told}, shown);
            showStatusLine();
            announcer_->announce(QString::fromStdString(told));
        });
    });
}

void TForm1::Image3Click()
{
    if (!CheckDriveReady(services_.dialogs, services_.drives, DriveComboBox2->Drive(), Application::letEventsMeanwhile))
        return;
    DirectoryListBox2->Update();
    FileListBox1->Update();
}

void TForm1::FileListBox1Click()
{
    uncheckedForNewOnes_ = false;
    userChoseMeanwhile_ = true;
    CheckBox1->setChecked(false);
    if (!CheckBox2->isChecked())
        return;
    const std::string fileName = FileListBox1->FileName();
    if (!hasPreview(fileName))
        return;
    Image4->loadFile(fileName);
}

void TForm1::FileListBox1Filled()
{
    ++fills_;
    // What the line said of another folder goes with it, and a run's result with
    // the list it was of.
    status_.showing(FileListBox1->Directory());
    status_.clear(StatusLine::Fact::Run);
    status_.clear(StatusLine::Fact::LeftBehind);
    // The last answer stays until the next comes: no row is dimmed meanwhile, so
    // none of it is read.
    lookUpEarlierCopies(LookUpFor::Listing);
    lookAtCard();
}

void TForm1::lookUpEarlierCopies(LookUpFor why)
{
    if (!NewOnly) {
        lookUp_.cancel();
        return;
    }
    userChoseMeanwhile_ = false;
    CopyRecord& record = services_.record;
    FileSystem& files = services_.files;
    lookUp_.request([&record, &files, folder = photoFolderOf(DirectoryListBox2->volume(), FileListBox1->Directory()),
                     names = FileListBox1->names(), notRecorded = notRecorded_, chosen = chosenDestinations()] {
        return findEarlierCopies(record, files, folder, names, notRecorded, MountRoots(), chosen);
    },
                    static_cast<int>(why));
}

void TForm1::lookAtCard()
{
    CopyRecord& record = services_.record;
    FileSystem& files = services_.files;
    cardLookUp_.request(
        [&record, &files, volume = DirectoryListBox2->volume(), shown = FileListBox1->Directory(),
         mask = FileListBox1->Mask(), askRecord = NewOnly, notRecorded = notRecorded_, chosen = chosenDestinations()] {
            return vellicot::lookAtCard(record, files, volume, shown, mask, askRecord, notRecorded, chosen);
        },
        0);
}

void TForm1::cardNewsFound(const CardNews& news)
{
    // That every photo has its copies is shown, never spoken over a run's result:
    // the question after the run tells it.
    status_.clear(StatusLine::Fact::CardCopied);
    const std::string notesBefore = status_.notes();
    news_ = news;
    markCameraFolders();
    const std::string opened = std::exchange(openedCard_, {});
    const FolderNews* oldest = news_.oldestWithNew();
    if (oldest && opened == DirectoryListBox2->Directory() && !userChoseMeanwhile_ && CopyState == RunState::Idle &&
        oldest->path < opened) {
        // The listing of that folder looks at the card again.
        DirectoryListBox2->setDirectory(oldest->path);
        return;
    }
    const std::string shown = DirectoryListBox2->Directory();
    status_.set(StatusLine::Fact::OtherFolders, elsewhereTexts(news_), shown);
    status_.set(StatusLine::Fact::HiddenKinds, hiddenTexts(news_), shown);
    const std::string notes = status_.notes();
    const bool leftUnproven = !leftByErase_.empty() && leftByErase_ == cardIdentity(DirectoryListBox2->volume());
    status_.set(StatusLine::Fact::CardCopied,
                leftUnproven ? std::vector<std::string>() : cardCopiedTexts(news_, backupRow_->on()), shown);
    showStatusLine();
    if (!notes.empty() && notes != notesBefore)
        announcer_->announce(QString::fromStdString(notes));
    const std::string askFor = std::exchange(askToEraseFor_, {});
    const bool ask = !askFor.empty() && askFor == cardIdentity(DirectoryListBox2->volume()) && !leftUnproven &&
                     news_.wholeCard && news_.wholeCard->allCopied();
    const bool eject = std::exchange(ejectAfterTheLook_, false);
    if (ask || eject)
        QTimer::singleShot(0, this, [this, ask, eject] { Application::guard([&] { afterTheRun(ask, eject); }); });
}

void TForm1::afterTheRun(bool askToErase, bool eject)
{
    // Once this answer is handled, when nothing else goes on meanwhile.
    if (CopyState != RunState::Idle || waitingToRun_ || closeRequested_)
        return;
    if (askToErase && news_.wholeCard)
        eraseCard(news_.wholeCard->copied);
    if (eject)
        ejectCard();
}

void TForm1::markCameraFolders()
{
    if (news_.dcim.empty() || DirectoryListBox2->Directory() != news_.dcim)
        return;
    std::map<std::string, DirectoryListBox::RowMark> marks;
    for (const FolderNews& folder : news_.folders)
        marks[folder.path] = {folder.fresh == 0, QString::fromStdString(folderHint(folder))};
    DirectoryListBox2->markRows(marks);
}

void TForm1::noteWhatTheRunLeft()
{
    const auto count = static_cast<size_t>(FileListBox1->count());
    int left = 0;
    for (size_t row = 0; !runOfAll_ && NewOnly && earlier_.copies.size() == count && row < count; ++row)
        left += !earlier_.copies[row] && !FileListBox1->Selected(static_cast<int>(row)) ? 1 : 0;
    status_.set(StatusLine::Fact::LeftBehind,
                left == 0 ? std::vector<std::string>()
                          : std::vector<std::string>{translate("TForm1", "このフォルダの新しい写真 %n個はコピーしていません",
                                                               nullptr, left),
                                                     translate("TForm1", "未コピー %n個", nullptr, left)},
                runSource_);
}

void TForm1::showStatusLine()
{
    Label5->setText(fitStatus(status_.forms()));
    Label5->setToolTip(QString::fromStdString(status_.hint()));
}

QString TForm1::fitStatus(const std::vector<std::string>& forms) const
{
    // The status line runs under the pattern's label, not over it.
    const int room = Label4->x() - Label5->x() - 4;
    const QFontMetrics metrics(Label5->font());
    for (const std::string& form : forms) {
        const QString text = QString::fromStdString(form);
        if (metrics.horizontalAdvance(text) <= room)
            return text;
    }
    return forms.empty() ? QString() : QString::fromStdString(forms.back());
}

void TForm1::earlierCopiesFound(const EarlierCopies& copies, LookUpFor why)
{
    if (copies.copies.size() != static_cast<size_t>(FileListBox1->count()))
        return;
    earlier_ = copies;
    std::vector<bool> dimmed(copies.copies.size()), fresh(copies.copies.size());
    for (size_t row = 0; row < dimmed.size(); ++row) {
        dimmed[row] = copies.copies[row].has_value();
        fresh[row] = !dimmed[row];
    }
    FileListBox1->setDimmed(dimmed);
    // What the user chose while the answer was on its way stays as chosen.
    if (userChoseMeanwhile_)
        return;
    if (why == LookUpFor::RunEnd) {
        // The status line keeps the count; a record that failed is told at the next listing.
        if (copies.count() == 0)
            return;
        FileListBox1->selectRows(dimmed, false);
        // Everything listed was to be copied: what is left of it is what a second press copies.
        if (CheckBox1->isChecked()) {
            FileListBox1->selectRows(fresh, true);
            CheckBox1->setChecked(false);
            uncheckedForNewOnes_ = true;
        }
        return;
    }
    using Fact = StatusLine::Fact;
    const std::string shown = FileListBox1->Directory();
    // The record's trouble is said once; later listings say what they have to say.
    const bool tell = !earlier_.recordUsed && !std::exchange(recordTroubleTold_, true);
    status_.set(Fact::RecordTrouble, tell ? std::vector<std::string>{translate("TForm1", "コピーの記録を使用できません。")}
                                          : std::vector<std::string>(), shown);
    // Copies on a disk not connected now leave their photos new: the line says why.
    status_.set(Fact::AwayCopies, awayTexts(copies), shown);
    if (copies.count() == 0) {
        // As without a record: the box is ticked again unless the user unticked it.
        if (std::exchange(uncheckedForNewOnes_, false))
            CheckBox1->setChecked(true);
        status_.clear(Fact::ListCounts);
    } else {
        FileListBox1->selectRows(fresh, true);
        CheckBox1->setChecked(false);
        uncheckedForNewOnes_ = true;
        status_.set(Fact::ListCounts,
                    {filled(translate("TForm1", "新しいファイル %1個、コピー済み %2個"),
                            {std::to_string(FileListBox1->count() - copies.count()), std::to_string(copies.count())})},
                    shown);
    }
    showStatusLine();
}

bool TForm1::lookingUp() const
{
    return lookUp_.pending();
}

QString TForm1::fileHint(int row) const
{
    if (static_cast<size_t>(row) >= earlier_.copies.size())
        return {};
    const auto& copy = earlier_.copies[static_cast<size_t>(row)];
    const std::optional<OneCopyOnly> oneCopy = oneCopyOnly(row);
    std::vector<bool> copied(earlier_.copies.size());
    for (size_t i = 0; i < copied.size(); ++i)
        copied[i] = earlier_.copies[i].has_value();
    std::string hint = copy ? copiedBeforeHint(*copy) : oneCopy ? oneCopyOnlyHint(*oneCopy) : std::string();
    const std::string half = halfCopiedNote(FileListBox1->names(), copied, row);
    if (!half.empty())
        hint += (hint.empty() ? "" : "\n") + half;
    return QString::fromStdString(hint);
}

void TForm1::Edit1Change()
{
    ShowFormatExample();
}

void TForm1::ShowFormatExample()
{
    const Moment moment = services_.clock.Now();
    const std::string example = FormatDateTime(Edit1->text().toStdString(), moment, CurrentLocale::values());
    Edit1->setToolTip(QCoreApplication::translate("TForm1", "実例：%1").arg(QString::fromStdString(example)));
}

int TForm1::itemCount() const
{
    return FileListBox1->count();
}

std::string TForm1::itemName(int index) const
{
    return FileListBox1->itemName(index);
}

bool TForm1::isSelected(int index) const
{
    return FileListBox1->Selected(index);
}

int TForm1::selectedCount() const
{
    return FileListBox1->GetSelCount();
}

bool TForm1::copyAll() const
{
    return CheckBox1->isChecked();
}

std::optional<OneCopyOnly> TForm1::oneCopyOnly(int index) const
{
    const auto row = static_cast<size_t>(index);
    return earlier_.oneCopyOnly.size() == static_cast<size_t>(FileListBox1->count()) && row < earlier_.oneCopyOnly.size()
               ? earlier_.oneCopyOnly[row]
               : std::nullopt;
}

ChosenDestinations TForm1::chosenDestinations() const
{
    return {DirectoryListBox1->Directory(), backupRow_->on() ? backupRow_->folder() : std::string()};
}

int TForm1::newCount() const
{
    const auto count = static_cast<size_t>(FileListBox1->count());
    return earlier_.copies.size() == count ? static_cast<int>(count) - earlier_.count() : static_cast<int>(count);
}

void TForm1::showStatus(const std::vector<std::string>& forms, const std::string& detail)
{
    status_.set(StatusLine::Fact::Run, forms, runSource_, detail);
    showStatusLine();
}

void TForm1::showProgress(int position, int maximum)
{
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(position);
    if (runShown_ && maximum > 0)
        desktop_.taskbar.showProgress(static_cast<double>(position) / maximum);
}

void TForm1::showRunning(bool running)
{
    status_.setRunning(running);
    pressCopied_ = pressCopied_ || running;
    if (!running) {
        noteWhatTheRunLeft();
        showStatusLine();
    }
    announceRun(running);
    Button1->setText(running ? QCoreApplication::translate("TForm1", "中止(&S)")
                             : QCoreApplication::translate("TForm1", ">> コピー(&C)"));
    Button2->setEnabled(!running);
    if (running)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// The desktop hears of a run as the window shows it: suspend is held off and the
// icon shows the progress while it goes, and one that took a while ends with a
// notice, for a user who turned to something else.
void TForm1::announceRun(bool running)
{
    if (running == runShown_)
        return;
    runShown_ = running;
    if (running) {
        runStarted_ = services_.clock.steadySeconds();
        desktop_.sleep.inhibit();
        desktop_.taskbar.showProgress(0);
        return;
    }
    desktop_.taskbar.clear();
    desktop_.sleep.release();
    // What the card still holds is told again, with the result.
    const std::string result = status_.whole();
    announcer_->announce(QString::fromStdString(result));
    if (services_.clock.steadySeconds() - runStarted_ >= noticedRunSeconds)
        desktop_.notifications.notify(result, runFolder_);
}

void TForm1::showFreeSpace(std::int64_t bytes)
{
    Label2->setText(QString::fromStdString(freeSpaceCaption(bytes)));
    // The window paints nothing while a file is copied: the figure goes up now.
    Label2->repaint();
}

void TForm1::showRunFolder(const std::string& path)
{
    runFolder_ = path;
    DirectoryListBox1->Update();
}

bool TForm1::letEventsThrough()
{
    QCoreApplication::processEvents();
    return CopyState == RunState::StopRequested;
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        CurrentLocale::reload();
    QWidget::changeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The example name is plain text, whatever tags the pattern holds, with every
    // blank of the folder name it shows.
    if (event->type() == QEvent::ToolTip && watched == Edit1) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(Edit1->toolTip(), Qt::WhiteSpacePre),
                           Edit1);
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // One that no button claimed only beeps: no control takes its letter as typed
    // (a drive box would jump to the drive of that letter).
    if (isAltLetter(key)) {
        services_.dialogs.beep();
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // An Enter with Shift, Ctrl or Alt presses no button, not even a focused one.
    if (!isPlainKey(key))
        return enter && qobject_cast<QPushButton*>(watched) != nullptr;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused push button presses itself; anywhere else Enter means copy.
        if (qobject_cast<QPushButton*>(watched))
            return false;
        if (Button1->isEnabled())
            Button1->click();
        return true;
    case Qt::Key_Escape:
        if (Button2->isEnabled())
            Button2->click();
        return true;
    case Qt::Key_F5:
        // The refresh picture cannot take the focus: F5 does what its click does.
        Application::guard([this] { Image3Click(); });
        return true;
    default:
        return false;
    }
}

}  // namespace vellicot
