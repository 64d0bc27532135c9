/*
 * Lets the user pick a folder for the data window's export or import, and stores that folder only
 * when the choice is accepted. The constructor builds a drive list, a folders-only tree over a
 * QFileSystemModel and a path edit. FormCreate then reads the stored folder, or falls back to the
 * home folder, and showFolder picks its drive and then the folder itself. Choosing a drive
 * re-roots the tree, moving in the tree updates folder_, and a typed path is checked on OK. Every
 * close goes through done and FormClose, which write folder_ to the setting only after OK. Queued
 * model signals keep the current folder centred until the user touches the tree.
 */
#include "frmpath.h"

#include "Helpers.h"
#include "Prompter.h"
#include "SystemInfo.h"
#include "UiFont.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>
#include <algorithm>

namespace {

// Settings section that holds both Inpath and Outpath.
const QString PathSection = QStringLiteral("Accessdataout");

// The roots the drive list offers: the file system's drives and the mounted volumes, each
// once, in name order.
QStringList driveRoots() {
    QStringList roots;
    // Separators are made '/' so the roots compare with paths from QDir. A root already listed (a
    // drive that is also a mounted volume) or one that is not an existing folder is dropped.
    auto add = [&roots](const QString& path) {
        const QString root = QDir::fromNativeSeparators(path);
        if (!root.isEmpty() && QFileInfo(root).isDir() && !roots.contains(root))
            roots.append(root);
    };
    for (const QFileInfo& drive : QDir::drives())
        add(drive.absoluteFilePath());
    // Volumes that are invalid or not ready are skipped, so the list offers no root the storage
    // layer reports as unusable.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            add(volume.rootPath());
    }
    // Plain text order, so "/" comes before "/boot" and "C:/" before "D:/".
    std::sort(roots.begin(), roots.end());
    return roots;
}

// Case-insensitive prefix test that also needs the prefix to end at a separator. With root
// "/mnt/a", both "/mnt/a" and "/mnt/a/x" lie inside but "/mnt/ab" does not. A root ending in '/',
// such as "/" or "C:/", matches any path that starts with it.
bool isInside(const QString& folder, const QString& root) {
    if (!folder.startsWith(root, Qt::CaseInsensitive))
        return false;
    return root.endsWith(QLatin1Char('/')) || folder.size() == root.size() ||
           folder.at(root.size()) == QLatin1Char('/');
}

} // namespace

// Fixed size with absolute geometry: every widget below is placed by pixel, not by a layout.
Tfrm_path::Tfrm_path(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_path"));
    setWindowTitle(QStringLiteral("路径"));
    setFont(SongFont(9));
    setFixedSize(357, 330);

    auto* label = new QLabel(QStringLiteral("路径"), this);
    label->setGeometry(12, 12, 40, 21);
    edtpath = new QLineEdit(this);
    edtpath->setObjectName(QStringLiteral("edtpath"));
    edtpath->setGeometry(52, 12, 293, 21);
    edtpath->setToolTip(QStringLiteral("可直接输入文件夹路径，按回车确定"));

    drive1 = new QComboBox(this);
    drive1->setObjectName(QStringLiteral("drive1"));
    drive1->setGeometry(12, 40, 333, 22);
    drive1->addItems(driveRoots());

    folders_ = new QFileSystemModel(this);
    // Only folders and drive roots are listed; NoDotAndDotDot keeps "." and ".." out of the tree.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setReadOnly(true);
    dir1 = new QTreeView(this);
    dir1->setObjectName(QStringLiteral("dir1"));
    dir1->setGeometry(12, 68, 333, 216);
    dir1->setModel(folders_);
    dir1->setHeaderHidden(true);
    // Only the name column stays; the model's other columns are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column)
        dir1->hideColumn(column);

    butok = new QPushButton(QStringLiteral("确定"), this);
    butok->setObjectName(QStringLiteral("butok"));
    butok->setGeometry(176, 294, 75, 25);
    butok->setDefault(true);
    butquit = new QPushButton(QStringLiteral("取消"), this);
    butquit->setObjectName(QStringLiteral("butquit"));
    butquit->setGeometry(270, 294, 75, 25);

    // The tree, its viewport and its scroll bar are all filtered, so eventFilter sees a press,
    // wheel turn or key wherever in the tree it lands.
    dir1->installEventFilter(this);
    dir1->viewport()->installEventFilter(this);
    dir1->verticalScrollBar()->installEventFilter(this);

    connect(butok, &QPushButton::clicked, this, &Tfrm_path::butokClick);
    connect(butquit, &QPushButton::clicked, this, &Tfrm_path::butquitClick);
    connect(drive1, &QComboBox::currentIndexChanged, this, &Tfrm_path::drive1Change);
    // The selection model exists only once setModel has run, so this connect has to follow it.
    connect(dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &Tfrm_path::dir1Change);
    // Folders are read in the background and arrive in batches that move the rows: keep
    // the current folder in sight until the user takes over the tree.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, &Tfrm_path::keepFolderInSight,
            Qt::QueuedConnection);
    // Queued like the one above, so the scroll runs after the model's own handling of the change
    // has finished.
    connect(folders_, &QFileSystemModel::layoutChanged, this, &Tfrm_path::keepFolderInSight,
            Qt::QueuedConnection);

    // FormCreate reads WindowMode, so the opener must set the mode before constructing the dialog.
    FormCreate();
}

void Tfrm_path::FormCreate() {
    accepted_ = false;
    // The import mode uses Inpath; every other mode uses Outpath.
    valueName_ =
        WindowMode == WindowModes::Import ? QStringLiteral("Inpath") : QStringLiteral("Outpath");
    const QString stored =
        QDir::fromNativeSeparators(ReadSetting(SettingsKey, PathSection, valueName_, QString()));
    // A stored folder that is empty or no longer exists falls back to the home folder.
    const bool usable = !stored.isEmpty() && QFileInfo(stored).isDir();
    // Cleaned and made absolute so the result compares with the drive roots and with the model's
    // paths.
    showFolder(QDir::cleanPath(QFileInfo(usable ? stored : QDir::homePath()).absoluteFilePath()));
}

void Tfrm_path::showFolder(const QString& folder) {
    // The drive holding the folder: the longest root it lies in.
    int drive = -1;
    // Example: with roots "/" and "/home", the folder "/home/u/out" lies inside both, and "/home"
    // wins because it is longer.
    for (int i = 0; i < drive1->count(); ++i) {
        if (isInside(folder, drive1->itemText(i)) &&
            (drive < 0 || drive1->itemText(i).size() > drive1->itemText(drive).size()))
            drive = i;
    }
    // setCurrentIndex emits currentIndexChanged, which runs drive1Change. When the drive is
    // already current no signal comes, so drive1Change is called by hand to re-root the tree.
    // Either way the tree lands on the drive root first, and setFolder then moves it down to the
    // folder.
    if (drive >= 0 && drive != drive1->currentIndex())
        drive1->setCurrentIndex(drive);
    else if (drive >= 0)
        drive1Change(drive);
    setFolder(folder);
}

void Tfrm_path::drive1Change(int index) {
    // An index of -1 comes from a cleared or empty combo box.
    if (index < 0)
        return;
    const QString root = drive1->itemText(index);
    // setRootPath starts the model loading that root in the background. The view is rooted there,
    // and the drive root becomes the folder until showFolder or the user moves on.
    folders_->setRootPath(root);
    dir1->setRootIndex(folders_->index(root));
    setFolder(root);
}

// Keeps folder_ and the edit in step with the tree's current row, whether the user or setFolder
// moved it.
void Tfrm_path::dir1Change(const QModelIndex& current) {
    if (!current.isValid())
        return;
    folder_ = folders_->filePath(current);
    edtpath->setText(QDir::toNativeSeparators(folder_));
}

void Tfrm_path::setFolder(const QString& folder) {
    const QModelIndex index = folders_->index(folder);
    // When the model gives no valid index for the path, the tree stays where it is, but folder_
    // and the edit still take the folder.
    if (index.isValid()) {
        dir1->setCurrentIndex(index);
        dir1->scrollTo(index);
        dir1->expand(index);
    }
    folder_ = folder;
    edtpath->setText(QDir::toNativeSeparators(folder_));
}

void Tfrm_path::showEvent(QShowEvent* event) {
    // Geometry is settled only once the dialog is shown, so centring is tried again here;
    // keepFolderInSight does nothing while the dialog is hidden.
    QDialog::showEvent(event);
    keepFolderInSight();
}

void Tfrm_path::keepFolderInSight() {
    const QModelIndex current = dir1->currentIndex();
    // Once the user has pressed, scrolled or typed in the tree, the view stays where they put it;
    // userBrowsing_ is never cleared again.
    if (userBrowsing_ || !current.isValid() || !isVisible())
        return;
    dir1->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

// Only records that the user acted; the event always goes on to the tree.
bool Tfrm_path::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        userBrowsing_ = true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool Tfrm_path::takeTypedPath() {
    const QString typed = QDir::fromNativeSeparators(edtpath->text().trimmed());
    // Unchanged text passes at once. The comparison is made after separators become '/' and both
    // paths are cleaned, so "C:\data\" equals "C:/data".
    if (QDir::cleanPath(typed) == QDir::cleanPath(folder_))
        return true;
    const QFileInfo info(typed);
    // An empty entry or one that is not a folder brings a warning, restores the shown folder in
    // the edit and keeps the dialog open.
    if (typed.isEmpty() || !info.isDir()) {
        AskBox(QStringLiteral("文件夹“%1”不存在，请重新输入或在下面选择。")
                   .arg(edtpath->text().trimmed()),
               QStringLiteral("提示信息"), BoxFlags::Ok);
        edtpath->setText(QDir::toNativeSeparators(folder_));
        return false;
    }
    // A relative entry is made absolute against the working folder before the drive and the tree
    // follow it.
    showFolder(QDir::cleanPath(info.absoluteFilePath()));
    return true;
}

void Tfrm_path::butokClick() {
    // A typed path counts only when it names a folder.
    if (!takeTypedPath())
        return;
    accepted_ = true;
    accept();
}

void Tfrm_path::butquitClick() {
    // accepted_ is cleared so FormClose stores nothing.
    accepted_ = false;
    reject();
}

// OK, Cancel, Escape and the close button all end in done, so FormClose runs once on every close
// before the dialog hides.
void Tfrm_path::done(int result) {
    FormClose();
    QDialog::done(result);
}

void Tfrm_path::FormClose() {
    // Stored with native separators; FormCreate turns them back into '/' when it reads the
    // setting.
    if (accepted_)
        WriteSetting(SettingsKey, PathSection, valueName_, QDir::toNativeSeparators(folder_));
}
