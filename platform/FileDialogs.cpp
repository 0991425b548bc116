#include "platform/FileDialogs.h"

#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/HeldFiles.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/PlatformLog.h"

#include <QCompleter>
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
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QMutex>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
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

// Wildcards: a file dialog's patterns, not a name the clerk could find the file by again.
bool hasWildcards(const QString &name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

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
        const QStringList chosen = selectedFiles();
        if (acceptMode() == AcceptSave && !chosen.isEmpty()
            && hasWildcards(QFileInfo(chosen.constFirst()).fileName())) {
            // Named as typed, before the type's suffix was added.
            const auto *typed = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            Messages::error(QStringLiteral("O nome %1 não serve para um ficheiro: * e ? servem para procurar "
                                           "ficheiros e não podem fazer parte do nome. Escreva outro nome.")
                                .arg(typed ? typed->text() : QFileInfo(chosen.constFirst()).fileName()));
            return;
        }
        if (!refusedAsHeld(chosen))
            QFileDialog::accept();
    }
};

// The suffix a filter such as "PDF (*.pdf)" gives a name typed without one; none for "(*)".
QString suffixOf(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    return pattern.match(filter).captured(1);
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

// Lists the file dialogs Qt builds itself (the print dialog's choice of a file) as the
// program's own: types and icons by name, sizes and dates in Portuguese. They take whatever
// name is typed: the print dialog refuses a held one when it is accepted.
class EveryFileDialog : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                useProgramFileList(*dialog);
        return false;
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
    // A name typed without a suffix takes the chosen type's before Qt asks whether to replace
    // it: the question names the file that will be written.
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

QString proposedFile(const QString &title)
{
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    return QDir(rootFolder()).filePath(name);
}

PrintDialog::PrintDialog(QPrinter *printer, QWidget *parent) : QPrintDialog(printer, parent)
{
    // Qt proposes the document's name in the working folder, its slashes naming folders that
    // are not there.
    if (printer && printer->outputFileName().isEmpty() && !printer->docName().isEmpty())
        if (auto *name = findChild<QLineEdit *>(QStringLiteral("filename")))
            name->setText(proposedFile(printer->docName()) + QStringLiteral(".pdf"));
    // Qt checks the output file in a slot of its buttons' accepted(), before accept(), and that
    // check opens it: the program's comes first, then Qt's as before.
    bool rerouted = false;
    for (QDialogButtonBox *buttons : findChildren<QDialogButtonBox *>()) {
        if (!QObject::disconnect(buttons, SIGNAL(accepted()), this, SLOT(_q_checkFields())))
            continue;
        rerouted = true;
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            if (!refusesTheFile())
                QMetaObject::invokeMethod(this, "_q_checkFields");
        });
    }
    if (!rerouted)
        qCWarning(zzPlatform) << "print dialog: Qt's check of the output file could not be put after the program's";
    // The file box's completer lists folders with a file model of its own.
    if (const auto *name = findChild<QLineEdit *>(QStringLiteral("filename")); name && name->completer())
        if (auto *files = qobject_cast<QFileSystemModel *>(name->completer()->model()))
            files->setIconProvider(&nameOnlyIcons());
}

void PrintDialog::accept()
{
    if (!refusesTheFile())
        QPrintDialog::accept();
}

bool PrintDialog::refusesTheFile() const
{
    if (!refusedAsHeld(printToFileNames(*this)))
        return false;
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("filename"))) {
        name->setFocus();
        name->selectAll();
    }
    return true;
}

} // namespace zz::files
