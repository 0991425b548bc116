#include "platform/FileDialogs.h"

#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/HeldFiles.h"
#include "platform/Messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QMutex>
#include <QPointer>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace zz::files {

namespace {

// The European Portuguese name of a file type, from the shared MIME database Qt reads too: Qt
// gives it only in the language of the process's locale.
QString typeName(const QMimeType &type)
{
    static QMutex guard;
    static QHash<QString, QString> known;
    const QMutexLocker lock(&guard);
    const auto found = known.constFind(type.name());
    if (found != known.constEnd())
        return *found;
    QString name;
    QFile xml(
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime/%1.xml").arg(type.name())));
    if (xml.open(QIODevice::ReadOnly)) {
        QXmlStreamReader reader(&xml);
        while (name.isEmpty() && !reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("comment")
                && reader.attributes().value(QLatin1String("xml:lang")) == QLatin1String("pt"))
                name = reader.readElementText();
        }
    }
    if (name.isEmpty())
        name = type.comment().isEmpty() ? type.name() : type.comment();
    known.insert(type.name(), name);
    return name;
}

// Icons and types told by the file's name alone. Qt's own providers read the first bytes of a
// file whose name tells no type ("QARNGERAL.db"), and closing that descriptor drops every POSIX
// lock the process holds on the file: SQLite's on its databases. Nothing listed is ever opened.
class NameOnlyIcons : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        if (!info.isFile())
            return QFileIconProvider::icon(File);
        const QMimeType type = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(type.iconName(),
                                QIcon::fromTheme(type.genericIconName(), QFileIconProvider::icon(File)));
    }

    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info); // a folder's or a drive's: told without reading
        return typeName(m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension));
    }

private:
    QMimeDatabase m_types;
};

NameOnlyIcons &nameOnlyIcons()
{
    static NameOnlyIcons icons;
    return icons;
}

// The file list as Qt's model gives it, but for the sizes and modification dates, which Qt
// writes in the machine's locale whatever the program's.
class ProgramFileList : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        enum { kSizeColumn = 1, kDateColumn = 3 };
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            if (!files->isDir(source))
                return QLocale(QLocale::Portuguese, QLocale::Portugal).formattedDataSize(files->size(source));
            break;
        case kDateColumn:
            return Format::dateTime(files->lastModified(source));
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

void useProgramFileList(QFileDialog &dialog)
{
    if (dialog.iconProvider() != &nameOnlyIcons())
        dialog.setIconProvider(&nameOnlyIcons());
    if (!dynamic_cast<ProgramFileList *>(dialog.proxyModel()))
        dialog.setProxyModel(new ProgramFileList(&dialog));
}

// Refuses the first of `paths` that the program holds open, saying so; false when none is.
bool refusedAsHeld(const QStringList &paths)
{
    for (const QString &path : paths) {
        try {
            refuseHeldFile(path);
        } catch (const Error &e) {
            Messages::error(e.message());
            return true;
        }
    }
    return false;
}

// The program's own dialog: a file the program holds open is refused before the dialog lets it
// go, so that nothing (the question to replace it, the window's reading) ever opens it.
class ProgramFileDialog : public QFileDialog
{
public:
    ProgramFileDialog(QWidget *parent, const QString &caption, const QString &filter) : QFileDialog(parent, caption)
    {
        // The folder is listed only once nothing can read what it lists.
        prepare(*this);
        if (!filter.isEmpty())
            setNameFilter(filter);
    }

    void accept() override
    {
        if (!refusedAsHeld(selectedFiles()))
            QFileDialog::accept();
    }
};

// Whether `event` on `widget` of a dialog Qt built itself would take the marked files: Enter,
// its accept button let go, a double click in its lists.
bool takesTheFiles(QWidget &widget, const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent &>(event).key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    case QEvent::MouseButtonRelease: {
        auto *button = qobject_cast<QAbstractButton *>(&widget);
        auto *box = button ? qobject_cast<QDialogButtonBox *>(button->parentWidget()) : nullptr;
        return box && box->buttonRole(button) == QDialogButtonBox::AcceptRole
               && button->rect().contains(static_cast<const QMouseEvent &>(event).position().toPoint());
    }
    case QEvent::MouseButtonDblClick: {
        // A file in the list, not a place of the side bar.
        const QWidget *list = widget.parentWidget();
        return qobject_cast<const QAbstractItemView *>(list)
               && (list->objectName() == QLatin1String("listView") || list->objectName() == QLatin1String("treeView"));
    }
    default:
        return false;
    }
}

// The file the print dialog would print to, as its own check opens it (to see whether it may be
// written) and as the printer takes it (a relative name under the home folder); none when it
// prints to a printer.
QStringList printToFileNames(const QPrintDialog &dialog)
{
    const auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!name || !name->isEnabled() || name->text().trimmed().isEmpty())
        return {};
    const QString text = name->text();
    QStringList out{text};
    if (QDir::isRelativePath(text))
        out << QDir::home().filePath(text);
    return out;
}

// Whether `event` lets go the print dialog's "..." button, which opens a file dialog with the
// typed file already chosen: Qt's own dialog, which tells that file's type before it is shown.
bool browsesForTheFile(QWidget &widget, const QEvent &event)
{
    return event.type() == QEvent::MouseButtonRelease && widget.objectName() == QLatin1String("fileBrowser")
           && widget.rect().contains(static_cast<const QMouseEvent &>(event).position().toPoint());
}

// Catches the file dialogs Qt builds itself (the print dialog's choice of a file): as they are
// shown, to list as the program's do; as they would take a file the program holds, to refuse it.
// The print dialog too: its printing to a file opens the named file to check it before it lets
// the name go.
class EveryFileDialog : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                useProgramFileList(*dialog);
            return false;
        }
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWidgetType())
            return false;
        if (auto *print = qobject_cast<QPrintDialog *>(widget->window()))
            return (takesTheFiles(*widget, *event) || browsesForTheFile(*widget, *event))
                   && refusedAsHeld(printToFileNames(*print));
        auto *dialog = qobject_cast<QFileDialog *>(widget->window());
        if (!dialog || dynamic_cast<ProgramFileDialog *>(dialog) || !takesTheFiles(*widget, *event))
            return false;
        return refusedAsHeld(dialog->selectedFiles());
    }
};

} // namespace

void prepare(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    useProgramFileList(dialog);
}

void prepareEveryFileDialog()
{
    // Qt's own dialog everywhere, so that the filter below reaches every one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    static QPointer<EveryFileDialog> filter;
    if (!filter) {
        filter = new EveryFileDialog(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                     const QString &name, Marking marking)
{
    ProgramFileDialog dialog(parent, caption, filter);
    dialog.setFileMode(marking == Marking::Several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, true); // choosing, not renaming or deleting
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &path, const QString &filter,
                     QString *chosenFilter)
{
    ProgramFileDialog dialog(parent, caption, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QFileInfo proposed(path);
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    if (chosenFilter && !chosenFilter->isEmpty())
        dialog.selectNameFilter(*chosenFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

} // namespace zz::files
